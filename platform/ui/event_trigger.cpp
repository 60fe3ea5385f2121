/*
 * Reads trigger entries from JSON, each an event kind with a callback, and runs those that match
 * an event. raise() is the one way in: a scroll view on the same object calls it for drags, while
 * update() finds a pinch itself from the frame's touches. Hidden or disabled triggers run nothing.
 */
#include "platform/ui/event_trigger.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace qm {

const std::vector<std::pair<const char*, PointerEvent>>& enumNames(PointerEvent*) {
  static const std::vector<std::pair<const char*, PointerEvent>> names = {{"PointerEnter", PointerEvent::PointerEnter},
                                                                          {"PointerExit", PointerEvent::PointerExit},
                                                                          {"PointerDown", PointerEvent::PointerDown},
                                                                          {"PointerUp", PointerEvent::PointerUp},
                                                                          {"PointerClick", PointerEvent::PointerClick},
                                                                          {"BeginDrag", PointerEvent::BeginDrag},
                                                                          {"Drag", PointerEvent::Drag},
                                                                          {"EndDrag", PointerEvent::EndDrag},
                                                                          {"Pinch", PointerEvent::Pinch}};
  return names;
}

void FieldCodec<EventTrigger::Entry>::read(const nlohmann::json& j, EventTrigger::Entry& e, FieldContext& c) {
  // The lookups below rely on both keys being there, since operator[] on a const json object must
  // not be given a missing key.
  if (!j.is_object() || !j.contains("event") || !j.contains("callback"))
    c.fail("expected a trigger {\"event\": ..., \"callback\": [...]}");
  for (auto& [key, value] : j.items())
    if (key != "event" && key != "callback") c.fail("unknown key '" + key + "' in a trigger");
  FieldCodec<PointerEvent>::read(j["event"], e.event, c);
  FieldCodec<UiEvent>::read(j["callback"], e.callback, c);
}

// Entries of the same kind all run, in list order. The result tells whether an entry matched, so
// it is true even when the matching callback has no bindings.
bool EventTrigger::raise(PointerEvent event) {
  if (!isActiveAndEnabled()) return false;
  bool any = false;
  for (auto& t : triggers)
    if (t.event == event) {
      t.callback.invoke();
      any = true;
    }
  return any;
}

void EventTrigger::update() {
  const Input& input = engine().input;
  // Exactly two touches count, so a third finger on the screen stops the pinch.
  if (input.touchCount() != 2) return;
  // One moving finger is enough; two resting ones raise nothing.
  if (input.touch(0).phase != TouchPhase::Moved && input.touch(1).phase != TouchPhase::Moved) return;
  raise(PointerEvent::Pinch);
}

void EventTrigger::reflect(TypeBuilder<EventTrigger>& t) { t.field("triggers", &EventTrigger::triggers); }

} // namespace qm
