// An RGB picture in memory that the content-pack painter draws into: anti-aliased spans,
// polygons and ellipses, with x wrapping around as it does on an equirectangular panorama (a
// shape crossing the right edge continues at the left). Single-threaded; one painter per canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmtools {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// A colour from 0…255 channel values, as the painters write them.
inline Rgb rgb(float r, float g, float b) { return {r, g, b}; }

Rgb mix(Rgb a, Rgb b, float t);
Rgb scaled(Rgb c, float k);

struct Point {
  float x = 0, y = 0;
};

class Canvas {
public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* data() const { return pixels_.data(); }
  size_t byteSize() const { return pixels_.size(); }
  const std::vector<uint8_t>& bytes() const { return pixels_; }
  // Replaces every pixel; `bytes` must come from a canvas of the same size.
  void assign(const std::vector<uint8_t>& bytes) { pixels_ = bytes; }

  Rgb get(int x, int y) const;
  void set(int x, int y, Rgb c);
  // Covers the pixel with `c` at opacity `a` (0…1); x wraps, rows outside are ignored.
  void blend(int x, int y, Rgb c, float a);

  // The part of row y between x0 and x1, with fractional coverage at both ends.
  void fillSpan(float x0, float x1, int y, Rgb c, float a = 1);
  void fillRect(float x0, float y0, float x1, float y1, Rgb c, float a = 1);
  // Even-odd fill, sampled at the middle of each row.
  void fillPolygon(const std::vector<Point>& points, Rgb c, float a = 1);
  void fillEllipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1);
  // A straight stroke of the given width, as a quad.
  void line(Point from, Point to, float width, Rgb c, float a = 1);

private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

} // namespace qmtools
