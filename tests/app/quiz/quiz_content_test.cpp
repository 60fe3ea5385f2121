// The package's own question file as the build makes it from assets/quiz: six units of at
// least twenty questions, each in both tables under the same Id, unit and right answer, three
// different answers, no question asked twice, and marks that the percentage query counts.
#include "app/quiz/sqlite_database.h"
#include "quiz_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

TEST(QuizContent, PackageQuestionsArePairedCompleteAndDistinct) {
  const std::filesystem::path package = std::filesystem::path(QM_BINARY_DIR) / "package";
  ASSERT_TRUE(std::filesystem::exists(package / "quillmere_quiz.db")) << "build the package_content target first";
  qmtest::TempDir dir;
  SqliteDatabase db("quillmere_quiz.db", dir.path(), package);
  db.open(db.workingPath());

  auto es = db.executeQuery("SELECT * from quiz");
  auto en = db.executeQuery("SELECT * from quiz_en");
  ASSERT_TRUE(es && en);
  ASSERT_EQ(es->rowCount(), en->rowCount());
  std::map<int, const ResultRow*> english;
  for (const ResultRow& r : en->Rows) english[sqliteInt(r["Id"]).value_or(-1)] = &r;

  std::map<int, int> perUnit;
  std::set<std::string> questions;
  for (const ResultRow& r : es->Rows) {
    const int id = sqliteInt(r["Id"]).value_or(-1);
    SCOPED_TRACE(id);
    ASSERT_TRUE(english.count(id));
    const ResultRow& e = *english[id];
    EXPECT_EQ(r["Unity"], e["Unity"]);
    EXPECT_EQ(r["GoodAnswer"], e["GoodAnswer"]);
    const int good = sqliteInt(r["GoodAnswer"]).value_or(0);
    EXPECT_TRUE(good >= 1 && good <= 3);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r["Answered"]));
    for (const ResultRow* row : {&r, &e}) {
      std::set<std::string> answers;
      for (const char* column : {"Answer1", "Answer2", "Answer3"})
        answers.insert(sqliteText((*row)[column]).value_or(""));
      EXPECT_EQ(answers.size(), 3u);
      EXPECT_EQ(answers.count(""), 0u);
      EXPECT_TRUE(questions.insert(sqliteText((*row)["Question"]).value_or("")).second) << "repeated question";
    }
    ++perUnit[sqliteInt(r["Unity"]).value_or(0)];
  }
  EXPECT_EQ(perUnit.size(), 6u);
  for (int unit = 1; unit <= 6; ++unit) EXPECT_GE(perUnit[unit], 20) << unit;

  // Questions that once read badly, as they read now.
  struct Worded {
    const char* table;
    int id;
    const char* question;
  };
  for (const Worded& w : {Worded{"quiz", 9, "¿Con qué órgano pensamos y controlamos todo el cuerpo?"},
                          Worded{"quiz_en", 9, "Which organ do we use to think and to control the whole body?"}}) {
    auto row = db.executeQuery(std::string("SELECT Question from ") + w.table + " WHERE Id=?", {int32_t{w.id}});
    ASSERT_TRUE(row && row->rowCount() == 1u);
    EXPECT_EQ(sqliteText(row->Rows[0]["Question"]).value_or(""), w.question) << w.table;
  }

  // A unit's questions are found through the unit's index in both tables.
  for (const char* table : {"quiz", "quiz_en"})
    EXPECT_NE(queryPlan(package / "quillmere_quiz.db",
                        std::string("SELECT * FROM ") + table + " WHERE Unity=3 AND Answered is null")
                  .find(std::string("USING INDEX ") + table + "_unity"),
              std::string::npos)
        << table;

  // The declared type of Answered makes the integer the update writes match the text the count uses.
  db.executeQuery("UPDATE quiz SET Answered=1 WHERE Id=?", {int32_t{1}});
  EXPECT_EQ(db.executeQuery("SELECT * from quiz WHERE Answered='1'")->rowCount(), 1u);
}
