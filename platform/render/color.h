// An RGBA colour with channels in [0, 1], as designers set them.
#pragma once

#include <string>

namespace qm {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;

  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  // "#RRGGBB" or "#RRGGBBAA"; false when the text is not one of those.
  static bool parseHex(const std::string& text, Color& out);
  std::string hex() const;
};

} // namespace qm
