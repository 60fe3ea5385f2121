// Twelve panorama pictures fetched at once from the content server, the application's way, side
// by side with `curl --parallel --parallel-max 12` for the same files from the same server:
//   TwelvePictures/MediaDownload  the twelve whole-file downloads videosManager's start step
//                                 starts (MediaDownload: a ".part" file, renamed when whole) on
//                                 the transfer pool, with the manifest's size and SHA-256 of each
//                                 (read from the pack's manifest.json), waited for on their
//                                 completions;
//   TwelvePictures/MediaDownloadUnlisted  the same without a manifest: each picture is decoded
//                                 to be checked (at most two at once);
//   TwelvePictures/videosManager  the start step itself on an engine (network reachable, the
//                                 twelve missing): it fetches the manifest, then the pictures;
//                                 frames run until it counts all twelve stored, a millisecond
//                                 apart (a window's frames wait for the display; frames back to
//                                 back would count a spinning core as the download's cost).
// Each tool runs in a child process of its own (fork for ours, exec for curl) so the wall time,
// CPU time and peak memory are the tool's alone; the two alternate which goes first.
// bench/pictures_vs_curl.sh starts the content server and passes in the environment:
//   QM_BENCH_BASE  the content base URL ("https://localhost:PORT/quillmere360/")
//   QM_BENCH_CA    the CA file it trusts      QM_BENCH_OUT  a directory for the downloads
//   QM_BENCH_MANIFEST  the pack's manifest.json
// Counters: time_ratio (ours / curl wall time, below 1 is faster), cpu_ratio, peak memory.
#include "app/shell/app_settings.h"
#include "media/client_settings.h"
#include "media/content_manifest.h"
#include "media/media_download.h"
#include "media/videos_manager.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

#include "bench/child_usage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bench::env;
using bench::inChild;
using bench::Usage;

const std::vector<std::string>& names() { return videosManager::defaultImageNames(); }

void setUpChild() {
  qm::Log::setStderrLevel(qm::LogLevel::Error);
  HTTP::ClientSettings::setCaFile(env("QM_BENCH_CA"));
}

// The pack's manifest as the content server serves it (QM_BENCH_MANIFEST), or none.
std::optional<ContentManifest> packManifest() {
  const auto text = qm::FileSystem::readText(env("QM_BENCH_MANIFEST"));
  if (!text) return std::nullopt;
  auto parsed = ContentManifest::parse(*text);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

int runMediaDownloads(const fs::path& dir, bool listed) {
  setUpChild();
  const auto manifest = listed ? packManifest() : std::nullopt;
  if (listed && !manifest) return 1;
  std::mutex m;
  std::condition_variable cv;
  size_t done = 0, stored = 0;
  std::vector<std::shared_ptr<MediaDownload>> running;
  for (const auto& name : names()) {
    auto d = MediaDownload::start(
        env("QM_BENCH_BASE") + name + ".jpeg", (dir / (name + ".jpeg")).string(),
        [&](const MediaDownload::Outcome& outcome) {
          std::lock_guard lock(m);
          ++done;
          stored += outcome.stored ? 1 : 0;
          cv.notify_one();
        },
        [](int32_t) {},
        [&] {
          MediaDownload::Options options;
          if (const auto* entry = manifest ? manifest->find(name + ".jpeg") : nullptr) options.expected = *entry;
          return options;
        }());
    if (!d) return 1;
    running.push_back(*d);
  }
  std::unique_lock lock(m);
  if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return done == names().size(); })) return 1;
  return stored == names().size() ? 0 : 1;
}

int runVideosManager(const fs::path& dir) {
  setUpChild();
  qm::Paths paths;
  paths.dataDir = dir;
  paths.configDir = paths.cacheDir = paths.packageDir = paths.assetsDir = dir / "engine";
  paths.ensureWritable();
  qm::Engine engine(paths);
  engine.settings.setOverride(AppSettings::kContentBaseUrl, env("QM_BENCH_BASE"));
  engine.application.setReachability(qm::Reachability::ReachableViaLocalAreaNetwork);
  auto& library = engine.createObject("App").addComponent<videosManager>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Frames back to back: the count is seen in the first frame after the last picture is stored.
  while (!library.downloadingCompleteImages) {
    if (std::chrono::steady_clock::now() > deadline) return 1;
    engine.frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

int runCurl(const fs::path& dir) {
  std::vector<std::string> args = {
      "curl", "-s", "--no-progress-meter", "-f", "--cacert", env("QM_BENCH_CA"), "--parallel", "--parallel-max", "12"};
  for (const auto& name : names())
    args.insert(args.end(), {env("QM_BENCH_BASE") + name + ".jpeg", "-o", (dir / (name + ".jpeg")).string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execvp("curl", argv.data());
  return 127;
}

// Every picture is there, with its size on the server (curl -f and MediaDownload keep no error page).
bool allStored(const fs::path& dir, uintmax_t* bytes) {
  for (const auto& name : names()) {
    std::error_code ec;
    const auto size = fs::file_size(dir / (name + ".jpeg"), ec);
    if (ec || size == 0) return false;
    *bytes += size;
  }
  return true;
}

template <typename OursFn> void compare(benchmark::State& state, OursFn ours) {
  if (env("QM_BENCH_BASE").empty()) {
    state.SkipWithError("run through bench/pictures_vs_curl.sh (QM_BENCH_BASE unset)");
    return;
  }
  const fs::path out = env("QM_BENCH_OUT").empty() ? fs::temp_directory_path() : fs::path(env("QM_BENCH_OUT"));
  const fs::path oursDir = out / "ours", curlDir = out / "curl";
  Usage a, b; // totals: ours, curl
  uintmax_t bytes = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    for (const auto& d : {oursDir, curlDir}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    Usage u, c;
    if (oursFirst) {
      u = inChild([&] { return ours(oursDir); });
      c = inChild([&] { return runCurl(curlDir); });
    } else {
      c = inChild([&] { return runCurl(curlDir); });
      u = inChild([&] { return ours(oursDir); });
    }
    oursFirst = !oursFirst;
    uintmax_t oursBytes = 0, curlBytes = 0;
    if (!u.ok || !allStored(oursDir, &oursBytes)) {
      state.SkipWithError("our download failed");
      break;
    }
    if (!c.ok || !allStored(curlDir, &curlBytes) || curlBytes != oursBytes) {
      state.SkipWithError("curl failed or got other bytes");
      break;
    }
    bytes += oursBytes;
    state.SetIterationTime(u.seconds);
    a.add(u);
    b.add(c);
  }
  fs::remove_all(oursDir);
  fs::remove_all(curlDir);
  if (a.seconds <= 0 || b.seconds <= 0) return;
  const auto n = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["ms_ours"] = a.seconds / n * 1e3;
  state.counters["ms_curl"] = b.seconds / n * 1e3;
  state.counters["time_ratio"] = a.seconds / b.seconds;
  state.counters["cpu_ratio"] = a.cpu / b.cpu;
  state.counters["rss_MiB_ours"] = a.rssMiB;
  state.counters["rss_MiB_curl"] = b.rssMiB;
}

void BM_TwelvePicturesMediaDownload(benchmark::State& s) {
  compare(s, [](const fs::path& dir) { return runMediaDownloads(dir, true); });
}
void BM_TwelvePicturesMediaDownloadUnlisted(benchmark::State& s) {
  compare(s, [](const fs::path& dir) { return runMediaDownloads(dir, false); });
}
void BM_TwelvePicturesVideosManager(benchmark::State& s) { compare(s, runVideosManager); }

} // namespace

BENCHMARK(BM_TwelvePicturesMediaDownload)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelvePicturesMediaDownloadUnlisted)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelvePicturesVideosManager)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
