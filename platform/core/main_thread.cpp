/*
 * Records the claiming thread in two forms: a std::thread::id, which isCurrent compares, and a
 * kernel thread id, which is used only in the error text. A later claim replaces both. refuse only
 * logs, so its caller must return by itself, while abort logs and ends the process.
 */
#include "platform/core/main_thread.h"

#include "platform/core/log.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {
std::atomic<std::thread::id> owner{};
std::atomic<long> ownerTid{0};

std::string offMainThread(std::string_view call) {
  return std::string(call) + " called on thread " + std::to_string(syscall(SYS_gettid)) +
         ", which is not the main thread (" + std::to_string(ownerTid.load()) +
         "): scene objects belong to the main thread; hand the work over with Engine::post";
}
} // namespace

void MainThread::claim() {
  owner.store(std::this_thread::get_id());
  ownerTid.store(syscall(SYS_gettid));
}

bool MainThread::isCurrent() {
  const std::thread::id id = owner.load(std::memory_order_relaxed);
  // A default-constructed id stands for no thread, so until the first claim every caller passes.
  return id == std::thread::id() || id == std::this_thread::get_id();
}

void MainThread::refuse(std::string_view call) { Log::error(offMainThread(call) + "; refused"); }

void MainThread::abort(std::string_view call) {
  Log::error(offMainThread(call) + "; cannot be refused, ending");
  std::abort();
}

} // namespace qm
