// bench-links: qm_plugins qm_platform
// A teacher's clicks reaching a class of N simulated devices on one mosquitto: each device is
// the application's tour plugin (one TourBridgePlugin per device, joined to the class, in child
// processes of 250 devices), the peer N `mosquitto_sub` processes subscribed to the class's
// command topic. The teacher (the sender's login) publishes 20 picture commands, one every
// 200 ms, QoS 1 retained, as the console does; per click the time until the last device has the
// command (where the application opens the picture on its next frame), median and p99 over the
// clicks, and the broker's CPU time per click. bench/tour_vs_mosquitto_sub.sh starts the broker.
// Environment: QM_BENCH_BROKER (mqtt://host:port), QM_BENCH_PASSWORD (the sender's), QM_BENCH_BROKER_PID.
#include "broker_usage.h"
#include "device_groups.h"

#include "plugins/push/mqtt_client.h"
#include "plugins/push/tour_bridge_plugin.h"
#include "plugins/push/tour_topics.h"

#include "platform/core/log.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;
const std::string kKey = "a8c3e0b7d19f6e2a5b4d";
const std::string kCode = "BENCH2";
constexpr int kClicks = 20;
constexpr size_t kDevicesPerProcess = 250; // libmosquitto's select() loop: descriptors below 1024

template <class Done> bool waitFor(Done done, std::chrono::seconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The click number of a command payload {"picture":"P7"}; -1 for another.
int clickOf(const std::string& payload) {
  const auto at = payload.find("\"P");
  return at == std::string::npos ? -1 : std::atoi(payload.c_str() + at + 2);
}

// Clicks once the receivers are ready; `arrivals` gives each receiver's arrival time (ns) per
// click so far. Reports the last arrival of each click against its publish.
template <class Arrivals> void clicks(benchmark::State& state, size_t n, Arrivals arrivals) {
  MqttClient::Options o;
  o.broker = BrokerAddress::parse(bench::env("QM_BENCH_BROKER"));
  o.version5 = true;
  o.username = "sender";
  o.password = bench::env("QM_BENCH_PASSWORD");
  std::atomic<int> acked{0};
  MqttClient::Handlers h;
  h.published = [&](int, int) { ++acked; };
  MqttClient teacher(o, h);
  if (!waitFor([&] { return teacher.connected(); }, 10s)) return state.SkipWithError("the teacher cannot connect");
  std::vector<int64_t> sent(kClicks);
  const double cpuBefore = bench::brokerCpu();
  for (int c = 0; c < kClicks; ++c) {
    sent[c] = bench::nowNs();
    teacher.publish(TourTopics::command(kCode), R"({"picture":"P)" + std::to_string(c) + R"("})", 1, true);
    // Reading as the clicks go: the devices' reports must not fill their pipe and hold them up.
    const auto next = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < next) {
      arrivals();
      std::this_thread::sleep_for(10ms);
    }
  }
  std::map<int, std::vector<int64_t>> got;
  const bool all = waitFor(
      [&] {
        got = arrivals();
        for (int c = 0; c < kClicks; ++c)
          if (got[c].size() < n) return false;
        return true;
      },
      30s);
  const double cpu = bench::brokerCpu() - cpuBefore;
  teacher.publish(TourTopics::command(kCode), "", 1, true); // the class's command cleared for the next case
  std::this_thread::sleep_for(100ms);
  if (!all) return state.SkipWithError("not every receiver got every click within 30 s");
  std::vector<double> last;
  for (int c = 0; c < kClicks; ++c)
    last.push_back(static_cast<double>(*std::max_element(got[c].begin(), got[c].end()) - sent[c]) / 1e6);
  state.counters["devices"] = static_cast<double>(n);
  state.counters["last_p50_ms"] = bench::percentile(last, 0.5);
  state.counters["last_p99_ms"] = bench::percentile(last, 0.99);
  state.counters["broker_cpu_ms_per_click"] = cpu * 1e3 / kClicks;
  state.counters["broker_rss_MiB"] = bench::brokerRssMiB();
}

[[noreturn]] void runDeviceGroup(size_t count, int events, int control) {
  std::vector<std::unique_ptr<TourBridgePlugin>> devices;
  for (size_t i = 0; i < count; ++i) {
    TourBridgePlugin::Config c;
    c.brokerUrl = bench::env("QM_BENCH_BROKER");
    c.deliver = [events](const std::string&, const std::string& operation, const std::string& text) {
      std::string line;
      if (operation == "_onJoined") line = "j\n";
      else if (operation == "_onCommand" && clickOf(text) >= 0)
        line = "c " + std::to_string(clickOf(text)) + " " + std::to_string(bench::nowNs()) + "\n";
      if (!line.empty()) (void)!::write(events, line.data(), line.size());
    };
    devices.push_back(std::make_unique<TourBridgePlugin>(c));
    devices.back()->call("Join", {qm::JavaValue(kKey), qm::JavaValue(kCode), qm::JavaValue("D" + std::to_string(i))});
  }
  char c;
  while (::read(control, &c, 1) > 0) {}
  devices.clear();
  std::_Exit(0);
}

void BM_TourOurs(benchmark::State& state) {
  qm::Log::setStderrLevel(qm::LogLevel::Error, false);
  const auto n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<bench::DeviceGroup> groups;
    for (size_t first = 0; first < n; first += kDevicesPerProcess)
      if (!bench::startDeviceGroup(groups, [&](int events, int control) {
            runDeviceGroup(std::min(kDevicesPerProcess, n - first), events, control);
          }))
        return state.SkipWithError("no pipe");
    size_t joined = 0;
    std::map<int, std::vector<int64_t>> arrived;
    auto drain = [&] {
      bench::readDeviceReports(groups, 2, [&](std::istringstream& line) {
        std::string kind;
        int click = 0;
        int64_t ns = 0;
        line >> kind;
        if (kind == "j") ++joined;
        else if (kind == "c" && line >> click >> ns) arrived[click].push_back(ns);
      });
    };
    if (!waitFor(
            [&] {
              drain();
              return joined == n;
            },
            120s))
      state.SkipWithError("not every device joined within 120 s");
    else
      clicks(state, n, [&] {
        drain();
        return arrived;
      });
    bench::endDeviceGroups(groups);
  }
}

void BM_TourMosquittoSub(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("qm-tour-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string broker = bench::env("QM_BENCH_BROKER");
  const std::string host = broker.substr(7, broker.rfind(':') - 7), port = broker.substr(broker.rfind(':') + 1);
  for (auto _ : state) {
    std::vector<pid_t> pids;
    std::vector<std::filesystem::path> outs;
    for (size_t i = 0; i < n; ++i) {
      outs.push_back(dir / (std::to_string(i) + ".out"));
      std::vector<std::string> args = {"stdbuf", "-oL",   "mosquitto_sub",
                                       "-h",     host,    "-p",
                                       port,     "-u",    kKey,
                                       "-P",     kKey,    "-q",
                                       "1",      "-t",    TourTopics::command(kCode),
                                       "-F",     "%U %p", "-d",
                                       "-W",     "120"};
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
    if (!waitFor(
            [&] {
              for (size_t i = 0; i < n; ++i)
                if (contents(i).find("Subscribed (mid") == std::string::npos) return false;
              return true;
            },
            120s)) {
      state.SkipWithError("not every mosquitto_sub subscribed within 120 s");
    } else {
      clicks(state, n, [&] {
        std::map<int, std::vector<int64_t>> got;
        for (size_t i = 0; i < n; ++i) {
          std::istringstream lines(contents(i));
          for (std::string l; std::getline(lines, l);) {
            const auto dot = l.find('.');
            if (l.empty() || !std::isdigit(static_cast<unsigned char>(l[0])) || dot == std::string::npos) continue;
            const int click = clickOf(l);
            if (click >= 0)
              got[click].push_back(std::stoll(l.substr(0, dot)) * 1000000000 + std::stoll(l.substr(dot + 1, 9)));
          }
        }
        return got;
      });
    }
    for (pid_t pid : pids) ::kill(pid, SIGTERM);
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
  }
  std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_TourOurs)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TourMosquittoSub)->Arg(30)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
