/*
 * Converts colours to and from hex text, one byte a channel.
 */
#include "platform/render/color.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm {

bool Color::parseHex(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // strtol would accept a sign or stop at a bad digit, so digits are checked first; on failure out
  // stays untouched.
  for (size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  auto channel = [&](size_t at) {
    return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  out = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
  return true;
}

std::string Color::hex() const {
  // Clamps before scaling: 1.5 gives FF, and 0.5 gives 127.5, rounded to 128 and written 80.
  auto to = [](float v) { return static_cast<int>(std::lround((v < 0 ? 0 : v > 1 ? 1 : v) * 255)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", to(r), to(g), to(b), to(a));
  return buf;
}

} // namespace qm
