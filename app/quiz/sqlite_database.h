// The thin access layer over libsqlite3 that the quiz uses: one connection to a working copy in
// private storage, installed from the package content when missing. Statements take their
// outside values as bound parameters, never pasted into the SQL text. Each query may run a
// budget of SQLite's virtual-machine steps and is stopped past it, so a file that makes a query
// endless (a recursive view or trigger) cannot hang its caller.
//
// Threading: one object belongs to one thread (the main thread for the quiz); no locking.
#pragma once

#include "app/quiz/result_table.h"
#include "app/quiz/sqlite_value.h"
#include "platform/core/result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

class SqliteDatabase {
public:
  // Fixes the working path (dataDir / fileName) and, when no file is there, installs it from
  // packageDir / fileName: a web fetch when packageDir is a URL ("://"), a file copy otherwise.
  // A failed install is logged and leaves the layer refusing every query.
  SqliteDatabase(const std::string& fileName, const std::filesystem::path& dataDir,
                 const std::filesystem::path& packageDir);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  const std::filesystem::path& workingPath() const { return workingPath_; }
  bool canQuery() const { return canQuery_; }
  bool isOpen() const { return db_ != nullptr; }

  // Throws SqliteError "Could not open database file: " + path, or when already open. The file
  // must exist: opening never creates an empty database in place of a missing copy. A layer
  // whose install failed stays closed and refusing, without an error.
  void open(const std::filesystem::path& path);

  // How long a statement (and check) waits for a file another connection or program has locked
  // before it gives up with "database is locked"; for every connection opened after the call.
  static void setBusyTimeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds busyTimeout();

  // Runs `body` (statements through executeQuery) in one write transaction: all of its changes
  // reach the file together, or none (an error, a kill, a power cut). Rethrows what `body` throws
  // after rolling back; throws SqliteError when the transaction cannot begin or commit.
  void transaction(const std::function<void()>& body);

  // Prepares, binds `params` to the statement's "?" in order, steps to the end. Nothing (with an
  // error line) while the layer refuses queries; throws SqliteError with SQLite's message when
  // the statement cannot be prepared or run, when it runs past the query budget, or when the
  // connection is not open.
  std::optional<ResultTable> executeQuery(const std::string& sql, const std::vector<SqliteValue>& params = {});

  // Virtual-machine steps one query may take (a quiz query takes a few hundred, building an
  // index a few thousand).
  static constexpr int64_t kQueryBudget = 1000000;

  // Table name -> the columns it must have.
  using Schema = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // Why a check did not pass. `damaged`: the file itself is not a sound database of the schema
  // (not a database, malformed, fails SQLite's quick integrity check, lacks a table or a
  // column, or names a view or anything else but a plain table). Otherwise it could not be read now (locked by another program past the busy
  // timeout, no permission, an input/output error), which says nothing about its content.
  struct CheckFailure {
    std::string message;
    bool damaged = false;
  };
  // Ok when `file` is a sound database with these tables and columns, else why not. Opens its own
  // connection, read-write so that a journal left by a crash is played back as a normal open
  // would, waiting out a lock up to the busy timeout; never creates the file.
  static qm::Result<void, CheckFailure> check(const std::filesystem::path& file, const Schema& schema);

private:
  void install(const std::filesystem::path& packageCopy);
  static int onProgress(void* self);

  std::filesystem::path workingPath_;
  sqlite3* db_ = nullptr;
  bool canQuery_ = true;
  int64_t querySteps_ = 0; // of the query running
};
