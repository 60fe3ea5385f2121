// The gaze pointer's state table, driven one fixed step at a time: enter, exit and click events
// and their timing, objects that are not "Button"s, the ray-ignore layer, the dwell time below 2
// (no repeated click) and the waiting indicator.
#include "app/app_components.h"
#include "app/shell/eye_pointer.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"
#include "support/engine_fixture.h"

#include <map>
#include <string>
#include <vector>

namespace {

// One gaze path: where the ray points, for how many 0.02 s steps, the events raised meanwhile,
// the current object and the indicator afterwards. Dwell steps stop short of or run past the
// 100th step, so the float countdown's last bit does not decide a row.
struct Leg {
  const char* aimAt;
  int steps;
  std::vector<std::string> events;
  const char* current; // "" for none
  bool indicator;
};

class EyePointerTest : public EngineTest {
protected:
  EyePointerTest() {
    registerAppComponents(qm::TypeRegistry::global());
    // The ray goes straight down from the origin; one target at a time lies below it.
    qm::SceneObject& origin = engine->createObject("PointerPosition");
    qm::SceneObject& wait = engine->createObject("PointerWait");
    waitRenderer = &wait.addComponent<qm::Renderer>();
    waitAnimator = &wait.addComponent<qm::Animator>();
    waitAnimator->states = {"clickAnimation"};
    pointer = &engine->createObject("Pointer").addComponent<EyePointer>();
    pointer->PointerPosition = &origin;
    pointer->PointerWait = waitRenderer;
    for (const char* name : {"A", "B", "Wall"}) target(name, name[0] == 'W' ? "Untagged" : "Button", -5);
    // Nearer than every target, but on the layer rays ignore.
    target("Glass", "Button", -1).setLayer(qm::Physics::kIgnoreRaycastLayer);
    pointer->OnEnter.add([this](qm::SceneObject* o) { events.push_back("enter " + o->name()); });
    pointer->OnExit.add([this](qm::SceneObject* o) { events.push_back("exit " + o->name()); });
    pointer->OnClick.add([this](qm::SceneObject* o) { events.push_back("click " + o->name()); });
    aim("");
    engine->frame(0); // start steps, no fixed step
  }

  qm::SceneObject& target(const std::string& name, const std::string& tag, float y) {
    qm::SceneObject& o = engine->createObject(name);
    o.setTag(tag);
    o.transform().setLocalPosition({0, y, 0});
    o.addComponent<qm::BoxCollider>();
    targets[name] = &o;
    return o;
  }
  // Only the named target (and the ignored glass) stays in the ray's way; "" aims at nothing.
  void aim(const std::string& name) {
    for (auto& [n, o] : targets) o->setActive(n == name || n == "Glass");
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) pointer->fixedUpdate();
  }
  bool waitShown() const { return waitRenderer->gameObject().activeSelf(); }

  void follow(const std::vector<Leg>& legs) {
    for (size_t i = 0; i < legs.size(); ++i) {
      const Leg& leg = legs[i];
      events.clear();
      aim(leg.aimAt);
      steps(leg.steps);
      std::string where = "leg " + std::to_string(i) + " at \"" + leg.aimAt + "\"";
      EXPECT_EQ(events, leg.events) << where;
      EXPECT_EQ(pointer->CurrentObj ? pointer->CurrentObj->name() : "", leg.current) << where;
      EXPECT_EQ(waitShown(), leg.indicator) << where;
    }
  }

  EyePointer* pointer = nullptr;
  qm::Renderer* waitRenderer = nullptr;
  qm::Animator* waitAnimator = nullptr;
  std::map<std::string, qm::SceneObject*> targets;
  std::vector<std::string> events;
};

TEST_F(EyePointerTest, DwellClicksEveryTwoSecondsAndOtherHitsKeepTheCountdown) {
  EXPECT_FALSE(waitShown()); // hidden by the start step
  follow({
      {"", 3, {}, "", false},            // nothing: no events before any enter
      {"A", 1, {"enter A"}, "A", true},  // enter: indicator, dwell from 2 s
      {"A", 97, {}, "A", true},          // 1.96 s: not yet
      {"A", 5, {"click A"}, "A", false}, // 2 s: click, indicator hidden
      {"A", 96, {}, "A", false},         // hidden during the repeat countdown
      {"A", 5, {"click A"}, "A", false}, // and again after 2 s more
      {"Wall", 40, {}, "A", false},      // not a Button: A stays current
      {"A", 30, {}, "A", false},         // back on A: no enter, countdown went on
      {"Wall", 40, {}, "A", false},      // runs out on the wall: no click...
      {"A", 85, {}, "A", false},         // ...and restarts from 2 (1.8 s on A)
      {"A", 20, {"click A"}, "A", false},
      {"B", 1, {"exit A", "enter B"}, "B", true}, // straight across: dwell restarts
      {"B", 95, {}, "B", true},
      {"", 1, {"exit B"}, "", false}, // away: one exit...
      {"", 10, {}, "", false},        // ...and no more
  });
  EXPECT_EQ(log.count("on exit"), 3u + 1 + 10);
  EXPECT_TRUE(log.contains("on enter -> B"));
  EXPECT_TRUE(log.contains("OnClick / A / Wall")); // the countdown ran out on the wall
  EXPECT_EQ(waitAnimator->played(), (std::vector<std::string>{"clickAnimation", "clickAnimation"}));
}

TEST_F(EyePointerTest, ADwellTimeBelowTwoClicksOncePerEnter) {
  pointer->timeIndex = 1;
  follow({
      {"A", 1, {"enter A"}, "A", true},
      {"A", 47, {}, "A", true},
      {"A", 5, {"click A"}, "A", false},
      {"A", 300, {}, "A", false}, // countdown back at 2, above the dwell time: stopped
      {"", 1, {"exit A"}, "", false},
      {"A", 1, {"enter A"}, "A", true},
      {"A", 52, {"click A"}, "A", false},
  });
}

TEST_F(EyePointerTest, RunsInTheFixedStepAndForgetsADestroyedObject) {
  aim("A");
  engine->frame(0.1f); // five fixed steps
  EXPECT_EQ(events, (std::vector<std::string>{"enter A"}));
  EXPECT_NEAR(pointer->TimeOutClick, 2 - 4 * 0.02f, 1e-4f);
  ASSERT_TRUE(pointer->hitDistance());
  EXPECT_NEAR(*pointer->hitDistance(), 4.5f, 1e-4f); // to the top face of the unit box at y = −5

  targets["A"]->destroy();
  targets.erase("A");
  engine->frame(0); // destroyed at the end of the frame
  events.clear();
  aim("B");
  steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"enter B"})); // no exit for the object that is gone
}

TEST_F(EyePointerTest, RestartForgetsTheObjectAndHidesTheIndicator) {
  aim("A");
  steps(1);
  pointer->Restart();
  EXPECT_EQ(pointer->CurrentObj, nullptr);
  EXPECT_FALSE(waitShown());
  events.clear();
  steps(1);
  EXPECT_EQ(events, (std::vector<std::string>{"enter A"}));
}

} // namespace
