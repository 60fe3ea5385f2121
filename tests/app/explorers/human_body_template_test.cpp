/*
 * Opens the human body template in Spanish and in English and takes each organ through a full
 * cycle: press its arrow, check card, animator states and movement, return to rest, then return
 * once more in 360 mode. One panel serves all the arrows of a language, so each pass must leave it
 * at rest for the next.
 */
#include "app/explorers/human_canvas.h"
#include "app/explorers/template_fixture.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"

namespace {

using HumanBodyTemplateTest = TemplateTest;

// Pairs an arrow's object name with the key that organ() and organObject() take. The two do not
// follow one pattern: LargeArrow goes with LargeInt.
const std::vector<std::pair<const char*, const char*>> kArrows = {
    {"LiverArrow", "Liver"},    {"StomachArrow", "Stomach"}, {"PancreasArrow", "Pancreas"},
    {"LargeArrow", "LargeInt"}, {"SmallArrow", "SmallInt"},  {"rectumArrow", "Rectum"}};

TEST_F(HumanBodyTemplateTest, OrganButtonsOpenEveryOrganInBothModesWithoutAMissingState) {
  for (const char* language : {"ES", "EN"}) {
    SCOPED_TRACE(language);
    engine->settings.setString("Language", language);
    qm::SceneObject& panel = instantiate("human_body.json", std::string("HumanBody") + language);
    engine->frame(0.1f);
    // Cleared after loading and the first frame, so the problems() check at the end covers only
    // the steps below.
    log.clear();
    auto* canvas = panel.getComponent<HumanCanvas>();
    ASSERT_NE(canvas, nullptr);
    const bool es = std::string(language) == "ES";
    EXPECT_EQ(text(panel, "UI/Title"), es ? "El aparato digestivo" : "The digestive system");
    EXPECT_EQ(text(panel, "Arrows/LargeArrow/Label"), es ? "Intestino grueso" : "Large intestine");
    // controllerCall() joins several bindings with commas, so this equality also proves that the
    // button has just one to managerPlain.
    EXPECT_EQ(controllerCall(at(panel, "UI/BackButton")), "backMainMenu(" + panel.path() + ")");
    // At rest the card asks for an organ; it asks again after each organ.
    const std::string prompt = es ? "Elige un órgano" : "Choose an organ";
    EXPECT_EQ(canvas->OrganName->text, prompt);
    EXPECT_FALSE(canvas->OrganDescription->text.empty());

    for (const auto& [arrow, field] : kArrows) {
      const HumanCanvas::Organ& organ = *HumanCanvas::organ(field);
      qm::SceneObject* object = canvas->organObject(field);
      ASSERT_NE(object, nullptr) << field;
      auto* animator = object->getComponent<qm::Animator>();
      press(panel, std::string("Arrows/") + arrow);
      EXPECT_EQ(canvas->OrganName->text, es ? organ.nameES : organ.nameEN);
      EXPECT_EQ(canvas->OrganDescription->text, es ? organ.descriptionES : organ.descriptionEN);
      EXPECT_EQ(animator->currentState(), organ.touchState);
      EXPECT_EQ(canvas->Body->getComponent<qm::Animator>()->currentState(), "HideBodyAnimation");
      EXPECT_EQ(canvas->BackButton->getComponent<qm::Animator>()->currentState(), "HideButton");
      // The clips move the scene on frame time: the organ comes forward and grows, the body fades.
      const glm::vec3 rest = object->transform().localPosition();
      // No frame has run between the press and the reading of rest, so rest is the start position
      // that the later distance check needs.
      frames(20);
      EXPECT_LT(object->transform().localPosition().z, rest.z - 1.0f);
      EXPECT_GT(object->transform().localScale().x, 1.3f);
      EXPECT_FLOAT_EQ(canvas->Body->getComponent<qm::Renderer>()->material().color.a, 0);
      canvas->setIddlePosition();
      EXPECT_EQ(canvas->OrganName->text, prompt);
      // The exact resting text is not fixed here; it is enough that the organ's own text has gone.
      EXPECT_NE(canvas->OrganDescription->text, es ? organ.descriptionES : organ.descriptionEN);
      EXPECT_EQ(animator->currentState(), object->name() + "Iddle");
      EXPECT_EQ(canvas->BackButton->getComponent<qm::Animator>()->currentState(), "ShowButton");
      frames(10);
      EXPECT_LT(glm::distance(object->transform().localPosition(), rest), 1e-4f);
      EXPECT_FLOAT_EQ(canvas->Body->getComponent<qm::Renderer>()->material().color.a, 1);

      // What the headset controller plays on the same objects.
      canvas->Menu360 = true;
      animator->play(organ.headsetState);
      canvas->Arrows->getComponent<qm::Animator>()->play("HideArrows");
      canvas->Body->getComponent<qm::Animator>()->play("HideBodyAnimation360");
      canvas->ActiveGO = object;
      canvas->shownGallery = true;
      canvas->setIddlePosition();
      // With Menu360 set, the same call must end in the 360 variants of the resting states.
      EXPECT_EQ(animator->currentState(), object->name() + "Iddle360");
      EXPECT_EQ(canvas->Body->getComponent<qm::Animator>()->currentState(), "ShowBody360");
      // Left on, the flag would put the next arrow's first return into 360 mode.
      canvas->Menu360 = false;
    }
    // Comparing with an empty list makes a failure print the messages themselves.
    EXPECT_EQ(problems(), std::vector<std::string>{});
  }
}

} // namespace
