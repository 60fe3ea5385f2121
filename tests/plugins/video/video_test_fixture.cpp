/*
 * Makes the test clips with the ffmpeg command, records the messages the players send, and steps
 * the engine while a test waits. load() creates a player and sends "Load"; its messages reach the
 * recorder as frames run, and "_OnPrepare" is answered with "Setup". until() and settle() run
 * those frames and call "UpdateTexture" each time, which is how the texture keeps up with the
 * player.
 */
#include "plugins/video/video_test_fixture.h"

#include <cmath>
#include <fstream>
#include <random>
#include <thread>

namespace {

void ffmpeg(std::vector<std::string> args) {
  // With -y ffmpeg overwrites an existing output instead of asking.
  args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
  auto r = qmtest::runCommand(args);
  if (r.exitCode != 0) throw std::runtime_error("ffmpeg failed: " + r.err);
}

std::vector<uint8_t> bytes(const std::filesystem::path& p) {
  std::string s = qmtest::readFile(p);
  return {s.begin(), s.end()};
}

std::vector<uint8_t> picture(const std::filesystem::path& clip, int index, const std::filesystem::path& out) {
  // The comma is escaped because it separates filters in ffmpeg's syntax. Pictures count from 0,
  // so 25 is the one at 1 s of a 25 fps clip.
  ffmpeg({"-i", clip.string(), "-vf", "select=eq(n\\," + std::to_string(index) + ")", "-frames:v", "1", "-f",
          "rawvideo", "-pix_fmt", "rgb24", out.string()});
  return bytes(out);
}

} // namespace

const VideoClips& VideoClips::get() {
  // Built on first use and then shared. If ffmpeg() throws, the object stays unbuilt and the next
  // call tries again.
  static VideoClips clips;
  return clips;
}

VideoClips::VideoClips() {
  clip = dir / "clip.mp4";
  ffmpeg({"-f",         "lavfi",    "-i",   "testsrc2=size=512x256:rate=25",
          "-f",         "lavfi",    "-i",   "sine=frequency=440:sample_rate=48000",
          "-t",         "2",        "-c:v", "libx264",
          "-preset",    "veryfast", "-g",   "25",
          "-pix_fmt",   "yuv420p",  "-c:a", "aac",
          clip.string()});
  frame0 = picture(clip, 0, dir / "frame0.rgb");
  frame25 = picture(clip, 25, dir / "frame25.rgb");
  segment = dir / "clip.ts";
  // Copies the streams without encoding them again, so the segment holds the same pictures as the
  // clip.
  ffmpeg({"-i", clip.string(), "-c", "copy", "-f", "mpegts", segment.string()});

  // A fixed seed gives the same damage and the same garbage on every run.
  std::mt19937 noise(7);
  std::string data = qmtest::readFile(clip);
  // Overwrites 20000 bytes from the middle on, or fewer if the file ends sooner. The rest is kept,
  // since this clip must still load before its pictures fail.
  for (size_t i = data.size() / 2; i < data.size() / 2 + 20000 && i < data.size(); ++i)
    data[i] = static_cast<char>(noise());
  damaged = dir / "damaged.mp4";
  qmtest::writeFile(damaged, data);
  std::string junk(64 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(noise());
  garbage = dir / "garbage.mp4";
  qmtest::writeFile(garbage, junk);
}

size_t MessageRecorder::count(const std::string& operation, const std::string& text) const {
  size_t n = 0;
  for (auto& m : messages) n += m.operation == operation && m.text == text;
  return n;
}

size_t MessageRecorder::count(const std::string& operation) const {
  size_t n = 0;
  for (auto& m : messages) n += m.operation == operation;
  return n;
}

void MessageRecorder::onPrepareMessage(const std::string& id) {
  // Recorded before the callback runs, so a message caused by "Setup" comes later in the list.
  messages.push_back({"_OnPrepare", id});
  if (onPrepare) onPrepare(id);
}

void MessageRecorder::reflect(qm::TypeBuilder<MessageRecorder>& t) {
  t.op("_OnLoad", &MessageRecorder::onLoad)
      .op("_OnFailLoad", &MessageRecorder::onFailLoad)
      .op("_OnEnd", &MessageRecorder::onEnd)
      .op("_OnError", &MessageRecorder::onError)
      .op("_OnPrepare", &MessageRecorder::onPrepareMessage);
}

VideoPluginTest::VideoPluginTest() {
  std::filesystem::create_directories(engine->paths.packageDir);
  qm::TypeRegistry::global().add<MessageRecorder>("MessageRecorder");
  recorder = &engine->createObject("_LibVideo").addComponent<MessageRecorder>();
  // The plugin reads `now` through this function, so a test moves the players' clock by changing
  // the member.
  plugin = std::make_shared<VideoPlugin>([this] { return now; });
  recorder->onPrepare = [this](const std::string& id) {
    // A test may have reset the plugin while messages are still on their way.
    if (plugin) call("Setup", {qm::JavaValue(std::stoi(id))});
  };
}

VideoPluginTest::~VideoPluginTest() { plugin.reset(); }

int32_t VideoPluginTest::create() { return call("CreateVideo", {}).asInt(); }

int32_t VideoPluginTest::load(const std::string& address) {
  int32_t id = create();
  call("Load", {qm::JavaValue(id), qm::JavaValue(address)});
  return id;
}

bool VideoPluginTest::until(int32_t id, const std::function<bool()>& done) {
  return qmtest::waitFor([&] {
    // This step does not touch `now`: the players' clock moves only if the test, or done(), moves
    // it.
    engine->frame(0.02f);
    updateTexture(id);
    return done();
  });
}

bool VideoPluginTest::untilMessage(const std::string& operation, int32_t id) {
  return until(id, [&] { return recorder->count(operation, std::to_string(id)) > 0; });
}

void VideoPluginTest::settle(int32_t id, int n) {
  for (int i = 0; i < n; ++i) {
    engine->frame(0.02f);
    updateTexture(id);
    // Gives decoding real time to go on between frames. The default 25 rounds take at least 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

double VideoPluginTest::differenceTo(int32_t id, const std::vector<uint8_t>& reference) {
  auto texture = VideoTextures::find(updateTexture(id));
  // 255 is the largest difference a byte can have, so a missing texture or one of another size
  // fails a check for a close match.
  if (!texture || texture->pixels().size() != reference.size()) return 255;
  double sum = 0;
  for (size_t i = 0; i < reference.size(); ++i) sum += std::abs(int(texture->pixels()[i]) - int(reference[i]));
  return sum / static_cast<double>(reference.size());
}
