// libespeak-ng, opened the first time something is spoken rather than linked: a start that never
// speaks maps neither it nor its voices. get() opens the library once (every symbol bound then)
// and initialises it for synchronous synthesis; later calls return the same functions. The
// engine behind them is one per process and not reentrant: hold lock() from choosing a voice to
// the end of a synthesis. Any thread; the first caller opens it.
#pragma once

#include "platform/core/result.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace qm {

class EspeakLibrary {
public:
  // The library's functions, or why it cannot be used (not installed, a symbol missing, no voices).
  static Result<const EspeakLibrary*> get();

  // Serialises everyone who drives the library's one synthesiser.
  std::mutex& lock() const { return mutex_; }
  // The rate of the 16-bit mono samples the synthesiser hands out.
  int sampleRate = 22050;

  void (*setSynthCallback)(t_espeak_callback*);
  espeak_ERROR (*synth)(const void*, size_t, unsigned int, espeak_POSITION_TYPE, unsigned int, unsigned int,
                        unsigned int*, void*);
  espeak_ERROR (*setParameter)(espeak_PARAMETER, int, int);
  espeak_ERROR (*setVoiceByProperties)(espeak_VOICE*);

private:
  mutable std::mutex mutex_;
};

} // namespace qm
