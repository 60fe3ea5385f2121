// Where decoded sound goes: an abstract sink the host implements over its audio device. With
// no sink installed (headless runs) sound is dropped, so producers skip decoding it. Samples
// are interleaved 32-bit floats in [-1, 1] at the sink's rate and channel count, one stream per
// producer (a video player), written in play order. setCurrent/current: any thread; a sink's
// write and flush may be called from any thread and must not block for long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qm {

class AudioOutput {
public:
  virtual ~AudioOutput() = default;

  virtual int sampleRate() const { return 48000; }
  virtual int channels() const { return 2; }
  // `frames` sample frames (frames × channels floats) for `stream`, volume already applied.
  virtual void write(uint64_t stream, const float* samples, size_t frames) = 0;
  // The stream jumped, paused or ended: drop what is still queued for it.
  virtual void flush(uint64_t stream) { (void)stream; }

  // The host's sink; null means silent.
  static void setCurrent(std::shared_ptr<AudioOutput> output);
  static std::shared_ptr<AudioOutput> current();
  // A process-wide number for a new stream.
  static uint64_t newStreamId();
};

} // namespace qm
