// The window's sound without a device: audio sources start, restart and stop their clips as
// play() and stop() say and fall silent when hidden; WAV and Ogg clips decode; a producer's
// stream plays in order and a flush drops it.
#include "host/window/audio_mixer.h"
#include "platform/render/audio_source.h"
#include "support/engine_fixture.h"

#include <cstring>

namespace {

// A mono 16-bit WAV at 48 kHz holding `frames` samples of one value.
std::string wav(int frames, int16_t value) {
  auto le = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 255));
  };
  std::string s = "RIFF";
  le(s, 36 + static_cast<uint32_t>(frames) * 2, 4);
  s += "WAVEfmt ";
  le(s, 16, 4);
  le(s, 1, 2); // PCM
  le(s, 1, 2); // mono
  le(s, 48000, 4);
  le(s, 96000, 4);
  le(s, 2, 2);
  le(s, 16, 2);
  s += "data";
  le(s, static_cast<uint32_t>(frames) * 2, 4);
  for (int i = 0; i < frames; ++i) le(s, static_cast<uint16_t>(value), 2);
  return s;
}

class WindowAudio : public EngineTest {
protected:
  WindowAudio() {
    asset("tone.wav", wav(4800, 16384)); // 0.1 s at half amplitude
    auto& o = engine->createObject("Speaker");
    source = &o.addComponent<qm::AudioSource>();
    source->clip = "tone.wav";
    frames(1);
  }
  std::vector<float> mix(size_t frames) {
    std::vector<float> out(frames * AudioMixer::kChannels, 9.0f);
    mixer.mix(out.data(), frames);
    return out;
  }

  qm::AudioSource* source = nullptr;
  AudioMixer mixer{false};
};

TEST_F(WindowAudio, SourcesPlayRestartAndStopTheirClips) {
  mixer.sync(*engine);
  EXPECT_EQ(mixer.voices(), 0u);
  EXPECT_EQ(mix(16), std::vector<float>(32, 0.0f)) << "silence is written, not left over";

  source->volume = 0.5f;
  source->play();
  mixer.sync(*engine);
  ASSERT_EQ(mixer.voices(), 1u);
  auto out = mix(1000);
  EXPECT_NEAR(out[0], 0.25f, 0.01f) << "half amplitude at half volume, on both channels";
  EXPECT_NEAR(out[1], 0.25f, 0.01f);
  mix(4000);
  EXPECT_EQ(mixer.voices(), 0u) << "a clip that is not looped ends";
  EXPECT_FLOAT_EQ(mix(4)[0], 0.0f);

  source->play(); // a second play starts it again
  mixer.sync(*engine);
  EXPECT_EQ(mixer.voices(), 1u);
  source->stop();
  mixer.sync(*engine);
  EXPECT_EQ(mixer.voices(), 0u);

  source->loop = true;
  source->play();
  mixer.sync(*engine);
  mix(48000);
  EXPECT_EQ(mixer.voices(), 1u) << "a looped clip goes round";
  source->gameObject().setActive(false);
  mixer.sync(*engine);
  EXPECT_EQ(mixer.voices(), 0u) << "a hidden source falls silent";
}

TEST_F(WindowAudio, OggClipsDecodeAndMissingOnesAreReportedOnce) {
  std::filesystem::path music = std::filesystem::path(QM_SOURCE_DIR) / "assets" / "audio" / "planets_music.ogg";
  std::filesystem::copy_file(music, engine->paths.assetsDir / "music.ogg");
  source->clip = "music.ogg";
  source->play();
  mixer.sync(*engine);
  ASSERT_EQ(mixer.voices(), 1u);
  float loudest = 0;
  for (float v : mix(48000)) loudest = std::max(loudest, std::abs(v));
  EXPECT_GT(loudest, 0.01f);

  auto& other = engine->createObject("Other").addComponent<qm::AudioSource>();
  other.clip = "nope";
  other.play();
  frames(1);
  mixer.sync(*engine);
  mixer.sync(*engine);
  EXPECT_EQ(log.count("Cannot play sound nope"), 1u);
  EXPECT_EQ(mixer.voices(), 1u);
}

TEST_F(WindowAudio, StreamsPlayInOrderUntilFlushed) {
  std::vector<float> samples = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  mixer.write(7, samples.data(), 3);
  EXPECT_EQ(mix(2), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
  mixer.flush(7);
  EXPECT_EQ(mix(1), std::vector<float>({0.0f, 0.0f}));
}

} // namespace
