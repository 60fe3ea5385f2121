#include "app/quiz/data_management.h"

#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>

namespace {

const char* const kFileName = "quillmere_quiz.db";

// The table is one of two fixed names; only the unit or question number is outside input, and it
// goes in as a bound parameter.
std::string table() { return qm::engine().settings.getString("Language") == "ES" ? "quiz" : "quiz_en"; }

// A file that cannot be examined as a plain file counts as the earliest time there is.
std::chrono::system_clock::time_point creationOrEarliest(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::chrono::system_clock::time_point::min();
  return qm::FileSystem::creationTime(path).value_or(std::chrono::system_clock::time_point::min());
}

size_t rows(const std::optional<ResultTable>& t) { return t ? t->rowCount() : 0; }

// What the quiz reads and writes; a working copy without it can never serve the quiz.
const SqliteDatabase::Schema& quizSchema() {
  static const std::vector<std::string> columns = {"Id",      "Unity",   "Question",   "Answer1",
                                                   "Answer2", "Answer3", "GoodAnswer", "Answered"};
  static const SqliteDatabase::Schema schema = {{"quiz", columns}, {"quiz_en", columns}};
  return schema;
}

// The indexes a unit's questions are found through, also in a working copy installed before the
// package had them (its answers are kept, so it is not installed again). The schema readers see
// is unchanged; a copy that cannot take them (read-only) is only slower.
void ensureIndexes(SqliteDatabase& db) {
  if (!db.isOpen() || !db.canQuery()) return;
  try {
    db.executeQuery("CREATE INDEX IF NOT EXISTS quiz_unity ON quiz (Unity, Answered)");
    db.executeQuery("CREATE INDEX IF NOT EXISTS quiz_en_unity ON quiz_en (Unity, Answered)");
  } catch (const std::exception& e) {
    qm::Log::warning(std::string("Quiz questions are found without an index: ") + e.what());
  }
}

void removeJournals(const std::filesystem::path& working) {
  std::error_code ec;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) std::filesystem::remove(working.string() + suffix, ec);
}

// Renames `from` to `to` unless `to` exists; false (errno set) when it does or the rename fails.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse to replace: the folder's lock keeps other runs of ours out.
  std::error_code ec;
  if (std::filesystem::exists(to, ec)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves a damaged working copy to WORKING.broken-YYYYmmdd-HHMMSS, "-2", "-3"... after it when a
// copy of that second is there already: an earlier one is never replaced. Its journals go with
// it. Empty when it could not be moved.
std::string moveAside(const std::filesystem::path& working) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = working.string() + ".broken-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (!renameWithoutReplacing(working.string(), aside)) {
      if (errno == EEXIST) continue;
      return {};
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      if (!renameWithoutReplacing(working.string() + suffix, aside + suffix)) {
        std::error_code ec;
        std::filesystem::remove(working.string() + suffix, ec);
      }
    return aside;
  }
  return {};
}

// Only a copy whose content fails the check (empty, garbage, cut, another schema) is moved aside,
// so that the layer installs the package copy again; the old file is kept for whoever looks. A
// copy that cannot be read now (another program holds it past the busy timeout, an input/output
// error) is not damaged: it stays, answers and all. True when the copy may be written now.
bool healWorkingCopy(const std::filesystem::path& working) {
  std::error_code ec;
  if (!std::filesystem::exists(working, ec)) return true;
  const auto checked = SqliteDatabase::check(working, quizSchema());
  if (checked) return true;
  if (!checked.failure().damaged) {
    qm::Log::warning("Quiz working copy " + working.string() + " cannot be checked now (" + checked.error() +
                     "); it is kept and used as it is");
    return false;
  }
  std::string aside = moveAside(working);
  if (aside.empty()) {
    aside = "nowhere, it is removed";
    std::filesystem::remove(working, ec);
    removeJournals(working);
  }
  qm::Log::warning("Quiz working copy " + working.string() + " is unusable (" + checked.error() + "); moved to " +
                   aside + " and installed again from the package");
  return true;
}

// An answer is marked in both tables together; a copy written before that was so (a kill between
// the two marks) may hold a mark in one language only. The question was answered right: the mark
// goes into the other table too.
void repairSplitMarks(SqliteDatabase& db) {
  if (!db.isOpen() || !db.canQuery()) return;
  try {
    const auto split = db.executeQuery("SELECT count(*) AS n FROM quiz JOIN quiz_en USING (Id) "
                                       "WHERE (quiz.Answered IS NULL) <> (quiz_en.Answered IS NULL)");
    const int count = split && split->rowCount() ? sqliteInt(split->Rows[0]["n"]).value_or(0) : 0;
    if (count == 0) return;
    db.transaction([&] {
      db.executeQuery("UPDATE quiz SET Answered=1 WHERE Answered IS NULL AND Id IN "
                      "(SELECT Id FROM quiz_en WHERE Answered IS NOT NULL)");
      db.executeQuery("UPDATE quiz_en SET Answered=1 WHERE Answered IS NULL AND Id IN "
                      "(SELECT Id FROM quiz WHERE Answered IS NOT NULL)");
    });
    qm::Log::info("Quiz: " + std::to_string(count) + " answers marked in one language only are now marked in both");
  } catch (const std::exception& e) {
    qm::Log::warning(std::string("Quiz answers marked in one language only are left for the next start: ") + e.what());
  }
}

} // namespace

DataManagement& DataManagement::Instance() {
  static DataManagement instance;
  return instance;
}

void DataManagement::startDb() {
  const auto& paths = qm::engine().paths;
  const auto working = paths.dataDir / kFileName;
  const auto package = paths.packageDir / kFileName;
  if (creationOrEarliest(package) > creationOrEarliest(working)) {
    std::error_code ec;
    // A journal left by an interrupted write belongs to the old copy; SQLite would play it
    // back into the new one.
    if (std::filesystem::remove(working, ec)) removeJournals(working);
    // A failed deletion is ignored: the old copy stays in use.
  }
  const bool writable = healWorkingCopy(working);
  DB = std::make_unique<SqliteDatabase>(kFileName, paths.dataDir, paths.packageDir);
  DB->open(DB->workingPath());
  // A copy another program holds would make each of these wait the busy timeout again: they
  // run at the next start instead.
  if (!writable) return;
  repairSplitMarks(*DB);
  ensureIndexes(*DB);
}

SqliteDatabase* DataManagement::database(const char* operation) {
  if (!DB) qm::Log::error(std::string(operation) + ": the quiz database is not open (startDb has not run)");
  return DB.get();
}

std::optional<ResultTable> DataManagement::GetUnityQuestions(int unity) {
  auto* db = database("GetUnityQuestions");
  if (!db) return std::nullopt;
  const std::string select = "SELECT * from " + table() + " WHERE Unity=";
  qm::Log::info(select + std::to_string(unity) + " AND Answered is null");
  auto result = db->executeQuery(select + "? AND Answered is null", {unity});
  if (rows(result) > 0) {
    qm::Log::info("More than 10");
    return result;
  }
  qm::Log::info("Data rows is 0");
  result = db->executeQuery("SELECT * from " + table() + " WHERE Unity=?", {unity});
  if (rows(result) > 0) return result;
  return std::nullopt;
}

void DataManagement::SetCorrectAnswer(int QuestionId) {
  auto* db = database("SetCorrectAnswer");
  if (!db) return;
  // Both marks or neither, whatever ends the process between them.
  db->transaction([&] {
    db->executeQuery("UPDATE quiz SET Answered=1 WHERE Id=?", {QuestionId});
    db->executeQuery("UPDATE quiz_en SET Answered=1 WHERE Id=?", {QuestionId});
  });
}

std::string DataManagement::GetAnsweredQuestion(int unity) {
  auto* db = database("GetAnsweredQuestion");
  if (!db) return "0%";
  const std::string select = "SELECT * from " + table() + " WHERE Unity=?";
  const size_t total = rows(db->executeQuery(select, {unity}));
  const size_t answered = rows(db->executeQuery(select + " AND Answered='1'", {unity}));
  // A unit without rows has nothing answered: 0%, not a division by zero.
  const size_t percent = total == 0 ? 0 : answered * 100 / total;
  return std::to_string(percent) + "%";
}
