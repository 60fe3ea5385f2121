// TourGuide against a stand-in for the tour plugin: what it asks the plugin for, and how it
// answers the plugin's messages (delivered as the engine delivers them, on a frame): the join
// panel's checks, the arrow's bearing for a table of points and views, the paced direction, and
// the ways out of a tour.
#include "app/app_components.h"
#include "app/tour/tour_guide.h"
#include "media/content_settings.h"
#include "push/tour_client.h"
#include "support/engine_fixture.h"
#include "support/nginx_server.h"

#include "platform/java/java_bridge.h"
#include "platform/java/java_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gmock/gmock.h>
#include <glm/gtc/quaternion.hpp>

namespace {

// Records every call as "Method(arg, ...)".
class FakeTourPlugin : public qm::JavaObject {
public:
  // Kept in call order, so a test can compare the whole list. It is emptied only where a test does
  // so itself.
  std::vector<std::string> calls;
  FakeTourPlugin() : qm::JavaObject(TourClient::kPluginClass) {
    // The lambda copies the pointer m, which stays valid because it points to a string literal.
    // Arguments are joined as text: Join with ABC234 and ANA as its last two gives "Join(...,
    // ABC234, ANA)".
    for (const char* m : {"Join", "Leave", "SendDirection"})
      method(m, [this, m](const qm::JavaArgs& a) {
        std::string line = std::string(m) + "(";
        for (size_t i = 0; i < a.size(); ++i) line += (i ? ", " : "") + a[i].asString();
        calls.push_back(line + ")");
        return qm::JavaValue();
      });
  }
};

class TourGuideTest : public EngineTest {
protected:
  TourGuideTest() {
    registerAppComponents(qm::TypeRegistry::global());
    // The factory lambda holds its own copy of the shared pointer, so the bridge and the test see
    // the same fake, and it lives until the bridge is cleared.
    qm::JavaBridge::global().registerSingleton(TourClient::kPluginClass, [p = plugin] { return p; });
    auto& app = engine->createObject("App");
    camera = &engine->createObject("Camera");
    sphere = &engine->createObject("Sphere");
    banner = &engine->createObject("Banner");
    // Banner and arrow start hidden, so a later check that one is active proves the guide switched
    // it on.
    banner->setActive(false);
    arrow = &engine->createObject("Arrow");
    arrow->addComponent<qm::RectTransform>();
    glyph = &arrow->addComponent<qm::Text>();
    bearing = &engine->createObject("Bearing", arrow).addComponent<qm::Text>();
    arrow->setActive(false);
    guide = &app.addComponent<TourGuide>();
    guide->camera = camera;
    guide->sphere = sphere;
    guide->banner = banner;
    guide->arrow = arrow;
    guide->bearingText = bearing;
    // The tour's pictures are stored: nothing is downloaded.
    for (const char* name : {"Earth2.jpeg", "Earth3.jpeg"}) qmtest::writeFile(engine->paths.dataDir / name, "jpeg");
    // The frame comes last, once the references are set and the pictures are on disk.
    frames(1);
  }
  // The three callback lists and the bridge are static or global and outlive the fixture. Left
  // filled, they could call into a guide that went away with this test's engine.
  ~TourGuideTest() override {
    TourClient::onJoined.clear();
    TourClient::onJoinFailed.clear();
    TourClient::onCommand.clear();
    qm::JavaBridge::global().clear();
  }
  // Queues the message and runs one frame, so a test can check the outcome on the next line.
  void deliver(const std::string& operation, const std::string& text) {
    qm::JavaBridge::global().sendMessage(TourClient::kObjectName, operation, text);
    frames(1);
  }
  // Feeds one key at a time, split by byte, so it suits plain ASCII text. The keys go to the field
  // being edited: the code once the panel is open, the name after editName.
  void type(const std::string& text) {
    for (char c : text) guide->typeKey(std::string(1, c));
  }
  // Runs the full way into a class. The order matters, because the code is typed before editName
  // moves the typing to the name, and the class counts as joined only once _onJoined arrives.
  void joinAs(const std::string& code, const std::string& name) {
    guide->openJoinPanel();
    type(code);
    guide->editName();
    type(name);
    guide->joinClass();
    frames(1);
    deliver("_onJoined", code);
  }
  std::vector<std::string> callsOf(const std::string& method) {
    std::vector<std::string> out;
    // The opening bracket is part of the prefix, so a method whose name merely begins with the
    // same letters is not counted.
    for (const auto& c : plugin->calls)
      if (c.starts_with(method + "(")) out.push_back(c);
    return out;
  }

  // Initialised before the constructor body runs, so the factory registered there captures a real
  // object and not null.
  std::shared_ptr<FakeTourPlugin> plugin = std::make_shared<FakeTourPlugin>();
  qm::SceneObject *camera = nullptr, *sphere = nullptr, *banner = nullptr, *arrow = nullptr;
  qm::Text* bearing = nullptr;
  qm::Text* glyph = nullptr;
  TourGuide* guide = nullptr;
};

// glm takes radians and expects an axis of length one, which the unit vectors passed by the tests
// satisfy.
glm::quat turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

TEST_F(TourGuideTest, JoinsWithTheTypedCodeAndKeepsTheName) {
  guide->openJoinPanel();
  type("ABC234");
  guide->joinClass(); // no name yet: nothing is asked
  EXPECT_TRUE(plugin->calls.empty());
  guide->editName();
  // Erasing must take off exactly one letter: ANA becomes AN, and the next A makes it ANA again.
  type("ANA");
  guide->eraseKey();
  type("A");
  guide->joinClass();
  EXPECT_THAT(plugin->calls, ::testing::ElementsAre("Join(a8c3e0b7d19f6e2a5b4d, ABC234, ANA)"));
  // The name is already stored when the request goes out, while joined() still waits for the
  // answer.
  EXPECT_EQ(engine->settings.getString(TourGuide::kNameSetting), "ANA");
  EXPECT_FALSE(guide->joined());
  deliver("_onJoined", "ABC234");
  EXPECT_TRUE(guide->joined());
  EXPECT_TRUE(banner->activeSelf());
}

TEST_F(TourGuideTest, ArrowPointsTowardTheTeachersPoint) {
  joinAs("ABC234", "ANA");
  struct Case {
    float yaw, pitch;
    glm::quat cameraTurn, sphereTurn;
    std::optional<float> bearing; // degrees clockwise from straight up; none: on target
  };
  const glm::vec3 up(0, 1, 0), right(1, 0, 0);
  const glm::quat still(1, 0, 0, 0);
  // Worked example: yaw 45 and pitch 45 lie 0.5 to the right and 0.707 up, and atan2(0.5, 0.707)
  // is 35.26 degrees. Yaw 5 with pitch 3 is about 5.8 degrees off the view, near enough to count
  // as on target.
  const std::vector<Case> cases = {
      {90, 0, still, still, 90.0f},
      {-90, 0, still, still, -90.0f},
      {0, 60, still, still, 0.0f},
      {0, -60, still, still, 180.0f},
      {45, 45, still, still, 35.26f},
      {180, 0, still, still, 90.0f}, // straight behind: turn right
      {5, 3, still, still, std::nullopt},
      {90, 0, turn(90, up), still, std::nullopt},  // the device turned to it
      {90, 0, still, turn(-90, up), std::nullopt}, // the picture dragged round to it
      {0, 0, turn(-30, right), still, 180.0f},     // looking up: the point is below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.yaw) + " " + std::to_string(c.pitch));
    // Both rotations are set for each case, since camera and sphere are shared and would keep the
    // turn of the case before.
    camera->transform().setLocalRotation(c.cameraTurn);
    sphere->transform().setLocalRotation(c.sphereTurn);
    char command[96];
    std::snprintf(command, sizeof command, R"({"picture": "Earth2", "point": {"yaw": %g, "pitch": %g}})",
                  static_cast<double>(c.yaw), static_cast<double>(c.pitch));
    deliver("_onCommand", command);
    // An assertion that ends the test, because the bearing is dereferenced below.
    ASSERT_EQ(guide->arrowBearing().has_value(), c.bearing.has_value());
    EXPECT_EQ(arrow->activeSelf(), c.bearing.has_value());
    if (!c.bearing) continue;
    EXPECT_NEAR(*guide->arrowBearing(), *c.bearing, 0.05f);
    char text[16];
    // The label shows whole degrees with the sign kept: 35.26 becomes "35°" and -90 becomes
    // "-90°".
    std::snprintf(text, sizeof text, "%.0f°", static_cast<double>(std::round(*c.bearing)));
    EXPECT_EQ(bearing->text, text);
    // Drawn unrotated: the glyph of the nearest of the four directions.
    const float b = *c.bearing;
    // The lower edge of a range belongs to it: 45 is right, 135 is down, -45 is up and -135 is
    // left. The bearing 35.26 falls through every test to up.
    EXPECT_EQ(glyph->text, b < -135 || b >= 135 ? "▼" : b >= 45 ? "▶" : b < -45 ? "◀" : "▲");
  }
}

TEST_F(TourGuideTest, PublishesTheViewDirectionOnlyWhenItTurned) {
  joinAs("ABC234", "ANA");
  deliver("_onCommand", R"({"picture": "Earth2"})");
  frames(10);
  // The first direction is sent even though nothing has turned yet, and the remaining frames add
  // no repeat.
  EXPECT_THAT(callsOf("SendDirection"), ::testing::ElementsAre(R"(SendDirection({"pitch":0.0,"yaw":0.0}))"));
  sphere->transform().setLocalRotation(turn(-90, glm::vec3(0, 1, 0))); // a drag: now looking at yaw 90
  frames(10);
  sphere->transform().setLocalRotation(turn(-91, glm::vec3(0, 1, 0))); // 1°: kept
  frames(10);
  EXPECT_THAT(callsOf("SendDirection"), ::testing::ElementsAre(R"(SendDirection({"pitch":0.0,"yaw":0.0}))",
                                                               R"(SendDirection({"pitch":0.0,"yaw":90.0}))"));
  // Hidden before the turn, so the 45 degree move, far beyond the 1 degree that was ignored, can
  // only be held back by the missing picture.
  sphere->setActive(false); // no picture shown: nothing to tell
  sphere->transform().setLocalRotation(turn(45, glm::vec3(0, 1, 0)));
  frames(10);
  EXPECT_EQ(callsOf("SendDirection").size(), 2u);
}

TEST_F(TourGuideTest, WaysOutOfTheTour) {
  struct Case {
    const char* how;
    std::function<void()> leave;
  };
  const std::vector<Case> cases = {
      {"back key",
       [this] {
         engine->input.queueKeyDown(qm::Key::Back);
         frames(1);
       }},
      {"leave button", [this] { guide->leaveClass(); }},
      {"end of the tour", [this] { deliver("_onCommand", R"({"end": true})"); }},
      {"command cleared", [this] { deliver("_onCommand", ""); }},
  };
  // One guide goes through all the cases, so each pass after the first also shows that a class can
  // be joined again after leaving.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Drops the calls of the case before, so that exactly one Leave can be expected below.
    plugin->calls.clear();
    joinAs("ABC234", "ANA");
    deliver("_onCommand", R"({"picture": "Earth2", "point": {"yaw": 90, "pitch": 0}})");
    // Without a visible arrow here, finding it hidden after leaving would prove nothing.
    ASSERT_TRUE(arrow->activeSelf());
    c.leave();
    EXPECT_FALSE(guide->joined());
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(callsOf("Leave").size(), 1u);
    deliver("_onCommand", R"({"picture": "Earth3", "point": {"yaw": 90, "pitch": 0}})"); // no longer followed
    EXPECT_FALSE(arrow->activeSelf());
  }
}

// A picture the device has not stored yet is downloaded first, with the download pop-up, from
// the content server (a real nginx), and opened once it is stored whole.
TEST_F(TourGuideTest, DownloadsAMissingPictureWithThePopUp) {
  qmtest::NginxServer server;
  std::filesystem::create_directories(server.root() / "quillmere360");
  const std::filesystem::path picture = QM_SOURCE_DIR "/assets/textures/ui/thumb_Earth3.jpeg";
  std::filesystem::copy_file(picture, server.root() / "quillmere360" / "Water1.jpeg");
  // Set before the command arrives, so the download goes to the local server, whose port is known
  // only at run time. Water1 is not among the pictures the fixture stores.
  engine->settings.setOverride(ContentSettings::kContentBaseUrl,
                               "http://127.0.0.1:" + std::to_string(server.port()) + "/quillmere360/");
  auto& popUp = engine->createObject("DownloadPopUp");
  popUp.setActive(false);
  guide->downloadPopUp = &popUp;
  joinAs("ABC234", "ANA");
  deliver("_onCommand", R"({"picture": "Water1"})");
  EXPECT_TRUE(popUp.activeSelf());
  // Runs frames until the log reports the opening. By then the pop-up must be gone and the stored
  // file must equal the served one byte for byte.
  EXPECT_TRUE(qmtest::waitFor([&] {
    frames(1);
    return log.contains("tour: opening Water1");
  })) << log.texts().back();
  EXPECT_FALSE(popUp.activeSelf());
  EXPECT_EQ(qmtest::readFile(engine->paths.dataDir / "Water1.jpeg"), qmtest::readFile(picture));
}

} // namespace
