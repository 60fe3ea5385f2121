/*
 * Runs the solar system panel, built from its template, through start, touch, headset use and a
 * language change. Objects are reached by their path, so the tests also hold the template to its
 * names: a body hangs under its own pivot and has a description and an orbit named after it.
 * Isolation is read from the objects' active flags, while the orbits are checked by projecting the
 * bodies onto the screen at fixed time steps.
 */
#include "app/explorers/solar_system.h"
#include "app/explorers/template_fixture.h"
#include "platform/render/animator.h"
#include "platform/render/audio_source.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using PlanetsTemplateTest = TemplateTest;

// The order counts: descriptions are compared with this list by position, and index 3, used for
// the headset below, is Earth.
const std::vector<std::string> kBodies = {"Sun",     "Mercury", "Venus",  "Earth",   "Mars",
                                          "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};

TEST_F(PlanetsTemplateTest, StartOrbitsAndEachBodyIsolatesAndDescribesItself) {
  engine->settings.setString("Language", "EN");
  qm::SceneObject& panel = instantiate("planets.json", "SolarSystem");
  engine->frame(0.1f);
  auto* solar = panel.getComponent<SolarSystem>();
  ASSERT_NE(solar, nullptr);
  ASSERT_EQ(solar->planetDescriptionList.size(), kBodies.size());
  for (size_t i = 0; i < kBodies.size(); ++i)
    EXPECT_EQ(solar->planetDescriptionList[i]->name(), kBodies[i] + "Description");
  EXPECT_EQ(solar->animatorsToActivate.size(), kBodies.size());
  EXPECT_EQ(text(panel, "UI/StartButton/Label"), "Start");
  EXPECT_EQ(controllerCall(at(panel, "UI/CloseButtonPlanets")), "backMainMenu(/SolarSystem)");
  auto* music = panel.getComponent<qm::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(std::filesystem::exists(engine->paths.assetsDir / music->clip)) << music->clip;

  // Orbiting: the pivots turn only once the start button has set their animators going.
  qm::SceneObject& marsPivot = at(panel, "Bodies/MarsPivot");
  // This angle serves twice: it must be unchanged before the start button and clearly different
  // after it.
  const float still = marsPivot.transform().localEulerAngles().y;
  frames(5);
  EXPECT_FLOAT_EQ(marsPivot.transform().localEulerAngles().y, still);
  press(panel, "UI/StartButton");
  for (qm::Animator* a : solar->animatorsToActivate) EXPECT_TRUE(a->getBool("Orbiting"));
  frames(5);
  // The absolute difference lets the pivot turn either way, as long as it is by more than 5
  // degrees.
  EXPECT_GT(std::abs(marsPivot.transform().localEulerAngles().y - still), 5.0f);

  for (size_t i = 0; i < kBodies.size(); ++i) {
    const std::string& name = kBodies[i];
    SCOPED_TRACE(name);
    qm::SceneObject& body = at(panel, "Bodies/" + name + "Pivot/" + name);
    qm::SceneObject& description = at(panel, "Descriptions/" + name + "Description");
    // The body itself is the touch target, so the path from it is just a dot.
    press(body, ".");
    EXPECT_TRUE(description.activeSelf());
    EXPECT_TRUE(at(body, name + "Camera").activeSelf());
    for (qm::SceneObject* other : solar->planetList) EXPECT_EQ(other->activeSelf(), other == &body);
    EXPECT_FALSE(text(description, "Text").empty());
    // Closing comes before the next press because an open description keeps another from opening.
    press(description, "CloseDescriptionButton");
    EXPECT_FALSE(description.activeSelf());
    EXPECT_FALSE(at(body, name + "Camera").activeSelf());
    for (qm::SceneObject* other : solar->planetList) EXPECT_TRUE(other->activeSelf());
  }
  EXPECT_EQ(text(panel, "Descriptions/MarsDescription/Title"), "Mars");
  EXPECT_EQ(text(panel, "Descriptions/JupiterDescription/Text").rfind("Jupiter is the largest planet", 0), 0u);

  // The headset path over the same panel.
  solar->Show360Description(3);
  EXPECT_TRUE(at(panel, "Descriptions/EarthDescription").activeSelf());
  EXPECT_FALSE(at(panel, "Orbits/EarthOrbit").activeSelf());
  EXPECT_FALSE(at(panel, "UI/StartButton").activeSelf());
  solar->Hide360Description();
  EXPECT_TRUE(at(panel, "Orbits/EarthOrbit").activeSelf());
  EXPECT_TRUE(at(panel, "UI/CloseButtonPlanets").activeSelf());
}

// Seen by the touch mode's camera (at the origin, looking along +z, 60° high, 16:9 — the window
// letter-boxes a 4:3 screen to that), every body stays whole on the screen all the way round its
// orbit, below the title and above the start button, and no planet ever passes behind the Sun.
TEST_F(PlanetsTemplateTest, EveryBodyStaysOnScreenAndOutOfTheSunsShadowAllTheWayRound) {
  qm::SceneObject& panel = instantiate("planets.json", "SolarSystem");
  engine->frame(0.1f);
  press(panel, "UI/StartButton");
  const glm::mat4 viewProjection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 1000.0f) *
                                   glm::lookAt(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  // A body as seen on the screen, in normalized device coordinates, where the visible range is -1
  // to 1. The depth is the clip-space w, which for this projection is the distance along the view
  // direction.
  struct Disc {
    glm::vec2 centre;
    float radius, depth;
  };
  auto disc = [&](const std::string& name) {
    const qm::Transform& t = at(panel, "Bodies/" + name + "Pivot/" + name).transform();
    glm::vec3 centre = t.position();
    glm::vec4 clip = viewProjection * glm::vec4(centre, 1);
    // A point on the upper rim, half the world height above the centre. Its projected distance
    // from the centre gives the radius in vertical units. On a 16:9 screen the same size measures
    // less across, 0.16 upwards being 0.09 sideways, so using it for x as well is the stricter
    // choice.
    glm::vec4 edge = viewProjection * glm::vec4(centre + glm::vec3(0, t.lossyScale().y * 0.5f, 0), 1);
    glm::vec2 c = glm::vec2(clip) / clip.w;
    return Disc{c, glm::distance(c, glm::vec2(edge) / edge.w), clip.w};
  };
  // 90 s is Pluto's year, the longest.
  for (int step = 0; step <= 360; ++step) {
    // The 361 steps of 0.25 s run from 0 to 90 s, both ends included.
    const Disc sun = disc("Sun");
    for (const std::string& name : kBodies) {
      const Disc d = disc(name);
      SCOPED_TRACE(name + " at " + std::to_string(step * 0.25f) + " s");
      EXPECT_GT(d.depth, 0);
      // The rim must stay inside, not just the centre: a centre at 0.8 with radius 0.1 reaches 0.9
      // and passes, while radius 0.2 reaches 1.0 and fails.
      EXPECT_LT(std::abs(d.centre.x) + d.radius, 0.95f);
      EXPECT_LT(d.centre.y + d.radius, 0.75f) << "under the title";
      EXPECT_GT(d.centre.y - d.radius, -0.5f) << "over the start button";
      // Only a body farther away than the Sun can be hidden by it; a nearer one may cross in
      // front.
      if (name != "Sun" && d.depth > sun.depth) {
        // Two discs are clear of each other when their centres are farther apart than the sum of
        // their radii.
        EXPECT_GT(glm::distance(d.centre, sun.centre), sun.radius + d.radius) << "behind the Sun";
      }
    }
    // Ends the run at the first failing step, so one bad orbit is not reported again for the steps
    // that follow.
    if (HasFailure()) return;
    frames(1, 0.25f);
  }
}

// The setting changes after the panel has filled its texts in Spanish, so the English title and
// button label can only come from the press.
TEST_F(PlanetsTemplateTest, DescriptionsFollowTheLanguageStoredWhenABodyIsTouched) {
  engine->settings.setString("Language", "ES");
  qm::SceneObject& panel = instantiate("planets.json", "SolarSystem");
  engine->frame(0.1f);
  EXPECT_EQ(text(panel, "Descriptions/PlutoDescription/Title"), "Plutón");
  engine->settings.setString("Language", "EN");
  press(panel, "Bodies/PlutoPivot/Pluto");
  EXPECT_EQ(text(panel, "Descriptions/PlutoDescription/Title"), "Pluto");
  EXPECT_EQ(text(panel, "Descriptions/PlutoDescription/CloseDescriptionButton/Label"), "Close");
}

} // namespace
