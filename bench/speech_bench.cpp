// bench-links: qm_platform
// The speech service measured as a child would meet it: from the tap (speak()) to the first
// sound sample handed to the output, and the work of speaking a whole banner. Not a Google
// Benchmark program: bench/speech_vs_espeak.sh runs it as whole cold processes beside the
// espeak-ng command.
//   speech_bench first LANG FILE    one tap in a fresh process; prints "first" on standard output
//                                   the moment the first sample is written, then the times to
//                                   it and to the first audible one
//   speech_bench taps N LANG FILE   N taps in one process, each stopped once audible; prints
//                                   the first tap (it opens the library) and the median and
//                                   99th percentile of the others, in milliseconds
//   speech_bench whole LANG FILE    speaks the whole text to its end (at the pace it plays)
#include "platform/core/settings.h"
#include "platform/render/audio_output.h"
#include "platform/speech/speech_service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the first sample arrives, and the first one loud enough to hear (the voice's
// start rather than the quiet lead-in), and drops the sound.
class FirstSample : public qm::AudioOutput {
public:
  void write(uint64_t, const float* samples, size_t frames) override {
    if (!frames) return;
    if (!arrived) {
      at = Clock::now();
      if (announce) {
        std::fputs("first\n", stdout);
        std::fflush(stdout);
      }
    }
    if (!audible && std::any_of(samples, samples + frames * 2, [](float v) { return std::abs(v) > 0.01f; }))
      audibleAt = Clock::now(), audible = true;
    arrived = true;
  }
  std::atomic<bool> arrived{false}, audible{false};
  Clock::time_point at{}, audibleAt{};
  bool announce = false;
};

double msSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Polls every `step`: finely for a first sample, coarsely while a whole text plays (so that the
// waiting costs next to nothing of the CPU time measured).
bool waitUntil(const std::function<bool()>& done, std::chrono::microseconds step = std::chrono::microseconds(100)) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

struct Tap {
  double first = -1, audible = -1; // milliseconds from speak(); negative on failure
};

Tap tap(qm::SpeechService& speech, FirstSample& sink, const std::string& text, const std::string& language) {
  sink.arrived = false;
  sink.audible = false;
  const auto start = Clock::now();
  const uint64_t id = speech.speak(text, language);
  if (!id || !waitUntil([&] { return sink.audible.load(); })) return {};
  return {msSince(start, sink.at), msSince(start, sink.audibleAt)};
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool taps = args.size() == 4 && args[0] == "taps";
  if (!(args.size() == 3 && (args[0] == "first" || args[0] == "whole")) && !taps) {
    std::cerr << "usage: speech_bench first|whole LANG FILE | speech_bench taps N LANG FILE\n";
    return 2;
  }
  const std::string& language = args[args.size() - 2];
  std::ifstream in(args.back());
  std::stringstream text;
  text << in.rdbuf();
  auto sink = std::make_shared<FirstSample>();
  qm::AudioOutput::setCurrent(sink);
  qm::Settings settings;
  qm::SpeechService speech(settings);

  if (args[0] == "first") {
    sink->announce = true;
    const Tap t = tap(speech, *sink, text.str(), language);
    if (t.first < 0) return 1;
    std::printf("first_ms %.2f audible_ms %.2f\n", t.first, t.audible);
    speech.stop();
    return 0;
  }
  if (args[0] == "whole") {
    const uint64_t id = speech.speak(text.str(), language);
    if (!id || !waitUntil([&] { return !speech.speaking(id); }, std::chrono::milliseconds(250))) return 1;
    return 0;
  }
  const int n = std::stoi(args[1]);
  std::vector<double> warm, heard;
  Tap cold;
  for (int i = 0; i < n; ++i) {
    const Tap t = tap(speech, *sink, text.str(), language);
    if (t.first < 0) return 1;
    speech.stop(); // a second tap
    if (i == 0) cold = t;
    else warm.push_back(t.first), heard.push_back(t.audible);
    // The stopped utterance's worker lets go at its next buffer; the next tap comes after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (warm.empty()) return 2;
  std::sort(warm.begin(), warm.end());
  std::sort(heard.begin(), heard.end());
  const auto at = [](const std::vector<double>& v, double q) {
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
  };
  std::printf("taps %d first_tap_ms %.2f/%.2f median_ms %.2f/%.2f p99_ms %.2f/%.2f (first sample/first audible)\n", n,
              cold.first, cold.audible, at(warm, 0.5), at(heard, 0.5), at(warm, 0.99), at(heard, 0.99));
  return 0;
}
