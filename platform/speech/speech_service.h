// Reads texts aloud: a text and its language become sound through libespeak-ng's synchronous
// synthesiser, on a worker of the service's own, and go to the host's audio output as one
// stream per utterance (as a video's sound does). An utterance is numbered when given; a new one
// replaces the one sounding (its worker stops at the next buffer and its queued sound is
// dropped), and stop() silences it. The worker hands sound out little ahead of the time it plays,
// so a stop is heard at once and a long text never overfills the output.
// Headless (no audio output installed) nothing is synthesised: each utterance is logged as
// "speak (es): TEXT". With the setting Speech "off", or the library or its voices missing, it
// stays silent and says why in one warning. Voices: "es" for Spanish, "en-gb" for English; the
// setting SpeechRate (0.8–1.2, 0.9 unless set) scales the synthesiser's normal rate.
// The library is opened by the first utterance that is to sound, so a run that never speaks
// does not load it; the worker starts then too.
// The output is looked up for every buffer and every flush rather than held, so a window that
// closes mid-sentence takes its mixer with it and the rest of the text goes nowhere.
// Threading: speak, stop, speaking and status from any thread (the main thread in the
// application); the worker alone drives the synthesiser and writes to the output.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qm {

class AudioOutput;
class Settings;

class SpeechService {
public:
  struct Status {
    uint64_t utterance = 0; // the one let through (0: none)
    uint64_t stream = 0;    // its output stream
    std::string voice;      // the voice it is being synthesised with, once chosen
    uint64_t frames = 0;    // output frames handed to the output so far
    bool synthesising = false;
  };

  explicit SpeechService(Settings& settings);
  ~SpeechService();
  SpeechService(const SpeechService&) = delete;
  SpeechService& operator=(const SpeechService&) = delete;

  // Speaks `text` in `language` ("es", "en"; "ES"/"EN" are taken too; anything else is Spanish)
  // in place of what is speaking now. Returns the utterance's number, or 0 when nothing will
  // sound (headless, off, unavailable, an empty text).
  uint64_t speak(const std::string& text, const std::string& language);
  // Silences what is speaking (nothing when nothing is).
  void stop();
  // Whether the utterance is still being synthesised or its sound is still playing.
  bool speaking(uint64_t utterance) const;
  Status status() const;

  // The language code an utterance is logged with ("es", "en") and its voice ("es", "en-gb").
  static std::string languageCode(const std::string& language);
  static std::string voiceFor(const std::string& language);
  // Words per minute for a rate factor (clamped to 0.8–1.2 of the synthesiser's normal rate).
  static int wordsPerMinute(float rate);

private:
  struct Job {
    uint64_t id = 0;
    std::string markup;
    std::string voice;
    int wordsPerMinute = 0;
    uint64_t stream = 0;
    int sampleRate = 48000; // the output's, when the text was given
    int channels = 2;
  };
  struct Run;

  bool enabled();
  void run();
  void synthesise(const Job& job);
  // The previous utterance's stream, dropped from the output; call with mutex_ held.
  void dropCurrentLocked();
  float rate() const;

  Settings& settings_;
  std::atomic<uint64_t> last_{0};
  std::atomic<bool> unavailable_{false};
  bool warned_ = false; // under mutex_

  mutable std::mutex mutex_; // guards everything below
  std::condition_variable wake_;
  std::optional<Job> pending_;
  Status status_;
  std::chrono::steady_clock::time_point playEnd_{};
  bool quit_ = false;
  std::thread worker_;
};

} // namespace qm
