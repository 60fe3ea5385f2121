// HTTP::Request side by side with curl on the same nginx over loopback: sized bodies streamed to
// a file over HTTP and HTTPS, a chunked body, and twelve files at once. Each tool runs in a child
// process of its own so that CPU time and peak resident memory (wait4) are the tool's alone.
// bench/http_vs_curl.sh sets up nginx and the files and passes them in the environment:
//   QM_BENCH_HTTP   http://127.0.0.1:PORT      QM_BENCH_HTTPS  https://localhost:PORT
//   QM_BENCH_CA     CA file for HTTPS          QM_BENCH_OUT    directory for downloaded files
// Counters: throughput ratio (ours / curl, > 1 is faster), CPU ratio (ours / curl, < 1 is less
// CPU), and both tools' peak resident memory.
#include "media/client_settings.h"
#include "media/request.h"
#include "platform/core/log.h"

#include "bench/child_usage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::env;
using bench::inChild;
using bench::Usage;

// Our client: all transfers at once on the shared pool, each streamed into its file.
int runOurs(const std::vector<std::pair<std::string, std::string>>& jobs) {
  HTTP::ClientSettings::setCaFile(env("QM_BENCH_CA"));
  qm::Log::setStderrLevel(qm::LogLevel::Error);
  std::mutex m;
  std::condition_variable cv;
  size_t done = 0;
  bool failed = false;
  std::vector<std::shared_ptr<HTTP::Request>> requests;
  for (const auto& [url, file] : jobs) {
    auto r = std::make_shared<HTTP::Request>("GET", url, false);
    r->AddHeader("Content-Type", "text/xml;charset=UTF-8");
    requests.push_back(r);
    r->Send(
        [&, r](const std::string&) {
          std::lock_guard lock(m);
          failed = failed || r->exception() || r->response()->status != 200;
          ++done;
          cv.notify_one();
        },
        file, [](int32_t) {});
  }
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done == jobs.size(); });
  return failed ? 1 : 0;
}

int runCurl(const std::vector<std::pair<std::string, std::string>>& jobs) {
  std::vector<std::string> args = {"curl", "-s", "--no-progress-meter", "-f"};
  const std::string ca = env("QM_BENCH_CA");
  if (!ca.empty()) args.insert(args.end(), {"--cacert", ca});
  if (jobs.size() > 1) args.insert(args.end(), {"--parallel", "--parallel-max", std::to_string(jobs.size())});
  for (const auto& [url, file] : jobs) args.insert(args.end(), {url, "-o", file});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execvp("curl", argv.data());
  return 127;
}

void compare(benchmark::State& state, const std::string& base, const std::vector<std::string>& paths) {
  if (base.empty()) {
    state.SkipWithError("run through bench/http_vs_curl.sh (QM_BENCH_HTTP/QM_BENCH_HTTPS unset)");
    return;
  }
  const std::filesystem::path out = env("QM_BENCH_OUT").empty() ? "/tmp" : env("QM_BENCH_OUT");
  std::vector<std::pair<std::string, std::string>> ours, curls;
  for (size_t i = 0; i < paths.size(); ++i) {
    ours.emplace_back(base + paths[i], (out / ("ours" + std::to_string(i))).string());
    curls.emplace_back(base + paths[i], (out / ("curl" + std::to_string(i))).string());
  }
  Usage a, b; // totals: ours, curl
  double bytes = 0;
  for (auto _ : state) {
    Usage u = inChild([&] { return runOurs(ours); });
    Usage c = inChild([&] { return runCurl(curls); });
    if (!u.ok || !c.ok) {
      state.SkipWithError(!u.ok ? "our client failed" : "curl failed");
      break;
    }
    for (const auto& [url, file] : ours) bytes += static_cast<double>(std::filesystem::file_size(file));
    for (const auto& job : ours) std::filesystem::remove(job.second);
    for (const auto& job : curls) std::filesystem::remove(job.second);
    state.SetIterationTime(u.seconds);
    a.add(u);
    b.add(c);
  }
  if (a.seconds <= 0 || b.seconds <= 0) return;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["MiBps_ours"] = bytes / a.seconds / 1048576.0;
  state.counters["MiBps_curl"] = bytes / b.seconds / 1048576.0;
  state.counters["speed_ratio"] = b.seconds / a.seconds;
  state.counters["cpu_s_ours"] = a.cpu;
  state.counters["cpu_s_curl"] = b.cpu;
  state.counters["cpu_ratio"] = a.cpu / b.cpu;
  state.counters["rss_MiB_ours"] = a.rssMiB;
  state.counters["rss_MiB_curl"] = b.rssMiB;
}

void BM_SizedHttp64MiB(benchmark::State& s) { compare(s, env("QM_BENCH_HTTP"), {"/mid.bin"}); }
void BM_SizedHttp(benchmark::State& s) { compare(s, env("QM_BENCH_HTTP"), {"/big.bin"}); }
void BM_SizedHttps(benchmark::State& s) { compare(s, env("QM_BENCH_HTTPS"), {"/big.bin"}); }
void BM_ChunkedHttp(benchmark::State& s) { compare(s, env("QM_BENCH_HTTP"), {"/chunked/chunk.bin"}); }
void BM_TwelveAtOnceHttp(benchmark::State& s) {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back("/part" + std::to_string(i) + ".bin");
  compare(s, env("QM_BENCH_HTTP"), paths);
}

} // namespace

BENCHMARK(BM_SizedHttp64MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizedHttp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizedHttps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkedHttp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwelveAtOnceHttp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
