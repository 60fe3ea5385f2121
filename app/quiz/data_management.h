// The quiz database: keeps the working copy of the package's question file in private storage,
// refreshes it when the package carries a newer file, and answers the quiz screen's queries
// (questions of a unit still to ask, mark an answer right, share of a unit answered). The
// stored setting "Language" picks the Spanish table `quiz` (exactly "ES") or `quiz_en`.
//
// Threading: main thread only (reads the engine's paths and settings); no locking.
#pragma once

#include "app/quiz/result_table.h"
#include "app/quiz/sqlite_database.h"

#include <memory>
#include <optional>
#include <string>

class DataManagement {
public:
  // The single instance, made on first use and kept for the life of the process.
  static DataManagement& Instance();

  // The open connection to the working copy; empty until startDb runs.
  std::unique_ptr<SqliteDatabase> DB;

  // Installs or refreshes the working copy and opens it; a later call replaces DB.
  void startDb();
  // The unit's questions not yet answered right; all of them when none is left; nothing when
  // the unit has no rows or the database refuses queries.
  std::optional<ResultTable> GetUnityQuestions(int unity);
  // Marks the question answered in both language tables, in one transaction: both or neither.
  void SetCorrectAnswer(int QuestionId);
  // A whole percentage and "%", e.g. "33%"; "0%" for a unit without rows.
  std::string GetAnsweredQuestion(int unity);

private:
  DataManagement() = default;
  // Null (with an error line) before startDb, so that an early caller never dereferences it.
  SqliteDatabase* database(const char* operation);
};
