#include "host/window/chroma_interleave.h"

#include <cstddef>

void ChromaInterleave::pack(const qm::TexturePlanes& p, int width, int height, std::vector<uint8_t>& out) {
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  for (int y = 0; y < height; ++y) {
    const uint8_t* u = p.data[1] + static_cast<ptrdiff_t>(y) * p.stride[1];
    const uint8_t* v = p.data[2] + static_cast<ptrdiff_t>(y) * p.stride[2];
    uint8_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 2;
    int x = 0;
    // Sixteen at a time, which the compiler turns into vector interleaving.
    for (; x + 16 <= width; x += 16)
      for (int k = 0; k < 16; ++k) {
        row[2 * (x + k)] = u[x + k];
        row[2 * (x + k) + 1] = v[x + k];
      }
    for (; x < width; ++x) {
      row[2 * x] = u[x];
      row[2 * x + 1] = v[x];
    }
  }
}
