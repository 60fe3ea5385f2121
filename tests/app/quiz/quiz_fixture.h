// Quiz tests: an engine under a temporary folder whose package content holds a question file
// made by the test (real SQLite, written with libsqlite3 directly, not through the code under
// test), and helpers that read the marks back the same way.
#pragma once

#include "app/quiz/data_management.h"
#include "support/engine_fixture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct QuizRow {
  int id;
  int unity;
  int good = 1;
};

// Rows ids first..first+count-1 of one unit.
std::vector<QuizRow> unitRows(int unity, int first, int count, int good = 1);

// Tables `quiz` ("ES <id> ..." texts) and `quiz_en` ("EN <id> ..."), Answered NULL, with the
// package's indexes on the unit. Without English, `quiz_en` is left out (a statement on it
// cannot be prepared).
void makeQuizDb(const std::filesystem::path& file, const std::vector<QuizRow>& rows, bool withEnglish = true);
// A question file whose `quiz` and `quiz_en` are recursive views that never end: endless rows
// of unit 1, with every column the quiz reads. It passes SQLite's integrity check.
void makeEndlessQuizDb(const std::filesystem::path& file);
// How SQLite would run `sql` on the file: the details of its query plan, one a line.
std::string queryPlan(const std::filesystem::path& file, const std::string& sql);
// The Answered column of one row, read directly; nothing for NULL or a missing row.
std::optional<int> answeredMark(const std::filesystem::path& file, const std::string& table, int id);

class QuizTest : public EngineTest {
protected:
  QuizTest() { DataManagement::Instance().DB.reset(); }
  ~QuizTest() override { DataManagement::Instance().DB.reset(); }

  std::filesystem::path packageCopy() const { return engine->paths.packageDir / "quillmere_quiz.db"; }
  std::filesystem::path workingCopy() const { return engine->paths.dataDir / "quillmere_quiz.db"; }
  void setLanguage(const std::string& code) { engine->settings.setString("Language", code); }
  DataManagement& data() { return DataManagement::Instance(); }
};
