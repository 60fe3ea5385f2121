/*
 * Gives the text anchors their names in text and registers the label's fields by name with the
 * type builder.
 */
#include "platform/ui/text.h"

namespace qm {

const std::vector<std::pair<const char*, TextAnchor>>& enumNames(TextAnchor*) {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An anchor added to the enum needs a pair here to have a name.
  static const std::vector<std::pair<const char*, TextAnchor>> names = {
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
  return names;
}

void Text::reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("color", &Text::color)
      .field("fontSize", &Text::fontSize)
      .field("bold", &Text::bold)
      .field("alignment", &Text::alignment)
      .field("padding", &Text::padding);
}

} // namespace qm
