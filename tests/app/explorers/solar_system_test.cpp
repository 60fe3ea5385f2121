/*
 * Builds a panel of ten bodies in code and checks what SolarSystem shows, hides and animates: at
 * start, when a body is chosen by touch and closed again, and for the headset descriptions. The
 * lists are filled in the order of kBodies, so one index picks a body with its camera, orbit and
 * description. The tests compare whole visibility lists, so one wrongly shown object anywhere is
 * enough to fail.
 */
#include "app/app_components.h"
#include "app/explorers/solar_system.h"
#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace {

// The order fixes the indexes used below: Venus is 2, Earth 3, Mars 4 and Pluto 9.
const std::vector<std::string> kBodies = {"Sun",     "Mercury", "Venus",  "Earth",   "Mars",
                                          "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};

class SolarSystemTest : public EngineTest {
protected:
  SolarSystemTest() {
    registerAppComponents(qm::TypeRegistry::global());
    qm::SceneObject& panel = engine->createObject("Planets");
    solar = &panel.addComponent<SolarSystem>();
    for (const auto& b : kBodies) {
      // The body hangs under its pivot and the camera under the body, so turning a pivot carries
      // its camera round with it.
      qm::SceneObject& pivot = engine->createObject(b + "Pivot", &panel);
      solar->animatorsToActivate.push_back(&pivot.addComponent<qm::Animator>());
      qm::SceneObject& body = engine->createObject(b, &pivot);
      solar->planetList.push_back(&body);
      cameras.push_back(&engine->createObject(b + "Camera", &body));
      cameras.back()->setActive(false);
      solar->planetOrbitList.push_back(&engine->createObject(b + "Orbit", &panel));
      solar->planetDescriptionList.push_back(&engine->createObject(b + "Description", &panel));
      solar->planetDescriptionList.back()->setActive(false);
    }
    solar->StartButton = &engine->createObject("StartButton", &panel);
    solar->CloseButton = &engine->createObject("CloseButtonPlanets", &panel);
    solar->hint = &engine->createObject("Hint", &panel);
    for (qm::Animator* a : solar->animatorsToActivate) a->setBool("Orbiting", true); // as a previous visit left them
    // A leftover too: the first test expects it to be null once the component has started.
    solar->currentlyActiveIsolationCamera = cameras[0];
    // The lists have to be full before this frame, because the first test expects the counts taken
    // at start to be 10.
    engine->frame(0.1f);
  }

  std::vector<bool> shown(const std::vector<qm::SceneObject*>& list) const {
    std::vector<bool> out;
    for (auto* o : list) out.push_back(o->activeSelf());
    return out;
  }
  static std::vector<bool> all(bool v) { return std::vector<bool>(kBodies.size(), v); }
  // Entry i is v and the others are the opposite: only(4, true) is true for Mars and false for the
  // other nine.
  static std::vector<bool> only(size_t i, bool v) {
    std::vector<bool> out(kBodies.size(), !v);
    out[i] = v;
    return out;
  }

  SolarSystem* solar = nullptr;
  std::vector<qm::SceneObject*> cameras;
};

// Start is checked against the leftovers set by the fixture. The flag is then switched on and off
// again, so a call that did nothing would fail at one of the steps.
TEST_F(SolarSystemTest, StartStopsOrbitsAndRelocateSetsThemGoing) {
  EXPECT_EQ(solar->currentlyActiveIsolationCamera, nullptr);
  EXPECT_EQ(solar->planetListCount, 10);
  EXPECT_EQ(solar->planetOrbitListCount, 10);
  EXPECT_EQ(solar->planetDescriptionListCount, 10);
  for (qm::Animator* a : solar->animatorsToActivate) EXPECT_FALSE(a->getBool("Orbiting"));
  solar->RelocatePlanets();
  for (qm::Animator* a : solar->animatorsToActivate) EXPECT_TRUE(a->getBool("Orbiting"));
  solar->DisableAnimators();
  for (qm::Animator* a : solar->animatorsToActivate) EXPECT_FALSE(a->getBool("Orbiting"));
}

TEST_F(SolarSystemTest, TouchChoiceIsolatesTheBodyAndCloseRestoresAll) {
  const size_t mars = 4, venus = 2;
  // A choice takes three calls with the same index, one each for the description, the bodies and
  // the camera.
  auto choose = [&](size_t i) {
    solar->OpenDescription(solar->planetDescriptionList[i]);
    solar->DisableOtherPlanets(solar->planetList[i]);
    solar->ActivateIsolationCamera(cameras[i]);
  };
  // The light shines from the chosen body's camera while it is isolated.
  qm::SceneObject& light = engine->createObject("Light", solar->planetList[0]->parent()->parent());
  // The parent of a body's pivot is the panel, so the light turns with no pivot. Its own angles
  // differ from the camera's, which makes following the camera a visible change.
  light.transform().setLocalEulerAngles({30, 40, 0});
  const glm::quat rest = light.transform().localRotation();
  solar->light = &light;
  cameras[mars]->transform().setLocalEulerAngles({8, 0, 0});
  // With the pivot turned by 120 degrees, the camera's direction in the scene is not its local
  // one. A light that copied only the camera's local rotation would fail the direction check
  // below.
  solar->planetList[mars]->parent()->transform().setLocalEulerAngles({0, 120, 0});
  choose(mars);
  EXPECT_EQ(shown(solar->planetDescriptionList), only(mars, true));
  EXPECT_EQ(shown(solar->planetList), only(mars, true));
  EXPECT_EQ(shown(cameras), only(mars, true));
  EXPECT_EQ(shown(solar->planetOrbitList), all(false)) << "no ring round the isolated body";
  EXPECT_FALSE(solar->StartButton->activeSelf());
  EXPECT_FALSE(solar->hint->activeSelf()) << "no hint about a hidden start button";
  // A dot product of 0.9999 allows about 0.8 degrees between the two directions; roll about them
  // is not checked.
  EXPECT_GT(glm::dot(light.transform().forward(), cameras[mars]->transform().forward()), 0.9999f);
  EXPECT_EQ(solar->currentShowingDescription, solar->planetDescriptionList[mars]);

  // A second body while Mars's description is open opens no new description.
  solar->OpenDescription(solar->planetDescriptionList[venus]);
  EXPECT_EQ(shown(solar->planetDescriptionList), only(mars, true));

  // This one call has to undo all three steps of choose().
  solar->CloseDescription(solar->planetDescriptionList[mars]);
  EXPECT_EQ(shown(solar->planetDescriptionList), all(false));
  EXPECT_EQ(shown(solar->planetList), all(true));
  EXPECT_EQ(shown(cameras), all(false));
  EXPECT_EQ(solar->currentShowingDescription, nullptr);
  EXPECT_EQ(solar->currentlyActiveIsolationCamera, nullptr);
  EXPECT_EQ(shown(solar->planetOrbitList), all(true));
  EXPECT_TRUE(solar->StartButton->activeSelf());
  EXPECT_TRUE(solar->hint->activeSelf());
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_GT(std::abs(glm::dot(light.transform().localRotation(), rest)), 1 - 1e-6f) << "the light back as designed";

  // Without an isolation camera shown, closing still hides the description and shows every body.
  solar->OpenDescription(solar->planetDescriptionList[venus]);
  solar->DisableOtherPlanets(solar->planetList[venus]);
  solar->CloseDescription(solar->planetDescriptionList[venus]);
  EXPECT_EQ(shown(solar->planetDescriptionList), all(false));
  EXPECT_EQ(shown(solar->planetList), all(true));
  EXPECT_EQ(shown(cameras), all(false));
}

// Unlike OpenDescription(), which opens nothing while another description is open, these calls add
// up, and a single Hide360Description() closes them all.
TEST_F(SolarSystemTest, HeadsetDescriptionsHideOrbitsAndButtonsUntilHidden) {
  solar->Show360Description(3);
  EXPECT_EQ(shown(solar->planetOrbitList), all(false));
  EXPECT_EQ(shown(solar->planetDescriptionList), only(3, true));
  EXPECT_FALSE(solar->StartButton->activeSelf());
  EXPECT_FALSE(solar->hint->activeSelf());
  EXPECT_FALSE(solar->CloseButton->activeSelf());
  EXPECT_TRUE(solar->shownGallery);
  // Index 9 is the last valid one of the ten.
  solar->Show360Description(9); // earlier descriptions stay
  EXPECT_TRUE(solar->planetDescriptionList[3]->activeSelf());

  solar->Hide360Description();
  EXPECT_EQ(shown(solar->planetOrbitList), all(true));
  EXPECT_EQ(shown(solar->planetDescriptionList), all(false));
  EXPECT_TRUE(solar->StartButton->activeSelf());
  EXPECT_TRUE(solar->hint->activeSelf());
  EXPECT_TRUE(solar->CloseButton->activeSelf());
  EXPECT_FALSE(solar->shownGallery);
}

// The valid indexes are 0 to 9, so -1 and 10 are the nearest misses on either side.
TEST_F(SolarSystemTest, HeadsetDescriptionOutsideTheListIsLoggedAndChangesNothing) {
  for (int j : {-1, 10, 1000}) {
    // Cleared in each round so that the first log line read below belongs to this call.
    log.clear();
    solar->Show360Description(j);
    EXPECT_TRUE(log.contains("Show360Description: no description at index " + std::to_string(j))) << j;
    EXPECT_EQ(log.lines().at(0).level, qm::LogLevel::Error);
    // A range check made only after the orbits were hidden would fail here.
    EXPECT_EQ(shown(solar->planetOrbitList), all(true));
    EXPECT_EQ(shown(solar->planetDescriptionList), all(false));
    EXPECT_TRUE(solar->StartButton->activeSelf());
    EXPECT_FALSE(solar->shownGallery);
  }
}

} // namespace
