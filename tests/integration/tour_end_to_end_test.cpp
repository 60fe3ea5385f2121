// A teacher's guided tour end to end on a real mosquitto (TLS, the push service's access list):
// three headless applications join a class on the touch main menu's join panel; the teacher
// (the sender's login, as the console logs in) sends a picture and a point; each opens the
// picture, shows the arrow toward the point and publishes where it looks, which the teacher
// reads; a device that joins late opens the picture at once; a device cannot publish a
// command; the end of the tour takes every device out of it. Then the same with the teacher's
// console page in Debian's Chromium, through the console server's WebSocket pipe.
#include "support/background_process.h"
#include "support/mosquitto_broker.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <future>
#include <map>
#include <random>
#include <sstream>

namespace {

using namespace std::chrono_literals;

std::string randomCode() {
  const std::string alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  std::random_device random;
  std::string code;
  for (int i = 0; i < 6; ++i) code += alphabet[random() % alphabet.size()];
  return code;
}

double unixNow() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// One message the teacher read: when (Unix seconds), on which topic, what.
struct Heard {
  double at = 0;
  std::string topic, payload;
};

class TourEndToEnd : public ::testing::Test {
protected:
  std::vector<std::string> login(std::vector<std::string> args, bool teacher) {
    const std::string user = teacher ? "sender" : "a8c3e0b7d19f6e2a5b4d";
    const std::string password = teacher ? broker.password() : user;
    args.insert(args.end(), {"-h", "localhost", "-p", std::to_string(broker.tlsPort()), "--cafile",
                             qmtest::TestCertificates::get().caFile.string(), "-u", user, "-P", password});
    return args;
  }
  qmtest::CommandResult publish(const std::string& topic, const std::string& payload, bool teacher = true) {
    return qmtest::runCommand(
        login({"mosquitto_pub", "-V", "mqttv5", "-q", "1", "-r", "-t", topic, "-m", payload}, teacher));
  }
  // Everything the teacher reads of the class's devices, with the time it arrived.
  std::unique_ptr<qmtest::BackgroundProcess> listen() {
    return std::make_unique<qmtest::BackgroundProcess>(
        login({"mosquitto_sub", "-V", "mqttv5", "-t", "tour/" + code + "/devices/+/+", "-F", "%U %t %p"}, true),
        dir / "teacher.log", 120s);
  }
  static std::vector<Heard> heard(const std::string& log) {
    std::vector<Heard> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      Heard h;
      if (!(fields >> h.at >> h.topic)) continue;
      std::getline(fields >> std::ws, h.payload);
      out.push_back(h);
    }
    return out;
  }
  // The device names by their tour client id, from the presences heard.
  static std::map<std::string, std::string> names(const std::vector<Heard>& messages) {
    std::map<std::string, std::string> byId;
    for (const auto& h : messages) {
      if (!h.topic.ends_with("/presence") || h.payload.empty()) continue;
      auto id = h.topic.substr(0, h.topic.rfind('/'));
      byId[id.substr(id.rfind('/') + 1)] = nlohmann::json::parse(h.payload).value("name", "");
    }
    return byId;
  }

  // A script that joins the class as `name` on the join panel, then runs `then`.
  std::string script(const std::string& name, const std::string& then) {
    std::string s = "click /FirstMenu/TouchModeButton\nframes 1\nclick /PlainMenu/Canvas/MainMenu/JoinClassButton\n";
    for (char c : code) s += std::string("click /Tour/JoinPanel/Key") + c + "\n";
    s += "click /Tour/JoinPanel/NameField\n";
    for (char c : name) s += std::string("click /Tour/JoinPanel/Key") + c + "\n";
    s += "click /Tour/JoinPanel/JoinButton\nwait-log tour: joined class " + code + "\n" + then;
    const auto file = dir / (name + ".script");
    qmtest::writeFile(file, s);
    return file.string();
  }
  std::vector<std::string> app(const std::string& name, const std::string& then) {
    const auto data = dir / name / "data";
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(QM_SOURCE_DIR "/assets/textures/ui/thumb_Earth2.jpeg", data / "Earth2.jpeg");
    return {QM_HOST_EXE,
            "--headless",
            "-v",
            "--script",
            script(name, then),
            "--data-dir",
            data.string(),
            "--config-dir",
            (dir / name / "config").string(),
            "--cache-dir",
            (dir / name / "cache").string(),
            "--content-url",
            "https://127.0.0.1:1/quillmere360/",
            "--set",
            "PushBrokerUrl=" + broker.tlsUrl(),
            "--ca-file",
            qmtest::TestCertificates::get().caFile.string()};
  }

  qmtest::TempDir dir;
  qmtest::MosquittoBroker broker;
  std::string code = randomCode();
};

TEST_F(TourEndToEnd, ClassFollowsTheTeacher) {
  auto teacher = listen();
  const std::string follow = "wait-log Picture shown: Earth2\nframes 3\ndump\n"
                             "wait-log tour: the teacher ended the tour\nexpect-hidden /Tour/Banner\n"
                             "expect-hidden /Tour/Arrow\n";
  std::vector<std::future<qmtest::CommandResult>> runs;
  // CARLOS goes on in the headset mode, where its menu's button leads back to the join panel.
  const std::string headset = "click /PlainMenu/Canvas/MainMenu/BackButton\nclick /FirstMenu/HeadsetModeButton\n"
                              "wait-shown /VRMenu/MainMenu\nexpect-shown /VRMenu/MainMenu/JoinClassButton\n"
                              "wait-shown /VRMenu/Image\nframes 3\nexpect-hidden /Tour/Banner\n"
                              "expect-hidden /Tour/Arrow\nwait-log tour: the teacher ended the tour\n";
  for (const std::string name : {"ANA", "BEA", "CARLOS"})
    runs.push_back(std::async(std::launch::async, [&, name] {
      return qmtest::runCommand(app(name, name == "CARLOS" ? headset : follow), "", 90s);
    }));
  ASSERT_TRUE(qmtest::waitFor([&] { return names(heard(teacher->log())).size() == 3; }, 40s)) << teacher->log();

  const double sent = unixNow();
  auto command = publish("tour/" + code + "/command", R"({"picture": "Earth2", "point": {"yaw": 90, "pitch": 0}})");
  ASSERT_EQ(command.exitCode, 0) << command.err;
  // A device publishes where it looks as soon as the picture is shown: the first direction of
  // each after the command tells when it opened.
  std::map<std::string, double> opened;
  ASSERT_TRUE(qmtest::waitFor(
      [&] {
        for (const auto& h : heard(teacher->log()))
          if (h.topic.ends_with("/direction") && h.at >= sent) opened.emplace(h.topic, h.at);
        return opened.size() == 3;
      },
      10s))
      << teacher->log();
  for (const auto& [topic, at] : opened) {
    EXPECT_LT(at - sent, 1.0) << topic;
    // The camera looks at the middle of the picture: yaw 0, the horizon.
    EXPECT_THAT(teacher->log(), ::testing::HasSubstr(topic + R"( {"pitch":0.0,"yaw":0.0})"));
  }

  // A device cannot command the class: the broker refuses, and the teacher's command stays.
  auto forged = publish("tour/" + code + "/command", R"({"picture": "Water1"})", false);
  EXPECT_THAT(forged.out + forged.err, ::testing::HasSubstr("Not authorized"));
  auto retained = qmtest::runCommand(
      login({"mosquitto_sub", "-V", "mqttv5", "-t", "tour/" + code + "/command", "-C", "1", "-W", "5"}, true));
  EXPECT_THAT(retained.out, ::testing::HasSubstr("Earth2"));

  // A device that joins now opens the picture at once, from the command the broker kept.
  auto late = qmtest::runCommand(app("DANI", "wait-log Picture shown: Earth2\nexpect-shown /Tour/Banner\n"), "", 60s);
  EXPECT_EQ(late.exitCode, 0) << late.out << late.err;

  ASSERT_EQ(publish("tour/" + code + "/command", R"({"end": true})").exitCode, 0);
  for (size_t i = 0; i < runs.size(); ++i) {
    auto r = runs[i].get();
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    if (i == 2) continue; // the headset: no arrow or banner over its split screen
    // The arrow points a quarter turn to the right, at the screen's right edge.
    EXPECT_THAT(r.out, ::testing::HasSubstr("/Tour/Arrow/Bearing text=\"90°\""));
    EXPECT_THAT(r.out, ::testing::HasSubstr("/Tour/Banner/Text text=\"Tu docente está guiando a la clase\""));
  }
  // Each device emptied its presence on leaving: the class lists nobody.
  std::map<std::string, std::string> present;
  for (const auto& h : heard(teacher->log()))
    if (h.topic.ends_with("/presence")) present[h.topic] = h.payload;
  EXPECT_EQ(present.size(), 4u);
  for (const auto& [topic, payload] : present) EXPECT_EQ(payload, "") << topic;
}

// The console page in Chromium (tour_console_driver.mjs) leads three devices: its picture opens
// on each within 1 s of the click, its point shows as the arrow, each device's direction is a
// dot on its map, and its end takes them out of the tour.
TEST_F(TourEndToEnd, ClassFollowsTheConsoleInChromium) {
  const std::filesystem::path console = QM_SOURCE_DIR "/console";
  if (!std::filesystem::exists("/usr/bin/chromium"))
    GTEST_SKIP() << "no /usr/bin/chromium (scripts/setup.sh installs it)";
  if (!std::filesystem::exists(console / "dist/console.bundle.js") ||
      !std::filesystem::exists(console / "node_modules/puppeteer-core"))
    GTEST_SKIP() << "the console is not built (tools/console.sh build)";
  const auto& certs = qmtest::TestCertificates::get();
  const auto pack = dir / "pack";
  std::filesystem::create_directories(pack);
  qmtest::writeFile(pack / "manifest.json", R"({"files": [{"name": "Earth2.jpeg"}, {"name": "Earth3.jpeg"}]})");
  for (const std::string name : {"Earth2", "Earth3"})
    std::filesystem::copy_file(QM_SOURCE_DIR "/assets/textures/ui/thumb_" + name + ".jpeg", pack / (name + ".jpeg"));
  const int port = qmtest::freeLoopbackPort();
  qmtest::BackgroundProcess server(
      {"env", "QM_CONSOLE_PORT=" + std::to_string(port), "QM_CONSOLE_CERT=" + certs.localhost.cert.string(),
       "QM_CONSOLE_KEY=" + certs.localhost.key.string(), "QM_CONSOLE_CA=" + certs.caFile.string(),
       "QM_CONSOLE_BROKER=localhost:" + std::to_string(broker.tlsPort()), "QM_CONSOLE_PACK=" + pack.string(),
       "QM_CONSOLE_LIFETIME=120", "node", (console / "server.mjs").string()},
      dir / "console.log", 130s);
  server.waitForOutput("console: https://");
  qmtest::writeFile(dir / "password", broker.password());
  std::filesystem::permissions(dir / "password",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::vector<std::string> driver = {"node",
                                     QM_SOURCE_DIR "/tests/integration/tour_console_driver.mjs",
                                     console.string(),
                                     "https://localhost:" + std::to_string(port) + "/",
                                     certs.localhost.cert.string(),
                                     (dir / "password").string(),
                                     "3",
                                     "Earth2",
                                     (dir / "end").string()};
  if (const char* shots = std::getenv("QM_TOUR_SCREENSHOTS")) driver.push_back(std::string(shots) + "/console");
  qmtest::BackgroundProcess page(driver, dir / "driver.log", 120s);
  ASSERT_TRUE(qmtest::waitFor([&] { return page.log().find("code ") != std::string::npos || !page.running(); }, 40s))
      << page.log();
  if (page.log().find("skip: ") != std::string::npos) GTEST_SKIP() << page.log();
  ASSERT_THAT(page.log(), ::testing::HasSubstr("code ")) << page.log() << server.log();
  code = page.log().substr(page.log().find("code ") + 5, 6);
  auto teacher = listen();

  const std::string follow = "wait-log Picture shown: Earth2\nwait-shown /Tour/Arrow\nframes 3\ndump\n"
                             "wait-log tour: the teacher ended the tour\n";
  std::vector<std::future<qmtest::CommandResult>> runs;
  for (const std::string name : {"ANA", "BEA", "CARLOS"})
    runs.push_back(
        std::async(std::launch::async, [&, name] { return qmtest::runCommand(app(name, follow), "", 90s); }));
  ASSERT_NO_THROW(page.waitForOutput("devices 3", 60000ms)) << page.log();
  ASSERT_NO_THROW(page.waitForOutput("chose ", 10000ms)) << page.log();
  const std::string log = page.log();
  const double chose = std::stod(log.substr(log.find("chose ") + 6));
  std::map<std::string, double> opened;
  ASSERT_TRUE(qmtest::waitFor(
      [&] {
        for (const auto& h : heard(teacher->log()))
          if (h.topic.ends_with("/direction") && h.at >= chose) opened.emplace(h.topic, h.at);
        return opened.size() == 3;
      },
      10s))
      << teacher->log();
  for (const auto& [topic, at] : opened) EXPECT_LT(at - chose, 1.0) << topic;
  ASSERT_NO_THROW(page.waitForOutput("dots 3", 20000ms)) << page.log();
  for (const std::string name : {"ANA", "BEA", "CARLOS"}) EXPECT_THAT(page.log(), ::testing::HasSubstr(name + "@0,0"));

  qmtest::writeFile(dir / "end", "");
  ASSERT_NO_THROW(page.waitForOutput("ended", 20000ms)) << page.log();
  for (auto& run : runs) {
    auto r = run.get();
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, ::testing::HasSubstr("/Tour/Arrow/Bearing text=\"90°\""));
  }
  EXPECT_EQ(server.log().find(broker.password()), std::string::npos) << "the console must never log the password";
}

} // namespace
