// One unit's questions from the quiz database, as the quiz asks for them (the unit's unanswered
// questions), at 6, 60 and 600 units of the package's size: through the package's index on the
// unit, and side by side the same query on a copy without the index (a scan of the whole
// table). The package copy is copied and its units repeated under new numbers and Ids.
// bench-links: qm_app
#include "app/quiz/sqlite_database.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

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

} // namespace

BENCHMARK_MAIN();
