// What an HTTP::Request's callbacks reported, for tests: the completion text, how often the
// completion ran, and every progress value. The callbacks run on the worker; read the fields
// after finished() returned true (the lock and the atomic order the hand-over).
#pragma once

#include "media/request.h"
#include "support/test_support.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qmtest {

struct RequestOutcome {
  std::atomic<int> calls{0};
  std::mutex mutex;
  std::string text;
  std::vector<int32_t> progress;

  void send(const std::shared_ptr<HTTP::Request>& request, const std::optional<std::string>& file = std::nullopt) {
    request->Send(
        [this](const std::string& t) {
          {
            std::lock_guard lock(mutex);
            text = t;
          }
          ++calls;
        },
        file,
        [this](int32_t p) {
          std::lock_guard lock(mutex);
          progress.push_back(p);
        });
  }

  // The worker is done and the completion callback has run, within the deadline.
  bool finished(const std::shared_ptr<HTTP::Request>& request,
                std::chrono::milliseconds deadline = std::chrono::milliseconds(20000)) {
    return waitFor([&] { return request->isDone.load() && calls.load() > 0; }, deadline);
  }
};

} // namespace qmtest
