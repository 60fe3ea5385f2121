/*
 * Checks animation playback by loading a small JSON scene, playing its clips for a set number of
 * fixed-length frames and reading the result back from the objects that the tracks drive. The
 * fixture loads the scene again before each test, while the steps inside one test share that scene
 * and build on one another. Two tests follow playback and changes of state; the last one feeds
 * malformed clips to the scene loader and checks the error text.
 */
#include "support/engine_fixture.h"

#include "platform/render/animator.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"

#include <glm/gtc/quaternion.hpp>

namespace {

class AnimatorTest : public EngineTest {
protected:
  // A lamp that slides, turns, fades and blinks; a pivot that turns while "Orbiting" is true.
  void SetUp() override {
    asset("scene.json", R"json({ "objects": [
      { "name": "Lamp", "components": [
          { "type": "Renderer", "mesh": "cube", "sharedMaterial": { "color": "#FFFFFF" } },
          { "type": "Animator", "defaultState": "Rest", "clips": [
              { "name": "Rest", "tracks": [ { "property": "position", "keys": [[0, 0, 0, 0]] } ] },
              { "name": "Slide", "duration": 2, "tracks": [
                  { "property": "position", "keys": [[0, 0, 0, 0], [1, 4, 0, 0], [2, 4, 2, 0]] },
                  { "property": "alpha", "keys": [[0, 1], [2, 0]] },
                  { "property": "float", "name": "_Glow", "keys": [[0, 0], [2, 10]] },
                  { "path": "Bulb", "property": "active", "keys": [[0, true], [1.5, false]] } ] },
              { "name": "Spin", "duration": 4, "loop": true, "tracks": [
                  { "property": "rotation", "keys": [[0, 0, 0, 0], [4, 0, 360, 0]] },
                  { "property": "color", "keys": [[0, 1, 0, 0], [4, 0, 0, 1]] } ] } ] } ],
        "children": [ { "name": "Bulb", "components": [ { "type": "Image" } ] } ] },
      { "name": "Pivot", "components": [
          { "type": "Animator", "defaultState": "Still", "clips": [
              { "name": "Still", "transitions": [ { "when": "Orbiting", "to": "Orbit" } ] },
              { "name": "Orbit", "duration": 10, "loop": true,
                "tracks": [ { "property": "rotation", "keys": [[0, 0, 30, 0], [10, 0, 390, 0]] } ],
                "transitions": [ { "when": "Orbiting", "is": false, "to": "Still" } ] } ] } ] } ] })json");
    // The loader is a temporary, but the objects it builds stay in the engine. The two pointers
    // set below are borrowed from that scene, and the fixture does not delete them.
    qm::SceneLoader(*engine).loadScene(engine->paths.assetsDir / "scene.json");
    lamp = engine->find("/Lamp");
    animator = lamp->getComponent<qm::Animator>();
  }

  float yaw(qm::SceneObject* o) { return o->transform().localEulerAngles().y; }

  qm::SceneObject* lamp = nullptr;
  qm::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ClipsInterpolateWrapHoldAndStepOnFrameTime) {
  // Rows share one Lamp and run in order, so the Spin rows expect the position {4, 2, 0} and the
  // inactive Bulb that the last Slide row left behind. Moving or adding rows changes what later
  // ones must expect. Alpha and glow are compared for Slide, yaw for Spin.
  struct Case {
    const char* state;
    int frames; // of 0.25 s after the play
    glm::vec3 position;
    float yaw, alpha, glow;
    bool bulb;
  };
  // Clip time is frames * 0.25 s. Slide after 5 frames stands at 1.25 s, a quarter of the way from
  // key [1, 4, 0, 0] to key [2, 4, 2, 0], so y is 0.5; alpha is 1 - 1.25 / 2 = 0.375 and _Glow is
  // 10 * 1.25 / 2 = 6.25.
  const Case cases[] = {
      {"Slide", 0, {0, 0, 0}, 0, 1, 0, true},        // posed at once on play
      {"Slide", 2, {2, 0, 0}, 0, 0.75f, 2.5f, true}, // halfway through the first key span
      {"Slide", 5, {4, 0.5f, 0}, 0, 0.375f, 6.25f, true},
      {"Slide", 6, {4, 1, 0}, 0, 0.25f, 7.5f, false}, // active steps at its key, never blends
      {"Slide", 40, {4, 2, 0}, 0, 0, 10, false},      // the end pose holds
      {"Spin", 4, {4, 2, 0}, 90, 0, 0, false},        // tracks a clip lacks keep their value
      {"Spin", 18, {4, 2, 0}, 45, 0, 0, false},       // a loop wraps: 4.5 s poses as 0.5 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.frames) + " frames");
    // Playing the state that is already current starts it again from zero; otherwise the 5-frame
    // row would also count the 2 frames before it.
    animator->play(c.state);
    frames(c.frames, 0.25f);
    if (std::string(c.state) == "Slide") {
      auto* r = lamp->getComponent<qm::Renderer>();
      EXPECT_NEAR(r->material().color.a, c.alpha, 1e-4);
      EXPECT_NEAR(r->material().getFloat("_Glow"), c.glow, 1e-4);
      EXPECT_NEAR(lamp->find("Bulb")->getComponent<qm::Image>()->color.a, c.alpha, 1e-4); // alpha reaches below
    } else {
      EXPECT_NEAR(yaw(lamp), c.yaw, 0.05f);
      // Blue rises from 0 to 1 over the same 4 s in which yaw turns 360 degrees, so 90 degrees at
      // 1 s goes with a blue of 0.25.
      EXPECT_NEAR(lamp->getComponent<qm::Renderer>()->material().color.b, c.yaw / 360.0f, 1e-4);
    }
    glm::vec3 p = lamp->transform().localPosition();
    EXPECT_NEAR(p.x, c.position.x, 1e-4);
    EXPECT_NEAR(p.y, c.position.y, 1e-4);
    EXPECT_EQ(lamp->find("Bulb")->activeSelf(), c.bulb);
  }
  EXPECT_EQ(animator->currentState(), "Spin");
}

TEST_F(AnimatorTest, BoolParametersTakeTransitionsAndUnknownStatesAreReportedOnce) {
  qm::SceneObject* pivot = engine->find("/Pivot");
  auto* orbit = pivot->getComponent<qm::Animator>();
  frames(10);
  EXPECT_EQ(orbit->currentState(), "Still");
  EXPECT_NEAR(yaw(pivot), 0, 1e-3);
  // The transition is taken inside setBool, so the new state and its first pose can be checked
  // without running a frame.
  orbit->setBool("Orbiting", true);
  EXPECT_EQ(orbit->currentState(), "Orbit");
  EXPECT_NEAR(yaw(pivot), 30, 0.05f); // entered at its first key
  // The loop lasts 10 s, so 25 s poses as 5 s: halfway from 30 to 390 degrees, which is 210.
  frames(25, 1.0f);                   // 25 s = two turns and a half
  EXPECT_NEAR(yaw(pivot), 210, 0.05f);
  orbit->setBool("Orbiting", false);
  EXPECT_EQ(orbit->currentState(), "Still");
  frames(5);
  EXPECT_NEAR(yaw(pivot), 210, 0.05f); // a still state holds the pose it was left in

  animator->play("Slide");
  frames(2, 0.25f);
  // A refused play leaves the running clip and its pose alone, so x is still 2, its value at 0.5
  // s. The second call must not add another log entry.
  animator->play("NoSuchState");
  animator->play("NoSuchState");
  EXPECT_EQ(animator->currentState(), "Slide");
  EXPECT_NEAR(lamp->transform().localPosition().x, 2, 1e-4);
  EXPECT_EQ(log.count("has no state NoSuchState"), 1u);
}

TEST_F(AnimatorTest, BadClipsAreRefusedWithTheirPlace) {
  struct Case {
    const char* clip;
    const char* error;
  };
  const Case cases[] = {
      {R"({"name": "A", "duration": 1, "tracks": [{"property": "size", "keys": [[0, 1]]}]})",
       "expected one of position"},
      {R"({"name": "A", "duration": 1, "tracks": [{"property": "position", "keys": [[0, 1, 2]]}]})",
       "clip A: track 0: each key is [time, 3 number(s)]"},
      {R"({"name": "A", "duration": 1, "tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})",
       "key times must rise"},
      {R"({"name": "A", "duration": 1, "tracks": [{"property": "alpha", "keys": [[0, 1], [2, 0]]}]})",
       "after the clip's duration"},
      {R"({"name": "A", "loop": true})", "a looping clip needs a duration"},
      {R"({"name": "A", "tracks": [{"property": "float", "keys": [[0, 1]]}]})", "needs the float's name"},
      {R"({"name": "A", "speed": 2})", "clip has no setting \"speed\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // The counter gives each row a file of its own, and the row's text becomes the only clip of an
    // object named Bad.
    auto file = asset("bad" + std::to_string(n++) + ".json",
                      std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "Animator", "clips": [)") +
                          c.clip + "]}]}]}");
    try {
      qm::SceneLoader(*engine).loadScene(file);
      // This failure is not fatal, so the remaining rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const qm::SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      // The search is case-sensitive and the file names begin with a lower-case "bad", so the file
      // name cannot satisfy it; the object has to be named.
      EXPECT_NE(std::string(e.what()).find("Bad"), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine->find("/Bad"), nullptr);
  }
}

} // namespace
