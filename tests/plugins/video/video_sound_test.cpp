#include "plugins/video/video_test_fixture.h"

#include "platform/render/audio_output.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Keeps what reaches the device, as the host's sink would play it.
class RecordingOutput : public qm::AudioOutput {
public:
  void write(uint64_t, const float* samples, size_t frames) override {
    std::lock_guard lock(mutex);
    written.insert(written.end(), samples, samples + frames * 2);
  }
  void flush(uint64_t) override { ++flushes; }
  // Root mean square of the samples since the last call, and how many there were.
  std::pair<float, size_t> take() {
    std::lock_guard lock(mutex);
    double sum = 0;
    for (float v : written) sum += double(v) * v;
    size_t n = written.size();
    written.clear();
    return {n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f, n};
  }
  size_t size() {
    std::lock_guard lock(mutex);
    return written.size();
  }
  std::mutex mutex;
  std::vector<float> written;
  int flushes = 0;
};

class VideoSoundThreads : public VideoPluginTest {
protected:
  VideoSoundThreads() { qm::AudioOutput::setCurrent(output); }
  ~VideoSoundThreads() override {
    plugin.reset();
    qm::AudioOutput::setCurrent(nullptr);
  }
  // Plays `seconds` more in frame-sized steps (sound the clock has left behind is dropped) and
  // returns what reached the output.
  std::pair<float, size_t> playFor(int32_t id, double seconds, bool audible = true) {
    output->take();
    const double end = now + seconds;
    const size_t wanted = static_cast<size_t>(seconds * 48000 * 2 * 0.9);
    bool done = until(id, [&] {
      now = std::min(end, now + 0.02);
      return now >= end && (!audible || output->size() >= wanted);
    });
    EXPECT_TRUE(done) << output->size() << " of " << wanted;
    settle(id, 5);
    return output->take();
  }
  std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
};

TEST_F(VideoSoundThreads, SoundFollowsTheClockWithVolumeAndMute) {
  int32_t id = load(clips.clip.string());
  ASSERT_TRUE(untilMessage("_OnLoad", id));
  settle(id);
  EXPECT_EQ(output->take().second, 0u); // nothing before Play

  call("Play", {qm::JavaValue(id)});
  auto [full, n] = playFor(id, 0.5);
  EXPECT_GT(n, 0u);
  // The sine source's amplitude 1/8, spread from mono on two channels at -3 dB.
  EXPECT_NEAR(full, 0.125f * 0.7071f * 0.7071f, 0.01f);

  call("SetVolume", {qm::JavaValue(id), qm::JavaValue(0.5f)});
  EXPECT_FLOAT_EQ(number("GetVolume", id), 0.5f);
  EXPECT_NEAR(playFor(id, 0.4).first / full, 0.5f, 0.05f);

  call("Mute", {qm::JavaValue(id), qm::JavaValue(true)});
  EXPECT_EQ(playFor(id, 0.3, false).second, 0u);
  call("Mute", {qm::JavaValue(id), qm::JavaValue(false)});
  int flushes = output->flushes;
  call("Pause", {qm::JavaValue(id)});
  EXPECT_GT(output->flushes, flushes); // the device drops what it still holds
  EXPECT_EQ(playFor(id, 0.3, false).second, 0u);

  call("SetVolume", {qm::JavaValue(id), qm::JavaValue(3.0f)});
  EXPECT_FLOAT_EQ(number("GetVolume", id), 1.0f);
}

} // namespace
