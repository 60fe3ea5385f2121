// Paints the application's icon — a globe with a ring around it, as a planet, on a round sky
// badge — at any size, as RGBA with a transparent outside, for the desktop's menus. Shapes are
// exact (distances) and each pixel averages 4×4 samples, so small sizes stay clean.
// Deterministic and stateless; any thread may call it.
#pragma once

#include <cstdint>
#include <vector>

namespace qmtools {

class IconPainter {
public:
  // size × size pixels, 4 bytes each, rows from the top; size is 16…1024.
  static std::vector<uint8_t> paint(int size);
};

} // namespace qmtools
