// Speech through the window's audio path, the way a video's sound goes: the engine's speech
// service writes into the window's mixer (without a device, mixed by hand here), which plays it
// as sound; a speaker button's second tap and its leaving the screen silence it at once, and what
// was queued is dropped.
#include "app/shell/speak_button.h"
#include "host/window/audio_mixer.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace {

class WindowSpeechThreads : public EngineTest {
protected:
  WindowSpeechThreads() {
    qm::AudioOutput::setCurrent(mixer);
    auto& o = engine->createObject("Banner");
    text = &engine->createObject("Title", &o).addComponent<qm::Text>();
    text->text = "El agua del mar se evapora con el calor del Sol.";
    button = &engine->createObject("SpeakButton", &o).addComponent<SpeakButton>();
    button->texts = {text};
    frames(1);
  }
  ~WindowSpeechThreads() override { qm::AudioOutput::setCurrent(nullptr); }

  // Mixes in device-sized blocks while `more` holds, as SDL's audio thread would; returns the
  // loudness (RMS) of what was mixed.
  double play(const std::function<bool()>& more, size_t blocks = 4000) {
    double sum = 0;
    size_t n = 0;
    std::vector<float> out(1024 * AudioMixer::kChannels);
    for (size_t b = 0; b < blocks && more(); ++b) {
      mixer->mix(out.data(), 1024);
      for (float v : out) sum += static_cast<double>(v) * v;
      n += out.size();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
  }
  bool silentNow() {
    std::vector<float> out(4096 * AudioMixer::kChannels, 1.0f);
    mixer->mix(out.data(), 4096);
    for (float v : out)
      if (v != 0.0f) return false;
    return true;
  }

  std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>(false);
  qm::Text* text = nullptr;
  SpeakButton* button = nullptr;
};

TEST_F(WindowSpeechThreads, ATextIsHeardThroughTheMixer) {
  button->toggle();
  ASSERT_TRUE(button->speaking());
  EXPECT_GT(play([&] { return button->speaking(); }), 0.01) << "speech is sound, not silence";
  EXPECT_FALSE(button->speaking()) << "it ends by itself";
  EXPECT_TRUE(silentNow());
}

TEST_F(WindowSpeechThreads, ASecondTapAndLeavingTheScreenStopIt) {
  button->toggle();
  ASSERT_TRUE(qmtest::waitFor([&] { return engine->speech.status().frames > 0; }));
  button->toggle();
  EXPECT_FALSE(button->speaking());
  EXPECT_TRUE(silentNow()) << "what was queued is dropped";

  button->toggle(); // a third tap reads again
  ASSERT_TRUE(qmtest::waitFor([&] { return engine->speech.status().frames > 0; }));
  EXPECT_TRUE(button->speaking());
  button->gameObject().parent()->setActive(false); // another screen opens
  EXPECT_FALSE(button->speaking());
  EXPECT_EQ(engine->speech.status().utterance, 0u);
  EXPECT_TRUE(silentNow());
}

TEST_F(WindowSpeechThreads, AnotherButtonsTapReplacesTheReading) {
  auto& other = engine->createObject("Other").addComponent<SpeakButton>();
  auto* answer = &engine->createObject("Answer", &other.gameObject()).addComponent<qm::Text>();
  answer->text = "A) Milk";
  other.texts = {answer};
  engine->settings.setString("Language", "EN");
  button->toggle();
  other.toggle();
  EXPECT_FALSE(button->speaking());
  EXPECT_TRUE(other.speaking());
  ASSERT_TRUE(qmtest::waitFor([&] { return engine->speech.status().frames > 0; }));
  EXPECT_EQ(engine->speech.status().voice, "en-gb");
  // The first one's tap now reads again rather than stopping the other's reading.
  button->toggle();
  EXPECT_TRUE(button->speaking());
  EXPECT_FALSE(other.speaking());
}

} // namespace
