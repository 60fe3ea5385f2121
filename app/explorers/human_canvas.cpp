/*
 * Moves the human body panel between two states: one organ open, or the body at rest. The
 * openLiver() to openRectum() methods each pick a row of a constant table by position and pass it
 * to open(), which writes the texts, starts the animations and keeps the organ's object in
 * ActiveGO. setIddlePosition() depends on that pointer to know which organ to send back, and
 * clears it when done. Animations are requested by state name, so the strings here have to match
 * the states of the scene's animators.
 */
#include "app/explorers/human_canvas.h"

#include "app/language/canvas_language_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"

namespace {

// An unset object is skipped silently, so a panel may leave fields empty. An object that is there
// but has no Animator is logged with its path and the state asked for, and the caller carries on.
void play(qm::SceneObject* o, const std::string& state) {
  if (!o) return;
  if (auto* a = o->getComponent<qm::Animator>()) a->play(state);
  else qm::Log::warning("No animator on " + o->path() + " for " + state);
}

// The row order matters: openLiver() to openRectum() use the indexes 0 to 5, so moving a row means
// changing them too. The first string of a row must also be one that organObject() knows. State
// names are written out because they do not follow from the field name: the field "LargeInt" goes
// with "LargeInteAnimation".
const std::array<HumanCanvas::Organ, 6> kOrgans{{
    {"Liver", "LiverAnimation", "LiverAnimation360", "Hígado", "The liver",
     "El hígado es el órgano sólido más grande del cuerpo.\n\n Ayuda en la digestión pues genera bilis y purifica "
     "la sangre, eliminando las posibles toxinas que esta lleve en su flujo.",
     "The liver is the body's largest solid organ.\n\n To aid digestion, it produces bile and purifies the blood, "
     "eliminating possible toxins carried in the blood stream."},
    {"Stomach", "StomachAnimation", "StomachAnimation360", "Estómago", "The stomach",
     "El estómago es el encargado de la digestión de la comida una vez ingerida.\n\n Los jugos gástricos actúan "
     "disolviendo los alimentos para que puedan ser absorbidos de una manera más fácil.",
     "The stomach is responsible for the digestion of food once it has been swallowed.\n\n Gastric juices act by "
     "dissolving the food so that it can be absorbed more easily."},
    {"Pancreas", "PancreasAnimation", "PancreasAnimation360", "Páncreas", "The Pancreas",
     "El páncreas es una glándula larga y plana que se encuentra en el abdomen.\n\n Está ubicada detrás del "
     "estómago y produce enzimas importantes para el proceso de la digestión. El páncreas también produce la "
     "insulina y el glucagón, que ayudan a controlar el nivel de glucosa (un tipo de azúcar) en la sangre.",
     "The pancreas is a long flat gland found in the abdomen.\n\n Located behind the stomach, it produces "
     "important enzymes for the process of digestion. The pancreas also produces insulin and glucagon, which "
     "help control levels of glucose (a type of sugar) in the blood."},
    {"LargeInt", "LargeInteAnimation", "LargeInteAnimation360", "Intestino grueso", "The large intestine",
     "El intestino grueso es un tubo que sale del intestino delgado y llega al recto.\n\n Absorbe principalmente "
     "el agua de la papilla de alimentos que se crea en el intestino delgado y transforma los alimentos en heces.",
     "The large intestine is a tube that connects from the small intestine and descends to the rectum.\n\n Its "
     "main function is to absorb water from the mushed up food coming from the small intestine and to turn the "
     "food into faeces."},
    {"SmallInt", "SmallInteAnimation", "SmallInteAnimation360", "Intestino delgado", "The small intestine",
     "El intestino delgado es un tubo largo replegado sobre sí mismo debajo del estómago.\n\n Desempeña la "
     "importante función de descomponer todavía más la mezcla de alimentos procedente del estómago, para que el "
     "cuerpo pueda absorber todos los nutrientes.",
     "The small intestine is a long winding tube underneath the stomach.\n\n It plays an important role in "
     "further breaking down the mix of food coming from the stomach, allowing the body to absorb all the "
     "nutrients."},
    {"Rectum", "RectumAnimation", "RectumAnimation360", "Recto", "The rectum",
     "El recto es la última porción del tubo digestivo.\n\n Los productos de deshecho en estado sólido, resultado "
     "de la digestión, permanecen aquí hasta que tienes ganas de ir al baño.",
     "The rectum is the last part of the digestive tract.\n\n The solid waste material from the digestive process "
     "remains here until you feel the need to visit the toilet. "},
}};

} // namespace

// The table is constant and lives as long as the program, so callers may keep references and
// pointers to its rows.
const std::array<HumanCanvas::Organ, 6>& HumanCanvas::organTable() { return kOrgans; }

// Compares the text exactly, case included: "LargeInt" finds the fourth row, "largeint" finds
// none. The result points into the static table, so the caller must check it for null and must not
// delete it.
const HumanCanvas::Organ* HumanCanvas::organ(const std::string& field) {
  for (const auto& o : kOrgans)
    if (field == o.field) return &o;
  return nullptr;
}

// Read from the settings at each call and not kept, so a changed language takes effect with the
// next organ opened.
bool HumanCanvas::spanish(qm::Engine& engine) { return engine.settings.getString("Language") == "ES"; }

// Must be kept in step with the table. A row whose name is missing here would still show its
// texts, but its organ would not animate, because play() ignores the null. A known name also gives
// null when the scene has not set that field.
qm::SceneObject* HumanCanvas::organObject(const std::string& field) const {
  if (field == "Liver") return Liver;
  if (field == "Stomach") return Stomach;
  if (field == "Pancreas") return Pancreas;
  if (field == "LargeInt") return LargeInt;
  if (field == "SmallInt") return SmallInt;
  if (field == "Rectum") return Rectum;
  return nullptr;
}

// Expects the panel to be at rest. ActiveGO holds a single organ, and an organ gets its rest
// animation only through setIddlePosition(), so opening a second one directly would leave the
// first in its opened state.
void HumanCanvas::open(const Organ& organ) {
  const bool es = spanish(engine());
  if (OrganName) OrganName->text = es ? organ.nameES : organ.nameEN;
  if (OrganDescription) OrganDescription->text = es ? organ.descriptionES : organ.descriptionEN;
  qm::SceneObject* object = organObject(organ.field);
  play(object, organ.touchState);
  play(Body, "HideBodyAnimation");
  play(BackButton, "HideButton");
  ActiveGO = object;
  shownGallery = true;
}

// These take no argument because each is registered by name as an operation in reflect(); the
// index must point at the row of the same organ, for example 3 for "LargeInt".
void HumanCanvas::openLiver() { open(kOrgans[0]); }
void HumanCanvas::openStomach() { open(kOrgans[1]); }
void HumanCanvas::openPancreas() { open(kOrgans[2]); }
void HumanCanvas::openLargeInt() { open(kOrgans[3]); }
void HumanCanvas::openSmallInt() { open(kOrgans[4]); }
void HumanCanvas::openRectum() { open(kOrgans[5]); }

// The rest state is built from the scene object's own name, not from the table's field: an object
// named "Liver" plays "LiverIddle", or "LiverIddle360" when Menu360 is set. Renaming the object in
// the scene therefore changes which state is asked for.
void HumanCanvas::setIddlePosition() {
  play(Arrows, "ShowArrows");
  std::string suffix;
  // Menu360 must already be set when this runs. It selects the body's state and the suffix, and in
  // that mode the back button's state is left alone.
  if (Menu360) {
    play(Body, "ShowBody360");
    suffix = "360";
  } else {
    play(Body, "ShowBody");
    play(BackButton, "ShowButton");
  }
  // Only reachable with nothing open through a stray binding; the body is back, nothing to rest.
  if (ActiveGO) play(ActiveGO, ActiveGO->name() + "Iddle" + suffix);
  else qm::Log::warning("setIddlePosition with no organ open");
  // Cleared only after the rest state has been played from it. A second call then finds no organ
  // and logs the warning instead of replaying the animation.
  ActiveGO = nullptr;
  shownGallery = false;
  // At rest the card asks for an organ again (the panel's texts hold the prompt) instead of
  // keeping the last organ's name and paragraphs.
  if (auto* texts = getComponent<CanvasLanguageManager>()) texts->setLanguage();
}

// The strings are independent of the C++ identifiers, so renaming a member alone does not change
// its registered name. ActiveGO is left out because open() and setIddlePosition() set it at run
// time.
void HumanCanvas::reflect(qm::TypeBuilder<HumanCanvas>& t) {
  t.field("Liver", &HumanCanvas::Liver)
      .field("Stomach", &HumanCanvas::Stomach)
      .field("Pancreas", &HumanCanvas::Pancreas)
      .field("LargeInt", &HumanCanvas::LargeInt)
      .field("SmallInt", &HumanCanvas::SmallInt)
      .field("Rectum", &HumanCanvas::Rectum)
      .field("Body", &HumanCanvas::Body)
      .field("Arrows", &HumanCanvas::Arrows)
      .field("BackButton", &HumanCanvas::BackButton)
      .field("OrganName", &HumanCanvas::OrganName)
      .field("OrganDescription", &HumanCanvas::OrganDescription)
      .field("shownGallery", &HumanCanvas::shownGallery)
      .field("Menu360", &HumanCanvas::Menu360)
      .op("openLiver", &HumanCanvas::openLiver)
      .op("openStomach", &HumanCanvas::openStomach)
      .op("openPancreas", &HumanCanvas::openPancreas)
      .op("openLargeInt", &HumanCanvas::openLargeInt)
      .op("openSmallInt", &HumanCanvas::openSmallInt)
      .op("openRectum", &HumanCanvas::openRectum)
      .op("setIddlePosition", &HumanCanvas::setIddlePosition);
}
