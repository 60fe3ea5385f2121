// bench-links: qm_plugins qm_platform
// One broadcast to N simulated devices registered on one mosquitto: the application's push
// plugin (one VelmoraBridgePlugin per device, each with its own token and connection thread, in
// child processes of 250 devices)
// against N `mosquitto_sub` processes as the peer (QoS 1, persistent sessions, like ours). Each
// case reports the delivery latency from the sender's publish to each receiver (p50, p99, max;
// wall clock, one machine), the broker's CPU time for the broadcast and its memory with the N
// connections. bench/push_vs_mosquitto_sub.sh starts the broker and prints the ratios.
// Environment: QM_BENCH_BROKER (mqtt://host:port), QM_BENCH_CREDENTIALS (the sender's login),
// QM_BENCH_BROKER_PID, QM_BENCH_DIR (scratch space).
#include "broker_usage.h"
#include "device_groups.h"

#include "plugins/push/push_sender.h"
#include "plugins/push/push_topics.h"
#include "plugins/push/velmora_bridge_plugin.h"

#include "platform/core/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using bench::brokerCpu;
using bench::brokerRssMiB;
using bench::nowNs;
using bench::percentile;
const std::string kKey = "a8c3e0b7d19f6e2a5b4d";

template <class Done> bool waitFor(Done done, std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Receivers ready; one broadcast; the receivers' arrival times (ns, 0: none) gathered by `collect`.
template <class Collect> void broadcastOnce(benchmark::State& state, double setupSeconds, Collect collect) {
  const auto n = static_cast<size_t>(state.range(0));
  PushSender sender(PushSender::Login::read(bench::env("QM_BENCH_CREDENTIALS")), kKey, 30s);
  const double rss = brokerRssMiB();
  const double cpuBefore = brokerCpu();
  const int64_t sent = nowNs();
  sender.send("", R"({"message":"bench"})");
  std::vector<int64_t> arrived;
  const bool allArrived = waitFor(
      [&] {
        arrived = collect();
        return std::find(arrived.begin(), arrived.end(), 0) == arrived.end();
      },
      60s);
  if (!allArrived) {
    state.SkipWithError("not every receiver got the broadcast within 60 s");
    return;
  }
  const double cpu = brokerCpu() - cpuBefore;
  std::vector<double> ms;
  for (int64_t t : arrived) ms.push_back(static_cast<double>(t - sent) / 1e6);
  state.counters["devices"] = static_cast<double>(n);
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
  state.counters["broker_cpu_ms"] = cpu * 1e3;
  state.counters["broker_rss_MiB"] = rss;
  state.counters["setup_s"] = setupSeconds;
}

// libmosquitto's loop waits with select(), so one process holds at most about 300 connections
// (descriptors below 1024); a phone holds one. The devices are spread over child processes of
// kDevicesPerProcess each, which report "r" for a registration and "a INDEX NS" for an arrival
// on a pipe, and leave when the parent closes their input.
constexpr size_t kDevicesPerProcess = 250;

[[noreturn]] void runDeviceGroup(size_t first, size_t count, const std::filesystem::path& dir, int events,
                                 int control) {
  std::vector<std::unique_ptr<VelmoraBridgePlugin>> devices;
  for (size_t i = first; i < first + count; ++i) {
    VelmoraBridgePlugin::Config c;
    c.brokerUrl = bench::env("QM_BENCH_BROKER");
    c.storageDir = dir / std::to_string(i);
    c.registrationTimeout = 120s;
    c.deliver = [events, i](const std::string&, const std::string& operation, const std::string&) {
      std::string line;
      if (operation == "_onRegisterDevice") line = "r\n";
      else if (operation == "_onReceiveRemoteNotification")
        line = "a " + std::to_string(i) + " " + std::to_string(nowNs()) + "\n";
      if (!line.empty()) (void)!::write(events, line.data(), line.size()); // below PIPE_BUF: one piece
    };
    devices.push_back(std::make_unique<VelmoraBridgePlugin>(c));
    devices.back()->call("Start", {qm::JavaValue(kKey)});
    devices.back()->call("RegisterDevice", {});
  }
  char c;
  while (::read(control, &c, 1) > 0) {}
  devices.clear();
  std::_Exit(0);
}

void BM_BroadcastOurs(benchmark::State& state) {
  const bool verbose = !bench::env("QM_BENCH_VERBOSE").empty();
  qm::Log::setStderrLevel(verbose ? qm::LogLevel::Info : qm::LogLevel::Error, verbose);
  const auto n = static_cast<size_t>(state.range(0));
  const std::filesystem::path dir = bench::env("QM_BENCH_DIR") + "/ours-" + std::to_string(n);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<bench::DeviceGroup> groups;
    bool piped = true;
    for (size_t first = 0; piped && first < n; first += kDevicesPerProcess)
      piped = bench::startDeviceGroup(groups, [&](int events, int control) {
        runDeviceGroup(first, std::min(kDevicesPerProcess, n - first), dir, events, control);
      });
    if (!piped) {
      state.SkipWithError("no pipe");
      bench::endDeviceGroups(groups);
      break;
    }
    size_t registered = 0;
    std::vector<int64_t> arrived(n, 0);
    // Reads what the groups reported so far (waiting up to 5 ms).
    auto drain = [&] {
      bench::readDeviceReports(groups, 5, [&](std::istringstream& line) {
        std::string kind;
        line >> kind;
        if (kind == "r") ++registered;
        size_t index = 0;
        int64_t ns = 0;
        if (kind == "a" && line >> index >> ns && index < n) arrived[index] = ns;
      });
    };
    if (!waitFor(
            [&] {
              drain();
              return registered == n;
            },
            120s)) {
      state.SkipWithError("not every device registered within 120 s");
    } else {
      const double setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      broadcastOnce(state, setup, [&] {
        drain();
        return arrived;
      });
    }
    bench::endDeviceGroups(groups);
  }
}

void BM_BroadcastMosquittoSub(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const std::filesystem::path dir = bench::env("QM_BENCH_DIR") + "/sub-" + std::to_string(n);
  std::filesystem::create_directories(dir);
  const std::string broker = bench::env("QM_BENCH_BROKER");
  const std::string host = broker.substr(7, broker.rfind(':') - 7), port = broker.substr(broker.rfind(':') + 1);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    std::vector<std::filesystem::path> outs;
    for (size_t i = 0; i < n; ++i) {
      char id[33];
      std::snprintf(id, sizeof id, "%032zx", i + 1);
      outs.push_back(dir / (std::string(id) + ".out"));
      // Line-buffered: the bench reads "Subscribed" and the arrival time while the receiver runs.
      std::vector<std::string> args = {"stdbuf", "-oL", "mosquitto_sub", "-h", host, "-p", port};
      // Logged in with the application key, as our devices are.
      args.insert(args.end(), {"-u", kKey, "-P", kKey, "-i", id, "-c", "-q", "1", "-t", PushTopics::broadcast(kKey),
                               "-C", "1", "-F", "%U", "-d", "-W", "120"});
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, outs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      pid_t pid = 0;
      if (posix_spawnp(&pid, "stdbuf", &fa, nullptr, argv.data(), environ) == 0) pids.push_back(pid);
      posix_spawn_file_actions_destroy(&fa);
    }
    auto contents = [&](size_t i) {
      std::ifstream in(outs[i]);
      return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const bool subscribed = waitFor(
        [&] {
          for (size_t i = 0; i < n; ++i)
            if (contents(i).find("Subscribed (mid") == std::string::npos) return false;
          return true;
        },
        120s);
    if (!subscribed) {
      state.SkipWithError("not every mosquitto_sub subscribed within 120 s");
    } else {
      const double setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      broadcastOnce(state, setup, [&] {
        std::vector<int64_t> out(n, 0);
        for (size_t i = 0; i < n; ++i) {
          std::istringstream lines(contents(i));
          for (std::string l; std::getline(lines, l);) {
            if (l.empty() || !std::isdigit(static_cast<unsigned char>(l[0]))) continue;
            const auto dot = l.find('.');
            if (dot == std::string::npos || l.size() < dot + 10) continue;
            out[i] = std::stoll(l.substr(0, dot)) * 1000000000 + std::stoll(l.substr(dot + 1, 9));
          }
        }
        return out;
      });
    }
    for (pid_t pid : pids) ::kill(pid, SIGTERM);
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
  }
}

} // namespace

BENCHMARK(BM_BroadcastOurs)->Arg(100)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BroadcastMosquittoSub)->Arg(100)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
