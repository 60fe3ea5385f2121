// The running download of a component and the way its worker's callbacks get back to it.
// A slot holds one transfer at a time. It keeps the link the callbacks reach the component
// through (cleared by detach(), so a callback never runs against a destroyed component), numbers
// its transfers so that a late callback of a cancelled or replaced one is ignored, and cancels.
// The component keeps only its own state (flags, progress text) and what its callbacks do.
// Threading: start, cancel, detach and the getters on the owner's thread (the main thread). The
// callbacks run on the download's worker, one at a time under the slot's lock, and only while
// the owner exists (and, for start's callbacks, while their transfer is the current one); they
// may touch only what the owner shares with workers (atomics, lock-guarded values).
#pragma once

#include "media/media_download.h"
#include "platform/core/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace HTTP {
class Request;
}

template <class Owner> class TransferSlot {
public:
  using Done = std::function<void(Owner&, const MediaDownload::Outcome&)>;
  using Progress = std::function<void(Owner&, int32_t)>;

  explicit TransferSlot(Owner* owner) : link_(std::make_shared<Link>()) { link_->owner = owner; }
  ~TransferSlot() { detach(); }
  TransferSlot(const TransferSlot&) = delete;
  TransferSlot& operator=(const TransferSlot&) = delete;

  // Makes a new transfer the current one and starts it; the previous one's callbacks are
  // ignored from here on. On an error nothing is running.
  qm::Result<void> start(const std::string& url, const std::string& finalPath, Done done, Progress progress,
                         const MediaDownload::Options& options = {}) {
    const uint64_t id = ++last_;
    {
      // Under the lock, so no callback of the transfer being replaced is halfway through.
      std::lock_guard lock(link_->mutex);
      link_->current = id;
    }
    auto onDone = [link = link_, id, done = std::move(done)](const MediaDownload::Outcome& outcome) {
      std::lock_guard lock(link->mutex);
      if (link->owner && link->current == id && done) done(*link->owner, outcome);
    };
    auto onProgress = [link = link_, id, progress = std::move(progress)](int32_t percent) {
      std::lock_guard lock(link->mutex);
      if (link->owner && link->current == id && progress) progress(*link->owner, percent);
    };
    auto started = MediaDownload::start(url, finalPath, std::move(onDone), std::move(onProgress), options);
    if (!started) {
      std::lock_guard lock(link_->mutex);
      link_->current = 0;
      transfer_.reset();
      return qm::fail(started.error());
    }
    transfer_ = std::move(*started);
    return qm::success();
  }

  // Ignores the transfer's late callbacks, stops it in whatever phase it is (it removes its own
  // part file once its worker lets go) and lets go of it. Nothing when none is held.
  void cancel() {
    {
      std::lock_guard lock(link_->mutex);
      link_->current = 0;
    }
    if (transfer_) transfer_->cancel();
    transfer_.reset();
  }

  // From here on no callback reaches the owner; waits for one that is running now. The owner's
  // destructor calls it (the slot's own destructor does too).
  void detach() {
    if (!link_) return;
    std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
    link_->current = 0;
  }

  // Whether the held transfer goes to finalPath and has not been cancelled.
  bool runs(const std::string& finalPath) const {
    return transfer_ && transfer_->finalPath() == finalPath && !transfer_->cancelled();
  }
  bool holds() const { return transfer_ != nullptr; }
  std::shared_ptr<HTTP::Request> request() const { return transfer_ ? transfer_->request() : nullptr; }

  // A callback for a transfer the slot does not hold (one of several parallel picture
  // downloads): it reaches the owner only while the owner exists, under the same lock.
  // f takes the owner and then the callback's own arguments.
  template <class F> auto whileOwnerLives(F f) const {
    return [link = link_, f = std::move(f)](auto&&... args) {
      std::lock_guard lock(link->mutex);
      if (link->owner) f(*link->owner, std::forward<decltype(args)>(args)...);
    };
  }

private:
  struct Link {
    std::mutex mutex;
    Owner* owner = nullptr;
    uint64_t current = 0; // the transfer whose callbacks are let through; 0: none
  };

  std::shared_ptr<Link> link_;
  std::shared_ptr<MediaDownload> transfer_;
  uint64_t last_ = 0;
};
