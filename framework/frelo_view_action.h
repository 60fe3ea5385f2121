// A designer-set button binding of a view: the button, the view to open by name (or a URL for
// OPEN_URL; empty means "back") and how to open it. Actions without a button are ignored.
#pragma once

#include "platform/scene/field_codec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qm {
class Button;
}

namespace Frelo {

enum class OPENVIEW_MODES : int32_t { HIDE_CURRENT = 0, DESTROY_CURRENT = 1, SHOW_BOTH = 2, OPEN_URL = 3 };
const std::vector<std::pair<const char*, OPENVIEW_MODES>>& enumNames(OPENVIEW_MODES*);

struct FreloViewAction {
  qm::Button* Button = nullptr;
  std::string View;
  OPENVIEW_MODES OpenMode = OPENVIEW_MODES::HIDE_CURRENT;
};

} // namespace Frelo

template <> struct qm::FieldCodec<Frelo::FreloViewAction> {
  // {"Button": PATH, "View": NAME, "OpenMode": "HIDE_CURRENT"}; every key may be left out.
  static void read(const nlohmann::json& j, Frelo::FreloViewAction& a, FieldContext& c);
};
