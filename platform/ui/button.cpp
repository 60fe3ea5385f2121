/*
 * A press starts a countdown of pressed frames and then runs the click event; each update takes
 * one frame off until none are left.
 */
#include "platform/ui/button.h"

namespace qm {

bool Button::press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Another press during the countdown starts it again at 6.
  pressedFrames = 6;
  onClick.invoke();
  return true;
}

void Button::update() {
  if (pressedFrames > 0) --pressedFrames;
}

void Button::reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("pressedSprite", &Button::pressedSprite);
}

} // namespace qm
