/*
 * Turns shapes into horizontal spans of blended pixels. Rectangles and strokes become polygons;
 * polygons and ellipses are cut at the middle of each row and passed to fillSpan, which weights
 * the partly covered end pixels and leaves wrapping and row limits to blend. Edges are therefore
 * smoothed along x only.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace qmtools {

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb scaled(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3, 0) {}

// Checks no bounds: x and y must already lie inside the picture. At width 10, pixel (2, 1) starts
// at byte (1 * 10 + 2) * 3 = 36.
Rgb Canvas::get(int x, int y) const {
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {float(p[0]), float(p[1]), float(p[2])};
}

void Canvas::set(int x, int y, Rgb c) {
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
}

void Canvas::blend(int x, int y, Rgb c, float a) {
  if (y < 0 || y >= height_ || a <= 0) return;
  // The remainder keeps the sign of x, hence the correction: at width 100, -1 becomes 99 and 205
  // becomes 5.
  x %= width_;
  if (x < 0) x += width_;
  if (a >= 1) {
    set(x, y, c);
    return;
  }
  set(x, y, mix(get(x, y), c, a));
}

void Canvas::fillSpan(float x0, float x1, int y, Rgb c, float a) {
  if (y < 0 || y >= height_ || x1 <= x0) return;
  // Limits the span to one turn, or wrapped pixels would be blended twice.
  if (x1 - x0 >= width_) {
    x0 = 0;
    x1 = static_cast<float>(width_);
  }
  const int i0 = static_cast<int>(std::floor(x0));
  const int i1 = static_cast<int>(std::floor(x1));
  if (i0 == i1) {
    blend(i0, y, c, a * (x1 - x0));
    return;
  }
  // From 2.25 to 5.5, pixel 2 gets 0.75 of the opacity, 3 and 4 all of it, and 5 gets half.
  blend(i0, y, c, a * (i0 + 1 - x0));
  for (int i = i0 + 1; i < i1; ++i) blend(i, y, c, a);
  blend(i1, y, c, a * (x1 - i1));
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Rgb c, float a) {
  fillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, a);
}

void Canvas::fillPolygon(const std::vector<Point>& points, Rgb c, float a) {
  if (points.size() < 3) return;
  float minY = points[0].y, maxY = points[0].y;
  for (const auto& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<float> xs;
  for (int y = y0; y <= y1; ++y) {
    const float yc = y + 0.5f;
    xs.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& p = points[i];
      const Point& q = points[(i + 1) % points.size()];
      // The half-open test skips horizontal edges, so the division is never by zero, and keeps the
      // number of crossings even when a corner lies exactly on the sample line.
      if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y)) {
        xs.push_back(p.x + (yc - p.y) / (q.y - p.y) * (q.x - p.x));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) fillSpan(xs[i], xs[i + 1], y, c, a);
  }
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgb c, float a) {
  if (rx <= 0 || ry <= 0) return;
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + ry)));
  for (int y = y0; y <= y1; ++y) {
    const float t = (y + 0.5f - cy) / ry;
    if (t <= -1 || t >= 1) continue;
    const float hw = rx * std::sqrt(1 - t * t);
    fillSpan(cx - hw, cx + hw, y, c, a);
  }
}

void Canvas::line(Point from, Point to, float width, Rgb c, float a) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  // Half the width, at right angles to the stroke: width 4 along x gives (0, 2).
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  fillPolygon({{from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}},
              c, a);
}

} // namespace qmtools
