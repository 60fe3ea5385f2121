/*
 * Keeps the owner's id in an atomic; the default id, which no running thread has, means none has
 * claimed.
 */
#include "platform/core/main_thread.h"

#include <atomic>
#include <thread>

namespace qm {

namespace {
std::atomic<std::thread::id> owner{};
} // namespace

void MainThread::claim() { owner.store(std::this_thread::get_id()); }

bool MainThread::isCurrent() {
  const std::thread::id id = owner.load();
  return id == std::thread::id() || id == std::this_thread::get_id();
}

} // namespace qm
