// An on/off widget. Changing isOn through setIsOn (or a press) raises onValueChanged with the
// new state; setIsOnWithoutNotify does not. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_event.h"

namespace qm {

class Toggle : public Component {
public:
  bool isOn = false;
  bool interactable = true;
  UiEvent onValueChanged;

  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn = on; }
  // Flips the state, as a tap does; false when hidden or not interactable.
  bool press();

  static void reflect(TypeBuilder<Toggle>& t);
};

} // namespace qm
