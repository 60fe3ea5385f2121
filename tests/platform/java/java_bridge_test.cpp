/*
 * Registers a fake plugin and a class with a constant in the process-wide Java bridge, then uses
 * them by name as engine code would. Calls go from the bridge to an instance and on to the handler
 * stored under the method's name, with arguments and results wrapped in JavaValue. Messages go the
 * other way: a plugin thread names an object and a method, and the engine delivers them in its
 * next frame.
 */
#include "support/engine_fixture.h"

#include "platform/java/java_bridge.h"
#include "platform/java/java_exception.h"

#include <thread>

namespace {

// A stand-in plugin that records every call in order.
class FakePlugin : public qm::JavaObject {
public:
  std::vector<std::string> calls;
  FakePlugin() : qm::JavaObject("com.example.Fake") {
    // The handlers capture this, so they are valid only while this very object lives; the tests
    // hold it in a shared_ptr.
    method("Create", [this](const qm::JavaArgs& a) {
      calls.push_back("Create(" + a.at(0).toString() + ")");
      return qm::JavaValue(int32_t(7));
    });
    method("Name", [this](const qm::JavaArgs&) {
      calls.push_back("Name()");
      return qm::JavaValue("fake");
    });
  }
};

class JavaBridgeTest : public EngineTest {
protected:
  // The bridge outlives each test, so its registrations are removed here or the next test would
  // find them.
  ~JavaBridgeTest() override { qm::JavaBridge::global().clear(); }
};

TEST_F(JavaBridgeTest, CallsByNameWithTypedArgumentsAndResults) {
  auto plugin = std::make_shared<FakePlugin>();
  auto& bridge = qm::JavaBridge::global();
  bridge.registerSingleton("com.example.Fake", [plugin] { return plugin; });
  bridge.registerClass({"com.example.Display", {}, {{"DENSITY", qm::JavaValue(2.0f)}}});

  auto obj = bridge.instance("com.example.Fake");
  EXPECT_EQ(obj, bridge.instance("com.example.Fake")); // one instance
  EXPECT_EQ(obj->call("Create", {qm::JavaValue("file:///v.mp4")}).asInt(), 7);
  EXPECT_EQ(obj->call("Name", {}).asString(), "fake");
  EXPECT_EQ(plugin->calls, (std::vector<std::string>{"Create(\"file:///v.mp4\")", "Name()"}));
  EXPECT_FLOAT_EQ(bridge.getStatic("com.example.Display", "DENSITY").asFloat(), 2.0f);

  // Clear errors for what is not there, or of another kind.
  EXPECT_THROW(
      try { bridge.instance("com.example.Missing"); } catch (const qm::JavaException& e) {
        EXPECT_STREQ(e.what(), "Java class not found: com.example.Missing");
        // EXPECT_THROW checks only the type, so the message is compared here first and the
        // exception is then passed on to it.
        throw;
      },
      qm::JavaException);
  EXPECT_THROW(
      try { obj->call("Destroy", {}); } catch (const qm::JavaException& e) {
        EXPECT_STREQ(e.what(), "Java method not found: com.example.Fake.Destroy");
        throw;
      },
      qm::JavaException);
  // The call itself succeeds and returns a string; asking for it as an int is what throws.
  EXPECT_THROW(obj->call("Name", {}).asInt(), qm::JavaException);
  EXPECT_THROW(bridge.getStatic("com.example.Display", "WIDTH"), qm::JavaException);
}

class Listener : public qm::Component {
public:
  std::vector<std::string> got;
  void onLoad(const std::string& id) { got.push_back("load " + id); }
  void onEnd() { got.push_back("end"); }
  static void reflect(qm::TypeBuilder<Listener>& t) {
    // These names are what a message is matched against. onEnd takes no parameter, so the "3" sent
    // with _OnEnd is left out.
    t.op("_OnLoad", &Listener::onLoad).op("_OnEnd", &Listener::onEnd);
  }
};

TEST_F(JavaBridgeTest, PluginMessagesReachTheNamedObjectNextFrameThreads) {
  qm::TypeRegistry::global().add<Listener>("Listener");
  auto& target = engine->createObject("_LibVideo");
  auto& l = target.addComponent<Listener>();
  std::thread plugin([] {
    qm::JavaBridge::global().sendMessage("_LibVideo", "_OnLoad", "3");
    qm::JavaBridge::global().sendMessage("_LibVideo", "_OnEnd", "3");
    // Listener has no such entry, so this one ends as a log line and does not disturb the two
    // before it.
    qm::JavaBridge::global().sendMessage("_LibVideo", "_OnPrepare", "3");
  });
  plugin.join();
  EXPECT_TRUE(l.got.empty()); // nothing before the next frame
  frames(1);
  EXPECT_EQ(l.got, (std::vector<std::string>{"load 3", "end"}));
  EXPECT_TRUE(log.contains("Message _OnPrepare to _LibVideo has no receiver"));

  target.destroy();
  // The object goes away in this frame, so the message sent next finds no object of that name when
  // it is delivered.
  frames(1);
  qm::JavaBridge::global().sendMessage("_LibVideo", "_OnLoad", "4");
  frames(1);
  EXPECT_TRUE(log.contains("Message _OnLoad dropped: no object named _LibVideo"));
}

} // namespace
