// The frame loop's own cost: per-frame steps of 1,000, 10,000 and 100,000 active components (all
// of them with a per-frame step; one in ten with one among components that have none; and all of
// them made in the memory a first scene left, in an order unrelated to theirs), and resuming
// 1,000 tasks each frame. Counts heap allocations per frame too (the loop should make
// none). bench/frame_loop_scaling.sh prints the table of costs against the component count.
// bench-links: qm_platform
#include "platform/core/engine.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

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

// A component with no per-frame step (a renderer, a collider): the loop should not visit it.
class Still : public qm::Component {};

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

void makeObjects(qm::Engine& engine, qm::SceneObject& root, long count, long stepEvery) {
  for (long i = 0; i < count; ++i) {
    auto& o = engine.createObject("O" + std::to_string(i), &root);
    if (i % stepEvery == 0) o.addComponent<Spinner>();
    else o.addComponent<Still>();
  }
}

// range(0) components on as many objects; one in range(1) has a per-frame step. With `reused`,
// a first scene of as many objects is destroyed first, one by one in a shuffled order, so the
// components measured take that memory in no order of their own.
void perFrame(benchmark::State& state, bool reused = false) {
  qm::Engine engine(benchPaths());
  if (reused) {
    auto& first = engine.createObject("First");
    makeObjects(engine, first, state.range(0), state.range(1));
    std::vector<qm::SceneObject*> objects;
    for (auto& o : first.children()) objects.push_back(o.get());
    std::shuffle(objects.begin(), objects.end(), std::mt19937(7));
    for (qm::SceneObject* o : objects) engine.destroyImmediate(*o);
    engine.destroyImmediate(first);
  }
  auto& root = engine.createObject("Root");
  makeObjects(engine, root, state.range(0), state.range(1));
  engine.frame(0.016f); // start steps
  engine.frame(0.016f); // the first per-frame steps
  long before = allocations.load();
  for (auto _ : state) engine.frame(0.016f);
  state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
  state.counters["components"] = double(engine.componentCount());
}
void BM_PerFrameSteps(benchmark::State& state) { perFrame(state); }
BENCHMARK(BM_PerFrameSteps)->ArgsProduct({{1000, 10000, 100000}, {1}})->Unit(benchmark::kMicrosecond);
void BM_PerFrameStepsOneInTen(benchmark::State& state) { perFrame(state); }
BENCHMARK(BM_PerFrameStepsOneInTen)->ArgsProduct({{1000, 10000, 100000}, {10}})->Unit(benchmark::kMicrosecond);
void BM_PerFrameStepsReusedMemory(benchmark::State& state) { perFrame(state, true); }
BENCHMARK(BM_PerFrameStepsReusedMemory)->ArgsProduct({{1000, 10000, 100000}, {1}})->Unit(benchmark::kMicrosecond);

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
