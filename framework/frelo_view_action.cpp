/*
 * Holds the names of the open modes and reads one button action from JSON, reporting a wrong shape
 * or an unknown key through the field context.
 */
#include "framework/frelo_view_action.h"

#include "platform/ui/button.h"

namespace Frelo {

const std::vector<std::pair<const char*, OPENVIEW_MODES>>& enumNames(OPENVIEW_MODES*) {
  static const std::vector<std::pair<const char*, OPENVIEW_MODES>> names = {
      {"HIDE_CURRENT", OPENVIEW_MODES::HIDE_CURRENT},
      {"DESTROY_CURRENT", OPENVIEW_MODES::DESTROY_CURRENT},
      {"SHOW_BOTH", OPENVIEW_MODES::SHOW_BOTH},
      {"OPEN_URL", OPENVIEW_MODES::OPEN_URL}};
  return names;
}

} // namespace Frelo

// A key left out keeps the field's present value: {"View": "Info"} read into a fresh action gives
// no button and HIDE_CURRENT.
void qm::FieldCodec<Frelo::FreloViewAction>::read(const nlohmann::json& j, Frelo::FreloViewAction& a, FieldContext& c) {
  if (!j.is_object())
    c.fail("expected an action {\"Button\": ..., \"View\": ..., \"OpenMode\": ...}, found " + jsonKind(j));
  for (auto& [key, value] : j.items()) {
    if (key == "Button") FieldCodec<qm::Button*>::read(value, a.Button, c);
    else if (key == "View") FieldCodec<std::string>::read(value, a.View, c);
    else if (key == "OpenMode") FieldCodec<Frelo::OPENVIEW_MODES>::read(value, a.OpenMode, c);
    else c.fail("unknown key '" + key + "' in a view action");
  }
}
