// Workers started on demand, up to the pool's limit. Stopping the transfer pool: cancel, then join. A job blocked reading from a server that never
// answers is interrupted at once (not after its read time-out), jobs not started are dropped,
// and later posts are refused instead of queued for workers that are gone.
#include "platform/core/log.h"
#include "platform/core/thread_pool.h"
#include "platform/net/tcp_client.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <chrono>
#include <netinet/in.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Accepts nothing and says nothing: connections complete in the kernel's backlog, reads block.
struct SilentListener {
  SilentListener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("cannot listen");
    port = ntohs(a.sin_port);
  }
  ~SilentListener() { ::close(fd); }
  int fd = -1;
  int port = 0;
};

TEST(ThreadPoolStopThreads, CancelsBlockedReadsDropsQueuedJobsAndRefusesLaterOnes) {
  qm::CapturingLogSink log;
  SilentListener server;
  qm::ThreadPool pool(2);
  std::atomic<int> blocked{0}, ended{0}, queuedRan{0};
  std::string errors[2];
  for (int i = 0; i < 2; ++i)
    pool.post([&, i] {
      qm::TcpClient tcp;
      tcp.connect("127.0.0.1", server.port, std::chrono::seconds(5), std::chrono::minutes(10));
      ++blocked;
      char c;
      try {
        tcp.read(&c, 1);
      } catch (const std::exception& e) {
        errors[i] = e.what();
      }
      ++ended;
    });
  for (int i = 0; i < 3; ++i) pool.post([&] { ++queuedRan; }); // behind the two blocked ones
  ASSERT_TRUE(qmtest::waitFor([&] { return blocked == 2; }));
  EXPECT_FALSE(qm::ThreadPool::cancelRequested()) << "only a worker of a stopping pool sees a cancel";

  pool.stop(); // returns only once both readers were interrupted and joined
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(queuedRan, 0);
  for (const std::string& e : errors) EXPECT_NE(e.find("cancelled"), std::string::npos) << e;
  EXPECT_EQ(pool.pending(), 0u);

  pool.post([&] { ++queuedRan; });
  EXPECT_EQ(pool.pending(), 0u);
  EXPECT_TRUE(log.contains("Worker job dropped"));
  pool.stop(); // a second stop is harmless
}

// Jobs that hold their worker until released.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<int> entered{0};
  std::atomic<int> finished{0};
  std::function<void()> job() {
    return [this] {
      ++entered;
      while (!open) std::this_thread::yield();
      ++finished;
    };
  }
};

// Workers start only when a job finds none free: none for an unused pool, one for jobs posted
// one after another, and as many as jobs run together up to the limit; the rest wait in order.
TEST(ThreadPoolThreads, WorkersStartOnDemandUpToTheLimit) {
  qm::ThreadPool pool(3);
  EXPECT_EQ(pool.threadCount(), 0u);

  for (int i = 0; i < 5; ++i) {
    std::atomic<bool> ran{false};
    pool.post([&] { ran = true; });
    ASSERT_TRUE(qmtest::waitFor([&] { return ran.load() && pool.pending() == 0; }));
  }
  EXPECT_EQ(pool.threadCount(), 1u);

  Gate gate;
  for (int i = 0; i < 5; ++i) pool.post(gate.job());
  ASSERT_TRUE(qmtest::waitFor([&] { return gate.entered == 3; }));
  EXPECT_EQ(pool.threadCount(), 3u);
  EXPECT_EQ(pool.pending(), 5u);
  gate.open = true;
  ASSERT_TRUE(qmtest::waitFor([&] { return gate.finished == 5; }));
  EXPECT_EQ(pool.threadCount(), 3u);
}

// The destructor runs what was posted before it, on the workers started for it.
TEST(ThreadPoolThreads, DestructorFinishesPostedJobs) {
  std::atomic<int> done{0};
  {
    qm::ThreadPool pool(2);
    for (int i = 0; i < 20; ++i) pool.post([&] { ++done; });
  }
  EXPECT_EQ(done, 20);
}

} // namespace

// Background workers run at nice 10; a pool told otherwise starts its next workers at the
// process's own priority.
TEST(ThreadPoolThreads, LowPriorityAppliesToWorkersStartedWhileSet) {
  const int own = getpriority(PRIO_PROCESS, 0);
  if (own >= 10) GTEST_SKIP() << "the tests already run at nice " << own;
  auto priorityOfAWorker = [](qm::ThreadPool& pool) {
    // Shared, so a worker that runs after a failed wait writes to memory that still exists.
    auto seen = std::make_shared<std::atomic<int>>(-100);
    pool.post([seen] { *seen = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    EXPECT_TRUE(qmtest::waitFor([&] { return *seen != -100; })) << "the worker never ran";
    return seen->load();
  };
  qm::ThreadPool low(1, true);
  EXPECT_EQ(priorityOfAWorker(low), 10);
  qm::ThreadPool normal(1, true);
  normal.setLowPriority(false);
  EXPECT_EQ(priorityOfAWorker(normal), own);
}

// A worker is started away from the core of the thread that posts (a new thread otherwise queues
// behind its creator), then takes back every core its creator may use; with one core there is
// nowhere else to start it.
TEST(ThreadPoolThreads, AWorkerMayUseEveryCoreOfThePosterWhereverItStarted) {
  cpu_set_t own;
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  std::vector<int> cores;
  for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c)
    if (CPU_ISSET(c, &own)) cores.push_back(c);
  const struct {
    const char* label;
    size_t count;
  } cases[] = {{"one core", 1}, {"two cores", 2}};
  for (const auto& c : cases) {
    if (cores.size() < c.count) continue;
    cpu_set_t poster;
    CPU_ZERO(&poster);
    for (size_t i = 0; i < c.count; ++i) CPU_SET(cores[i], &poster);
    ASSERT_EQ(sched_setaffinity(0, sizeof poster, &poster), 0);
    cpu_set_t seen;
    CPU_ZERO(&seen);
    {
      qm::ThreadPool pool(1);
      pool.post([&] { sched_getaffinity(0, sizeof seen, &seen); });
    } // the destructor finishes the job
    EXPECT_TRUE(CPU_EQUAL(&seen, &poster)) << c.label << ": the worker may use " << CPU_COUNT(&seen) << " cores";
  }
  sched_setaffinity(0, sizeof own, &own);
}
