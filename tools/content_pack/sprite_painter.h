// Paints the interface's sprites: a rounded button (raised, and pressed in), a panel with its
// drop shadow, and white icons (back, close, settings, mail, web, planets, the human body) that a
// widget tints by its colour. Shapes are distance fields sampled once per pixel, so edges are
// smooth at any size. Each sprite is RGBA, rows top first; nine-slice sprites say their border.
// Deterministic and stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtools {

struct Sprite {
  std::string name; // file name without extension
  int width = 0, height = 0;
  int border = 0; // nine-slice border in pixels on every side; 0 for a picture that stretches whole
  std::vector<uint8_t> rgba;
};

class SpritePainter {
public:
  static std::vector<Sprite> all();

  static Sprite button(bool pressed);
  static Sprite panel();
  static Sprite icon(const std::string& name);
  static const std::vector<std::string>& iconNames();
};

} // namespace qmtools
