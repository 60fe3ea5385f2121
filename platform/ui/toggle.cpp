/*
 * A press flips the state through setIsOn(), which raises the change event only when the state
 * differs.
 */
#include "platform/ui/toggle.h"

namespace qm {

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  // Stored before the event, so a listener that reads isOn sees the new state.
  isOn = on;
  onValueChanged.invoke(OpArg(on));
}

bool Toggle::press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  setIsOn(!isOn);
  return true;
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
  t.field("isOn", &Toggle::isOn)
      .field("interactable", &Toggle::interactable)
      .field("onValueChanged", &Toggle::onValueChanged);
}

} // namespace qm
