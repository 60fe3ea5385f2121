// Bindings run on pointer events of an object (enter, exit, down, up, click), whether the
// pointer is a finger, a mouse or the headset's gaze, on the drag events of a scroll view on
// the same object (begin, each move, end), and on a pinch: once in every frame in which two
// fingers on the screen move (the window makes Ctrl+wheel and a trackpad pinch into such a
// gesture), while the object is shown. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_event.h"

#include <utility>
#include <vector>

namespace qm {

enum class PointerEvent {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag,
  Pinch
};
const std::vector<std::pair<const char*, PointerEvent>>& enumNames(PointerEvent*);

class EventTrigger : public Component {
public:
  struct Entry {
    PointerEvent event = PointerEvent::PointerClick;
    UiEvent callback;
  };
  std::vector<Entry> triggers;

  // Runs the entries of that kind; false when there were none or the object is hidden.
  bool raise(PointerEvent event);
  // Raises Pinch when this frame's touches are a pinch.
  void update() override;

  static void reflect(TypeBuilder<EventTrigger>& t);
};

template <> struct FieldCodec<EventTrigger::Entry> {
  // {"event": "PointerEnter", "callback": [bindings]}
  static void read(const nlohmann::json& j, EventTrigger::Entry& e, FieldContext& c);
};

} // namespace qm
