/*
 * Builds question databases for the quiz tests and reads them back through libsqlite3. Both makers
 * replace any old file, gather the whole schema into one SQL string between BEGIN and COMMIT, and
 * run it through a shared helper that turns an SQLite error into an exception. The readers open
 * the finished file read-only on a connection of their own, so they see what has been committed to
 * the file and not what the quiz holds in memory.
 */
#include "quiz_fixture.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message + " in " + sql);
  }
}

} // namespace

std::vector<QuizRow> unitRows(int unity, int first, int count, int good) {
  std::vector<QuizRow> rows;
  for (int i = 0; i < count; ++i) rows.push_back({first + i, unity, good});
  return rows;
}

// The texts are derived from the id, so a test can work out what the screen must show: row 7 of
// `quiz` gets "ES 7" with answers "ES 7 a" to "ES 7 c".
void makeQuizDb(const std::filesystem::path& file, const std::vector<QuizRow>& rows, bool withEnglish) {
  std::filesystem::create_directories(file.parent_path());
  // A file left from an earlier call would make CREATE TABLE fail; removing a file that isn't
  // there is no error.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot make " + file.string());
  std::vector<std::pair<std::string, std::string>> tables = {{"quiz", "ES"}};
  if (withEnglish) tables.emplace_back("quiz_en", "EN");
  std::string sql = "BEGIN;";
  for (const auto& [table, prefix] : tables) {
    sql += "CREATE TABLE " + table +
           " (Id INTEGER PRIMARY KEY, Unity INTEGER, Question TEXT, Answer1 TEXT, Answer2 TEXT, Answer3 TEXT,"
           " GoodAnswer INTEGER, Answered INTEGER);";
    // Index names are shared across a whole SQLite database, so each carries its table's name.
    sql += "CREATE INDEX " + table + "_unity ON " + table + " (Unity, Answered);";
    for (const QuizRow& r : rows) {
      const std::string id = std::to_string(r.id);
      sql += "INSERT INTO " + table + " VALUES (" + id + ", " + std::to_string(r.unity) + ", '" + prefix + " " + id +
             "', '" + prefix + " " + id + " a', '" + prefix + " " + id + " b', '" + prefix + " " + id + " c', " +
             std::to_string(r.good) + ", NULL);";
    }
  }
  exec(db, sql + "COMMIT;");
  sqlite3_close(db);
}

void makeEndlessQuizDb(const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot make " + file.string());
  std::string sql = "BEGIN;";
  // The recursion has no limit, but a view is only stored here; rows 1, 2, 3 and so on are
  // produced when someone reads it.
  for (const char* view : {"quiz", "quiz_en"}) {
    sql += std::string("CREATE VIEW ") + view +
           " AS WITH RECURSIVE n(Id) AS (SELECT 1 UNION ALL SELECT Id + 1 FROM n)"
           " SELECT Id, 1 AS Unity, 'Q' AS Question, 'a' AS Answer1, 'b' AS Answer2, 'c' AS Answer3,"
           " 1 AS GoodAnswer, NULL AS Answered FROM n;";
  }
  exec(db, sql + "COMMIT;");
  sqlite3_close(db);
}

// The fourth column of EXPLAIN QUERY PLAN holds the readable detail. If the file can't be opened
// or the statement prepared, the result is an empty string.
std::string queryPlan(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string plan;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &stmt, nullptr) == SQLITE_OK)
      while (sqlite3_step(stmt) == SQLITE_ROW)
        plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + "\n";
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return plan;
}

std::optional<int> answeredMark(const std::filesystem::path& file, const std::string& table, int id) {
  sqlite3* db = nullptr;
  std::optional<int> out;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT Answered FROM " + table + " WHERE Id=?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_int(stmt, 1, id);
      // The type is checked first because sqlite3_column_int would turn NULL into 0.
      if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        out = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}
