// One unit's questions from the quiz database, as the quiz asks for them (the unit's unanswered
// questions), at 6, 60 and 600 units of the package's size: through the package's index on the
// unit, and side by side the same query on a copy without the index (a scan of the whole
// table). The package copy is copied and its units repeated under new numbers and Ids. Beside
// them the same query through libsqlite3 alone (BM_UnitQuestionsRawSqlite), the peer.
// bench-links: qm_app
#include "app/quiz/sqlite_database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Databases made once per (units, indexed), removed at exit.
struct Copies {
  fs::path dir = fs::temp_directory_path() / ("qm-quiz-bench-" + std::to_string(::getpid()));
  std::map<std::pair<int, bool>, std::unique_ptr<SqliteDatabase>> open;
  ~Copies() {
    open.clear();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  SqliteDatabase& get(int units, bool indexed) {
    auto& db = open[{units, indexed}];
    if (db) return *db;
    const std::string name = "quiz_" + std::to_string(units) + (indexed ? "_indexed" : "_scan") + ".db";
    fs::create_directories(dir);
    fs::copy_file(fs::path(QM_DEFAULT_PACKAGE_DIR) / "quillmere_quiz.db", dir / name,
                  fs::copy_options::overwrite_existing);
    db = std::make_unique<SqliteDatabase>(name, dir, dir);
    db->open(db->workingPath());
    db->executeQuery("BEGIN");
    // Unit u repeats unit (u - 1) % 6 + 1 with its Ids moved past every earlier copy.
    for (const char* table : {"quiz", "quiz_en"}) {
      const std::string t = table;
      auto top = db->executeQuery("SELECT MAX(Id) AS Top FROM " + t);
      const int32_t rows = sqliteInt(top->Rows[0]["Top"]).value_or(0);
      for (int unit = 7; unit <= units; ++unit)
        db->executeQuery("INSERT INTO " + t +
                             " (Id, Unity, Question, Answer1, Answer2, Answer3, GoodAnswer) SELECT Id + ?, ?,"
                             " Question, Answer1, Answer2, Answer3, GoodAnswer FROM " +
                             t + " WHERE Unity = ?",
                         {int32_t{rows * ((unit - 1) / 6)}, int32_t{unit}, int32_t{(unit - 1) % 6 + 1}});
      if (!indexed) db->executeQuery("DROP INDEX " + t + "_unity");
    }
    db->executeQuery("COMMIT");
    return *db;
  }
};

Copies& copies() {
  static Copies c;
  return c;
}

void BM_UnitQuestions(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  const bool indexed = state.range(1) != 0;
  SqliteDatabase& db = copies().get(units, indexed);
  const int32_t unit = units / 2;
  size_t found = 0;
  for (auto _ : state) {
    auto rows = db.executeQuery("SELECT * from quiz WHERE Unity=? AND Answered is null", {unit});
    found = rows ? rows->rowCount() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["questions"] = double(found);
  state.counters["rows"] =
      double(sqliteInt(db.executeQuery("SELECT COUNT(*) AS N FROM quiz")->Rows[0]["N"]).value_or(0));
  state.SetLabel(indexed ? "index" : "scan");
}
BENCHMARK(BM_UnitQuestions)
    ->ArgsProduct({{6, 60, 600}, {1, 0}})
    ->ArgNames({"units", "indexed"})
    ->Unit(benchmark::kMicrosecond);

// The peer: the same query straight through libsqlite3 on the same indexed copy, prepared, bound,
// stepped and finalized each time as executeQuery does, each row's columns read by index into a
// small struct (texts copied, as a result that outlives the statement must).
struct RawQuestion {
  int id = 0, unit = 0, good = 0;
  std::string question, answers[3];
};

std::string textColumn(sqlite3_stmt* stmt, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
}

void BM_UnitQuestionsRawSqlite(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  SqliteDatabase& made = copies().get(units, true);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(made.workingPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the copy");
    return;
  }
  const int32_t unit = units / 2;
  size_t found = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * from quiz WHERE Unity=? AND Answered is null", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, unit);
    std::vector<RawQuestion> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      RawQuestion q;
      q.id = sqlite3_column_int(stmt, 0);
      q.unit = sqlite3_column_int(stmt, 1);
      q.question = textColumn(stmt, 2);
      for (int a = 0; a < 3; ++a) q.answers[a] = textColumn(stmt, 3 + a);
      q.good = sqlite3_column_int(stmt, 6);
      rows.push_back(std::move(q));
    }
    sqlite3_finalize(stmt);
    found = rows.size();
    benchmark::DoNotOptimize(found);
  }
  sqlite3_close(db);
  state.counters["questions"] = double(found);
  state.SetLabel("raw sqlite3, index");
}
BENCHMARK(BM_UnitQuestionsRawSqlite)->ArgsProduct({{6, 60, 600}})->ArgNames({"units"})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
