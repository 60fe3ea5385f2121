#include "host/window/yuv_pack.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One chroma row brought to the luma row's height: 3 * nearest + next, in sixteenths after the
// horizontal step (kept in 16 bits, rounded once at the end).
void blendRows(const uint8_t* nearest, const uint8_t* next, uint16_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= width; x += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearest + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + x));
    const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i low = _mm_add_epi16(_mm_add_epi16(aLow, _mm_add_epi16(aLow, aLow)), _mm_unpacklo_epi8(b, zero));
    const __m128i high = _mm_add_epi16(_mm_add_epi16(aHigh, _mm_add_epi16(aHigh, aHigh)), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 8), high);
  }
#endif
  for (; x < width; ++x) out[x] = static_cast<uint16_t>(3 * nearest[x] + next[x]);
}

uint8_t sixteenths(int v) { return static_cast<uint8_t>((v + 8) >> 4); }

// Luma pixel x's chroma from the blended row: its own column, then the one on the side its
// centre leans to.
uint8_t across(const uint16_t* c, int x, int chromaWidth) {
  const int own = x / 2;
  const int other = std::clamp(x % 2 ? own + 1 : own - 1, 0, chromaWidth - 1);
  return sixteenths(3 * c[own] + c[other]);
}

#if defined(__SSE2__)
// The sixteen luma pixels' values from eight blended chroma columns at `c` (c[-1] and c[8] must
// exist).
__m128i widen(const uint16_t* c) {
  const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c - 1));
  const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 1));
  const __m128i three = _mm_add_epi16(_mm_add_epi16(own, own), own);
  const __m128i round = _mm_set1_epi16(8);
  const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, left), round), 4);
  const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, right), round), 4);
  return _mm_packus_epi16(_mm_unpacklo_epi16(even, odd), _mm_unpackhi_epi16(even, odd));
}

// Sixteen pixels at a time from chroma column 1 on, into `out`; returns the luma pixel it stopped
// at, 0 when the row is too short for a step.
int packVectors(const uint8_t* y, const uint16_t* u, const uint16_t* v, uint8_t* out, int width, int chromaWidth) {
  int cx = 1;
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; cx + 8 < chromaWidth && 2 * cx + 16 <= width; cx += 8) {
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * cx));
    const __m128i cu = widen(u + cx), cv = widen(v + cx);
    const __m128i yuLow = _mm_unpacklo_epi8(luma, cu), yuHigh = _mm_unpackhi_epi8(luma, cu);
    const __m128i vaLow = _mm_unpacklo_epi8(cv, opaque), vaHigh = _mm_unpackhi_epi8(cv, opaque);
    auto* at = reinterpret_cast<__m128i*>(out + 8 * cx);
    _mm_storeu_si128(at, _mm_unpacklo_epi16(yuLow, vaLow));
    _mm_storeu_si128(at + 1, _mm_unpackhi_epi16(yuLow, vaLow));
    _mm_storeu_si128(at + 2, _mm_unpacklo_epi16(yuHigh, vaHigh));
    _mm_storeu_si128(at + 3, _mm_unpackhi_epi16(yuHigh, vaHigh));
  }
  return cx == 1 ? 0 : 2 * cx;
}
#endif

} // namespace

void YuvPack::pack(const qm::TexturePlanes& p, int width, int height, int first, int rows, std::vector<uint8_t>& out) {
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4);
  const int cw = qm::TexturePlanes::chromaWidth(width), ch = qm::TexturePlanes::chromaHeight(height);
  std::vector<uint16_t> u(static_cast<size_t>(cw)), v(u.size());
  auto chromaRow = [&](int plane, int row) { return p.data[plane] + static_cast<ptrdiff_t>(row) * p.stride[plane]; };
  for (int y = first; y < first + rows; ++y) {
    const int own = y / 2, other = std::clamp(y % 2 ? own + 1 : own - 1, 0, ch - 1);
    blendRows(chromaRow(1, own), chromaRow(1, other), u.data(), cw);
    blendRows(chromaRow(2, own), chromaRow(2, other), v.data(), cw);
    const uint8_t* luma = p.data[0] + static_cast<ptrdiff_t>(y) * p.stride[0];
    uint8_t* row = out.data() + static_cast<size_t>(y - first) * static_cast<size_t>(width) * 4;
    int done = 0;
#if defined(__SSE2__)
    done = packVectors(luma, u.data(), v.data(), row, width, cw);
#endif
    auto one = [&](int x) {
      row[4 * x] = luma[x];
      row[4 * x + 1] = across(u.data(), x, cw);
      row[4 * x + 2] = across(v.data(), x, cw);
      row[4 * x + 3] = 0xFF;
    };
    for (int x = 0; x < std::min(2, width); ++x) one(x);
    for (int x = std::max(done, 2); x < width; ++x) one(x);
  }
}
