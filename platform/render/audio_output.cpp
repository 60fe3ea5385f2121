/*
 * Keeps the process's one sink behind a mutex and numbers streams with an atomic counter.
 */
#include "platform/render/audio_output.h"

#include <atomic>
#include <mutex>

namespace qm {

namespace {
std::mutex outputMutex;
std::shared_ptr<AudioOutput> output;
std::atomic<uint64_t> lastStream{0};
} // namespace

void AudioOutput::setCurrent(std::shared_ptr<AudioOutput> o) {
  std::lock_guard lock(outputMutex);
  output = std::move(o);
}

std::shared_ptr<AudioOutput> AudioOutput::current() {
  std::lock_guard lock(outputMutex);
  // The returned copy keeps the sink alive for the caller even if setCurrent() replaces it.
  return output;
}

uint64_t AudioOutput::newStreamId() { return ++lastStream; }

} // namespace qm
