/*
 * Tests the push code from both sides of the Java bridge. Calls on LibVelmora must reach a fake
 * plugin with the right names and arguments, and messages sent to the holder object must be parsed
 * and passed to the listeners. Tests that deliver messages first call start() or add a Push
 * component, which brings the holder into being. The listener lists and the bridge are shared by
 * the whole program, so the fixture empties them after each test.
 */
#include "push/lib_velmora.h"
#include "push/push.h"
#include "push/push_components.h"
#include "push/push_payload.h"
#include "push/push_settings.h"
#include "support/engine_fixture.h"
#include "velmora_fake_plugin.h"

#include <gmock/gmock.h>

using nlohmann::json;
using ::testing::ElementsAre;

namespace {

// One notification as a listener got it, copied so that it can be checked after the frame. An
// empty optional keeps an absent or null field apart from an empty one.
struct Received {
  std::optional<std::string> message;
  std::optional<LibVelmora::InfoMap> info;
  bool running = false;
};

class LibVelmoraTest : public EngineTest {
protected:
  LibVelmoraTest() {
    registerPushComponents(qm::TypeRegistry::global());
    // The fake must be on the bridge before a test makes its first LibVelmora call.
    plugin = FakeVelmoraPlugin::install(log);
  }
  ~LibVelmoraTest() override {
    // Listeners capture the fixture or locals of a test, so they must not stay in these static
    // lists. The two beacon events have the same type and can share a loop.
    for (auto* e : {&LibVelmora::onEnterBeaconRegion, &LibVelmora::onLeaveBeaconRegion}) e->clear();
    LibVelmora::onRemoteNotification.clear();
    LibVelmora::onRegister.clear();
    LibVelmora::onFailRegister.clear();
    qm::JavaBridge::global().clear();
  }

  // The plugin's message, delivered as the engine delivers it: on the next frame.
  void deliver(const std::string& operation, const std::string& payload) {
    qm::JavaBridge::global().sendMessage(LibVelmora::kObjectName, operation, payload);
    frames(1);
  }

  void listen() {
    LibVelmora::onRemoteNotification.add(
        [this](const std::optional<std::string>& m, const std::optional<LibVelmora::InfoMap>& i, bool r) {
          received.push_back({m, i, r});
        });
  }

  std::shared_ptr<FakeVelmoraPlugin> plugin;
  std::vector<Received> received;
};

TEST_F(LibVelmoraTest, PushStartsTheServiceWithTheKeyThenRegistersOnceLogged) {
  engine->createObject("App").addComponent<Push>();
  frames(1);
  EXPECT_TRUE(plugin->startLoggedBeforeFirstCall);
  // ElementsAre fixes number and order: a second registration, or one ahead of Start, would fail.
  EXPECT_THAT(plugin->calls, ElementsAre("Start(a8c3e0b7d19f6e2a5b4d)", "RegisterDevice()"));
  EXPECT_TRUE(LibVelmora::IsInstantiated());
  EXPECT_NE(engine->root().child("_LibVelmora"), nullptr);

  // The key is a setting: an override reaches the plugin.
  qm::JavaBridge::global().clear();
  // A new fake begins with an empty call list, so the check at the end sees the second start
  // alone.
  plugin = FakeVelmoraPlugin::install(log);
  // Destroys the old engine first. Assigning the new one directly would build it on the same
  // folders while the old one still lived.
  engine = nullptr;
  engine = std::make_unique<qm::Engine>(
      qm::Paths{dir / "data", dir / "config", dir / "cache", dir / "package", dir / "assets"});
  engine->settings.setOverride(PushSettings::kAppKey, "0123456789abcdef0123");
  // The instance went away with the old engine, so the next Push has to start the service again.
  EXPECT_FALSE(LibVelmora::IsInstantiated());
  engine->createObject("App").addComponent<Push>();
  frames(1);
  EXPECT_THAT(plugin->calls, ElementsAre("Start(0123456789abcdef0123)", "RegisterDevice()"));
}

TEST_F(LibVelmoraTest, OperationsCallThePluginByName) {
  EXPECT_FALSE(LibVelmora::IsInstantiated());
  LibVelmora::startWithServer("mqtts://broker.example:8883", "k");
  // An empty map is still data and is sent as {}. The call without an argument goes to a different
  // plugin method, SetDefaultDeviceData.
  LibVelmora::setDeviceData({});
  LibVelmora::setDeviceData({{"grade", json(3)}, {"school", json("Río")}});
  LibVelmora::setDeviceData();
  // Neither this call nor setBadge reaches the plugin, so the expected list below has no entry for
  // them.
  LibVelmora::clearNotifications();
  LibVelmora::setBadge(4);
  LibVelmora::unregisterDevice();
  EXPECT_TRUE(LibVelmora::IsInstantiated());
  EXPECT_THAT(plugin->calls, ElementsAre("StartWithServer(mqtts://broker.example:8883, k)", "SetDeviceData({})",
                                         "SetDeviceData({\"grade\":3,\"school\":\"Río\"})", "SetDefaultDeviceData()",
                                         "UnregisterDevice()"));
}

TEST_F(LibVelmoraTest, RegistrationResultsReachTheirListeners) {
  LibVelmora::start("k");
  // Both listeners write to one list, so a result that reached the wrong one, or both, would show.
  std::vector<std::string> got;
  LibVelmora::onRegister.add([&](const std::string& token) { got.push_back("token " + token); });
  LibVelmora::onFailRegister.add([&](const std::string& error) { got.push_back("error " + error); });
  deliver("_onRegisterDevice", "3f9a");
  deliver("_onFailToRegisterDevice", "broker refused");
  EXPECT_THAT(got, ElementsAre("token 3f9a", "error broker refused"));
}

TEST_F(LibVelmoraTest, NotificationPayloads) {
  // message, info and running are compared for delivered rows alone; in the others they are
  // fillers.
  struct Case {
    const char* payload;
    bool delivered;
    std::optional<std::string> message;
    std::optional<json> info;
    bool running;
  };
  // AppIsRunning may be a boolean, a number or null: 2 and 0.5 count as true, while 0, null and a
  // missing field count as false. message must be a string or null, and info an object or null.
  // One field of a wrong type, such as "yes" for AppIsRunning, drops the whole notification.
  const Case cases[] = {
      {R"({"message":"Hola","info":{"unit":3},"AppIsRunning":true})", true, "Hola", json{{"unit", 3}}, true},
      {R"({"message":"Hola","info":{}})", true, "Hola", json::object(), false},
      {R"({"message":"x","AppIsRunning":null})", true, "x", std::nullopt, false},
      {R"({"message":"x","AppIsRunning":0})", true, "x", std::nullopt, false},
      {R"({"message":"x","AppIsRunning":2})", true, "x", std::nullopt, true},
      {R"({"message":"x","AppIsRunning":0.5})", true, "x", std::nullopt, true},
      {R"({"message":null,"info":null,"AppIsRunning":false})", true, std::nullopt, std::nullopt, false},
      {R"({})", true, std::nullopt, std::nullopt, false},
      {R"([{"message":"x"}])", false, {}, {}, false},
      {R"("just text")", false, {}, {}, false},
      {"not json at all", false, {}, {}, false},
      {"", false, {}, {}, false},
      {R"({"message":5})", false, {}, {}, false},
      {R"({"message":"x","info":[1]})", false, {}, {}, false},
      {R"({"message":"x","info":"a"})", false, {}, {}, false},
      {R"({"message":"x","AppIsRunning":"yes"})", false, {}, {}, false},
  };
  LibVelmora::start("k");
  listen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    // Without clearing, what an earlier row left in the list or the log could satisfy the checks
    // for this one.
    received.clear();
    log.clear();
    deliver("_onReceiveRemoteNotification", c.payload);
    EXPECT_TRUE(log.contains(c.payload)); // the raw text is logged first, delivered or not
    // An ASSERT, because received[0] is read below and must exist.
    ASSERT_EQ(received.size(), c.delivered ? 1u : 0u);
    if (!c.delivered) continue;
    EXPECT_EQ(received[0].message, c.message);
    // Both sides must agree on having a value before either is dereferenced.
    ASSERT_EQ(received[0].info.has_value(), c.info.has_value());
    if (c.info) {
      EXPECT_EQ(json(*received[0].info), *c.info);
    }
    EXPECT_EQ(received[0].running, c.running);
  }
}

TEST_F(LibVelmoraTest, NotificationWithoutListenersIsOnlyLogged) {
  LibVelmora::start("k");
  // No listener was added, so the event is raised on an empty list or not at all; the raw text
  // must be logged either way.
  deliver("_onReceiveRemoteNotification", R"({"message":"nadie"})");
  EXPECT_TRUE(log.contains(R"({"message":"nadie"})"));
}

TEST_F(LibVelmoraTest, BeaconPayloads) {
  struct Case {
    const char* payload;
    bool delivered;
    int32_t major, minor;
  };
  // A missing Major or Minor is reported as -1, and a given value is kept even when negative, like
  // -3. A fraction, a string, null or a number outside int32 drops the message: 2147483648 is one
  // above the largest. UUID has no default, so a payload without it is dropped too.
  const Case cases[] = {
      {R"({"UUID":"b9407f30"})", true, -1, -1},
      {R"({"UUID":"b9407f30","Major":7,"Minor":0})", true, 7, 0},
      {R"({"UUID":"b9407f30","Minor":-3})", true, -1, -3},
      {R"({"UUID":"b9407f30","Major":1.5})", false, 0, 0},
      {R"({"UUID":"b9407f30","Major":"7"})", false, 0, 0},
      {R"({"UUID":"b9407f30","Minor":null})", false, 0, 0},
      {R"({"UUID":"b9407f30","Major":2147483648})", false, 0, 0},
      {R"({"Major":1})", false, 0, 0},
      {R"([])", false, 0, 0},
  };
  LibVelmora::start("k");
  std::vector<std::string> got;
  LibVelmora::onEnterBeaconRegion.add([&](const std::string& u, int32_t ma, int32_t mi) {
    got.push_back("enter " + u + " " + std::to_string(ma) + " " + std::to_string(mi));
  });
  LibVelmora::onLeaveBeaconRegion.add([&](const std::string& u, int32_t ma, int32_t mi) {
    got.push_back("leave " + u + " " + std::to_string(ma) + " " + std::to_string(mi));
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    got.clear();
    deliver("_onEnterBeaconRegion", c.payload);
    deliver("_onLeaveBeaconRegion", c.payload);
    // Checked after both operations, so neither may have called its listener for a refused
    // payload.
    if (!c.delivered) {
      EXPECT_TRUE(got.empty());
      continue;
    }
    // For Major 7 and Minor 0 the tail is " b9407f30 7 0", and the two lines differ only in their
    // first word.
    const std::string tail = " b9407f30 " + std::to_string(c.major) + " " + std::to_string(c.minor);
    EXPECT_THAT(got, ElementsAre("enter" + tail, "leave" + tail));
  }
}

TEST_F(LibVelmoraTest, PushLogsEachNotificationAndStopsListeningWhenDestroyed) {
  qm::SceneObject& app = engine->createObject("App");
  app.addComponent<Push>();
  frames(1);
  // Drops the lines written at start-up, so that the count below covers this notification.
  log.clear();
  deliver("_onReceiveRemoteNotification", R"({"message":"Mañana, excursión","info":{"unit":3},"AppIsRunning":true})");
  auto texts = log.texts();
  // At least four lines: the raw payload and the three from Push. It also keeps end() - 3 inside
  // the list.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(texts.end() - 3, texts.end()),
              ElementsAre("Notification message: Mañana, excursión", "Notification info: {\"unit\":3}",
                          "Notification app running: true"));

  app.destroy();
  frames(1);
  // Push must take its listener out of the static list, or the next notification would call into a
  // destroyed component.
  EXPECT_TRUE(LibVelmora::onRemoteNotification.empty());
  deliver("_onReceiveRemoteNotification", R"({"message":"later"})"); // the holder outlives the scene
  EXPECT_TRUE(log.contains(R"({"message":"later"})"));
}

TEST(PushPayloadTest, NestingBeyondTheLimitIsDropped) {
  auto nested = [](int depth) {
    return R"({"message":"m","info":{"a":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
  };
  // The outer object and info add two levels around the arrays, so this payload is kMaxDepth - 1
  // deep, just inside the limit. The next one, with 100000 arrays, goes far beyond it and must
  // come back empty.
  EXPECT_TRUE(PushPayload::notification(nested(PushPayload::kMaxDepth - 3)).has_value());
  EXPECT_FALSE(PushPayload::notification(nested(100000)).has_value());
}

} // namespace
