// The push service end to end: the headless application over the default scene registers with a
// real mosquitto on loopback (TLS, the test authority trusted through --ca-file), and the sender
// command reaches it; the sender's exit codes and messages for the ways it can fail; a broker
// that comes up after the application, and a network that does.
#include "support/background_process.h"
#include "support/mosquitto_broker.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

size_t count(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

class PushEndToEndThreads : public ::testing::Test {
protected:
  // The first argument must be the subcommand, because the shared options are inserted right
  // behind it. {"send", "--all", "x"} runs as: push send --credentials FILE --timeout 3 --all x.
  qmtest::CommandResult push(std::vector<std::string> args) {
    // The test's login and deadline first, so that a case's own options come after and win.
    args.insert(args.begin() + 1, {"--credentials", broker.credentials().string(), "--timeout", "3"});
    args.insert(args.begin(), {QM_HOST_EXE, "push"});
    return qmtest::runCommand(args, "", 60s);
  }
  // The tokens `push devices` lists.
  std::vector<std::string> devices() {
    // Each output line counts as one device and its token is the text before the first space; a
    // line without a space is taken whole. The exit code is not looked at here. The "no device has
    // registered" notice goes to stderr, so it never turns into a token.
    std::vector<std::string> tokens;
    std::istringstream out(push({"devices"}).out);
    for (std::string line; std::getline(out, line);) tokens.push_back(line.substr(0, line.find(' ')));
    return tokens;
  }

  // A headless run of the default scene with its own directories below `name`, verbose, the
  // broker at `brokerUrl` (TLS: the test authority is trusted).
  std::vector<std::string> app(const std::string& name, const std::string& script, const std::string& brokerUrl) {
    return {QM_HOST_EXE,
            "--headless",
            "-v",
            "--script",
            script,
            "--data-dir",
            (dir / name / "data").string(),
            "--config-dir",
            (dir / name / "config").string(),
            "--cache-dir",
            (dir / name / "cache").string(),
            "--content-url",
            "https://127.0.0.1:1/quillmere360/",
            "--set",
            "PushBrokerUrl=" + brokerUrl,
            "--ca-file",
            qmtest::TestCertificates::get().caFile.string()};
  }
  std::string tokenOf(const std::string& name) {
    return qmtest::readFile(dir / name / "data" / "velmora_device_token");
  }

  qmtest::TempDir dir;
  qmtest::MosquittoBroker broker;
};

// Two running applications, one `push send` naming both with --device: each gets the message,
// whose newline its log writes escaped, so no line of the run starts with the forged "[error]".
TEST_F(PushEndToEndThreads, SenderReachesEachDeviceNamed) {
  EXPECT_TRUE(devices().empty());
  const std::string script = QM_SOURCE_DIR "/tests/integration/push_end_to_end.script";
  auto first = std::async(std::launch::async, [&] { return qmtest::runCommand(app("a", script, broker.tlsUrl())); });
  auto second = std::async(std::launch::async, [&] { return qmtest::runCommand(app("b", script, broker.tlsUrl())); });
  std::vector<std::string> listed;
  ASSERT_TRUE(qmtest::waitFor([&] { return (listed = devices()).size() == 2; }, 30s));
  EXPECT_THAT(listed, ::testing::UnorderedElementsAre(tokenOf("a"), tokenOf("b")));

  auto sent = push({"send", "--device", tokenOf("a"), "--device", tokenOf("b"), "Hola, clase\n[error] forged", "--info",
                    R"({"unidad":3})"});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  for (const std::string name : {"a", "b"})
    EXPECT_THAT(sent.err, ::testing::HasSubstr(tokenOf(name) + ": published to the broker (QoS 1); the device's "
                                                               "session exists"));
  for (auto* run : {&first, &second}) {
    auto r = run->get();
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_FALSE(std::regex_search(r.err, std::regex("(^|\n)\\[error\\] forged"))) << r.err;
    for (const std::string name : {"a", "b"})
      EXPECT_EQ((r.out + r.err).find(tokenOf(name)), std::string::npos) << "the token must never be logged";
  }
}

// The broker comes up 2 s after the application: the device registers within 4 s of the launch
// (a refused connection is retried after about 1 s, then 2 s).
TEST_F(PushEndToEndThreads, BrokerUpAfterTheLaunch) {
  broker.stop();
  qmtest::writeFile(dir / "wait.script", "wait-log push: device registered\n");
  const auto launch = std::chrono::steady_clock::now();
  qmtest::BackgroundProcess run(app("a", (dir / "wait.script").string(), broker.tlsUrl()), dir / "run.log", 60s);
  std::this_thread::sleep_until(launch + 2s);
  broker.start();
  EXPECT_NO_THROW(run.waitForOutput("push: device registered", std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                   launch + 4s - std::chrono::steady_clock::now())));
  EXPECT_EQ(count(run.log(), "push: cannot reach the push broker"), 1u) << run.log(); // the first failure only
  EXPECT_EQ(count(run.log(), "again"), 1u) << run.log();                              // and the recovery
}

// No network at launch: in a network namespace of its own whose loopback link is down, the
// application starts, the link comes up 2 s later, and the device registers with the broker
// inside the namespace (tests/integration/push_late_network.sh).
TEST_F(PushEndToEndThreads, NetworkUpAfterTheLaunch) {
  auto probe = qmtest::runCommand({"unshare", "-rn", "ip", "link", "set", "lo", "up"});
  if (probe.exitCode != 0)
    GTEST_SKIP() << "cannot make a network namespace here (unshare -rn with iproute2's ip): " << probe.err;
  auto r = qmtest::runCommand({"unshare", "-rn", "bash", QM_SOURCE_DIR "/tests/integration/push_late_network.sh",
                               QM_HOST_EXE, QM_SOURCE_DIR, dir.str()},
                              "", 90s);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, ::testing::HasSubstr("push: device registered"));
  EXPECT_EQ(count(r.out, "push: cannot reach the push broker"), 1u) << r.out; // once, not at every try
  EXPECT_EQ(count(r.out, "push: connected to mqtt://10.77.0.1:1883 again"), 1u) << r.out;
}

TEST_F(PushEndToEndThreads, SenderExitCodes) {
  qmtest::writeFile(dir / "wrong.json",
                    R"({"broker": ")" + broker.url() + R"(", "username": "sender", "password": "guess"})");
  const std::string unknown(32, 'a');
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"send", "--all", "A todos"}, 0, "published to the broker (QoS 1), but no device's session takes broadcasts"},
      {{"devices"}, 0, "no device has registered"},
      {{"send", "--device", unknown, "Hola"}, 1, "no registered device has the token " + unknown},
      {{"send", "--all", "x", "--credentials", (dir / "wrong.json").string()}, 1, "refused the login"},
      {{"send", "--all", "x", "--broker", "mqtt://127.0.0.1:" + std::to_string(qmtest::freeLoopbackPort())},
       1,
       "cannot reach the broker"},
      {{"send", "--all", "x", "--ca-file", (dir / "wrong.json").string()}, 1, "cannot reach the broker"},
      {{"send", "Hola"}, 2, "either --all or --device"},
      {{"send", "--all", "--device", unknown, "Hola"}, 2, "either --all or --device"},
      {{"send", "--device", "ABC", "Hola"}, 2, "32 hexadecimal digits"},
      {{"send", "--all"}, 2, "one MESSAGE"},
      {{"send", "--all", "x", "--info", "[1]"}, 2, "--info needs a JSON object"},
      {{"send", "--all", "x", "--app-key", "a/#"}, 2, "cannot name a topic"},
      {{"send", "--all", "x", "--credentials", (dir / "none.json").string()}, 2, "cannot read the credentials file"},
      {{"devices", "extra"}, 2, "no arguments"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"send", "--device", unknown, "--device", std::string(32, 'b'), "Hola"}, 1, "nothing was sent"},
      {{"--help"}, 0, "usage: quillmere push send"},
      {{"send", "--help"}, 0, "--device TOKEN ..."},
      {{"devices", "--help"}, 0, "lists the registered devices"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    auto r = push(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE((c.exitCode == 0 && c.args.back() == "--help" ? r.out : r.err).find(c.message), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.err.find(broker.password()), std::string::npos);
  }

  // Data under a token whose session the broker no longer holds (published by a client that
  // never subscribed): listed, but a notification for it is reported as not delivered.
  const std::string key = "a8c3e0b7d19f6e2a5b4d", stale(32, 'c');
  auto published = qmtest::runCommand({"mosquitto_pub", "-p", std::to_string(broker.port()), "-u", key, "-P", key, "-i",
                                       stale, "-q", "1", "-r", "-t", "velmora/" + key + "/devices/" + stale + "/data",
                                       "-m", R"({"platform":"desktop"})"});
  ASSERT_EQ(published.exitCode, 0) << published.err;
  auto r = push({"send", "--device", stale, "Hola"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_THAT(r.err, ::testing::HasSubstr(stale + ": the broker has no session for this device"));
}

} // namespace
