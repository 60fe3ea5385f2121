// The speech service over the real synthesiser (libespeak-ng) with a recording output in place of
// the window's mixer: headless it only logs, Speech=off and the rate setting are kept, and its
// queue speaks, stops, replaces and switches language mid-sentence without a buffer of a stopped
// utterance reaching the output after its flush. The synthesis itself: Spanish and English texts
// become non-silent sound of a length that fits the text and the rate.
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/audio_output.h"
#include "platform/speech/speech_service.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <cmath>
#include <mutex>

namespace {

// Keeps what reaches it, in order.
class RecordingOutput : public qm::AudioOutput {
public:
  struct Event {
    bool flush;
    uint64_t stream;
    size_t frames;
  };
  void write(uint64_t stream, const float* samples, size_t frames) override {
    std::lock_guard lock(mutex);
    events.push_back({false, stream, frames});
    auto& s = samplesOf[stream];
    s.insert(s.end(), samples, samples + frames * 2);
  }
  void flush(uint64_t stream) override {
    std::lock_guard lock(mutex);
    events.push_back({true, stream, 0});
  }
  std::vector<Event> all() const {
    std::lock_guard lock(mutex);
    return events;
  }
  std::vector<float> samples(uint64_t stream) const {
    std::lock_guard lock(mutex);
    auto it = samplesOf.find(stream);
    return it == samplesOf.end() ? std::vector<float>{} : it->second;
  }

  mutable std::mutex mutex;
  std::vector<Event> events;
  std::map<uint64_t, std::vector<float>> samplesOf;
};

// A text long enough to be mid-sentence for many buffers.
const std::string kLongEs =
    "Las montañas son grandes elevaciones del terreno. Se forman durante millones de años, cuando "
    "las placas de la corteza terrestre chocan y se levantan.";
const std::string kLongEn = "Mountains are large raised parts of the land. They form over millions of years.";

class SpeechFixture : public ::testing::Test {
protected:
  SpeechFixture() { qm::AudioOutput::setCurrent(output); }
  ~SpeechFixture() override { qm::AudioOutput::setCurrent(nullptr); }

  bool finished(uint64_t id) {
    return qmtest::waitFor([&] { return !service.speaking(id); }, std::chrono::seconds(30));
  }
  size_t framesOf(uint64_t stream) const {
    size_t n = 0;
    for (const auto& e : output->all())
      if (!e.flush && e.stream == stream) n += e.frames;
    return n;
  }
  // Whether a write to `stream` came after its flush (or there was no flush).
  bool writtenAfterFlush(uint64_t stream) const {
    bool flushed = false;
    for (const auto& e : output->all()) {
      if (e.stream != stream) continue;
      if (e.flush) flushed = true;
      else if (flushed) return true;
    }
    return !flushed;
  }

  std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
  qm::Settings settings;
  qm::CapturingLogSink log;
  qm::SpeechService service{settings};
};

double rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SpeechService, VoicesAndRates) {
  EXPECT_EQ(qm::SpeechService::voiceFor("es"), "es");
  EXPECT_EQ(qm::SpeechService::voiceFor("ES"), "es");
  EXPECT_EQ(qm::SpeechService::voiceFor("EN"), "en-gb");
  EXPECT_EQ(qm::SpeechService::voiceFor("en"), "en-gb");
  EXPECT_EQ(qm::SpeechService::voiceFor("fr"), "es") << "anything else is Spanish, as the panels are";
  EXPECT_EQ(qm::SpeechService::wordsPerMinute(1.0f), 175);
  EXPECT_EQ(qm::SpeechService::wordsPerMinute(0.8f), 140);
  EXPECT_EQ(qm::SpeechService::wordsPerMinute(0.1f), 140) << "clamped to 0.8";
  EXPECT_EQ(qm::SpeechService::wordsPerMinute(5.0f), 210) << "clamped to 1.2";
  EXPECT_EQ(qm::SpeechService::wordsPerMinute(std::nanf("")), 158) << "not a number: the default 0.9";
}

TEST(SpeechService, HeadlessLogsTheTextOnOneLineAndLoadsNothing) {
  qm::AudioOutput::setCurrent(nullptr);
  qm::Settings settings;
  qm::CapturingLogSink log;
  qm::SpeechService service(settings);
  EXPECT_EQ(service.speak("Las montañas\nSon altas.", "ES"), 0u);
  EXPECT_EQ(service.speak("Mountains", "EN"), 0u);
  EXPECT_EQ(service.speak("  \n ", "ES"), 0u);
  EXPECT_TRUE(log.contains("speak (es): Las montañas Son altas."));
  EXPECT_TRUE(log.contains("speak (en): Mountains"));
  EXPECT_EQ(log.count("speak ("), 2u) << "a blank text is not spoken";
  EXPECT_FALSE(service.status().synthesising);
}

TEST(SpeechService, OffStaysSilentWithOneWarning) {
  for (const char* off : {"off", "OFF"}) {
    auto output = std::make_shared<RecordingOutput>();
    qm::AudioOutput::setCurrent(output);
    qm::Settings settings;
    settings.setOverride("Speech", off);
    qm::CapturingLogSink log;
    qm::SpeechService service(settings);
    EXPECT_EQ(service.speak("Hola", "es"), 0u);
    EXPECT_EQ(service.speak("Hola otra vez", "es"), 0u);
    qm::AudioOutput::setCurrent(nullptr);
    EXPECT_EQ(service.speak("Hola sin ventana", "es"), 0u);
    EXPECT_EQ(log.count("Texts are not read aloud: the setting Speech is off"), 1u) << off;
    EXPECT_EQ(log.count("speak ("), 0u) << "off is silent headless too";
    EXPECT_TRUE(output->all().empty());
  }
}

class SpeechServiceThreads : public SpeechFixture {};

TEST_F(SpeechServiceThreads, SpeaksToTheEndInItsOwnStream) {
  const uint64_t id = service.speak("Hola, niños.", "es");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(service.speaking(id));
  ASSERT_TRUE(finished(id));
  const auto status = service.status();
  EXPECT_EQ(status.utterance, id);
  EXPECT_EQ(status.voice, "es");
  EXPECT_GT(status.frames, 0u);
  EXPECT_EQ(framesOf(status.stream), status.frames);
  for (const auto& e : output->all()) EXPECT_FALSE(e.flush) << "an utterance that ends is not cut";
  EXPECT_FALSE(log.contains("cannot")) << "no warning";
}

TEST_F(SpeechServiceThreads, StopSilencesAtOnceAndNothingFollowsTheFlush) {
  const uint64_t id = service.speak(kLongEs, "es");
  ASSERT_TRUE(qmtest::waitFor([&] { return service.status().frames > 0; }));
  const uint64_t stream = service.status().stream;
  service.stop();
  EXPECT_FALSE(service.speaking(id));
  EXPECT_EQ(service.status().utterance, 0u);
  service.stop(); // nothing is speaking: nothing happens
  // A later utterance runs on the same worker: once it is done, the stopped one's worker is past.
  const uint64_t next = service.speak("Sí.", "es");
  ASSERT_TRUE(finished(next));
  EXPECT_FALSE(writtenAfterFlush(stream));
  EXPECT_LT(framesOf(stream), 48000u * 8) << "cut well before the long text's end";
}

TEST_F(SpeechServiceThreads, ANewTextReplacesTheOneSpeakingAndSwitchesLanguageMidSentence) {
  const uint64_t first = service.speak(kLongEs, "ES");
  ASSERT_TRUE(qmtest::waitFor([&] { return service.status().frames > 0; }));
  const uint64_t firstStream = service.status().stream;
  EXPECT_EQ(service.status().voice, "es");

  const uint64_t second = service.speak(kLongEn, "EN");
  EXPECT_FALSE(service.speaking(first));
  EXPECT_TRUE(service.speaking(second));
  ASSERT_TRUE(qmtest::waitFor([&] { return service.status().frames > 0; }));
  const auto status = service.status();
  EXPECT_EQ(status.utterance, second);
  EXPECT_EQ(status.voice, "en-gb");
  EXPECT_NE(status.stream, firstStream);

  // Replacing again before the third one has sounded: the queue holds only the newest.
  const uint64_t third = service.speak("Uno.", "es");
  const uint64_t fourth = service.speak("Two.", "en");
  EXPECT_FALSE(service.speaking(third));
  ASSERT_TRUE(finished(fourth));
  EXPECT_EQ(service.status().voice, "en-gb");

  EXPECT_FALSE(writtenAfterFlush(firstStream));
  EXPECT_FALSE(writtenAfterFlush(status.stream));
  // Each utterance's sound is flushed before the next one's first buffer.
  const auto events = output->all();
  size_t firstFlush = events.size(), secondWrite = events.size();
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].flush && events[i].stream == firstStream && firstFlush == events.size()) firstFlush = i;
    if (!events[i].flush && events[i].stream == status.stream && secondWrite == events.size()) secondWrite = i;
  }
  EXPECT_LT(firstFlush, secondWrite);
}

TEST_F(SpeechServiceThreads, DestroyedWhileSpeakingJoinsItsWorker) {
  auto other = std::make_unique<qm::SpeechService>(settings);
  ASSERT_NE(other->speak(kLongEs, "es"), 0u);
  ASSERT_TRUE(qmtest::waitFor([&] { return other->status().frames > 0; }));
  other.reset();
  // Another service drives the same process-wide synthesiser afterwards.
  const uint64_t id = service.speak("Adiós.", "es");
  ASSERT_TRUE(finished(id));
  EXPECT_GT(service.status().frames, 0u);
}

class SpeechSynthesisThreads : public SpeechFixture {
protected:
  // The sound of one whole utterance, at the output's rate (48 kHz stereo).
  std::vector<float> whole(const std::string& text, const std::string& language) {
    const uint64_t id = service.speak(text, language);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(finished(id));
    return output->samples(service.status().stream);
  }
};

TEST_F(SpeechSynthesisThreads, SpanishAndEnglishAreNonSilentSoundOfPlausibleLength) {
  struct Sample {
    const char* language;
    const char* text;
  } samples[] = {{"es", "El agua del mar se evapora con el calor del Sol."},
                 {"en", "Sea water evaporates with the heat of the Sun."}};
  for (const auto& s : samples) {
    const std::vector<float> pcm = whole(s.text, s.language);
    const double seconds = static_cast<double>(pcm.size()) / 2 / 48000;
    // About ten words at 0.9 of 175 words a minute: some four seconds, with pauses.
    EXPECT_GT(seconds, 1.5) << s.language;
    EXPECT_LT(seconds, 8.0) << s.language;
    EXPECT_GT(rms(pcm), 0.01) << s.language << ": not silence";
    float peak = 0;
    for (float v : pcm) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);
    // Stereo: both channels carry the same voice.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) ASSERT_EQ(pcm[i], pcm[i + 1]);
  }
}

TEST_F(SpeechSynthesisThreads, RateAndPausesChangeTheLength) {
  const std::string text = "uno dos tres cuatro cinco seis";
  settings.setOverride("SpeechRate", "0.8");
  const size_t slow = whole(text, "es").size();
  settings.setOverride("SpeechRate", "1.2");
  const size_t fast = whole(text, "es").size();
  EXPECT_GT(static_cast<double>(slow) / static_cast<double>(fast), 1.2) << slow << " vs " << fast;
  const size_t paused = whole("uno dos tres\ncuatro cinco seis", "es").size();
  EXPECT_GT(paused, fast + 48000 * 2 / 5) << "a line break is a pause of about half a second";
}

} // namespace
