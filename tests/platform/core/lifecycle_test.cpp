#include "support/engine_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

// Records every step it receives, with its object's name.
class Recorder : public qm::Component {
public:
  void awake() override { note("awake"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void fixedUpdate() override { ++fixedSteps; }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
  int fixedSteps = 0;

private:
  void note(const char* step) { calls.push_back(gameObject().name() + ":" + step); }
};

class LifecycleTest : public EngineTest {
protected:
  LifecycleTest() { calls.clear(); }
};

TEST_F(LifecycleTest, StepsRunInOrderAndOnlyWhileActiveInHierarchy) {
  auto& panel = engine->createObject("Panel");
  panel.setActive(false);
  auto& child = engine->createObject("Child", &panel);
  child.addComponent<Recorder>();
  auto& live = engine->createObject("Live");
  live.addComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"Live:awake", "Live:enable"}));

  calls.clear();
  frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"Live:start", "Live:update", "Live:update"}));

  // Showing the panel mid-frame: creation at once, start before its first update next frame.
  calls.clear();
  panel.setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"Child:awake", "Child:enable"}));
  calls.clear();
  frames(1);
  // Steps run in the order the components joined: Child's was added first.
  EXPECT_EQ(calls, (std::vector<std::string>{"Child:start", "Child:update", "Live:update"}));

  calls.clear();
  panel.setActive(false);
  frames(1);
  panel.setActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"Child:disable", "Live:update", "Child:enable"}));

  calls.clear();
  engine->setPaused(true);
  engine->setPaused(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"Child:pause", "Live:pause", "Child:resume", "Live:resume"}));

  calls.clear();
  panel.destroy();
  EXPECT_NE(engine->find("/Panel"), nullptr); // destroyed at the end of the frame
  frames(1);
  EXPECT_EQ(engine->find("/Panel"), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"Child:update", "Live:update", "Child:disable", "Child:destroy"}));
}

// The engine keeps its own lists of the components with a step; through many destroys (the
// lists compacted), late joins and a start step that shows another object, steps still run in
// the order the components joined, each once a frame.
TEST_F(LifecycleTest, StepOrderSurvivesDestroysAndLateJoins) {
  struct Numbered : qm::Component {
    int number = 0;
    void update() override { calls.push_back(std::to_string(number)); }
  };
  struct Shower : qm::Component {
    qm::SceneObject* target = nullptr;
    void start() override { target->setActive(true); }
  };
  std::vector<qm::SceneObject*> objects;
  auto& hidden = engine->createObject("Hidden");
  hidden.setActive(false);
  for (int i = 0; i < 300; ++i) {
    objects.push_back(&engine->createObject("N" + std::to_string(i), i == 151 ? &hidden : nullptr));
    objects.back()->addComponent<Numbered>().number = i;
  }
  engine->createObject("Shower").addComponent<Shower>().target = &hidden;
  frames(1);
  for (int i = 0; i < 300; i += 2) objects[i]->destroy();
  frames(1);
  for (int i = 300; i < 303; ++i) engine->createObject("N" + std::to_string(i)).addComponent<Numbered>().number = i;
  calls.clear();
  frames(1);
  std::vector<std::string> expected;
  for (int i = 1; i < 300; i += 2) expected.push_back(std::to_string(i));
  for (int i = 300; i < 303; ++i) expected.push_back(std::to_string(i));
  EXPECT_EQ(calls, expected);
}

// A step that hides an object, moves one under a hidden parent or disables a component stops
// their steps in the same pass, however deep they sit; showing them again brings them back.
TEST_F(LifecycleTest, HidingMovingOrDisablingMidPassTakesEffectAtOnce) {
  struct Numbered : qm::Component {
    int number = 0;
    void update() override { calls.push_back(std::to_string(number)); }
    void fixedUpdate() override { calls.push_back("fixed " + std::to_string(number)); }
  };
  struct Changer : qm::Component {
    std::function<void()> change;
    void update() override {
      if (change) change();
      change = nullptr;
    }
  };
  auto& changer = engine->createObject("Changer").addComponent<Changer>();
  auto& group = engine->createObject("Group");
  auto& deep = engine->createObject("Deep", &engine->createObject("Sub", &group));
  deep.addComponent<Numbered>().number = 1;
  auto& moved = engine->createObject("Moved");
  moved.addComponent<Numbered>().number = 2;
  auto& disabled = engine->createObject("Disabled").addComponent<Numbered>();
  disabled.number = 3;
  auto& hidden = engine->createObject("Hidden");
  hidden.setActive(false);
  frames(1, 0.01f);

  changer.change = [&] {
    group.setActive(false);
    moved.setParent(hidden);
    disabled.setEnabled(false);
  };
  calls.clear();
  frames(1, 0.02f); // one fixed step first, then the pass the change happens in
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed 1", "fixed 2", "fixed 3"}));
  calls.clear();
  frames(1, 0.02f);
  EXPECT_TRUE(calls.empty());

  changer.change = [&] {
    group.setActive(true);
    moved.setParent(engine->root());
    disabled.setEnabled(true);
  };
  calls.clear();
  frames(1, 0.001f); // no fixed step: the change comes before the three in this pass
  EXPECT_EQ(calls, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  auto& o = engine->createObject("O");
  auto& r = o.addComponent<Recorder>();
  frames(1, 0.1f); // start runs in this frame; fixed steps run only once started
  int before = r.fixedSteps;
  frames(10, 0.1f); // 1 s: fifty steps of 0.02 s
  EXPECT_EQ(r.fixedSteps - before, 50);
  engine->time.setTimeScale(0.5f);
  before = r.fixedSteps;
  frames(10, 0.1f);
  EXPECT_EQ(r.fixedSteps - before, 25);
  EXPECT_FLOAT_EQ(engine->time.deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(engine->time.unscaledDeltaTime(), 0.1f);
}

TEST_F(LifecycleTest, AThrowingStepIsLoggedAndTheFrameGoesOn) {
  struct Faulty : qm::Component {
    void update() override { throw std::runtime_error("boom"); }
  };
  engine->createObject("Bad").addComponent<Faulty>();
  auto& good = engine->createObject("Good").addComponent<Recorder>();
  (void)good;
  frames(1);
  EXPECT_TRUE(log.contains("boom"));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Good:update"), calls.end());
}

TEST_F(LifecycleTest, FindByTagReturnsOnlyActiveObjectsDepthFirst) {
  auto& a = engine->createObject("A");
  auto& a1 = engine->createObject("A1", &a);
  auto& b = engine->createObject("B");
  auto& hidden = engine->createObject("Hidden", &b);
  auto& under = engine->createObject("Under", &hidden);
  for (auto* o : {&a, &a1, &b, &under}) o->setTag("Banner");
  hidden.setActive(false);
  auto found = engine->findWithTag("Banner");
  EXPECT_EQ(found, (std::vector<qm::SceneObject*>{&a, &a1, &b}));
  hidden.setActive(true);
  EXPECT_EQ(engine->findWithTag("Banner").size(), 4u);
  EXPECT_EQ(engine->find("/B/Hidden/Under"), &under);
  EXPECT_EQ(under.find("../../../A/A1"), &a1);
  EXPECT_EQ(under.path(), "/B/Hidden/Under");
  EXPECT_THROW(engine->createObject("A"), std::invalid_argument); // sibling names are unique
}

// Lookup by name follows every change of a sibling list: renames, moves and both kinds of destroy.
TEST_F(LifecycleTest, ChildNamesFollowRenamesMovesAndDestroys) {
  auto& a = engine->createObject("A");
  auto& b = engine->createObject("B");
  b.setName("C");
  EXPECT_EQ(engine->find("/C"), &b);
  EXPECT_EQ(engine->find("/B"), nullptr);
  EXPECT_THROW(b.setName("A"), std::invalid_argument);
  EXPECT_EQ(engine->find("/C"), &b);
  b.setName("C"); // its own name
  auto& again = engine->createObject("B");
  EXPECT_EQ(engine->find("/B"), &again);

  b.setParent(a, false);
  EXPECT_EQ(engine->find("/A/C"), &b);
  EXPECT_EQ(engine->find("/C"), nullptr);
  EXPECT_THROW(again.setName("A"), std::invalid_argument);
  auto& other = engine->createObject("C");
  EXPECT_THROW(other.setParent(a, false), std::invalid_argument);
  EXPECT_EQ(other.parent(), &engine->root());

  engine->destroyImmediate(b);
  EXPECT_EQ(engine->find("/A/C"), nullptr);
  auto& fresh = engine->createObject("C", &a);
  EXPECT_EQ(engine->find("/A/C"), &fresh);
  other.destroy();
  frames(1);
  EXPECT_EQ(engine->find("/C"), nullptr);
  auto& last = engine->createObject("C");
  EXPECT_EQ(engine->find("/C"), &last);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacement) {
  auto& a = engine->createObject("A");
  a.transform().setLocalPosition({1, 2, 3});
  a.transform().setLocalScale({2, 2, 2});
  a.transform().setLocalEulerAngles({0, 90, 0});
  auto& c = engine->createObject("C");
  c.transform().setLocalPosition({5, 0, 0});
  glm::vec3 world = c.transform().position();
  c.setParent(a, true);
  glm::vec3 after = c.transform().position();
  EXPECT_NEAR(after.x, world.x, 1e-4);
  EXPECT_NEAR(after.y, world.y, 1e-4);
  EXPECT_NEAR(after.z, world.z, 1e-4);
  glm::vec3 e = c.transform().eulerAngles();
  EXPECT_NEAR(e.y, 0, 1e-3);
}

} // namespace
