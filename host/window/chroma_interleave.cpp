/*
 * Interleaves two chroma planes row by row, with vector instructions for blocks of sixteen and a
 * plain loop for the rest.
 */
#include "host/window/chroma_interleave.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace {

// Sixteen pairs at a time where the processor has 16-byte vectors; returns how many it packed.
int packVectors(const uint8_t* u, const uint8_t* v, uint8_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + x));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x));
    // The low halves of both registers give the first eight pairs, the high halves the next eight.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi8(a, b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 16), _mm_unpackhi_epi8(a, b));
  }
#elif defined(__ARM_NEON)
  for (; x + 16 <= width; x += 16) vst2q_u8(out + 2 * x, uint8x16x2_t{{vld1q_u8(u + x), vld1q_u8(v + x)}});
#endif
  return x;
}

} // namespace

void ChromaInterleave::pack(const qm::TexturePlanes& p, int width, int height, std::vector<uint8_t>& out) {
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  for (int y = 0; y < height; ++y) {
    // Source rows advance by their stride, which may exceed the width; output rows are packed.
    const uint8_t* u = p.data[1] + static_cast<ptrdiff_t>(y) * p.stride[1];
    const uint8_t* v = p.data[2] + static_cast<ptrdiff_t>(y) * p.stride[2];
    uint8_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 2;
    // Starts where the vectors stopped: at width 20 they pack 16 pairs and this loop the last 4.
    // Without vector support it packs the whole row.
    for (int x = packVectors(u, v, row, width); x < width; ++x) {
      row[2 * x] = u[x];
      row[2 * x + 1] = v[x];
    }
  }
}
