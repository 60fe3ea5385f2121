/*
 * Checks HumanCanvas on a panel built in code, where the animators keep a list of the states they
 * were asked to play. The fixture wires organs, body, arrows, back button and texts to the
 * component; the tests open organs, call setIddlePosition and read those lists. The lists grow
 * through a whole test, so the looping test notes their sizes first and compares only what was
 * added. Menu360 and the organ in ActiveGO decide which rest states are expected.
 */
#include "app/app_components.h"
#include "app/explorers/human_canvas.h"
#include "platform/render/animator.h"
#include "support/engine_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Played = std::vector<std::string>;

class HumanCanvasTest : public EngineTest {
protected:
  HumanCanvasTest() {
    registerAppComponents(qm::TypeRegistry::global());
    qm::SceneObject& panel = engine->createObject("HumanBody");
    canvas = &panel.addComponent<HumanCanvas>();
    // Organ objects are named so that name + "Iddle" names their rest state.
    const std::vector<std::pair<qm::SceneObject * HumanCanvas::*, const char*>> organs = {
        {&HumanCanvas::Liver, "Liver"},        {&HumanCanvas::Stomach, "Stomach"},
        {&HumanCanvas::Pancreas, "Pancreas"},  {&HumanCanvas::LargeInt, "LargeInte"},
        {&HumanCanvas::SmallInt, "SmallInte"}, {&HumanCanvas::Rectum, "Rectum"}};
    // Pointers to members let one loop create each organ object and assign it to its own field.
    for (auto& [field, name] : organs) canvas->*field = animated(name, panel);
    canvas->Body = animated("Body", panel);
    canvas->Arrows = animated("Arrows", panel);
    canvas->BackButton = animated("BackButton", panel);
    canvas->OrganName = &engine->createObject("OrganName", &panel).addComponent<qm::Text>();
    canvas->OrganDescription = &engine->createObject("OrganDescription", &panel).addComponent<qm::Text>();
  }

  // The animator is given no clips here, so the tests judge the names played and not any movement.
  qm::SceneObject* animated(const std::string& name, qm::SceneObject& parent) {
    qm::SceneObject& o = engine->createObject(name, &parent);
    o.addComponent<qm::Animator>();
    return &o;
  }
  static const Played& played(qm::SceneObject* o) { return o->getComponent<qm::Animator>()->played(); }

  HumanCanvas* canvas = nullptr;
};

// Takes six organs through opening and rest under four language values, 24 rounds on one canvas.
// Each round ends with nothing open, which is the state the next one starts from.
TEST_F(HumanCanvasTest, OrgansOpenWithTheirTextsAndStatesAndReturnToRest) {
  struct Case {
    const char* language;
    bool spanish;
  };
  using Open = void (HumanCanvas::*)();
  // The rest state follows the object's name, not the field's: LargeInt holds the object LargeInte
  // and so rests in LargeInteIddle. The description members hold only the opening words.
  struct OrganCase {
    Open open;
    qm::SceneObject* HumanCanvas::*field;
    const char* state;
    const char* rest;
    const char* nameES;
    const char* nameEN;
    const char* descriptionStartES;
    const char* descriptionStartEN;
  };
  const std::vector<OrganCase> organs = {
      {&HumanCanvas::openLiver, &HumanCanvas::Liver, "LiverAnimation", "LiverIddle", "Hígado", "The liver",
       "El hígado es el órgano sólido más grande del cuerpo.\n\n Ayuda",
       "The liver is the body's largest solid organ.\n\n To aid"},
      {&HumanCanvas::openStomach, &HumanCanvas::Stomach, "StomachAnimation", "StomachIddle", "Estómago", "The stomach",
       "El estómago es el encargado", "The stomach is responsible"},
      {&HumanCanvas::openPancreas, &HumanCanvas::Pancreas, "PancreasAnimation", "PancreasIddle", "Páncreas",
       "The Pancreas", "El páncreas es una glándula", "The pancreas is a long flat gland"},
      {&HumanCanvas::openLargeInt, &HumanCanvas::LargeInt, "LargeInteAnimation", "LargeInteIddle", "Intestino grueso",
       "The large intestine", "El intestino grueso es un tubo", "The large intestine is a tube"},
      {&HumanCanvas::openSmallInt, &HumanCanvas::SmallInt, "SmallInteAnimation", "SmallInteIddle", "Intestino delgado",
       "The small intestine", "El intestino delgado es un tubo largo", "The small intestine is a long winding tube"},
      {&HumanCanvas::openRectum, &HumanCanvas::Rectum, "RectumAnimation", "RectumIddle", "Recto", "The rectum",
       "El recto es la última porción", "The rectum is the last part"},
  };
  // Only exactly "ES" is Spanish here.
  for (const Case& lang : {Case{"ES", true}, Case{"EN", false}, Case{"", false}, Case{"es", false}}) {
    engine->settings.setString("Language", lang.language);
    for (const OrganCase& o : organs) {
      SCOPED_TRACE(std::string(lang.language) + " " + o.state);
      qm::SceneObject* organ = canvas->*o.field;
      // The sizes mark where this round's entries begin. In the second language an organ's list
      // already holds its state and rest from the first, so the new entries start at index 2.
      size_t organPlays = played(organ).size(), bodyPlays = played(canvas->Body).size();
      size_t backPlays = played(canvas->BackButton).size(), arrowPlays = played(canvas->Arrows).size();

      // std::invoke, not (member->*op)(): GCC 12's vptr check leaves the object unset on non-virtual calls.
      std::invoke(o.open, canvas);
      EXPECT_EQ(canvas->OrganName->text, lang.spanish ? o.nameES : o.nameEN);
      const std::string& d = canvas->OrganDescription->text;
      // A reverse search limited to position 0 can match only at the beginning, so this is a
      // starts-with test; the full text is printed on failure.
      EXPECT_EQ(d.rfind(lang.spanish ? o.descriptionStartES : o.descriptionStartEN, 0), 0u) << d;
      EXPECT_NE(d.find("\n\n "), std::string::npos); // two paragraphs, the second opening with a space
      // The whole tail from the mark is compared, so a state played twice fails as well as a
      // missing one.
      EXPECT_EQ(Played(played(organ).begin() + organPlays, played(organ).end()), Played{o.state});
      EXPECT_EQ(played(canvas->Body).back(), "HideBodyAnimation");
      EXPECT_EQ(played(canvas->BackButton).back(), "HideButton");
      EXPECT_EQ(canvas->ActiveGO, organ);
      EXPECT_TRUE(canvas->shownGallery);

      canvas->setIddlePosition();
      EXPECT_EQ(Played(played(organ).begin() + organPlays, played(organ).end()), (Played{o.state, o.rest}));
      // One hide and one show, in that order: the body must end the round visible for the next
      // organ.
      EXPECT_EQ(Played(played(canvas->Body).begin() + bodyPlays, played(canvas->Body).end()),
                (Played{"HideBodyAnimation", "ShowBody"}));
      EXPECT_EQ(Played(played(canvas->BackButton).begin() + backPlays, played(canvas->BackButton).end()),
                (Played{"HideButton", "ShowButton"}));
      EXPECT_EQ(Played(played(canvas->Arrows).begin() + arrowPlays, played(canvas->Arrows).end()),
                Played{"ShowArrows"});
      // Clearing the open organ matters as much as the clips, since a later return would otherwise
      // act on this one again.
      EXPECT_EQ(canvas->ActiveGO, nullptr);
      EXPECT_FALSE(canvas->shownGallery);
    }
  }
}

TEST_F(HumanCanvasTest, TextsAreExactlyTheCourseTexts) {
  // Spot checks of the exact strings that matter: the capital P and the rectum's trailing space.
  engine->settings.setString("Language", "EN");
  // Here the strings are compared whole, down to the blank line between the paragraphs, where the
  // test above looks only at their beginnings.
  canvas->openRectum();
  EXPECT_EQ(canvas->OrganDescription->text,
            "The rectum is the last part of the digestive tract.\n\n The solid waste material from the digestive "
            "process remains here until you feel the need to visit the toilet. ");
  engine->settings.setString("Language", "ES");
  canvas->openPancreas();
  EXPECT_EQ(canvas->OrganDescription->text,
            "El páncreas es una glándula larga y plana que se encuentra en el abdomen.\n\n Está ubicada detrás del "
            "estómago y produce enzimas importantes para el proceso de la digestión. El páncreas también produce la "
            "insulina y el glucagón, que ayudan a controlar el nivel de glucosa (un tipo de azúcar) en la sangre.");
}

// Opening plays the same organ and button states in both modes; the return is where Menu360 makes
// a difference, adding 360 to the organ's and the body's rest states.
TEST_F(HumanCanvasTest, HeadsetRestPlaysThe360VariantsAndLeavesTheBackButton) {
  canvas->Menu360 = true;
  canvas->openStomach();
  // A second organ opened meanwhile becomes the one that returns; the first keeps its pose.
  canvas->openLiver();
  canvas->setIddlePosition();
  EXPECT_EQ(played(canvas->Liver), (Played{"LiverAnimation", "LiverIddle360"}));
  // The stomach has no rest entry because ActiveGO holds one organ at a time, and opening the
  // liver replaced it.
  EXPECT_EQ(played(canvas->Stomach), Played{"StomachAnimation"});
  EXPECT_EQ(played(canvas->Body).back(), "ShowBody360");
  // One HideButton for each of the two opens and no ShowButton after them: in this mode the return
  // does not touch the button.
  EXPECT_EQ(played(canvas->BackButton), (Played{"HideButton", "HideButton"}));
  // Two opens and one return give a single ShowArrows, so it belongs to the return.
  EXPECT_EQ(played(canvas->Arrows), Played{"ShowArrows"});
  // The mode outlasts the return, while the flag for an open organ is cleared.
  EXPECT_TRUE(canvas->Menu360);
  EXPECT_FALSE(canvas->shownGallery);
}

// ActiveGO is still null here. The call has to pass over the organ's rest state, say so in the
// log, and still bring back the body and the arrows.
TEST_F(HumanCanvasTest, RestWithNothingOpenOnlyShowsTheBody) {
  canvas->setIddlePosition();
  EXPECT_EQ(played(canvas->Body), Played{"ShowBody"});
  EXPECT_EQ(played(canvas->Arrows), Played{"ShowArrows"});
  EXPECT_TRUE(log.contains("setIddlePosition with no organ open"));
  EXPECT_FALSE(canvas->shownGallery);
}

} // namespace
