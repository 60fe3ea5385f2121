// Bindings run on pointer events of an object (enter, exit, down, up, click), whether the
// pointer is a finger, a mouse or the headset's gaze, and on the drag events of a scroll view on
// the same object (begin, each move, end). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui_event.h"

#include <utility>
#include <vector>

namespace qm {

enum class PointerEvent { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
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

  static void reflect(TypeBuilder<EventTrigger>& t);
};

template <>
struct FieldCodec<EventTrigger::Entry> {
  // {"event": "PointerEnter", "callback": [bindings]}
  static void read(const nlohmann::json& j, EventTrigger::Entry& e, FieldContext& c);
};

} // namespace qm
