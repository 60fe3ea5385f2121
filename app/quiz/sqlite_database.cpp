/*
 * Copies a packaged database file into the data directory when none is there, opens it and runs
 * SQL on it, returning results as plain data. The order is construct, open, then executeQuery or
 * transaction. SQLite's errors leave as SqliteError, but a failed install only clears canQuery_:
 * after it open returns without a connection and executeQuery logs and gives back nothing. A step
 * count fed by the progress handler stops a statement that runs too long. check works on a
 * connection of its own and shares only the busy timeout.
 */
#include "app/quiz/sqlite_database.h"

#include "app/quiz/sqlite_error.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/net/web_fetch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <sqlite3.h>
#include <string_view>
#include <thread>

namespace {

// SQLite calls the progress handler once per this many virtual-machine steps.
constexpr int kProgressPeriod = 1000;

// Finalizes the statement however the query ends.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const SqliteValue& value) {
  int rc = std::visit(
      [&](const auto& v) -> int {
        using V = std::decay_t<decltype(v)>;
        // The last branch takes whatever type is left, which has to be a byte vector: a new
        // alternative in SqliteValue needs its own branch here. SQLITE_TRANSIENT makes SQLite copy
        // text and bytes, so the values need not outlive the call.
        if constexpr (std::is_same_v<V, std::monostate>) return sqlite3_bind_null(stmt, index);
        else if constexpr (std::is_same_v<V, int32_t>) return sqlite3_bind_int(stmt, index, v);
        else if constexpr (std::is_same_v<V, double>) return sqlite3_bind_double(stmt, index, v);
        else if constexpr (std::is_same_v<V, std::string>)
          return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        else return sqlite3_bind_blob(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      },
      value);
  if (rc != SQLITE_OK) throw SqliteError(sqlite3_errmsg(db));
}

SqliteValue columnValue(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
  case SQLITE_INTEGER: return static_cast<int32_t>(sqlite3_column_int(stmt, i));
  case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
  case SQLITE_TEXT: {
    // The text is fetched before its length, since fetching may convert it and change the byte
    // count. It is copied because SQLite's pointer lasts only until the next step or the end of
    // the statement.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
  }
  case SQLITE_BLOB: {
    auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, i));
    return std::vector<uint8_t>(data, data + sqlite3_column_bytes(stmt, i));
  }
  default: return std::monostate{};
  }
}

std::atomic<int64_t> busyTimeoutMs{3000};

// SQLite takes the timeout as an int, so 3,000,000,000 ms is cut to 2,147,483,647.
int busyMilliseconds() { return static_cast<int>(std::min<int64_t>(busyTimeoutMs.load(), INT32_MAX)); }

// SQLite's verdict on the content itself, as opposed to reaching it now.
bool saysDamaged(int code) {
  // An extended code keeps its primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
  // 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

} // namespace

// Applies to connections opened afterwards; one already open keeps the timeout it was given.
void SqliteDatabase::setBusyTimeout(std::chrono::milliseconds timeout) { busyTimeoutMs = timeout.count(); }
std::chrono::milliseconds SqliteDatabase::busyTimeout() { return std::chrono::milliseconds(busyTimeoutMs.load()); }

SqliteDatabase::SqliteDatabase(const std::string& fileName, const std::filesystem::path& dataDir,
                               const std::filesystem::path& packageDir)
    : workingPath_(dataDir / fileName) {
  std::error_code ec;
  // An existing copy is left alone whatever the package holds. A lookup error counts as missing
  // and leads to an install.
  if (!std::filesystem::exists(workingPath_, ec)) install(packageDir / fileName);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

// Each failure handled here is logged and clears canQuery_ instead of throwing, so the object is
// still built and refuses its queries later.
void SqliteDatabase::install(const std::filesystem::path& packageCopy) {
  const std::string source = packageCopy.string();
  std::string bytes;
  if (source.find("://") != std::string::npos) {
    // Package content inside an archive: read it whole, blocking the caller until it is done.
    auto fetch = qm::WebFetch::get(source);
    while (!fetch->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!fetch->error().empty()) {
      qm::Log::error("Could not read the database file " + source + ": " + fetch->error());
      canQuery_ = false;
      return;
    }
    bytes.assign(fetch->bytes().begin(), fetch->bytes().end());
  } else {
    std::error_code ec;
    auto text =
        std::filesystem::is_regular_file(packageCopy, ec) ? qm::FileSystem::readText(packageCopy) : std::nullopt;
    if (!text) {
      qm::Log::error("Database file not found: " + source);
      canQuery_ = false;
      return;
    }
    bytes = std::move(*text);
  }
  try {
    // Atomic so that an interrupted install never leaves a half copy that later runs would keep.
    qm::FileSystem::ensureDirectory(workingPath_.parent_path());
    qm::FileSystem::writeAtomically(workingPath_, bytes);
  } catch (const std::exception& e) {
    qm::Log::error("Could not install the database file " + workingPath_.string() + ": " + e.what());
    canQuery_ = false;
  }
}

void SqliteDatabase::open(const std::filesystem::path& path) {
  if (db_) throw SqliteError("Database already open: " + path.string());
  if (!canQuery_) return; // the failed install was logged; every query is refused
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new empty database.
  int rc = sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    throw SqliteError("Could not open database file: " + path.string());
  }
  sqlite3_busy_timeout(db, busyMilliseconds());
  // Set only after success, so a failed open can be tried again. The handler below keeps `this`,
  // so the object must not move while the connection is open.
  db_ = db;
  sqlite3_progress_handler(db_, kProgressPeriod, &SqliteDatabase::onProgress, this);
}

int SqliteDatabase::onProgress(void* self) {
  auto* layer = static_cast<SqliteDatabase*>(self);
  layer->querySteps_ += kProgressPeriod;
  return layer->querySteps_ > kQueryBudget ? 1 : 0; // non-zero interrupts the statement
}

// Calls cannot be nested: SQLite refuses a BEGIN inside a transaction.
void SqliteDatabase::transaction(const std::function<void()>& body) {
  if (!canQuery_) return body(); // every statement is refused (and logged) anyway
  // IMMEDIATE: the write lock is taken (or waited for) at the start, so no statement of the body
  // meets a lock half-way.
  executeQuery("BEGIN IMMEDIATE");
  try {
    body();
  } catch (...) {
    // SQLite ends the transaction itself after some errors, such as a full disk; autocommit is
    // then on again and a ROLLBACK would fail. The body's own exception goes on to the caller.
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  try {
    executeQuery("COMMIT");
  } catch (...) {
    // A COMMIT refused because the file is busy leaves the transaction open, and the next BEGIN
    // would then fail.
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Nothing is returned only when the install failed; a statement that yields no rows, such as a
// plain UPDATE, gives an empty table.
std::optional<ResultTable> SqliteDatabase::executeQuery(const std::string& sql,
                                                        const std::vector<SqliteValue>& params) {
  if (!canQuery_) {
    qm::Log::error("Can't execute the query, the database file could not be installed: " + sql);
    return std::nullopt;
  }
  if (!db_) throw SqliteError("Database not open: " + workingPath_.string());
  Statement stmt;
  // Only the first statement in sql is compiled; text after it is ignored.
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt.handle, nullptr) != SQLITE_OK)
    throw SqliteError(sqlite3_errmsg(db_));
  if (!stmt.handle) return ResultTable{}; // an empty statement
  // SQLite numbers parameters from 1, so params[0] fills the first `?`. One value too many makes
  // bind throw, and a parameter left without a value stays NULL.
  for (size_t i = 0; i < params.size(); ++i) bind(db_, stmt.handle, static_cast<int>(i) + 1, params[i]);

  ResultTable table;
  const int columns = sqlite3_column_count(stmt.handle);
  for (int i = 0; i < columns; ++i) table.Columns.emplace_back(sqlite3_column_name(stmt.handle, i));
  querySteps_ = 0;
  for (;;) {
    int rc = sqlite3_step(stmt.handle);
    if (rc == SQLITE_DONE) break;
    // The handler's stop arrives as an ordinary interrupt; the step count identifies it and gives
    // the message a reason.
    if (rc == SQLITE_INTERRUPT && querySteps_ > kQueryBudget)
      throw SqliteError("The query ran past its budget of " + std::to_string(kQueryBudget) +
                        " steps and was stopped: " + sql);
    if (rc != SQLITE_ROW) throw SqliteError(sqlite3_errmsg(db_));
    ResultRow row;
    for (int i = 0; i < columns; ++i) row.set(table.Columns[static_cast<size_t>(i)], columnValue(stmt.handle, i));
    table.Rows.push_back(std::move(row));
  }
  return table;
}

qm::Result<void, SqliteDatabase::CheckFailure> SqliteDatabase::check(const std::filesystem::path& file,
                                                                     const Schema& schema) {
  auto failure = [](std::string message, bool damaged) { return CheckFailure{std::move(message), damaged}; };
  sqlite3* db = nullptr;
  if (const int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); rc != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close.
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return failure("cannot be opened: " + why, saysDamaged(rc));
  }
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
  } closer{db};
  sqlite3_busy_timeout(db, busyMilliseconds());
  // The first column of every row; SQLite's code and message when the statement fails.
  struct Answer {
    int code = SQLITE_OK;
    std::string message;
  };
  auto firstColumns = [db](const std::string& sql, const std::string& param, std::vector<std::string>& out) {
    Statement stmt;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt.handle, nullptr) != SQLITE_OK)
      return Answer{sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
    if (!param.empty()) sqlite3_bind_text(stmt.handle, 1, param.c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(stmt.handle)) == SQLITE_ROW) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.handle, 0));
      out.emplace_back(text ? text : "");
    }
    return rc == SQLITE_DONE ? Answer{} : Answer{sqlite3_extended_errcode(db), sqlite3_errmsg(db)};
  };
  std::vector<std::string> verdict;
  // Opening reads little of the file, so one that is not a database usually shows up here. A good
  // file answers with the single row "ok"; otherwise the first problem listed is reported.
  if (Answer a = firstColumns("PRAGMA quick_check", "", verdict); a.code != SQLITE_OK)
    return failure(a.message, saysDamaged(a.code));
  if (verdict.empty() || verdict.front() != "ok")
    return failure("integrity check: " + (verdict.empty() ? std::string("no answer") : verdict.front()), true);
  for (const auto& [table, columns] : schema) {
    // Only a plain table holds rows as they are: a view is a query that may never end.
    std::vector<std::string> kind;
    // SQLite matches table names without regard to case, so a view named "QUIZ" must be found when
    // the schema asks for "quiz".
    if (Answer a = firstColumns("SELECT type FROM sqlite_schema WHERE name = ? COLLATE NOCASE", table, kind);
        a.code != SQLITE_OK)
      return failure(a.message, saysDamaged(a.code));
    // A name without an entry passes here and is caught below, where its column list comes back
    // empty.
    if (!kind.empty() && kind.front() != "table")
      return failure(table + " is a " + kind.front() + ", not a table", true);
    std::vector<std::string> have;
    if (Answer a = firstColumns("SELECT name FROM pragma_table_info(?)", table, have); a.code != SQLITE_OK)
      return failure(a.message, saysDamaged(a.code));
    if (have.empty()) return failure("no table " + table, true);
    // Column names must match in case too, as in ResultRow's read by name; extra columns in the
    // file are accepted.
    for (const auto& column : columns)
      if (std::find(have.begin(), have.end(), column) == have.end())
        return failure("table " + table + " has no column " + column, true);
  }
  return {};
}
