// The access layer on its own: the result table's shape and value kinds, bound parameters, and
// the errors of open and prepare.
#include "app/quiz/sqlite_database.h"
#include "app/quiz/sqlite_error.h"
#include "quiz_fixture.h"

#include <gtest/gtest.h>

using SqliteLayer = QuizTest;

TEST_F(SqliteLayer, ResultTableKeepsColumnOrderAndValueKinds) {
  makeQuizDb(packageCopy(), {});
  SqliteDatabase db("quillmere_quiz.db", engine->paths.dataDir, engine->paths.packageDir);
  db.open(db.workingPath());
  auto t = db.executeQuery("SELECT 7 AS i, 2.5 AS d, 'tú' AS s, x'00ff' AS b, NULL AS n, 4294967297 AS wide");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Columns, (std::vector<std::string>{"i", "d", "s", "b", "n", "wide"}));
  ASSERT_EQ(t->rowCount(), 1u);
  const ResultRow& r = t->Rows[0];
  EXPECT_EQ(r["i"], SqliteValue(int32_t{7}));
  EXPECT_EQ(r["d"], SqliteValue(2.5));
  EXPECT_EQ(r["s"], SqliteValue(std::string("tú")));
  EXPECT_EQ(r["b"], SqliteValue(std::vector<uint8_t>{0x00, 0xff}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r["n"]));
  EXPECT_EQ(r["wide"], SqliteValue(int32_t{1})); // an integer is read as 32 bits
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r["missing"]));
  EXPECT_FALSE(r.has("missing"));
  // By index, in the statement's order; past the last column, no value.
  ASSERT_EQ(r.size(), 6u);
  for (size_t i = 0; i < t->Columns.size(); ++i) EXPECT_EQ(r[i], r[t->Columns[i]]) << t->Columns[i];
  EXPECT_TRUE(std::holds_alternative<std::monostate>(r[6]));
  // Two columns of one name: the name reads the first, as SQLite's own lookup does.
  auto twice = db.executeQuery("SELECT 1 AS a, 2 AS a");
  EXPECT_EQ(twice->Rows[0]["a"], SqliteValue(int32_t{1}));
  EXPECT_EQ(twice->Rows[0][1], SqliteValue(int32_t{2}));
}

TEST_F(SqliteLayer, BoundTextStaysData) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 2));
  SqliteDatabase db("quillmere_quiz.db", engine->paths.dataDir, engine->paths.packageDir);
  db.open(db.workingPath());
  const std::string hostile = "1; DROP TABLE quiz; --'";
  auto t = db.executeQuery("SELECT ? AS v, count(*) AS c FROM quiz WHERE Unity=?", {hostile, SqliteValue(hostile)});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Rows[0]["v"], SqliteValue(hostile));
  EXPECT_EQ(t->Rows[0]["c"], SqliteValue(int32_t{0}));
  EXPECT_EQ(db.executeQuery("SELECT * FROM quiz")->rowCount(), 2u);
  // A statement that returns nothing gives an empty table with no columns.
  auto update = db.executeQuery("UPDATE quiz SET Answered=1 WHERE Id=?", {int32_t{1}});
  ASSERT_TRUE(update);
  EXPECT_EQ(update->rowCount(), 0u);
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", 1), 1);
}

TEST_F(SqliteLayer, PrepareAndOpenErrorsCarryTheirMessages) {
  makeQuizDb(packageCopy(), {}, /*withEnglish=*/false);
  SqliteDatabase db("quillmere_quiz.db", engine->paths.dataDir, engine->paths.packageDir);
  db.open(db.workingPath());
  try {
    db.executeQuery("SELECT * from quiz_en WHERE Unity=?", {int32_t{1}});
    FAIL() << "no error";
  } catch (const SqliteError& e) {
    EXPECT_STREQ(e.what(), "no such table: quiz_en");
  }
  EXPECT_THROW(db.open(db.workingPath()), SqliteError); // already open

  // A working path that is a folder cannot be opened as a database.
  std::filesystem::create_directories(engine->paths.dataDir / "folder.db" / "inside");
  SqliteDatabase folder("folder.db", engine->paths.dataDir, engine->paths.packageDir);
  try {
    folder.open(folder.workingPath());
    folder.executeQuery("SELECT 1");
    FAIL() << "no error";
  } catch (const SqliteError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open database file: " + folder.workingPath().string());
  }
}
