// Decoding a 360° video through the video plugin, as the player bridge drives it: "Load",
// "Play", then "UpdateTexture" in a loop, with the playback clock stepped one picture each time
// a new one reaches the texture, so every picture is decoded and taken in: converted to RGB
// (planes:0, for a reader of RGB pixels) or as the decoder's YUV planes (planes:1, as the window
// and the headless host take them). Times are wall time and the whole process's CPU time;
// QM_BENCH_ITERATIONS sets the runs of each (default 3).
// The clip comes from QM_BENCH_VIDEO when set (video_vs_ffmpeg.sh passes the file it also gives
// to ffmpeg, and its frame rate in QM_BENCH_FPS), else a 1920x960 H.264 clip at 30 frames a
// second is made here with the ffmpeg command.
#include "plugins/video/video_plugin.h"
#include "platform/render/video_textures.h"

#include "platform/core/engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string clipPath() {
  static const std::string path = [] {
    if (const char* p = std::getenv("QM_BENCH_VIDEO")) return std::string(p);
    std::string out =
        (std::filesystem::temp_directory_path() / ("qm-video-bench-" + std::to_string(getpid()) + ".mp4")).string();
    std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1920x960:rate=30 -t 10 "
                      "-c:v libx264 -preset veryfast -pix_fmt yuv420p " +
                      out;
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("ffmpeg could not make " + out);
    return out;
  }();
  return path;
}

void BM_PluginDecode(benchmark::State& state) {
  VideoTextures::setPlanesWanted(state.range(0) != 0);
  // Messages need an engine to queue into; nobody reads them here.
  auto base = std::filesystem::temp_directory_path() / ("qm-video-bench-engine-" + std::to_string(getpid()));
  qm::Paths paths{base / "data", base / "config", base / "cache", base / "package", base / "assets"};
  qm::Engine engine(paths);
  double now = 0;
  const std::string clip = clipPath();
  const char* fps = std::getenv("QM_BENCH_FPS");
  const double step = 1.0 / (fps ? std::atof(fps) : 30.0);
  int64_t pictures = 0;
  for (auto _ : state) {
    VideoPlugin plugin([&now] { return now; });
    int32_t id = plugin.call("CreateVideo", {}).asInt();
    plugin.call("Load", {qm::JavaValue(id), qm::JavaValue(clip)});
    plugin.call("Play", {qm::JavaValue(id)});
    std::shared_ptr<qm::Texture> texture;
    uint64_t seen = 0;
    const qm::JavaArgs args{qm::JavaValue(id)};
    while (plugin.call("IsPlaying", args).asBool()) {
      uint32_t name = static_cast<uint32_t>(plugin.call("UpdateTexture", args).asInt());
      if (!texture && name) texture = VideoTextures::find(name);
      if (texture && texture->version() != seen) {
        seen = texture->version();
        ++pictures;
        now += step; // the next picture is due at once
      } else {
        // A short sleep, as a frame loop waits for its display: spinning would count a core's
        // worth of waiting as the decoder's CPU time.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    if (!texture) state.SkipWithError("no picture came");
    plugin.call("Unload", args);
  }
  std::filesystem::remove_all(base);
  state.SetItemsProcessed(pictures);
  state.counters["pictures"] = benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kAvgIterations);
}
int iterations() {
  const char* n = std::getenv("QM_BENCH_ITERATIONS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 3;
}
BENCHMARK(BM_PluginDecode)
    ->ArgName("planes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(iterations());

} // namespace

BENCHMARK_MAIN();
