// The frame loop's own cost: per-frame steps of 10,000 active components, and resuming 1,000
// tasks each frame. Counts heap allocations per frame too (the loop should make none).
// bench-links: qm_platform
#include "platform/core/engine.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // replaced global new and delete pair up

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Spinner : public qm::Component {
public:
  float angle = 0;
  void update() override { angle += engine().time.deltaTime() * 10.0f; }
};

class Ticker : public qm::Component {
public:
  long ticks = 0;
  qm::Task forever() {
    for (;;) {
      co_await qm::nextFrame();
      ++ticks;
    }
  }
};

qm::Paths benchPaths() {
  qm::Paths p;
  p.assetsDir = "/nonexistent";
  return p;
}

void BM_PerFrameSteps(benchmark::State& state) {
  qm::Engine engine(benchPaths());
  auto& root = engine.createObject("Root");
  for (int i = 0; i < state.range(0); ++i) engine.createObject("O" + std::to_string(i), &root).addComponent<Spinner>();
  engine.frame(0.016f); // start steps
  long before = allocations.load();
  for (auto _ : state) engine.frame(0.016f);
  state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
  state.counters["components"] = double(engine.componentCount());
}
BENCHMARK(BM_PerFrameSteps)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingTasks(benchmark::State& state) {
  qm::Engine engine(benchPaths());
  auto& t = engine.createObject("T").addComponent<Ticker>();
  for (int i = 0; i < state.range(0); ++i) t.startTask(t.forever());
  engine.frame(0.016f);
  long before = allocations.load();
  for (auto _ : state) engine.frame(0.016f);
  state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
  state.counters["tasks"] = double(engine.tasks.count());
}
BENCHMARK(BM_ResumeWaitingTasks)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
