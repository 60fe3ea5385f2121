// The transfer slot's hand-off against real downloads from a loopback server: a cancelled
// transfer's late completion never reaches the owner, a replacing transfer's does, and an owner
// destroyed while a callback runs waits for it and gets no further calls.
#include "media/transfer_slot.h"

#include "media/request.h"

#include "support/fault_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using qmtest::FaultServer;

std::string answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A slow answer: the head and a first piece, then the rest after a pause.
FaultServer::Script slow(const std::string& body, std::chrono::milliseconds pause) {
  FaultServer::Script s;
  s.response = answer(body);
  s.splits = {s.response.size() - body.size() + 100};
  s.pause = pause;
  return s;
}

struct Owner {
  std::atomic<int> completions{0};
  std::atomic<int> stored{0};
  std::atomic<int> progressCalls{0};
  std::atomic<bool> inCallback{false};
  std::atomic<bool> callbackDone{false};
  std::chrono::milliseconds holdInProgress{0};
  TransferSlot<Owner> slot{this};

  TransferSlot<Owner>::Done done() {
    return [](Owner& o, const MediaDownload::Outcome& outcome) {
      o.stored += outcome.stored ? 1 : 0;
      ++o.completions;
    };
  }
  TransferSlot<Owner>::Progress progress() {
    return [](Owner& o, int32_t) {
      ++o.progressCalls;
      if (o.holdInProgress.count() > 0 && !o.inCallback.exchange(true)) {
        std::this_thread::sleep_for(o.holdInProgress); // the owner is being destroyed meanwhile
        ++o.progressCalls;                             // still alive: destruction waits for this
        o.callbackDone = true;
      }
    };
  }
};

class TransferSlotThreads : public ::testing::Test {
protected:
  std::string path(const std::string& name) { return (dir.path() / name).string(); }
  qmtest::TempDir dir;
};

TEST_F(TransferSlotThreads, LateCompletionAfterCancelIsIgnoredAndTheReplacementsIsNot) {
  const std::string body(20000, 'x');
  FaultServer first({slow(body, std::chrono::milliseconds(300))});
  FaultServer second(std::vector<std::string>{answer(body)});
  Owner owner;
  const std::string target = path("data.bin");
  ASSERT_TRUE(owner.slot.start(first.url("/data.bin"), target, owner.done(), owner.progress()));
  auto oldRequest = owner.slot.request();
  ASSERT_TRUE(qmtest::waitFor([&] { return first.connections() > 0; }));
  owner.slot.cancel();
  EXPECT_FALSE(owner.slot.holds());
  // The path is free at once; the cancelled worker is still winding down.
  ASSERT_TRUE(owner.slot.start(second.url("/data.bin"), target, owner.done(), owner.progress()));
  ASSERT_TRUE(qmtest::waitFor([&] { return owner.completions.load() > 0; }));
  // The cancelled worker's completion holds the only other reference to its request: once that
  // is gone, no late call of the old transfer can come any more.
  ASSERT_TRUE(qmtest::waitFor([&] { return oldRequest->isDone.load() && oldRequest.use_count() == 1; }))
      << "the cancelled transfer's worker never let go of its request";
  EXPECT_EQ(owner.completions.load(), 1);
  EXPECT_EQ(owner.stored.load(), 1);
  EXPECT_EQ(qmtest::readFile(target), body);
}

TEST_F(TransferSlotThreads, OwnerDestroyedDuringACallbackWaitsForItAndHearsNoMore) {
  const std::string body(20000, 'y');
  FaultServer server({slow(body, std::chrono::milliseconds(200))});
  auto owner = std::make_unique<Owner>();
  owner->holdInProgress = std::chrono::milliseconds(150);
  auto* raw = owner.get();
  ASSERT_TRUE(owner->slot.start(server.url("/data.bin"), path("data.bin"), owner->done(), owner->progress()));
  auto request = owner->slot.request();
  ASSERT_TRUE(qmtest::waitFor([&] { return raw->inCallback.load(); }));
  EXPECT_FALSE(raw->callbackDone.load());
  owner.reset(); // blocks until the running callback has returned
  // Reading `raw` now would be a use after free; the sanitizer runs prove the wait instead.
  ASSERT_TRUE(qmtest::waitFor([&] { return request->isDone.load(); }));
}

TEST_F(TransferSlotThreads, CallbacksOfTransfersItDoesNotHoldReachTheOwnerOnlyWhileItLives) {
  auto owner = std::make_unique<Owner>();
  auto call = owner->slot.whileOwnerLives([](Owner& o, int n) { o.progressCalls += n; });
  std::thread([&] { call(3); }).join();
  EXPECT_EQ(owner->progressCalls.load(), 3);
  owner.reset();
  std::thread([&] { call(4); }).join(); // no owner: nothing happens
}

} // namespace
