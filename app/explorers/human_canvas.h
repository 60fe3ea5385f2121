// The human body panel: six digestive organs around a body. Opening an organ hides the body,
// plays the organ's own animation and writes its name and two-paragraph description in the
// stored language (Spanish only for exactly "ES"); `setIddlePosition` returns it to rest and
// gives the panel its texts again (the card's prompt to choose an organ among them). The
// headset-mode controller opens organs itself from `organTable()` and sets `Menu360`, which
// selects the headset variants of the rest animations. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/text.h"

#include <array>
#include <string>

namespace qm {
class Animator;
}

class HumanCanvas : public qm::Component {
public:
  // One organ: the field that holds it, its animator states and its texts in both languages.
  struct Organ {
    const char* field;
    const char* touchState;
    const char* headsetState;
    const char* nameES;
    const char* nameEN;
    const char* descriptionES;
    const char* descriptionEN;
  };
  static const std::array<Organ, 6>& organTable();
  // The organ's row by its field name ("Liver", "LargeInt", …); null when there is none.
  static const Organ* organ(const std::string& field);
  // True when the stored "Language" is exactly "ES".
  static bool spanish(qm::Engine& engine);

  qm::SceneObject* Liver = nullptr;
  qm::SceneObject* Stomach = nullptr;
  qm::SceneObject* Pancreas = nullptr;
  qm::SceneObject* LargeInt = nullptr;
  qm::SceneObject* SmallInt = nullptr;
  qm::SceneObject* Rectum = nullptr;
  qm::SceneObject* Body = nullptr;
  qm::SceneObject* Arrows = nullptr;
  qm::SceneObject* BackButton = nullptr;
  qm::Text* OrganName = nullptr;
  qm::Text* OrganDescription = nullptr;

  qm::SceneObject* ActiveGO = nullptr;
  bool shownGallery = false;
  bool Menu360 = false;

  void openLiver();
  void openStomach();
  void openPancreas();
  void openLargeInt();
  void openSmallInt();
  void openRectum();
  void setIddlePosition();

  // The organ object held by a field name of organTable().
  qm::SceneObject* organObject(const std::string& field) const;

  static void reflect(qm::TypeBuilder<HumanCanvas>& t);

private:
  void open(const Organ& organ);
};
