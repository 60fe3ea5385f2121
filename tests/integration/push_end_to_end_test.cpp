// The push service end to end: the headless application over the default scene registers with a
// real mosquitto on loopback (TLS, the test authority trusted through --ca-file), and the sender
// command reaches it; the sender's exit codes and messages for the ways it can fail.
#include "support/mosquitto_broker.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Each test runs on a fixture object of its own, so a device registered in one test is not carried
// in these members into the next. The broker is declared after the directory and is therefore
// destroyed before it.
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

  qmtest::TempDir dir;
  qmtest::MosquittoBroker broker;
};

TEST_F(PushEndToEndThreads, SenderReachesTheRunningApplication) {
  EXPECT_TRUE(devices().empty());
  // runCommand returns only when the application has ended, so it needs a thread of its own while
  // this one runs the sender. If an ASSERT leaves the test early, the future's destructor still
  // waits for that thread, which uses the fixture by reference.
  auto app = std::async(std::launch::async, [&] {
    return qmtest::runCommand(
        {QM_HOST_EXE, "--headless", "-v", "--script", QM_SOURCE_DIR "/tests/integration/push_end_to_end.script",
         "--data-dir", (dir / "data").string(), "--config-dir", (dir / "config").string(), "--cache-dir",
         (dir / "cache").string(), "--content-url", "https://127.0.0.1:1/quillmere360/", "--set",
         "PushBrokerUrl=" + broker.tlsUrl(), "--ca-file", qmtest::TestCertificates::get().caFile.string()},
        "", 90s);
  });
  // Filled inside the polled condition, so the list that ended the wait is the one checked below.
  std::vector<std::string> listed;
  ASSERT_TRUE(qmtest::waitFor([&] { return !(listed = devices()).empty(); }, 30s));
  ASSERT_EQ(listed.size(), 1u);
  const std::string token = qmtest::readFile(dir / "data" / "velmora_device_token");
  EXPECT_EQ(listed[0], token);

  auto sent = push({"send", "--device", token, "Hola, clase", "--info", R"({"unidad":3})"});
  EXPECT_EQ(sent.exitCode, 0) << sent.err;
  // Waits for the application to end, so the whole of its output is there to be searched for the
  // token.
  auto run = app.get();
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ((run.out + run.err).find(token), std::string::npos) << "the token must never be logged";
}

TEST_F(PushEndToEndThreads, SenderExitCodes) {
  qmtest::writeFile(dir / "wrong.json",
                    R"({"broker": ")" + broker.url() + R"(", "username": "sender", "password": "guess"})");
  // Well formed, so it passes the check of the token's form and fails only at the lookup: exit
  // code 1, where "ABC" gives 2.
  const std::string unknown(32, 'a');
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Code 2 stands for a command line or credentials file that cannot be used, 1 for a send that
  // failed after that. Messages are looked for on stderr even when the code is 0. No application
  // runs in this test, which is why "devices" finds none.
  const std::vector<Case> cases = {
      {{"send", "--all", "A todos"}, 0, "sent to every device"},
      {{"devices"}, 0, "no device has registered"},
      {{"send", "--device", unknown, "Hola"}, 1, "no registered device has that token"},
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
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    auto r = push(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(broker.password()), std::string::npos);
  }
}

} // namespace
