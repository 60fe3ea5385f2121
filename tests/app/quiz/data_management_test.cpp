// DataManagement against real question files: the table by language, the unanswered-then-all
// fallback, marks in both tables, percentages, install and refresh of the working copy, a
// missing or unreachable package copy, a copy another program holds, a damaged copy, a mark in
// one language only, and a kill of the process while it marks an answer.
#include "app/quiz/data_management.h"
#include "app/quiz/sqlite_error.h"
#include "quiz_fixture.h"
#include "platform/core/file_system.h"
#include "support/test_support.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::set<int> ids(const std::optional<ResultTable>& t) {
  std::set<int> out;
  if (t)
    for (const ResultRow& r : t->Rows) out.insert(sqliteInt(r["Id"]).value_or(-1));
  return out;
}

std::set<int> range(int first, int last) {
  std::set<int> out;
  for (int i = first; i <= last; ++i) out.insert(i);
  return out;
}

// Leaves beside `file` the journal of a write that never finished, as a crash does: the copy of
// the journal taken while the transaction is open, put back once the connection is gone.
void leaveHotJournal(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(
                db, "PRAGMA synchronous=OFF; BEGIN; UPDATE quiz SET Question='old'; UPDATE quiz_en SET Question='old';",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string journal = file.string() + "-journal";
  ASSERT_TRUE(std::filesystem::exists(journal));
  std::filesystem::copy_file(journal, journal + ".kept");
  sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::filesystem::rename(journal + ".kept", journal);
}

// The copies moved aside from `working`, by name.
std::set<std::filesystem::path> brokenCopies(const std::filesystem::path& working) {
  std::set<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(working.parent_path()))
    if (e.path().filename().string().starts_with(working.filename().string() + ".broken-")) out.insert(e.path());
  return out;
}

// Holds the whole file for its own connection (EXCLUSIVE: nobody else reads or writes it) until
// let go of, as another program writing the quiz would.
class FileHolder {
public:
  explicit FileHolder(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db_, "BEGIN EXCLUSIVE; UPDATE quiz SET Question=Question WHERE Id=1;", nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  ~FileHolder() {
    letGo();
    sqlite3_close(db_);
  }
  void letGo() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }

private:
  sqlite3* db_ = nullptr;
};

void markOnly(const std::filesystem::path& file, const std::string& table, int id) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  const std::string sql = "UPDATE " + table + " SET Answered=1 WHERE Id=" + std::to_string(id);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Where the kill test's child dies (see MarkingAnAnswerIsAllOrNothingUnderAKill).
enum class KillPoint { SecondUpdateStarts, SecondUpdateChangedItsRow, CommitStarts };
KillPoint killPoint;

int killAtStatement(unsigned, void*, void*, void* sql) {
  const std::string text = static_cast<const char*>(sql);
  if ((killPoint == KillPoint::SecondUpdateStarts && text.starts_with("UPDATE quiz_en SET Answered=1 WHERE Id=")) ||
      (killPoint == KillPoint::CommitStarts && text == "COMMIT"))
    raise(SIGKILL);
  return 0;
}

void killAtRowChange(void*, int, const char*, const char* table, sqlite3_int64) {
  if (killPoint == KillPoint::SecondUpdateChangedItsRow && std::string(table) == "quiz_en") raise(SIGKILL);
}

// Put on every connection the child opens (sqlite3_auto_extension).
int armKill(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, killAtStatement, nullptr);
  sqlite3_update_hook(db, killAtRowChange, nullptr);
  return SQLITE_OK;
}

} // namespace

using QuizDatabase = QuizTest;

// What a start does with a working copy that holds answers: a lock another program holds is
// waited for (busy) or outlasted (locked) and the copy kept either way; only a copy that fails
// the check is moved aside; a mark in one language only (left by a kill between the two marks of
// an older build) goes into the other table too.
TEST_F(QuizDatabase, AStartKeepsTheAnswersOfALockedCopyAndRepairsOnlyWhatIsBroken) {
  enum class Hold { None, Briefly, Throughout };
  const struct {
    const char* what;
    Hold hold;
    bool corrupt;
    std::chrono::milliseconds timeout;
    bool movedAside;
    std::optional<int> spanishOnlyMarkInEnglish; // question 3's English mark after the start
  } cases[] = {
      {"split mark", Hold::None, false, std::chrono::seconds(5), false, 1},
      {"busy: let go of within the wait", Hold::Briefly, false, std::chrono::seconds(30), false, 1},
      {"locked past the wait", Hold::Throughout, false, std::chrono::milliseconds(200), false, std::nullopt},
      {"corrupt", Hold::None, true, std::chrono::seconds(5), true, std::nullopt},
  };
  makeQuizDb(packageCopy(), unitRows(1, 1, 40));
  setLanguage("EN");
  const auto usualTimeout = SqliteDatabase::busyTimeout();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data().DB.reset();
    std::filesystem::remove(workingCopy());
    for (const auto& f : brokenCopies(workingCopy())) std::filesystem::remove(f);
    data().startDb();
    data().SetCorrectAnswer(2);
    data().DB.reset();
    markOnly(workingCopy(), "quiz", 3);
    if (c.corrupt) {
      const std::string whole = qmtest::readFile(workingCopy());
      qmtest::writeFile(workingCopy(), whole.substr(0, whole.size() / 2));
    }
    SqliteDatabase::setBusyTimeout(c.timeout);
    log.clear();
    {
      std::optional<FileHolder> holder;
      std::thread lettingGo;
      if (c.hold != Hold::None) holder.emplace(workingCopy());
      if (c.hold == Hold::Briefly)
        lettingGo = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          holder->letGo();
        });
      data().startDb();
      if (lettingGo.joinable()) lettingGo.join();
    }
    SqliteDatabase::setBusyTimeout(usualTimeout);
    EXPECT_EQ(log.contains("is unusable"), c.movedAside);
    EXPECT_EQ(brokenCopies(workingCopy()).size(), c.movedAside ? 1u : 0u);
    EXPECT_EQ(log.contains("cannot be checked now"), c.hold == Hold::Throughout);
    if (c.movedAside) {
      EXPECT_EQ(data().GetAnsweredQuestion(1), "0%"); // installed again from the package
      continue;
    }
    // The answers are all there, in both languages, once nobody else holds the file.
    EXPECT_EQ(answeredMark(workingCopy(), "quiz", 2), 1);
    EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", 2), 1);
    EXPECT_EQ(answeredMark(workingCopy(), "quiz", 3), 1);
    EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", 3), c.spanishOnlyMarkInEnglish);
    EXPECT_EQ(ids(data().GetUnityQuestions(1)).count(2), 0u);
    if (c.hold == Hold::Throughout) {
      // The repair waits for a start that can write the file.
      data().startDb();
      EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", 3), 1);
    }
    EXPECT_EQ(data().GetAnsweredQuestion(1), "5%"); // 2 of 40
  }
}

// A real kill of the process that marks an answer, at each point between the first mark and the
// commit: the next start finds the answer marked in both tables or in neither, never in one.
TEST_F(QuizDatabase, MarkingAnAnswerIsAllOrNothingUnderAKill) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 10));
  data().startDb();
  data().SetCorrectAnswer(1);
  for (KillPoint point :
       {KillPoint::SecondUpdateStarts, KillPoint::SecondUpdateChangedItsRow, KillPoint::CommitStarts}) {
    SCOPED_TRACE(static_cast<int>(point));
    data().DB.reset(); // no connection crosses the fork
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      killPoint = point;
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(armKill));
      data().startDb();
      data().SetCorrectAnswer(7);
      _exit(0); // not killed: the test fails on the status
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The next start plays the cut write back out of its journal.
    data().startDb();
    EXPECT_EQ(answeredMark(workingCopy(), "quiz", 7), answeredMark(workingCopy(), "quiz_en", 7));
    EXPECT_EQ(answeredMark(workingCopy(), "quiz", 7), std::nullopt); // the kill came before the commit
    EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", 1), 1);         // earlier answers are untouched
  }
}

TEST_F(QuizDatabase, TableFollowsLanguageExactly) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 3));
  data().startDb();
  struct Case {
    const char* language;
    const char* table;
    const char* prefix;
  };
  for (const Case& c : {Case{"ES", "quiz", "ES"}, Case{"EN", "quiz_en", "EN"}, Case{"", "quiz_en", "EN"},
                        Case{"es", "quiz_en", "EN"}}) {
    SCOPED_TRACE(c.language);
    setLanguage(c.language);
    log.clear();
    auto t = data().GetUnityQuestions(1);
    ASSERT_TRUE(t);
    EXPECT_EQ(sqliteText(t->Rows[0]["Question"]).value_or("").substr(0, 2), c.prefix);
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{std::string("SELECT * from ") + c.table + " WHERE Unity=1 AND Answered is null",
                                        "More than 10"}));
  }
}

TEST_F(QuizDatabase, UnansweredFirstThenTheWholeUnit) {
  makeQuizDb(packageCopy(), [] {
    auto rows = unitRows(2, 1, 12);
    auto other = unitRows(3, 100, 2);
    rows.insert(rows.end(), other.begin(), other.end());
    return rows;
  }());
  setLanguage("ES");
  data().startDb();
  EXPECT_EQ(ids(data().GetUnityQuestions(2)), range(1, 12));

  for (int id : {2, 5, 9}) data().SetCorrectAnswer(id);
  EXPECT_EQ(ids(data().GetUnityQuestions(2)), (std::set<int>{1, 3, 4, 6, 7, 8, 10, 11, 12}));

  for (int id = 1; id <= 12; ++id) data().SetCorrectAnswer(id);
  log.clear();
  EXPECT_EQ(ids(data().GetUnityQuestions(2)), range(1, 12)); // a finished unit plays again
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"SELECT * from quiz WHERE Unity=2 AND Answered is null", "Data rows is 0"}));

  log.clear();
  EXPECT_FALSE(data().GetUnityQuestions(9)); // no rows at all
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{"SELECT * from quiz WHERE Unity=9 AND Answered is null", "Data rows is 0"}));
}

TEST_F(QuizDatabase, MarksReachBothTablesWhateverTheLanguage) {
  makeQuizDb(packageCopy(), unitRows(4, 1, 10));
  setLanguage("EN");
  data().startDb();
  data().SetCorrectAnswer(7);
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", 7), 1);
  EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", 7), 1);
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", 6), std::nullopt);
  EXPECT_EQ(answeredMark(packageCopy(), "quiz", 7), std::nullopt); // the package copy is never written
  for (const char* language : {"ES", "EN"}) {
    setLanguage(language);
    EXPECT_EQ(ids(data().GetUnityQuestions(4)).count(7), 0u) << language;
  }
}

TEST_F(QuizDatabase, PercentagesTruncateAndAUnitWithoutRowsIsZero) {
  makeQuizDb(packageCopy(), unitRows(5, 1, 3));
  setLanguage("ES");
  data().startDb();
  EXPECT_EQ(data().GetAnsweredQuestion(5), "0%");
  const char* expected[] = {"33%", "66%", "100%"};
  for (int id = 1; id <= 3; ++id) {
    data().SetCorrectAnswer(id);
    EXPECT_EQ(data().GetAnsweredQuestion(5), expected[id - 1]);
  }
  setLanguage("EN");
  EXPECT_EQ(data().GetAnsweredQuestion(5), "100%");
  EXPECT_EQ(data().GetAnsweredQuestion(6), "0%"); // no rows: no division by zero
}

TEST_F(QuizDatabase, InstallKeepAndRefreshByCreationTime) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  EXPECT_FALSE(std::filesystem::exists(workingCopy()));
  data().startDb();
  ASSERT_TRUE(std::filesystem::exists(workingCopy()));
  EXPECT_EQ(qmtest::readFile(workingCopy()), qmtest::readFile(packageCopy()));
  data().SetCorrectAnswer(2);

  // Second start: the working copy is newer than the package copy and keeps its marks.
  data().startDb();
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", 2), 1);
  EXPECT_EQ(data().GetAnsweredQuestion(1), "25%");

  // A newer package copy (an update of the application) replaces it: the marks are gone. File
  // times are coarse, so the package copy is made again until its time is strictly later.
  const auto workingTime = qm::FileSystem::creationTime(workingCopy());
  ASSERT_TRUE(workingTime);
  ASSERT_TRUE(qmtest::waitFor([&] {
    makeQuizDb(packageCopy(), unitRows(1, 1, 5));
    return qm::FileSystem::creationTime(packageCopy()) > workingTime;
  }));
  data().DB.reset();
  leaveHotJournal(workingCopy()); // the old copy's unfinished write must not reach the new one
  data().startDb();
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", 2), std::nullopt);
  setLanguage("ES");
  auto fresh = data().GetUnityQuestions(1);
  EXPECT_EQ(ids(fresh), range(1, 5));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(sqliteText(fresh->Rows[0]["Question"]), "ES 1");
}

// A working copy installed before the package had its indexes gets them at the next start, and
// keeps its marks; then a unit's questions are found through the index, not by a table scan.
TEST_F(QuizDatabase, AWorkingCopyWithoutTheIndexesGetsThemAndKeepsItsMarks) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  data().startDb();
  data().SetCorrectAnswer(2);
  data().DB.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(workingCopy().string().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP INDEX quiz_unity; DROP INDEX quiz_en_unity;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string unanswered = " WHERE Unity=1 AND Answered is null";
  ASSERT_EQ(queryPlan(workingCopy(), "SELECT * FROM quiz" + unanswered).find("USING INDEX"), std::string::npos);

  data().startDb();
  EXPECT_EQ(answeredMark(workingCopy(), "quiz", 2), 1);
  for (const char* table : {"quiz", "quiz_en"}) {
    for (const std::string& where : {unanswered, std::string(" WHERE Unity=1")})
      EXPECT_NE(queryPlan(workingCopy(), std::string("SELECT * FROM ") + table + where)
                    .find("USING INDEX " + std::string(table) + "_unity"),
                std::string::npos)
          << table << where;
  }
}

TEST_F(QuizDatabase, MissingPackageCopyRefusesQueriesWithoutFailingStart) {
  setLanguage("ES");
  ASSERT_NO_THROW(data().startDb());
  EXPECT_TRUE(log.contains("Database file not found: " + packageCopy().string()));
  EXPECT_FALSE(std::filesystem::exists(workingCopy())); // no empty database left in its place
  log.clear();
  EXPECT_FALSE(data().GetUnityQuestions(1));
  EXPECT_EQ(data().GetAnsweredQuestion(1), "0%");
  ASSERT_NO_THROW(data().SetCorrectAnswer(1));
  EXPECT_TRUE(log.contains("Can't execute the query"));

  // Once the package copy is there, the next start installs it.
  makeQuizDb(packageCopy(), unitRows(1, 1, 2));
  data().startDb();
  EXPECT_EQ(ids(data().GetUnityQuestions(1)), range(1, 2));
}

TEST_F(QuizDatabase, PackageContentAsAddressIsFetched) {
  // On the phone the package content is an address; here a file:// one stands for it.
  const auto folder = dir / "archive";
  makeQuizDb(folder / "quillmere_quiz.db", unitRows(3, 1, 3));
  engine->paths.packageDir = "file://" + folder.string();
  setLanguage("ES");
  data().startDb();
  EXPECT_EQ(ids(data().GetUnityQuestions(3)), range(1, 3));

  // An address that cannot be read leaves the layer refusing queries.
  DataManagement::Instance().DB.reset();
  std::filesystem::remove(workingCopy());
  engine->paths.packageDir = "file://" + (dir / "nowhere").string();
  ASSERT_NO_THROW(data().startDb());
  EXPECT_TRUE(log.contains("Could not read the database file"));
  EXPECT_FALSE(data().GetUnityQuestions(3));
}

TEST_F(QuizDatabase, ErrorsOfTheLayerReachTheCaller) {
  // A table that is missing: SQLite's message, not a silent empty answer.
  makeQuizDb(packageCopy(), unitRows(1, 1, 2), /*withEnglish=*/false);
  setLanguage("EN");
  data().startDb();
  EXPECT_THROW(data().GetUnityQuestions(1), SqliteError);

  // Used before startDb: logged, no crash.
  DataManagement::Instance().DB.reset();
  log.clear();
  EXPECT_FALSE(data().GetUnityQuestions(1));
  EXPECT_EQ(data().GetAnsweredQuestion(1), "0%");
  EXPECT_TRUE(log.contains("the quiz database is not open"));
}

TEST_F(QuizDatabase, AnUnusableWorkingCopyIsMovedAsideAndInstalledAgain) {
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  qmtest::TempDir scratch;
  makeQuizDb(scratch / "whole.db", unitRows(1, 1, 40));
  const std::string whole = qmtest::readFile(scratch / "whole.db");
  makeQuizDb(scratch / "spanish.db", unitRows(1, 1, 4), /*withEnglish=*/false);
  const struct {
    const char* what;
    std::string bytes;
    std::string why;
  } cases[] = {
      {"zero bytes", "", "no table quiz"},
      {"garbage", std::string(5000, 'g'), "not a database"},
      {"cut", whole.substr(0, whole.size() / 2), "malformed"},
      {"other schema", qmtest::readFile(scratch / "spanish.db"), "no table quiz_en"},
  };
  setLanguage("EN");
  std::set<std::filesystem::path> asideBefore;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data().DB.reset();
    log.clear();
    // Written after the package copy, so it is not older: only the check can replace it.
    qmtest::writeFile(workingCopy(), c.bytes);
    data().startDb();
    EXPECT_EQ(log.count("is unusable"), 1u);
    EXPECT_TRUE(log.contains(c.why)) << log.texts().back();
    // Each goes to a name of its own (the cases run within a second or two), beside the earlier ones.
    const auto aside = brokenCopies(workingCopy());
    ASSERT_EQ(aside.size(), asideBefore.size() + 1);
    std::filesystem::path added;
    for (const auto& f : aside)
      if (!asideBefore.count(f)) added = f;
    EXPECT_TRUE(
        std::regex_match(added.filename().string(), std::regex(R"(quillmere_quiz\.db\.broken-\d{8}-\d{6}(-\d+)?)")))
        << added;
    EXPECT_EQ(qmtest::readFile(added), c.bytes);
    asideBefore = aside;
    EXPECT_EQ(ids(data().GetUnityQuestions(1)), range(1, 4));
  }
  // A sound copy is left alone, marks and all.
  data().SetCorrectAnswer(3);
  log.clear();
  data().startDb();
  EXPECT_FALSE(log.contains("is unusable"));
  EXPECT_EQ(answeredMark(workingCopy(), "quiz_en", 3), 1);
}

// Question files whose tables are endless recursive views: a working copy like that is refused
// by the check (moved aside, the package copy installed again); one that comes in as the package
// copy is stopped by the query budget — opening a unit fails with a message instead of hanging.
TEST_F(QuizDatabase, EndlessViewsAreRefusedOrStoppedNeverRun) {
  setLanguage("EN");
  makeQuizDb(packageCopy(), unitRows(1, 1, 4));
  makeEndlessQuizDb(workingCopy());
  data().startDb();
  EXPECT_TRUE(log.contains("quiz is a view, not a table")) << log.texts().front();
  EXPECT_EQ(ids(data().GetUnityQuestions(1)), range(1, 4));

  data().DB.reset();
  std::filesystem::remove(workingCopy());
  makeEndlessQuizDb(packageCopy());
  data().startDb();
  for (const auto& query : {std::function<void()>([&] { data().GetUnityQuestions(1); }),
                            std::function<void()>([&] { data().GetAnsweredQuestion(1); })}) {
    try {
      query();
      ADD_FAILURE() << "an endless view answered";
    } catch (const SqliteError& e) {
      EXPECT_NE(std::string(e.what()).find("ran past its budget of 1000000 steps"), std::string::npos) << e.what();
    }
  }
}
