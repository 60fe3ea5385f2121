#include "platform/speech/speech_service.h"

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/audio_output.h"
#include "platform/speech/espeak_library.h"
#include "platform/speech/speech_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// How far ahead of its playing time sound is handed to the output: enough to ride over a late
// buffer, little enough that a stop or a new text is heard at once.
constexpr double kAheadSeconds = 0.25;
constexpr float kDefaultRate = 0.9f;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

} // namespace

// One utterance's synthesis: where its sound goes and the resampler's state between buffers.
struct SpeechService::Run {
  SpeechService* service;
  const Job* job;
  double step;    // input samples per output frame
  double at = 0;  // the next output frame's place in the input, from the current buffer's start
  float last = 0; // the previous buffer's last sample (index -1 of the current one)
  int channels = 2;
  int outputRate = 48000;
  uint64_t frames = 0; // handed out so far
  Clock::time_point started{};
  std::vector<float> buffer;

  void resample(const short* in, int count) {
    buffer.clear();
    if (count <= 0) return;
    buffer.reserve(static_cast<size_t>(static_cast<double>(count) / step + 2) * static_cast<size_t>(channels));
    const auto sample = [&](long i) { return i < 0 ? last : static_cast<float>(in[i]) / 32768.0f; };
    while (true) {
      const long i = static_cast<long>(std::floor(at));
      if (i + 1 >= count) break;
      const float s0 = sample(i), s1 = sample(i + 1);
      const float v = s0 + (s1 - s0) * static_cast<float>(at - static_cast<double>(i));
      for (int c = 0; c < channels; ++c) buffer.push_back(v);
      at += step;
    }
    at -= count;
    last = sample(count - 1);
  }
};

SpeechService::SpeechService(Settings& settings) : settings_(settings) {}

SpeechService::~SpeechService() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    pending_.reset();
    dropCurrentLocked();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::string SpeechService::languageCode(const std::string& language) {
  return lower(language).rfind("en", 0) == 0 ? "en" : "es";
}

std::string SpeechService::voiceFor(const std::string& language) {
  return languageCode(language) == "en" ? "en-gb" : "es";
}

int SpeechService::wordsPerMinute(float rate) {
  if (!std::isfinite(rate)) rate = kDefaultRate;
  return static_cast<int>(std::lround(espeakRATE_NORMAL * std::clamp(rate, 0.8f, 1.2f)));
}

float SpeechService::rate() const {
  // A stored number, or a text from the command line (--set SpeechRate=1.1).
  const std::string text = settings_.getString("SpeechRate");
  if (!text.empty()) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    return end && *end == '\0' && end != text.c_str() ? v : kDefaultRate;
  }
  return settings_.getFloat("SpeechRate", kDefaultRate);
}

bool SpeechService::enabled() {
  if (lower(settings_.getString("Speech")) != "off") return true;
  std::lock_guard lock(mutex_);
  if (!warned_) Log::warning("Texts are not read aloud: the setting Speech is off");
  warned_ = true;
  return false;
}

uint64_t SpeechService::speak(const std::string& text, const std::string& language) {
  if (blank(text) || !enabled()) return 0;
  std::shared_ptr<AudioOutput> output = AudioOutput::current();
  if (!output) {
    Log::info("speak (" + languageCode(language) + "): " + SpeechText::oneLine(text));
    return 0;
  }
  if (unavailable_) return 0;
  Job job{++last_,
          SpeechText::markup(text),
          voiceFor(language),
          wordsPerMinute(rate()),
          AudioOutput::newStreamId(),
          output->sampleRate(),
          output->channels()};
  const uint64_t id = job.id;
  {
    std::lock_guard lock(mutex_);
    dropCurrentLocked();
    status_ = Status{id, job.stream, "", 0, true};
    pending_ = std::move(job);
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
  return id;
}

void SpeechService::stop() {
  {
    std::lock_guard lock(mutex_);
    pending_.reset();
    dropCurrentLocked();
  }
  wake_.notify_all();
}

void SpeechService::dropCurrentLocked() {
  if (status_.utterance)
    if (auto output = AudioOutput::current()) output->flush(status_.stream);
  status_.utterance = 0;
  status_.synthesising = false;
  playEnd_ = {};
}

bool SpeechService::speaking(uint64_t utterance) const {
  std::lock_guard lock(mutex_);
  return utterance != 0 && status_.utterance == utterance && (status_.synthesising || Clock::now() < playEnd_);
}

SpeechService::Status SpeechService::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void SpeechService::run() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
      if (quit_) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    // Opened here rather than by speak(): loading the library and its voices costs the worker,
    // not the frame that asked.
    auto lib = EspeakLibrary::get();
    if (!lib) {
      unavailable_ = true;
      std::lock_guard lock(mutex_);
      if (!warned_) Log::warning("Texts cannot be read aloud: " + lib.error());
      warned_ = true;
      if (status_.utterance == job.id) dropCurrentLocked();
      continue;
    }
    synthesise(job);
  }
}

void SpeechService::synthesise(const Job& job) {
  const EspeakLibrary& lib = **EspeakLibrary::get();
  std::lock_guard synthesiser(lib.lock());
  // The library's callback is process-wide; each synthesis passes its own Run as user data.
  lib.setSynthCallback([](short* samples, int count, espeak_EVENT* events) -> int {
    auto* run = static_cast<Run*>(events ? events->user_data : nullptr);
    if (!run) return 0;
    SpeechService& self = *run->service;
    run->resample(samples, samples ? count : 0);
    std::unique_lock lock(self.mutex_);
    if (self.quit_ || self.status_.utterance != run->job->id) return 1; // stopped or replaced: abort
    if (run->buffer.empty()) return 0;
    if (run->frames == 0) run->started = Clock::now();
    // Wait until this buffer is due, less the lead; a stop or a new text wakes it.
    const auto due = run->started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                        static_cast<double>(run->frames) / run->outputRate - kAheadSeconds));
    self.wake_.wait_until(lock, due, [&] { return self.quit_ || self.status_.utterance != run->job->id; });
    if (self.quit_ || self.status_.utterance != run->job->id) return 1;
    const size_t frames = run->buffer.size() / static_cast<size_t>(run->channels);
    // Under the service's lock, so no buffer of an utterance reaches the output after its flush.
    if (auto output = AudioOutput::current()) output->write(run->job->stream, run->buffer.data(), frames);
    run->frames += frames;
    self.status_.frames += frames;
    return 0;
  });
  // Chosen by language, as `espeak-ng -v en-gb` does (the voices' own names differ).
  espeak_VOICE wanted{};
  wanted.languages = job.voice.c_str();
  const bool voiced = lib.setVoiceByProperties(&wanted) == EE_OK;
  if (voiced) lib.setParameter(espeakRATE, job.wordsPerMinute, 0);
  {
    std::lock_guard lock(mutex_);
    if (!voiced) {
      if (!warned_) Log::warning("Texts cannot be read aloud: no voice " + job.voice + " (espeak-ng-data)");
      warned_ = true;
      if (status_.utterance == job.id) dropCurrentLocked();
      return;
    }
    if (status_.utterance != job.id) return;
    status_.voice = job.voice;
  }
  Run run{this, &job, 1.0, 0, 0, job.channels, job.sampleRate, 0, {}, {}};
  run.step = static_cast<double>(lib.sampleRate) / run.outputRate;
  unsigned int unique = 0;
  lib.synth(job.markup.c_str(), job.markup.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakSSML, &unique,
            &run);
  std::lock_guard lock(mutex_);
  if (status_.utterance != job.id) return;
  status_.synthesising = false;
  playEnd_ = run.started + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(static_cast<double>(run.frames) / run.outputRate));
}

} // namespace qm
