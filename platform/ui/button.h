// A pressable widget. press() runs the click bindings and listeners when the button is
// interactable and shown; the host calls it for a tap, a click, Enter or a script's "click".
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_event.h"

#include <memory>

namespace qm {

class Button : public Component {
public:
  bool interactable = true;
  UiEvent onClick;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Shown instead of the Image's sprite while pressed (a face pushed in), when set.
  std::shared_ptr<Texture> pressedSprite;

  // False (and nothing runs) when hidden or not interactable.
  bool press();
  // Frames left in the pressed look, for the renderer.
  int pressedFrames = 0;
  void update() override;

  static void reflect(TypeBuilder<Button>& t);
};

} // namespace qm
