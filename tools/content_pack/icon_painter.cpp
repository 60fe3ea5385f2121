/*
 * Colours an icon by asking, for many points of a unit square, which shapes cover that point, and
 * averaging the answers into pixels. paint() walks the pixels and calls sample() on a grid inside
 * each one; sample() stacks badge, far half of the ring, globe, near half and moon from back to
 * front. Colours stay premultiplied by alpha while they are blended and summed, and are divided by
 * alpha only when the bytes are stored. Nothing is kept between calls.
 */
#include "icon_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace qmtools {

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0; // premultiplied, 0…1
};

Rgba colour(int hex, float alpha = 1) {
  return {((hex >> 16) & 255) / 255.0f * alpha, ((hex >> 8) & 255) / 255.0f * alpha, (hex & 255) / 255.0f * alpha,
          alpha};
}

// Both colours must be premultiplied: the upper one is added whole and the lower one shows through
// by 1 - top.a, so an opaque top hides it fully.
Rgba over(Rgba top, Rgba under) {
  const float k = 1 - top.a;
  return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

Rgba lerp(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// The ring: an ellipse turned by kTilt; its near half passes in front of the globe.
constexpr float kRingA = 0.43f, kRingB = 0.12f, kTilt = -0.35f, kRingWidth = 0.028f;

struct RingPoint {
  float distance; // to the ellipse's line, approximately, in icon units
  bool nearHalf;
};

// d is 1 on the ellipse, so |d - 1| divided by the length of d's gradient is nearly the true
// distance, which gives an even line width around the flat ellipse. At the very centre the two
// guards keep the divisors above zero and the distance comes out huge, so nothing is drawn there.
RingPoint ring(float x, float y) {
  const float dx = x - 0.5f, dy = y - 0.5f;
  const float c = std::cos(kTilt), s = std::sin(kTilt);
  const float u = dx * c + dy * s, v = -dx * s + dy * c;
  const float d = std::hypot(u / kRingA, v / kRingB);
  const float gradient = std::hypot(u / (kRingA * kRingA), v / (kRingB * kRingB)) / std::max(d, 1e-6f);
  return {std::abs(d - 1) / std::max(gradient, 1e-6f), v > 0};
}

// Where the small moon rides on the ring's near half.
void moonCentre(float& mx, float& my) {
  // An angle between 0 and pi has a positive sine and so lies on the near half; 2.45 puts the moon
  // at about (0.22, 0.69), left and low.
  const float t = 2.45f;
  const float u = kRingA * std::cos(t), v = kRingB * std::sin(t);
  const float c = std::cos(kTilt), s = std::sin(kTilt);
  mx = 0.5f + u * c - v * s;
  my = 0.5f + u * s + v * c;
}

Rgba sample(float x, float y) {
  Rgba out;
  // The badge: a round sky, light at the top, deep at the bottom, with a few stars.
  if (circle(x, y, 0.5f, 0.5f, 0.48f) <= 0) {
    out = lerp(colour(0x3E9BDB), colour(0x163A75), (y - 0.02f) / 0.96f);
    if (circle(x, y, 0.5f, 0.5f, 0.48f) > -0.018f) out = colour(0x10305F);
    for (auto [sx, sy, sr] :
         {std::array{0.24f, 0.26f, 0.018f}, std::array{0.78f, 0.22f, 0.014f}, std::array{0.80f, 0.74f, 0.012f}})
      if (circle(x, y, sx, sy, sr) <= 0) out = colour(0xFFFFFF, 0.9f);
  }
  const RingPoint r = ring(x, y);
  const Rgba ringColour = lerp(colour(0xFFD04A), colour(0xF08A1C), (y - 0.3f) / 0.4f);
  if (!r.nearHalf && r.distance <= kRingWidth / 2) out = over(ringColour, out);
  // The globe: sea and land, lit from the upper left.
  if (circle(x, y, 0.5f, 0.5f, 0.25f) <= 0) {
    Rgba globe = colour(0x2F8FE0);
    const float land[][3] = {{0.40f, 0.40f, 0.085f},
                             {0.47f, 0.47f, 0.06f},
                             {0.60f, 0.58f, 0.07f},
                             {0.56f, 0.67f, 0.05f},
                             {0.64f, 0.36f, 0.045f}};
    for (const auto& l : land)
      if (circle(x, y, l[0], l[1], l[2]) <= 0) globe = colour(0x46B04E);
    const float light = std::clamp(std::hypot(x - 0.40f, y - 0.38f) / 0.38f, 0.0f, 1.0f);
    globe = lerp(globe, colour(0x0B2447), light * light * 0.75f);
    out = over(globe, out);
  }
  if (r.nearHalf && r.distance <= kRingWidth / 2) out = over(ringColour, out);
  float mx = 0, my = 0;
  moonCentre(mx, my);
  if (circle(x, y, mx, my, 0.055f) <= 0)
    out = over(lerp(colour(0xFFF6D8), colour(0xE0B050), (y - my + 0.055f) / 0.11f), out);
  return out;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L)); }

} // namespace

std::vector<uint8_t> IconPainter::paint(int size) {
  if (size < 16 || size > 1024) throw std::invalid_argument("icon size must be 16…1024 pixels");
  constexpr int kSamples = 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgba s = sample((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
        }
      }
      const float n = kSamples * kSamples;
      uint8_t* p = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      // Dividing by the mean alpha undoes the premultiplying: with 8 of 16 samples opaque white
      // the sums are 8, alpha is 0.5 and the colour 0.5 / 0.5 = 1, so an edge pixel is stored as
      // white at alpha 128, not as grey.
      const float a = sum.a / n;
      // Stored straight (not premultiplied), as PNG wants.
      p[0] = toByte(a > 0 ? sum.r / n / a : 0);
      p[1] = toByte(a > 0 ? sum.g / n / a : 0);
      p[2] = toByte(a > 0 ? sum.b / n / a : 0);
      p[3] = toByte(a);
    }
  }
  return pixels;
}

} // namespace qmtools
