#include "sprite_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace qmtools {

namespace {

constexpr float kPi = 3.14159265358979f;

struct V2 {
  float x, y;
};

float length(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Signed distances, negative inside; coordinates in pixels.
float roundedBox(V2 p, V2 centre, V2 half, float radius) {
  const float qx = std::fabs(p.x - centre.x) - half.x + radius, qy = std::fabs(p.y - centre.y) - half.y + radius;
  return length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float capsule(V2 p, V2 a, V2 b, float radius) {
  const V2 pa{p.x - a.x, p.y - a.y}, ba{b.x - a.x, b.y - a.y};
  const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
  return length({pa.x - ba.x * h, pa.y - ba.y * h}) - radius;
}

float circle(V2 p, V2 c, float r) { return length({p.x - c.x, p.y - c.y}) - r; }
float ring(V2 p, V2 c, float r, float half) { return std::fabs(circle(p, c, r)) - half; }
float ellipseRing(V2 p, V2 c, float rx, float ry, float half) {
  // Near enough for a thin outline: the distance scaled by the local radius.
  const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry, k = std::sqrt(dx * dx + dy * dy);
  return std::fabs(k - 1) * std::min(rx, ry) - half;
}

float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

struct Layer {
  std::function<float(V2)> shape;
  uint8_t r, g, b;
  float alpha = 1;
};

// Paints layers over a transparent sprite, last on top ("over" compositing).
Sprite paint(const std::string& name, int w, int h, int border, const std::vector<Layer>& layers) {
  Sprite s{name, w, h, border, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const V2 p{x + 0.5f, y + 0.5f};
      float r = 0, g = 0, b = 0, a = 0; // premultiplied
      for (const auto& l : layers) {
        const float c = coverage(l.shape(p)) * l.alpha;
        if (c <= 0) continue;
        r = l.r / 255.0f * c + r * (1 - c);
        g = l.g / 255.0f * c + g * (1 - c);
        b = l.b / 255.0f * c + b * (1 - c);
        a = c + a * (1 - c);
      }
      uint8_t* px = &s.rgba[(static_cast<size_t>(y) * w + x) * 4];
      const float un = a > 0 ? 1 / a : 0;
      px[0] = static_cast<uint8_t>(std::lround(std::clamp(r * un, 0.0f, 1.0f) * 255));
      px[1] = static_cast<uint8_t>(std::lround(std::clamp(g * un, 0.0f, 1.0f) * 255));
      px[2] = static_cast<uint8_t>(std::lround(std::clamp(b * un, 0.0f, 1.0f) * 255));
      px[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  }
  return s;
}

// A convex polygon, corners in clockwise screen order: the largest distance to an edge's line
// (exact inside, near enough outside for a one-pixel edge).
float convex(V2 p, const std::vector<V2>& corners) {
  float d = -1e9f;
  for (size_t i = 0; i < corners.size(); ++i) {
    const V2 a = corners[i], b = corners[(i + 1) % corners.size()];
    const V2 e{b.x - a.x, b.y - a.y};
    const float len = length(e);
    d = std::max(d, ((p.x - a.x) * e.y - (p.y - a.y) * e.x) / len);
  }
  return d;
}

float unite(float a, float b) { return std::min(a, b); }
float cut(float a, float b) { return std::max(a, -b); }

} // namespace

// 128 px square with 36 px corners; the border (40 px) keeps the corners whole when a widget
// stretches it. Raised: a darker lip along the bottom; pressed: the lip gone and a shadow
// inside along the top, the face a little lower.
Sprite SpritePainter::button(bool pressed) {
  const float s = 128, radius = 36;
  const V2 c{s / 2, s / 2}, half{s / 2 - 2, s / 2 - 2};
  std::vector<Layer> layers;
  if (!pressed) {
    layers.push_back({[=](V2 p) { return roundedBox(p, c, half, radius); }, 190, 190, 190});
    layers.push_back({[=](V2 p) {
                        return roundedBox(p, {c.x, c.y - 4}, {half.x, half.y - 4}, radius);
                      },
                      255, 255, 255});
  } else {
    layers.push_back({[=](V2 p) { return roundedBox(p, c, half, radius); }, 150, 150, 150});
    layers.push_back({[=](V2 p) {
                        return roundedBox(p, {c.x, c.y + 4}, {half.x - 2, half.y - 4}, radius - 2);
                      },
                      225, 225, 225});
  }
  return paint(pressed ? "button_pressed" : "button", 128, 128, 40, layers);
}

// 160 px square: a white card with 32 px corners and a soft shadow below and around it.
Sprite SpritePainter::panel() {
  const float s = 160, radius = 32, inset = 24, blur = 18;
  const V2 c{s / 2, s / 2}, half{s / 2 - inset, s / 2 - inset};
  std::vector<Layer> layers;
  // The shadow: the card's shape offset down and faded over `blur` pixels.
  for (int k = 0; k < 6; ++k) {
    const float grow = blur * (k + 1) / 6.0f;
    layers.push_back({[=](V2 p) {
                        return roundedBox(p, {c.x, c.y + 6}, {half.x + grow / 2, half.y + grow / 2}, radius + grow / 2);
                      },
                      20, 30, 45, 0.07f});
  }
  layers.push_back({[=](V2 p) { return roundedBox(p, c, half, radius); }, 255, 255, 255});
  return paint("panel", 160, 160, 56, layers);
}

const std::vector<std::string>& SpritePainter::iconNames() {
  static const std::vector<std::string> names = {"back", "close",   "settings", "mail",
                                                 "web",  "planets", "body",     "speak"};
  return names;
}

// White shapes on a transparent 128 px square.
Sprite SpritePainter::icon(const std::string& name) {
  const V2 c{64, 64};
  std::function<float(V2)> shape;
  if (name == "back") {
    shape = [](V2 p) {
      return unite(capsule(p, {98, 64}, {32, 64}, 9),
                   unite(capsule(p, {30, 64}, {60, 34}, 9), capsule(p, {30, 64}, {60, 94}, 9)));
    };
  } else if (name == "close") {
    shape = [](V2 p) { return unite(capsule(p, {34, 34}, {94, 94}, 10), capsule(p, {94, 34}, {34, 94}, 10)); };
  } else if (name == "settings") {
    shape = [c](V2 p) {
      float d = circle(p, c, 36);
      for (int k = 0; k < 8; ++k) {
        const float a = k * kPi / 4, ca = std::cos(a), sa = std::sin(a);
        // A square tooth: a box turned to the tooth's angle.
        const V2 q{(p.x - c.x) * ca + (p.y - c.y) * sa, -(p.x - c.x) * sa + (p.y - c.y) * ca};
        d = unite(d, roundedBox(q, {42, 0}, {10, 9}, 3));
      }
      return cut(d, circle(p, c, 15));
    };
  } else if (name == "mail") {
    shape = [c](V2 p) {
      const float box = std::fabs(roundedBox(p, c, {46, 32}, 8)) - 5;
      return unite(box, unite(capsule(p, {22, 38}, {64, 70}, 5), capsule(p, {106, 38}, {64, 70}, 5)));
    };
  } else if (name == "web") {
    shape = [c](V2 p) {
      float d = ring(p, c, 44, 5);
      d = unite(d, ellipseRing(p, c, 20, 44, 5));
      d = unite(d, capsule(p, {c.x, 20}, {c.x, 108}, 5));
      d = unite(d, capsule(p, {20, c.y}, {108, c.y}, 5));
      d = unite(d, capsule(p, {28, 42}, {100, 42}, 4));
      d = unite(d, capsule(p, {28, 86}, {100, 86}, 4));
      return std::max(d, circle(p, c, 49));
    };
  } else if (name == "planets") {
    shape = [c](V2 p) {
      const float planet = circle(p, c, 32);
      const float band = ellipseRing(p, c, 58, 13, 4);
      // The ring passes behind the planet above its middle and in front of it below.
      if (p.y < c.y) return unite(planet, cut(band, circle(p, c, 35)));
      return unite(cut(planet, ellipseRing(p, c, 58, 13, 8)), band);
    };
  } else if (name == "body") {
    shape = [](V2 p) {
      float d = circle(p, {64, 26}, 14);
      d = unite(d, capsule(p, {64, 46}, {64, 78}, 15));
      d = unite(d, capsule(p, {48, 50}, {30, 80}, 7));
      d = unite(d, capsule(p, {80, 50}, {98, 80}, 7));
      d = unite(d, capsule(p, {56, 84}, {50, 114}, 8));
      d = unite(d, capsule(p, {72, 84}, {78, 114}, 8));
      return d;
    };
  } else if (name == "speak") {
    // A loudspeaker with two sound waves in front of it.
    shape = [](V2 p) {
      float d = roundedBox(p, {36, 64}, {11, 14}, 3);
      d = unite(d, convex(p, {{44, 50}, {70, 28}, {70, 100}, {44, 78}}));
      const V2 c{70, 64};
      // Only the waves' parts in front of the speaker, within 45 degrees of its axis.
      const float front = (std::fabs(p.y - c.y) - (p.x - c.x)) * 0.7071f;
      d = unite(d, std::max(ring(p, c, 20, 5), front));
      d = unite(d, std::max(ring(p, c, 38, 5), front));
      return d;
    };
  } else {
    throw std::invalid_argument("no icon named " + name);
  }
  return paint("icon_" + name, 128, 128, 0, {{shape, 255, 255, 255}});
}

std::vector<Sprite> SpritePainter::all() {
  std::vector<Sprite> sprites = {button(false), button(true), panel()};
  for (const auto& n : iconNames()) sprites.push_back(icon(n));
  return sprites;
}

} // namespace qmtools
