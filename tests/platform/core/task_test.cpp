/*
 * Starts coroutine tasks on engine components and steps frames by hand to check when each one
 * resumes. The tasks of Waiter write the frame number into a trail as they pass a wait, so
 * comparing the whole trail checks both the order and the exact frame. Tasks move on only while
 * frames run, so state changed between two frames() calls is seen in the next frame. The last two
 * tests bring in other threads, which hand over a result or set a flag that the main thread picks
 * up in a later frame.
 */
#include "support/engine_fixture.h"

#include "platform/core/thread_pool.h"

#include <atomic>
#include <thread>

namespace {

class Waiter : public qm::Component {
public:
  std::vector<std::string> trail;
  bool flag = false;

  qm::Task scaled() {
    trail.push_back("begin");
    co_await qm::waitSeconds(1.0);
    trail.push_back("scaled@" + std::to_string(engine().time.frameCount()));
  }
  qm::Task unscaled() {
    co_await qm::waitRealSeconds(1.0);
    trail.push_back("real@" + std::to_string(engine().time.frameCount()));
  }
  qm::Task frameByFrame() {
    co_await qm::nextFrame();
    trail.push_back("next@" + std::to_string(engine().time.frameCount()));
    // The condition is looked at again in later frames until it holds, and it reads the member
    // through this, so the component has to outlive the wait.
    co_await qm::waitUntil([this] { return flag; });
    trail.push_back("flag@" + std::to_string(engine().time.frameCount()));
    // The child starts in the same frame, but this task goes on only in the frame after the child
    // ends: flag@4, child@5, after child@6.
    co_await child();
    trail.push_back("after child@" + std::to_string(engine().time.frameCount()));
  }
  qm::Task child() {
    co_await qm::nextFrame();
    trail.push_back("child@" + std::to_string(engine().time.frameCount()));
  }
  qm::Task failing() {
    co_await qm::nextFrame();
    throw std::runtime_error("task went wrong");
  }
};

using TaskTest = EngineTest;

TEST_F(TaskTest, WaitsFollowScaledAndUnscaledTime) {
  auto& w = engine->createObject("W").addComponent<Waiter>();
  engine->time.setTimeScale(0.5f);
  w.startTask(w.scaled());
  w.startTask(w.unscaled());
  EXPECT_EQ(w.trail, (std::vector<std::string>{"begin"})); // ran synchronously up to its wait
  // Ten frames more than the slower task needs, so a wait that resumed twice would show as an
  // extra entry in the trail.
  frames(30, 0.1f);
  // Unscaled: 1 s after 10 frames; scaled at half speed: after 20 frames.
  EXPECT_EQ(w.trail, (std::vector<std::string>{"begin", "real@10", "scaled@20"}));
  EXPECT_EQ(engine->tasks.count(), 0u);
}

TEST_F(TaskTest, NextFramePredicatesAndNestedTasks) {
  auto& w = engine->createObject("W").addComponent<Waiter>();
  w.startTask(w.frameByFrame());
  frames(3);
  // The first frame ends nextFrame; in frames 2 and 3 the flag is still false, so nothing is
  // added.
  EXPECT_EQ(w.trail, (std::vector<std::string>{"next@1"}));
  w.flag = true;
  frames(3);
  EXPECT_EQ(w.trail, (std::vector<std::string>{"next@1", "flag@4", "child@5", "after child@6"}));
}

TEST_F(TaskTest, TasksDieWithTheirComponentAndWhenTheObjectIsHidden) {
  auto& o = engine->createObject("W");
  auto& w = o.addComponent<Waiter>();
  w.startTask(w.scaled());
  o.setActive(false);
  // No frame has run since the object was hidden, so its tasks must end within setActive itself.
  EXPECT_EQ(engine->tasks.count(), 0u);
  EXPECT_EQ(w.startTask(w.scaled()), 0u); // refused while hidden
  EXPECT_TRUE(log.contains("is inactive"));
  o.setActive(true);
  // Showing the object again does not bring back the old task. A new one is needed here, or the
  // count would be zero before destroy had done anything.
  w.startTask(w.scaled());
  o.destroy();
  frames(1);
  EXPECT_EQ(engine->tasks.count(), 0u);
}

TEST_F(TaskTest, AThrowingTaskIsLoggedAndEnds) {
  auto& w = engine->createObject("W").addComponent<Waiter>();
  w.startTask(w.failing());
  frames(2);
  EXPECT_TRUE(log.contains("task went wrong"));
  EXPECT_EQ(engine->tasks.count(), 0u);
}

// A worker's result reaches the main thread through the queue, and is dropped when its target
// is gone; a lost hand-off fails at the deadline instead of hanging.
TEST_F(TaskTest, WorkerResultsReachTheMainThreadThreads) {
  struct Target : qm::Component {
    std::string result;
  };
  auto& t = engine->createObject("T").addComponent<Target>();
  auto& gone = engine->createObject("Gone").addComponent<Target>();
  // Both references are taken while their targets live, so goneRef points at something that
  // existed and then went away.
  qm::WeakRef<Target> ref(&t), goneRef(&gone);
  gone.gameObject().destroy();
  frames(1); // Gone is destroyed at the end of this frame
  std::atomic<int> posted{0};
  qm::ThreadPool pool(2);
  auto main = std::this_thread::get_id();
  std::atomic<bool> ranOnMain{true};
  pool.post([&] {
    engine->post(
        ref,
        [&](Target& self) {
          // Once false this stays false, so a single run on another thread is remembered.
          ranOnMain = ranOnMain && std::this_thread::get_id() == main;
          self.result = "computed";
        },
        "result");
    ++posted;
  });
  pool.post([&] {
    engine->post(
        goneRef, [](Target& self) { self.result = "never"; }, "late result");
    ++posted;
  });
  // No frame runs during this wait, so both callbacks are still queued when the result is checked
  // below.
  ASSERT_TRUE(qmtest::waitFor([&] { return posted == 2; }));
  EXPECT_TRUE(t.result.empty()); // nothing runs off the main thread
  // Each try runs a frame, because the queue is emptied by the main thread's frames and sleeping
  // alone would never deliver the result.
  ASSERT_TRUE(qmtest::waitFor([&] {
    frames(1);
    return !t.result.empty();
  }));
  EXPECT_EQ(t.result, "computed");
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(log.contains("Dropped late result"));
}

// Anything with isDone() can be awaited: here a flag a worker sets.
TEST_F(TaskTest, AwaitingSomethingAWorkerFinishesThreads) {
  struct Pending {
    std::atomic<bool> done{false};
    bool isDone() const { return done.load(); }
  };
  struct Awaiter : qm::Component {
    bool finished = false;
    // The pointer is taken by value, so the coroutine keeps the flag alive for as long as it
    // waits.
    qm::Task run(std::shared_ptr<Pending> p) {
      co_await p;
      finished = true;
    }
  };
  auto pending = std::make_shared<Pending>();
  auto& a = engine->createObject("A").addComponent<Awaiter>();
  a.startTask(a.run(pending));
  std::thread worker([pending] { pending->done = true; });
  worker.join();
  ASSERT_TRUE(qmtest::waitFor([&] {
    frames(1);
    return a.finished;
  }));
}

} // namespace
