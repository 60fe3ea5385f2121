#include "panorama_painter.h"

#include "bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qmtools {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEye = 1.6f; // metres above the ground (or the water)

// splitmix64: small, fast and the same on every platform (unlike the standard distributions).
class Rng {
public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f; }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
  uint64_t s_;
};

float hash3(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 374761393u + static_cast<uint32_t>(x) * 668265263u + static_cast<uint32_t>(y) * 2246822519u +
               static_cast<uint32_t>(z) * 3266489917u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise in 0…1 on a unit lattice.
float noise3(float x, float y, float z, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  const float tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
  float c[2];
  for (int k = 0; k < 2; ++k) {
    const float a = hash3(ix, iy, iz + k, seed) + (hash3(ix + 1, iy, iz + k, seed) - hash3(ix, iy, iz + k, seed)) * tx;
    const float b =
        hash3(ix, iy + 1, iz + k, seed) + (hash3(ix + 1, iy + 1, iz + k, seed) - hash3(ix, iy + 1, iz + k, seed)) * tx;
    c[k] = a + (b - a) * ty;
  }
  return c[0] + (c[1] - c[0]) * tz;
}

// The flat case on its own: most noise here is on the ground plane, and it is half the work.
float noise2(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  const float h00 = hash3(ix, iy, 0, seed), h10 = hash3(ix + 1, iy, 0, seed);
  const float h01 = hash3(ix, iy + 1, 0, seed), h11 = hash3(ix + 1, iy + 1, 0, seed);
  const float a = h00 + (h10 - h00) * tx, b = h01 + (h11 - h01) * tx;
  return a + (b - a) * ty;
}

float fbm(float x, float y, uint32_t seed, int octaves = 3, float z = 0) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * (z == 0 ? noise2(x, y, seed + i) : noise3(x, y, z, seed + i));
    norm += amp;
    x *= 2.03f;
    y *= 2.03f;
    z *= 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

Rgb rgb(float r, float g, float b) { return {r, g, b}; }

const Rgb kWhite = rgb(255, 255, 255);
const Rgb kBark = rgb(110, 75, 45);
const Rgb kLeaf = rgb(60, 150, 60);
const Rgb kFoam = rgb(235, 245, 250);

// Things standing on the ground, painted from the farthest to the nearest.
class DepthList {
public:
  void add(float distance, std::function<void()> paint) { items_.emplace_back(distance, std::move(paint)); }
  void paint() {
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& item : items_) item.second();
  }

private:
  std::vector<std::pair<float, std::function<void()>>> items_;
};

} // namespace

PanoramaPainter::PanoramaPainter(Canvas& canvas)
    : canvas_(canvas), w_(static_cast<float>(canvas.width())), h_(static_cast<float>(canvas.height())),
      u_(h_ / 2048) {}

float PanoramaPainter::xAt(float azimuthDeg) const { return azimuthDeg / 360 * w_; }

float PanoramaPainter::yAt(float elevationDeg) const { return h_ / 2 - elevationDeg / 180 * h_; }

PanoramaPainter::Spot PanoramaPainter::at(float azimuthDeg, float distance) const {
  return {xAt(azimuthDeg), h_ / 2 + std::atan(kEye / distance) / kPi * h_, h_ / (kPi * distance)};
}

bool PanoramaPainter::restoreBackdrop() {
  if (backdropScene_ != scene_) return false;
  canvas_.assign(backdrop_);
  return true;
}

void PanoramaPainter::saveBackdrop() {
  backdrop_ = canvas_.bytes();
  backdropScene_ = scene_;
}

// ---- layers ---------------------------------------------------------------------------------

void PanoramaPainter::sky(const SkyLook& look) {
  const int W = canvas_.width();
  const int rows = canvas_.height() / 2 + 1;
  const float sa = look.sunAzimuth * kPi / 180, se = look.sunElevation * kPi / 180;
  const float sunDisc = std::cos(2.2f * kPi / 180);
  std::vector<float> cosL(W);
  for (int x = 0; x < W; ++x) cosL[x] = std::cos((x + 0.5f) / W * 2 * kPi - sa);
  for (int y = 0; y < rows; ++y) {
    const float el = (h_ / 2 - y - 0.5f) / h_ * kPi;
    const float s = std::clamp(el / (kPi / 2), 0.0f, 1.0f);
    const Rgb base = mix(look.horizon, look.zenith, std::pow(s, 0.55f));
    const float sinE = std::sin(el) * std::sin(se), cosE = std::cos(el) * std::cos(se);
    for (int x = 0; x < W; ++x) {
      const float c = sinE + cosE * cosL[x];
      Rgb p = base;
      if (c > 0.9f) {
        const float glow = std::pow((c - 0.9f) * 10, 6.0f) * 0.5f;
        p = mix(p, rgb(255, 245, 200), glow);
      }
      if (c > sunDisc) p = mix(p, rgb(255, 240, 150), std::min(1.0f, (c - sunDisc) * 4000));
      canvas_.set(x, y, p);
    }
  }
}

void PanoramaPainter::ground(const GroundShader& shader, Rgb haze) {
  const int W = canvas_.width(), H = canvas_.height();
  std::vector<float> cosL(W), sinL(W);
  for (int x = 0; x < W; ++x) {
    cosL[x] = std::cos((x + 0.5f) / W * 2 * kPi);
    sinL[x] = std::sin((x + 0.5f) / W * 2 * kPi);
  }
  for (int y = H / 2; y < H; ++y) {
    const float depression = (y + 0.5f - h_ / 2) / h_ * kPi;
    const float d = kEye / std::tan(std::max(depression, 1e-4f));
    const float fade = 1 - std::exp(-d / 140);
    if (fade > 0.995f) {
      for (int x = 0; x < W; ++x) canvas_.set(x, y, haze);
      continue;
    }
    for (int x = 0; x < W; ++x) canvas_.set(x, y, mix(shader(d * cosL[x], d * sinL[x], d), haze, fade));
  }
}

void PanoramaPainter::ridge(uint32_t seed, float baseDeg, float amplitudeDeg, Rgb colour, float snowlineDeg, Rgb haze,
                            float hazeAmount) {
  Rng rng(seed);
  float a[6], n[6], p[6], total = 0;
  for (int k = 0; k < 6; ++k) {
    a[k] = 1.0f / std::pow(k + 1.0f, 0.9f);
    n[k] = static_cast<float>(k + 1 + rng.below(2 * k + 2)); // whole numbers, so the ridge closes around
    p[k] = rng.uniform(0, 2 * kPi);
    total += a[k];
  }
  const int W = canvas_.width();
  const float horizon = h_ / 2;
  for (int x = 0; x < W; ++x) {
    const float lam = (x + 0.5f) / W * 2 * kPi;
    float s = 0;
    for (int k = 0; k < 6; ++k) s += a[k] * std::sin(n[k] * lam + p[k]);
    const float r = std::pow((s / total + 1) / 2, 1.6f);
    const float top = yAt(baseDeg + amplitudeDeg * r);
    const int y0 = static_cast<int>(std::floor(top));
    for (int y = std::max(0, y0); y <= static_cast<int>(horizon) + 1; ++y) {
      const float el = (horizon - y - 0.5f) / h_ * 180;
      const float grain = fbm(lam * 30, el * 0.8f, seed, 2);
      Rgb c = scaled(colour, 0.8f + 0.35f * grain + 0.15f * std::min(1.0f, el / 10));
      if (snowlineDeg > 0 && el > snowlineDeg + (grain - 0.5f) * 3) c = mix(rgb(235, 240, 250), c, 0.1f);
      c = mix(c, haze, hazeAmount);
      const float cover = y == y0 ? 1 - (top - y0) : 1;
      canvas_.blend(x, y, c, cover);
    }
  }
}

void PanoramaPainter::clouds(uint32_t seed, int count, Rgb colour, float minElevation, float maxElevation) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const float az = rng.uniform(0, 360) + t_ * 0.8f;
    const float el = rng.uniform(minElevation, maxElevation);
    const float size = rng.uniform(2.5f, 6) * h_ / 180;
    const float stretch = 1 / std::cos(el * kPi / 180);
    const int puffs = 5 + rng.below(4);
    struct Puff {
      float dx, dy, r;
    };
    std::vector<Puff> ps;
    for (int k = 0; k < puffs; ++k) {
      ps.push_back({rng.uniform(-1.6f, 1.6f) * size, rng.uniform(-0.35f, 0.2f) * size, rng.uniform(0.45f, 0.9f) * size});
    }
    const float cx = xAt(az), cy = yAt(el);
    for (const auto& p : ps) {
      canvas_.fillEllipse(cx + p.dx * stretch, cy + p.dy + p.r * 0.18f, p.r * stretch, p.r * 0.8f,
                          scaled(colour, 0.82f));
    }
    for (const auto& p : ps) canvas_.fillEllipse(cx + p.dx * stretch, cy + p.dy, p.r * stretch, p.r * 0.75f, colour);
  }
}

void PanoramaPainter::signs(const std::vector<std::string>& lines, Rgb textColour, float firstAzimuth) {
  const float cell = std::max(1.0f, std::round(7 * u_));
  const float lineHeight = 10 * cell;
  float textW = 0;
  for (const auto& l : lines) textW = std::max(textW, BitmapFont::textWidth(l, cell));
  const float boardW = textW + 6 * cell, boardH = lines.size() * lineHeight + 2 * cell;
  // Just below eye level, so the horizon behind stays in view.
  const float bottom = h_ / 2 + 150 * u_, top = bottom - boardH;
  const float foot = at(0, 4).y;
  for (int k = 0; k < 4; ++k) {
    const float cx = xAt(firstAzimuth + 90 * k);
    for (float side : {-0.3f, 0.3f}) {
      const float px = cx + side * boardW;
      canvas_.fillRect(px - 10 * u_, top + cell, px + 10 * u_, foot, scaled(kBark, 0.8f));
    }
    canvas_.fillRect(cx - boardW / 2 - cell, top - cell, cx + boardW / 2 + cell, bottom + cell, kBark);
    canvas_.fillRect(cx - boardW / 2, top, cx + boardW / 2, bottom, rgb(250, 242, 222));
    for (size_t i = 0; i < lines.size(); ++i) {
      BitmapFont::draw(canvas_, lines[i], cx, top + 2 * cell + i * lineHeight, cell, textColour, rgb(40, 30, 25));
    }
  }
}

Rgb PanoramaPainter::grass(float gx, float gz, Rgb base) const {
  const float n = fbm(gx * 0.25f, gz * 0.25f, 11);
  const float fine = noise2(gx * 3, gz * 3, 12);
  return scaled(base, 0.75f + 0.4f * n + 0.1f * fine);
}

Rgb PanoramaPainter::water(float gx, float gz, float distance, Rgb deep) const {
  const float wave = 0.6f * std::sin(gx * 1.1f + 0.6f * std::sin(gz * 0.35f) + t_ * 2.2f) +
                     0.4f * std::sin(gx * 0.5f + gz * 0.8f - t_ * 1.3f);
  const float fade = std::clamp(8 / distance, 0.0f, 1.0f);
  Rgb c = scaled(deep, 0.9f + 0.15f * wave * fade);
  if (wave > 0.7f) c = mix(c, kFoam, std::min(1.0f, (wave - 0.7f) * 3.3f) * fade * 0.8f);
  return c;
}

// ---- landmarks (s.m is pixels per metre) ----------------------------------------------------

void PanoramaPainter::tree(const Spot& s, float height, Rgb leaves) {
  const float m = s.m, r = height * 0.28f * m, cy = s.y - height * 0.68f * m;
  canvas_.fillRect(s.x - 0.22f * m, s.y - height * 0.5f * m, s.x + 0.22f * m, s.y, kBark);
  canvas_.fillEllipse(s.x - 0.6f * r, cy + 0.3f * r, 0.75f * r, 0.7f * r, scaled(leaves, 0.85f));
  canvas_.fillEllipse(s.x + 0.6f * r, cy + 0.3f * r, 0.75f * r, 0.7f * r, scaled(leaves, 0.9f));
  canvas_.fillEllipse(s.x, cy, r, r, leaves);
  canvas_.fillEllipse(s.x - 0.3f * r, cy - 0.35f * r, 0.4f * r, 0.35f * r, mix(leaves, kWhite, 0.2f));
}

void PanoramaPainter::pine(const Spot& s, float height) {
  const float m = s.m * height;
  canvas_.fillRect(s.x - 0.03f * m, s.y - 0.3f * m, s.x + 0.03f * m, s.y, kBark);
  for (int i = 0; i < 3; ++i) {
    const float base = s.y - (0.15f + 0.25f * i) * m, apex = base - 0.42f * m, half = (0.3f - 0.07f * i) * m;
    canvas_.fillPolygon({{s.x - half, base}, {s.x + half, base}, {s.x, apex}}, rgb(30, 105 + 10 * i, 55));
  }
}

void PanoramaPainter::acacia(const Spot& s) {
  const float m = s.m;
  canvas_.fillPolygon({{s.x - 0.25f * m, s.y}, {s.x + 0.25f * m, s.y}, {s.x + 0.6f * m, s.y - 3.6f * m},
                       {s.x + 0.2f * m, s.y - 3.6f * m}},
                      rgb(95, 70, 45));
  canvas_.line({s.x + 0.4f * m, s.y - 3.4f * m}, {s.x - 1.6f * m, s.y - 4.4f * m}, 0.25f * m, rgb(95, 70, 45));
  canvas_.line({s.x + 0.4f * m, s.y - 3.4f * m}, {s.x + 2.0f * m, s.y - 4.5f * m}, 0.25f * m, rgb(95, 70, 45));
  canvas_.fillEllipse(s.x + 0.2f * m, s.y - 4.7f * m, 3.4f * m, 0.75f * m, rgb(70, 115, 40));
  canvas_.fillEllipse(s.x + 0.4f * m, s.y - 5.1f * m, 2.2f * m, 0.5f * m, rgb(90, 135, 50));
}

void PanoramaPainter::palm(const Spot& s, float lean) {
  const float m = s.m;
  Point prev{s.x, s.y};
  Point top{};
  for (int i = 1; i <= 10; ++i) {
    const float f = i / 10.0f;
    const Point p{s.x + lean * f * f * 2.2f * m, s.y - f * 6.5f * m};
    canvas_.line(prev, p, (0.42f - 0.12f * f) * m, i % 2 ? rgb(140, 105, 65) : rgb(120, 90, 55));
    prev = p;
    top = p;
  }
  for (int k = 0; k < 8; ++k) {
    const float a = kPi * (k / 7.0f);
    const float dx = std::cos(a) * 3.0f * m, dy = -std::sin(a) * 1.2f * m + 1.4f * m;
    const Point mid{top.x + dx * 0.5f, top.y + dy * 0.3f - 0.5f * m}, tip{top.x + dx, top.y + dy};
    const float nx = -dy / 3.0f * 0.15f, ny = dx / 3.0f * 0.15f;
    canvas_.fillPolygon({top, {mid.x + nx, mid.y + ny}, tip, {mid.x - nx, mid.y - ny}}, rgb(50, 140 + 8 * (k % 3), 50));
  }
  for (int k = -1; k <= 1; ++k) canvas_.fillEllipse(top.x + k * 0.25f * m, top.y + 0.3f * m, 0.18f * m, 0.18f * m, kBark);
}

void PanoramaPainter::flower(const Spot& s, Rgb petals, float sway) {
  const float m = s.m;
  const Point head{s.x + sway * 0.08f * m, s.y - 0.45f * m};
  canvas_.line({s.x, s.y}, head, std::max(1.0f, 0.035f * m), rgb(50, 130, 45));
  canvas_.fillEllipse(s.x + 0.06f * m, s.y - 0.18f * m, 0.07f * m, 0.03f * m, rgb(60, 150, 50));
  const float r = 0.075f * m;
  for (int k = 0; k < 6; ++k) {
    const float a = k * kPi / 3;
    canvas_.fillEllipse(head.x + std::cos(a) * r, head.y + std::sin(a) * r, 0.055f * m, 0.055f * m, petals);
  }
  canvas_.fillEllipse(head.x, head.y, 0.045f * m, 0.045f * m, rgb(250, 210, 40));
}

void PanoramaPainter::sunflower(const Spot& s) {
  const float m = s.m;
  const Point head{s.x, s.y - 1.8f * m};
  canvas_.line({s.x, s.y}, head, std::max(1.0f, 0.07f * m), rgb(60, 130, 40));
  for (float side : {-1.0f, 1.0f}) {
    canvas_.fillEllipse(s.x + side * 0.18f * m, s.y - 0.9f * m, 0.18f * m, 0.08f * m, rgb(60, 140, 45));
  }
  for (int k = 0; k < 14; ++k) {
    const float a = k * 2 * kPi / 14;
    canvas_.fillEllipse(head.x + std::cos(a) * 0.2f * m, head.y + std::sin(a) * 0.2f * m, 0.1f * m, 0.1f * m,
                        rgb(250, 200, 30));
  }
  canvas_.fillEllipse(head.x, head.y, 0.15f * m, 0.15f * m, rgb(105, 65, 30));
}

void PanoramaPainter::mushroom(const Spot& s) {
  const float m = s.m;
  canvas_.fillRect(s.x - 0.05f * m, s.y - 0.2f * m, s.x + 0.05f * m, s.y, rgb(240, 230, 210));
  std::vector<Point> cap;
  for (int k = 0; k <= 12; ++k) {
    const float a = kPi * k / 12;
    cap.push_back({s.x - std::cos(a) * 0.2f * m, s.y - 0.2f * m - std::sin(a) * 0.16f * m});
  }
  canvas_.fillPolygon(cap, rgb(210, 40, 35));
  for (float dx : {-0.1f, 0.0f, 0.09f}) {
    canvas_.fillEllipse(s.x + dx * m, s.y - 0.28f * m - (dx == 0 ? 0.04f * m : 0), 0.025f * m, 0.02f * m, kWhite);
  }
}

void PanoramaPainter::elephant(const Spot& s, float f) {
  const float m = s.m;
  const Rgb skin = rgb(135, 135, 145), dark = rgb(105, 105, 118);
  for (float lx : {-1.2f, -0.6f, 0.6f, 1.2f}) {
    canvas_.fillRect(s.x + lx * m - 0.22f * m, s.y - 1.7f * m, s.x + lx * m + 0.22f * m, s.y,
                     lx * f < 0 ? dark : skin);
  }
  canvas_.line({s.x - f * 1.8f * m, s.y - 2.2f * m}, {s.x - f * 2.1f * m, s.y - 1.3f * m}, 0.08f * m, dark);
  canvas_.fillEllipse(s.x, s.y - 2.0f * m, 1.9f * m, 1.1f * m, skin);
  canvas_.fillEllipse(s.x + f * 1.9f * m, s.y - 2.5f * m, 0.8f * m, 0.75f * m, skin);
  canvas_.fillPolygon({{s.x + f * 2.3f * m, s.y - 2.5f * m}, {s.x + f * 2.7f * m, s.y - 2.3f * m},
                       {s.x + f * 2.75f * m, s.y - 0.6f * m}, {s.x + f * 2.5f * m, s.y - 0.6f * m},
                       {s.x + f * 2.3f * m, s.y - 1.9f * m}},
                      skin);
  canvas_.line({s.x + f * 2.2f * m, s.y - 2.0f * m}, {s.x + f * 2.7f * m, s.y - 1.6f * m}, 0.12f * m,
               rgb(245, 240, 225));
  canvas_.fillEllipse(s.x + f * 1.5f * m, s.y - 2.4f * m, 0.55f * m, 0.8f * m, dark);
  canvas_.fillEllipse(s.x + f * 2.2f * m, s.y - 2.75f * m, 0.08f * m, 0.08f * m, rgb(30, 30, 30));
}

void PanoramaPainter::giraffe(const Spot& s, float f) {
  const float m = s.m;
  const Rgb coat = rgb(230, 180, 85), spot = rgb(150, 90, 40);
  for (float lx : {-0.8f, -0.5f, 0.5f, 0.8f}) {
    canvas_.fillRect(s.x + lx * m - 0.1f * m, s.y - 2.3f * m, s.x + lx * m + 0.1f * m, s.y, coat);
  }
  canvas_.fillEllipse(s.x, s.y - 2.4f * m, 1.15f * m, 0.55f * m, coat);
  canvas_.fillPolygon({{s.x + f * 0.5f * m, s.y - 2.6f * m}, {s.x + f * 1.0f * m, s.y - 2.3f * m},
                       {s.x + f * 1.75f * m, s.y - 4.9f * m}, {s.x + f * 1.45f * m, s.y - 5.0f * m}},
                      coat);
  canvas_.fillEllipse(s.x + f * 1.8f * m, s.y - 5.05f * m, 0.45f * m, 0.2f * m, coat);
  for (float ox : {1.5f, 1.7f}) {
    canvas_.line({s.x + f * ox * m, s.y - 5.15f * m}, {s.x + f * ox * m, s.y - 5.45f * m}, 0.06f * m, spot);
  }
  const Point spots[] = {{-0.6f, -2.4f}, {-0.1f, -2.6f}, {0.4f, -2.3f}, {-0.3f, -2.2f}, {0.2f, -2.65f},
                         {0.95f, -3.0f}, {1.2f, -3.7f}, {1.45f, -4.4f}};
  for (const auto& p : spots) canvas_.fillEllipse(s.x + f * p.x * m, s.y + p.y * m, 0.13f * m, 0.1f * m, spot);
  canvas_.fillEllipse(s.x + f * 1.9f * m, s.y - 5.1f * m, 0.05f * m, 0.05f * m, rgb(30, 30, 30));
}

void PanoramaPainter::cow(const Spot& s, float f) {
  const float m = s.m;
  const Rgb black = rgb(40, 35, 35);
  for (float lx : {-0.8f, -0.55f, 0.55f, 0.8f}) {
    canvas_.fillRect(s.x + lx * m - 0.1f * m, s.y - 0.9f * m, s.x + lx * m + 0.1f * m, s.y, rgb(235, 232, 225));
  }
  canvas_.fillEllipse(s.x, s.y - 1.1f * m, 1.15f * m, 0.5f * m, rgb(245, 242, 235));
  canvas_.fillEllipse(s.x - f * 0.4f * m, s.y - 1.2f * m, 0.35f * m, 0.25f * m, black);
  canvas_.fillEllipse(s.x + f * 0.35f * m, s.y - 0.95f * m, 0.28f * m, 0.2f * m, black);
  canvas_.fillEllipse(s.x + f * 0.1f * m, s.y - 0.62f * m, 0.18f * m, 0.1f * m, rgb(240, 170, 175));
  canvas_.fillEllipse(s.x + f * 1.3f * m, s.y - 1.35f * m, 0.3f * m, 0.25f * m, rgb(245, 242, 235));
  canvas_.fillEllipse(s.x + f * 1.5f * m, s.y - 1.25f * m, 0.17f * m, 0.13f * m, rgb(240, 170, 175));
  canvas_.line({s.x + f * 1.2f * m, s.y - 1.55f * m}, {s.x + f * 1.1f * m, s.y - 1.8f * m}, 0.06f * m,
               rgb(230, 220, 190));
  canvas_.line({s.x - f * 1.1f * m, s.y - 1.2f * m}, {s.x - f * 1.25f * m, s.y - 0.6f * m}, 0.05f * m, black);
}

void PanoramaPainter::sheep(const Spot& s, float f) {
  const float m = s.m;
  const Rgb black = rgb(45, 40, 40), wool = rgb(240, 238, 230);
  for (float lx : {-0.35f, 0.35f}) canvas_.fillRect(s.x + lx * m - 0.06f * m, s.y - 0.5f * m, s.x + lx * m + 0.06f * m, s.y, black);
  const Point puffs[] = {{-0.4f, -0.75f}, {0.0f, -0.85f}, {0.4f, -0.75f}, {-0.2f, -0.6f}, {0.2f, -0.6f}};
  for (const auto& p : puffs) canvas_.fillEllipse(s.x + p.x * m, s.y + p.y * m, 0.3f * m, 0.27f * m, wool);
  canvas_.fillEllipse(s.x + f * 0.7f * m, s.y - 0.85f * m, 0.17f * m, 0.14f * m, black);
}

void PanoramaPainter::duck(const Spot& s, float f) {
  const float m = s.m;
  canvas_.fillEllipse(s.x, s.y - 0.12f * m, 0.35f * m, 0.16f * m, rgb(250, 215, 50));
  canvas_.fillEllipse(s.x + f * 0.25f * m, s.y - 0.35f * m, 0.13f * m, 0.13f * m, rgb(250, 215, 50));
  canvas_.fillPolygon({{s.x + f * 0.35f * m, s.y - 0.38f * m}, {s.x + f * 0.52f * m, s.y - 0.33f * m},
                       {s.x + f * 0.35f * m, s.y - 0.3f * m}},
                      rgb(240, 130, 30));
  canvas_.fillEllipse(s.x + f * 0.28f * m, s.y - 0.39f * m, 0.025f * m, 0.025f * m, rgb(20, 20, 20));
}

void PanoramaPainter::penguin(const Spot& s) {
  const float m = s.m;
  canvas_.fillEllipse(s.x, s.y - 0.4f * m, 0.24f * m, 0.4f * m, rgb(30, 30, 40));
  canvas_.fillEllipse(s.x, s.y - 0.35f * m, 0.16f * m, 0.3f * m, kWhite);
  canvas_.fillEllipse(s.x, s.y - 0.82f * m, 0.14f * m, 0.13f * m, rgb(30, 30, 40));
  canvas_.fillPolygon({{s.x - 0.05f * m, s.y - 0.8f * m}, {s.x + 0.05f * m, s.y - 0.8f * m}, {s.x, s.y - 0.7f * m}},
                      rgb(245, 150, 30));
  for (float dx : {-0.1f, 0.1f}) canvas_.fillEllipse(s.x + dx * m, s.y - 0.02f * m, 0.08f * m, 0.03f * m, rgb(245, 150, 30));
}

void PanoramaPainter::barn(const Spot& s) {
  const float m = s.m;
  canvas_.fillRect(s.x - 4 * m, s.y - 4 * m, s.x + 4 * m, s.y, rgb(185, 40, 35));
  canvas_.fillPolygon({{s.x - 4.6f * m, s.y - 4 * m}, {s.x + 4.6f * m, s.y - 4 * m}, {s.x, s.y - 7 * m}},
                      rgb(120, 35, 30));
  canvas_.fillRect(s.x - 1.3f * m, s.y - 2.8f * m, s.x + 1.3f * m, s.y, kWhite);
  canvas_.fillRect(s.x - 1.1f * m, s.y - 2.6f * m, s.x + 1.1f * m, s.y, rgb(160, 35, 30));
  canvas_.line({s.x - 1.1f * m, s.y - 2.6f * m}, {s.x + 1.1f * m, s.y}, 0.2f * m, kWhite);
  canvas_.line({s.x + 1.1f * m, s.y - 2.6f * m}, {s.x - 1.1f * m, s.y}, 0.2f * m, kWhite);
  canvas_.fillRect(s.x - 0.6f * m, s.y - 5.2f * m, s.x + 0.6f * m, s.y - 4.2f * m, rgb(240, 210, 110));
}

void PanoramaPainter::boat(const Spot& s) {
  const float m = s.m;
  canvas_.fillPolygon({{s.x - 2.5f * m, s.y - 0.9f * m}, {s.x + 2.5f * m, s.y - 0.9f * m}, {s.x + 1.8f * m, s.y},
                       {s.x - 1.8f * m, s.y}},
                      rgb(200, 60, 45));
  canvas_.line({s.x, s.y - 0.9f * m}, {s.x, s.y - 5.5f * m}, 0.12f * m, kBark);
  canvas_.fillPolygon({{s.x + 0.1f * m, s.y - 5.3f * m}, {s.x + 0.1f * m, s.y - 1.2f * m}, {s.x + 2.4f * m, s.y - 1.2f * m}},
                      kWhite);
  canvas_.fillPolygon({{s.x - 0.1f * m, s.y - 4.6f * m}, {s.x - 0.1f * m, s.y - 1.2f * m}, {s.x - 1.7f * m, s.y - 1.2f * m}},
                      rgb(250, 220, 80));
}

void PanoramaPainter::iceberg(const Spot& s, float width) {
  const float m = s.m, w = width * m;
  canvas_.fillPolygon({{s.x - w / 2, s.y}, {s.x - w * 0.35f, s.y - w * 0.35f}, {s.x - w * 0.1f, s.y - w * 0.5f},
                       {s.x + w * 0.05f, s.y - w * 0.42f}, {s.x + w * 0.2f, s.y - w * 0.6f}, {s.x + w * 0.4f, s.y - w * 0.3f},
                       {s.x + w / 2, s.y}},
                      rgb(240, 248, 255));
  canvas_.fillPolygon({{s.x + w * 0.05f, s.y - w * 0.42f}, {s.x + w * 0.2f, s.y - w * 0.6f},
                       {s.x + w * 0.4f, s.y - w * 0.3f}, {s.x + w / 2, s.y}, {s.x + w * 0.1f, s.y}},
                      rgb(170, 215, 235));
}

void PanoramaPainter::globe(const Spot& s) {
  const float m = s.m, r = 1.1f * m, cx = s.x, cy = s.y - 2.5f * m;
  canvas_.fillEllipse(s.x, s.y, 0.9f * m, 0.25f * m, rgb(120, 80, 40));
  canvas_.fillRect(s.x - 0.1f * m, cy, s.x + 0.1f * m, s.y, rgb(150, 110, 50));
  canvas_.fillEllipse(cx, cy, r * 1.12f, r * 1.12f, rgb(200, 160, 60));
  const int y0 = static_cast<int>(cy - r), y1 = static_cast<int>(cy + r) + 1;
  const int x0 = static_cast<int>(cx - r), x1 = static_cast<int>(cx + r) + 1;
  const float spin = t_ * 0.4f;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r, q = nx * nx + ny * ny;
      if (q >= 1) continue;
      const float nz = std::sqrt(1 - q);
      const float rx = nx * std::cos(spin) + nz * std::sin(spin), rz = nz * std::cos(spin) - nx * std::sin(spin);
      const float land = fbm(rx * 1.6f + 5, ny * 1.6f + 5, 21, 4, rz * 1.6f + 5);
      Rgb c = land > 0.55f ? (std::fabs(ny) > 0.85f ? kWhite : (land > 0.62f ? rgb(150, 120, 70) : rgb(70, 160, 70)))
                           : rgb(40, 105, 210);
      c = scaled(c, 0.55f + 0.45f * (0.3f * -nx + 0.4f * -ny + 0.85f * nz + 0.3f));
      canvas_.blend(x, y, c, std::min(1.0f, (1 - q) * r));
    }
  }
}

void PanoramaPainter::bird(float azimuthDeg, float elevationDeg, float span, float flap) {
  const float x = xAt(azimuthDeg), y = yAt(elevationDeg), lift = span * 0.25f * flap;
  const Rgb c = rgb(45, 45, 55);
  canvas_.line({x - span / 2, y - lift}, {x, y}, span * 0.09f, c);
  canvas_.line({x, y}, {x + span / 2, y - lift}, span * 0.09f, c);
}

void PanoramaPainter::butterfly(float x, float y, float size, Rgb wings, float flap) {
  for (float side : {-1.0f, 1.0f}) {
    canvas_.fillEllipse(x + side * 0.45f * size * flap, y - 0.2f * size, 0.45f * size * flap, 0.4f * size, wings);
    canvas_.fillEllipse(x + side * 0.3f * size * flap, y + 0.3f * size, 0.3f * size * flap, 0.28f * size,
                        scaled(wings, 0.8f));
  }
  canvas_.line({x, y - 0.5f * size}, {x, y + 0.5f * size}, 0.12f * size, rgb(40, 30, 30));
}

void PanoramaPainter::volcano(float azimuthDeg) {
  const float cx = xAt(azimuthDeg), base = h_ / 2 + 2, top = yAt(16), degX = w_ / 360;
  std::vector<Point> cone;
  for (int k = 0; k <= 20; ++k) {
    const float f = k / 20.0f;
    cone.push_back({cx - degX * (22 - 19 * std::pow(f, 0.6f)), base + (top - base) * f});
  }
  for (int k = 20; k >= 0; --k) {
    const float f = k / 20.0f;
    cone.push_back({cx + degX * (22 - 19 * std::pow(f, 0.6f)), base + (top - base) * f});
  }
  canvas_.fillPolygon(cone, rgb(105, 80, 68));
  canvas_.fillEllipse(cx, top + 3 * u_, 2.6f * degX, 0.6f * degX, rgb(230, 80, 30));
  Rng rng(31);
  for (int k = 0; k < 4; ++k) {
    const float start = cx + rng.uniform(-2, 2) * degX, endX = start + rng.uniform(-7, 7) * degX;
    const float endY = yAt(rng.uniform(3, 9));
    canvas_.fillPolygon({{start - 0.5f * degX, top + 2 * u_}, {start + 0.5f * degX, top + 2 * u_},
                         {endX + 0.2f * degX, endY}, {endX - 0.2f * degX, endY}},
                        rgb(240, 110 + 20 * k, 30));
  }
  for (int k = 0; k < 7; ++k) {
    const float rise = std::fmod(k * 3.0f + t_ * 2, 21.0f);
    const float r = (1.5f + rise * 0.35f) * degX;
    canvas_.fillEllipse(cx + (std::sin(k * 1.7f) * 1.5f + rise * 0.4f) * degX, yAt(17.5f + rise), r, r * 0.8f,
                        rgb(150, 145, 145), 0.85f);
  }
}

void PanoramaPainter::waterfall(float azimuthDeg) {
  const float cx = xAt(azimuthDeg), degX = w_ / 360, base = h_ / 2 + 2;
  Rng rng(41);
  std::vector<Point> cliff{{cx - 30 * degX, base}};
  for (int k = 0; k <= 16; ++k) cliff.push_back({cx + (-27 + k * 54 / 16.0f) * degX, yAt(24 + rng.uniform(-3, 3))});
  cliff.push_back({cx + 30 * degX, base});
  canvas_.fillPolygon(cliff, rgb(120, 110, 100));
  for (int k = 0; k < 6; ++k) {
    const float x = cx + rng.uniform(-25, 25) * degX, y = yAt(rng.uniform(3, 19));
    canvas_.fillEllipse(x, y, rng.uniform(1, 3) * degX, rng.uniform(0.6f, 1.5f) * degX, rgb(95, 88, 82));
  }
  const float topY = yAt(22.5f), half = 5 * degX;
  const int y0 = static_cast<int>(topY), y1 = static_cast<int>(base) + 6;
  for (int y = y0; y <= y1; ++y) {
    for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x) {
      const float streak = noise2((x - cx) / (0.25f * degX), (y - t_ * 300 * u_) / (40 * u_), 43);
      const float edge = std::min(1.0f, (half - std::fabs(x + 0.5f - cx)) / (0.5f * degX));
      canvas_.blend(x, y, mix(rgb(170, 210, 240), kWhite, streak), edge);
    }
  }
  for (int k = 0; k < 13; ++k) {
    canvas_.fillEllipse(cx + (k - 6) * 0.9f * degX, base + 4 * u_, 1.4f * degX, 0.8f * degX, kFoam);
  }
}

void PanoramaPainter::rainbow(float azimuthDeg) {
  const Rgb bands[] = {rgb(230, 40, 40),  rgb(245, 140, 30), rgb(250, 230, 50), rgb(70, 190, 70),
                       rgb(50, 120, 230), rgb(80, 60, 180),  rgb(150, 70, 190)};
  const float cx = xAt(azimuthDeg), cy = yAt(-6), degY = h_ / 180;
  const float outer = 40 * degY, band = 1.3f * degY;
  const int y0 = static_cast<int>(cy - outer), y1 = static_cast<int>(h_ / 2);
  for (int y = std::max(0, y0); y <= y1; ++y) {
    for (int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, r = std::sqrt(dx * dx + dy * dy);
      const float i = (outer - r) / band;
      if (i < 0 || i >= 7) continue;
      canvas_.blend(x, y, bands[static_cast<int>(i)], 0.5f);
    }
  }
}

void PanoramaPainter::rain(float azimuthDeg, float widthDeg) {
  Rng rng(51 + static_cast<uint64_t>(azimuthDeg));
  const int drops = static_cast<int>(widthDeg * 14);
  const float degY = h_ / 180;
  for (int k = 0; k < drops; ++k) {
    const float az = azimuthDeg + rng.uniform(-widthDeg / 2, widthDeg / 2);
    const float el = 24 - std::fmod(rng.uniform(0, 26) + t_ * 12, 26.0f);
    const float x = xAt(az), y = yAt(el);
    canvas_.line({x, y}, {x - 0.4f * degY, y + 2.5f * degY}, std::max(1.0f, 2 * u_), rgb(200, 215, 235), 0.55f);
  }
}

// ---- scenes -----------------------------------------------------------------------------------

void PanoramaPainter::savanna() {
  const Rgb horizon = rgb(215, 225, 235);
  if (!restoreBackdrop()) {
    sky({rgb(50, 120, 215), horizon, 60, 35});
    ground([&](float gx, float gz, float) { return grass(gx, gz, rgb(205, 170, 90)); }, rgb(215, 205, 180));
    ridge(101, 1, 4, rgb(160, 130, 110), 0, horizon, 0.45f);
    saveBackdrop();
  }
  clouds(102, 8, kWhite, 12, 35);
  DepthList scene;
  Rng rng(103);
  for (int k = 0; k < 7; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(18, 60);
    scene.add(d, [=, this] { acacia(at(az, d)); });
  }
  for (int k = 0; k < 4; ++k) {
    const float az = 70 + k * 90 + rng.uniform(-15, 15) + t_ * 1.5f, d = rng.uniform(8, 16);
    scene.add(d, [=, this] { elephant(at(az, d), 1); });
  }
  for (int k = 0; k < 4; ++k) {
    const float az = 10 + k * 90 + rng.uniform(-10, 10) - t_ * 1.2f, d = rng.uniform(7, 14);
    scene.add(d, [=, this] { giraffe(at(az, d), -1); });
  }
  scene.paint();
  for (int k = 0; k < 9; ++k) {
    const float az = rng.uniform(0, 360) + t_ * 3, el = rng.uniform(15, 30);
    bird(az, el, 40 * u_, std::sin(t_ * 8 + k));
  }
}

void PanoramaPainter::farm() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 125, 220), horizon, 200, 40});
    ground([&](float gx, float gz, float) { return grass(gx, gz, rgb(95, 165, 60)); }, rgb(170, 205, 170));
    ridge(201, 0.5f, 5, rgb(80, 140, 65), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(202, 9, kWhite, 12, 35);
  DepthList scene;
  scene.add(35, [this] { barn(at(150, 35)); });
  Rng rng(203);
  for (int k = 0; k < 5; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(20, 45), height = rng.uniform(5, 8);
    scene.add(d, [=, this] { tree(at(az, d), height, kLeaf); });
  }
  for (int k = 0; k < 5; ++k) {
    const float az = 30 + k * 72 + rng.uniform(0, 20), d = rng.uniform(5, 10);
    scene.add(d, [=, this] { cow(at(az, d), k % 2 ? 1.0f : -1.0f); });
  }
  for (int k = 0; k < 7; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(3.5f, 9);
    scene.add(d, [=, this] { sheep(at(az, d), k % 2 ? 1.0f : -1.0f); });
  }
  scene.paint();
}

void PanoramaPainter::pond() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 125, 220), horizon, 300, 45});
    const float pcx = -13, pcz = 0, pr = 10;
    ground(
        [&](float gx, float gz, float d) {
          const float r = std::hypot(gx - pcx, gz - pcz) + 1.5f * (noise2(gx * 0.3f, gz * 0.3f, 7) - 0.5f);
          if (r < pr) return water(gx, gz, d, rgb(40, 110, 170));
          if (r < pr + 0.6f) return rgb(120, 100, 70);
          return grass(gx, gz, rgb(100, 170, 60));
        },
        rgb(170, 205, 170));
    ridge(301, 0.5f, 4, rgb(70, 130, 60), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(302, 8, kWhite, 12, 35);
  DepthList scene;
  Rng rng(303);
  for (int k = 0; k < 8; ++k) {
    const float az = rng.uniform(-100, 120), d = rng.uniform(20, 50), height = rng.uniform(5, 8);
    scene.add(d, [=, this] { tree(at(az, d), height, kLeaf); });
  }
  // Ducks on the pond: it lies around azimuth 180, 3…23 m away.
  for (int k = 0; k < 6; ++k) {
    const float az = 180 + rng.uniform(-20, 20) + t_ * 0.8f, d = rng.uniform(5, 14);
    scene.add(d, [=, this] { duck(at(az, d), k % 2 ? 1.0f : -1.0f); });
  }
  for (int k = 0; k < 6; ++k) {
    const float az = rng.uniform(-110, 130), d = rng.uniform(1.5f, 6);
    scene.add(d, [=, this] { flower(at(az, d), rgb(240, 90, 150), 0); });
  }
  scene.paint();
  for (int k = 0; k < 10; ++k) {
    const Spot s = at(rng.uniform(0, 360), rng.uniform(3, 8));
    const Rgb wings[] = {rgb(250, 150, 30), rgb(80, 140, 240), rgb(240, 80, 160)};
    butterfly(s.x, s.y - 1.6f * s.m, 0.25f * s.m, wings[k % 3], 0.7f + 0.3f * std::sin(t_ * 10 + k));
  }
  for (int k = 0; k < 7; ++k) bird(rng.uniform(0, 360) + t_ * 3, rng.uniform(15, 32), 36 * u_, std::sin(t_ * 8 + k));
}

void PanoramaPainter::mountains() {
  const Rgb horizon = rgb(200, 222, 242);
  if (!restoreBackdrop()) {
    sky({rgb(40, 110, 210), horizon, 120, 40});
    ground(
        [&](float gx, float gz, float d) {
          const float river = gz - 6 * std::sin(gx * 0.08f) - 4;
          if (std::fabs(river) < 2.5f) return water(gx * 0.7f, gz, d, rgb(50, 120, 190));
          if (std::fabs(river) < 3.0f) return rgb(150, 140, 110);
          return grass(gx, gz, rgb(90, 150, 65));
        },
        rgb(170, 195, 200));
    ridge(401, 4, 22, rgb(120, 125, 145), 11, horizon, 0.3f);
    ridge(402, 1, 10, rgb(95, 120, 85), 0, horizon, 0.15f);
    saveBackdrop();
  }
  clouds(403, 7, kWhite, 20, 40);
  DepthList scene;
  Rng rng(404);
  for (int k = 0; k < 16; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(12, 45), height = rng.uniform(6, 10);
    scene.add(d, [=, this] { pine(at(az, d), height); });
  }
  scene.add(6, [this] { globe(at(90, 6)); });
  scene.add(6, [this] { globe(at(270, 6)); });
  scene.paint();
  for (int k = 0; k < 5; ++k) bird(rng.uniform(0, 360) + t_ * 3, rng.uniform(20, 35), 36 * u_, std::sin(t_ * 8 + k));
}

void PanoramaPainter::volcanoLand() {
  const Rgb horizon = rgb(225, 215, 200);
  if (!restoreBackdrop()) {
    sky({rgb(55, 120, 205), horizon, 250, 50});
    ground(
        [&](float gx, float gz, float) {
          const float n = fbm(gx * 0.5f, gz * 0.5f, 501);
          return scaled(n > 0.62f ? rgb(150, 95, 70) : rgb(205, 135, 80), 0.8f + 0.35f * n);
        },
        rgb(215, 190, 165));
    ridge(502, 2, 9, rgb(175, 95, 60), 0, horizon, 0.2f);
    volcano(40);
    saveBackdrop();
  }
  clouds(503, 5, kWhite, 20, 40);
  DepthList scene;
  Rng rng(504);
  for (int k = 0; k < 12; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(5, 25), size = rng.uniform(0.4f, 1.2f);
    scene.add(d, [=, this] {
      const Spot s = at(az, d);
      canvas_.fillEllipse(s.x, s.y - 0.3f * size * s.m, size * s.m, 0.55f * size * s.m, rgb(120, 95, 85));
      canvas_.fillEllipse(s.x - 0.2f * size * s.m, s.y - 0.45f * size * s.m, 0.5f * size * s.m, 0.25f * size * s.m,
                          rgb(150, 125, 110));
    });
  }
  scene.add(6, [this] { globe(at(180, 6)); });
  scene.add(6, [this] { globe(at(270, 6)); });
  scene.paint();
}

void PanoramaPainter::meadow() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 130, 225), horizon, 90, 45});
    ground([&](float gx, float gz, float) { return grass(gx, gz, rgb(85, 170, 55)); }, rgb(170, 210, 165));
    ridge(601, 0.5f, 5, rgb(75, 140, 60), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(602, 9, kWhite, 12, 35);
  DepthList scene;
  Rng rng(603);
  for (int k = 0; k < 8; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(25, 60), height = rng.uniform(6, 9);
    scene.add(d, [=, this] { tree(at(az, d), height, kLeaf); });
  }
  const Rgb petals[] = {rgb(235, 50, 60), rgb(250, 230, 60), rgb(240, 120, 200), rgb(150, 90, 230), kWhite,
                        rgb(250, 140, 40)};
  for (int k = 0; k < 420; ++k) {
    const float az = rng.uniform(0, 360), d = 1.1f + std::pow(rng.uniform(0, 1), 1.5f) * 20;
    const Rgb c = petals[rng.below(6)];
    const float phase = rng.uniform(0, 6.28f);
    scene.add(d, [=, this] { flower(at(az, d), c, std::sin(t_ * 2 + phase)); });
  }
  scene.paint();
  for (int k = 0; k < 14; ++k) {
    const float az = rng.uniform(0, 360) + t_ * 4 * (k % 2 ? 1 : -1), d = rng.uniform(3, 8);
    const Spot s = at(az, d);
    const Rgb wings[] = {rgb(250, 150, 30), rgb(80, 140, 240), rgb(240, 80, 160)};
    butterfly(s.x, s.y - (1.2f + 0.3f * std::sin(t_ * 3 + k)) * s.m, 0.25f * s.m, wings[k % 3],
              0.7f + 0.3f * std::sin(t_ * 10 + k));
  }
}

void PanoramaPainter::forest() {
  const Rgb horizon = rgb(195, 222, 240);
  if (!restoreBackdrop()) {
    sky({rgb(45, 125, 215), horizon, 30, 50});
    ground(
        [&](float gx, float gz, float) {
          const float n = fbm(gx * 0.2f, gz * 0.2f, 701);
          return n > 0.66f ? rgb(110, 85, 55) : grass(gx, gz, rgb(60, 125, 45));
        },
        rgb(110, 150, 110));
    ridge(702, 1, 7, rgb(40, 95, 50), 0, horizon, 0.25f);
    saveBackdrop();
  }
  clouds(703, 6, kWhite, 20, 40);
  DepthList scene;
  Rng rng(704);
  for (int k = 0; k < 90; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(9, 70), height = rng.uniform(6, 12);
    const bool round = rng.below(3) == 0;
    const Rgb leaves = mix(kLeaf, rgb(40, 110, 40), rng.uniform(0, 1));
    scene.add(d, [=, this] { round ? tree(at(az, d), height, leaves) : pine(at(az, d), height); });
  }
  for (int k = 0; k < 14; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(2.6f, 7);
    scene.add(d, [=, this] { mushroom(at(az, d)); });
  }
  scene.paint();
}

void PanoramaPainter::garden() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 130, 225), horizon, 160, 45});
    ground(
        [&](float gx, float gz, float d) {
          // Vegetable beds in rows in front of the viewer, grass elsewhere.
          if (gx < -2 && gx > -22 && std::fabs(gz) < 14) {
            const float row = std::fmod(gz + 100, 2.0f);
            if (row < 0.7f) return scaled(rgb(120, 85, 55), 0.85f + 0.2f * noise2(gx * 2, gz * 2, 8));
            const float leaf = noise2(gx * 4, gz * 4, 9);
            return leaf > 0.45f || d > 30 ? rgb(60, 150, 50) : rgb(120, 85, 55);
          }
          return grass(gx, gz, rgb(100, 175, 65));
        },
        rgb(170, 210, 165));
    ridge(801, 0.5f, 5, rgb(75, 140, 60), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(802, 8, kWhite, 12, 35);
  DepthList scene;
  Rng rng(803);
  for (int k = 0; k < 24; ++k) {
    const float az = 240 + k * 5.5f, d = 5 + (k % 3) * 0.7f;
    scene.add(d, [=, this] { sunflower(at(az, d)); });
  }
  for (float az : {20.0f, 70.0f, 120.0f}) {
    const float d = rng.uniform(12, 18);
    scene.add(d, [=, this] {
      const Spot s = at(az, d);
      tree(s, 7, rgb(55, 140, 50));
      Rng apples(static_cast<uint64_t>(az));
      for (int a = 0; a < 12; ++a) {
        canvas_.fillEllipse(s.x + apples.uniform(-1.6f, 1.6f) * s.m, s.y - apples.uniform(3.8f, 6.0f) * s.m,
                            0.14f * s.m, 0.14f * s.m, rgb(220, 40, 35));
      }
    });
  }
  for (int k = 0; k < 60; ++k) {
    const float az = rng.uniform(10, 150), d = rng.uniform(1.5f, 8);
    scene.add(d, [=, this] { flower(at(az, d), k % 2 ? rgb(240, 90, 150) : rgb(250, 230, 60), 0); });
  }
  scene.paint();
}

void PanoramaPainter::beach() {
  const Rgb horizon = rgb(200, 225, 245);
  // The sea moves, so only the sky is kept.
  if (!restoreBackdrop()) {
    sky({rgb(40, 120, 220), horizon, 0, 30});
    saveBackdrop();
  }
  ground(
      [&](float gx, float gz, float d) {
        const float shore = gx + 4 + 1.5f * std::sin(gz * 0.25f + 0.5f * std::sin(t_ * 0.8f));
        if (shore > 0.6f) return water(gx, gz, d, rgb(25, 110, 175));
        if (shore > 0) return kFoam;
        return scaled(rgb(235, 210, 150), 0.9f + 0.15f * noise2(gx * 2, gz * 2, 10));
      },
      rgb(190, 215, 235));
  clouds(902, 8, kWhite, 10, 35);
  DepthList scene;
  Rng rng(903);
  for (int k = 0; k < 6; ++k) {
    const float az = rng.uniform(130, 230), d = rng.uniform(8, 20);
    scene.add(d, [=, this] { palm(at(az, d), k % 2 ? 1.0f : -1.0f); });
  }
  scene.add(40, [this] { boat(at(20 + t_ * 1.0f, 40)); });
  scene.add(60, [this] { boat(at(330 - t_ * 0.8f, 60)); });
  scene.paint();
  for (int k = 0; k < 8; ++k) bird(rng.uniform(0, 360) + t_ * 3, rng.uniform(12, 28), 40 * u_, std::sin(t_ * 8 + k));
}

void PanoramaPainter::waterfallLake() {
  const Rgb horizon = rgb(200, 225, 240);
  if (!restoreBackdrop()) {
    sky({rgb(45, 120, 210), horizon, 300, 40});
    ground(
        [&](float gx, float gz, float d) {
          const float shore = -gx - 0.8f + 0.6f * std::sin(gz * 0.3f);
          if (shore > 0) return water(gx, gz, d, rgb(35, 115, 160));
          if (shore > -0.5f) return rgb(140, 125, 100);
          return grass(gx, gz, rgb(85, 160, 60));
        },
        rgb(170, 200, 200));
    ridge(1001, 1, 8, rgb(85, 130, 75), 0, horizon, 0.3f);
    waterfall(180);
    saveBackdrop();
  }
  clouds(1002, 6, kWhite, 22, 40);
  DepthList scene;
  Rng rng(1003);
  for (int k = 0; k < 20; ++k) {
    const float az = rng.uniform(-80, 80), d = rng.uniform(8, 35), height = rng.uniform(5, 9);
    scene.add(d, [=, this] { k % 2 ? pine(at(az, d), height) : tree(at(az, d), height, kLeaf); });
  }
  scene.paint();
}

void PanoramaPainter::rainyDay() {
  const Rgb horizon = rgb(195, 210, 225);
  if (!restoreBackdrop()) {
    sky({rgb(70, 125, 195), horizon, 170, 25});
    ground(
        [&](float gx, float gz, float d) {
          if (fbm(gx * 0.18f, gz * 0.18f, 1101) > 0.63f) return water(gx, gz, d, rgb(90, 130, 170));
          return grass(gx, gz, rgb(80, 150, 60));
        },
        rgb(170, 190, 190));
    ridge(1102, 0.5f, 6, rgb(75, 125, 70), 0, horizon, 0.4f);
    saveBackdrop();
  }
  rainbow(170);
  clouds(1103, 6, rgb(245, 248, 252), 20, 38);
  for (float az : {-20.0f, 40.0f, 300.0f}) {
    for (int k = 0; k < 4; ++k) {
      const float stretch = 1.1f, degX = w_ / 360;
      canvas_.fillEllipse(xAt(az + (k - 1.5f) * 6), yAt(24 + (k % 2) * 2), 7 * degX * stretch, 3.2f * degX,
                          rgb(120, 128, 140));
    }
    rain(az, 26);
  }
  DepthList scene;
  Rng rng(1104);
  for (int k = 0; k < 8; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(20, 45), height = rng.uniform(5, 8);
    scene.add(d, [=, this] { tree(at(az, d), height, kLeaf); });
  }
  scene.paint();
}

void PanoramaPainter::iceSea() {
  const Rgb horizon = rgb(210, 230, 245);
  if (!restoreBackdrop()) {
    sky({rgb(50, 130, 215), horizon, 200, 20});
    ground(
        [&](float gx, float gz, float d) {
          const float edge = 7 + 3 * noise2(gx * 0.2f, gz * 0.2f, 1201);
          if (d > edge) return water(gx, gz, d, rgb(20, 85, 150));
          return scaled(rgb(235, 242, 250), 0.9f + 0.1f * noise2(gx * 1.5f, gz * 1.5f, 1202));
        },
        rgb(195, 215, 235));
    ridge(1203, 1, 9, rgb(200, 215, 235), 2, horizon, 0.3f);
    saveBackdrop();
  }
  clouds(1204, 6, kWhite, 15, 35);
  DepthList scene;
  Rng rng(1205);
  for (int k = 0; k < 9; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(25, 70), width = rng.uniform(10, 25);
    scene.add(d, [=, this] { iceberg(at(az, d), width); });
  }
  for (int k = 0; k < 7; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(3, 6);
    scene.add(d, [=, this] { penguin(at(az, d)); });
  }
  scene.paint();
}

// ---- entry --------------------------------------------------------------------------------------

void PanoramaPainter::paint(const PackItem& item, double seconds) {
  t_ = static_cast<float>(seconds);
  scene_ = item.scene;
  const std::pair<const char*, void (PanoramaPainter::*)()> scenes[] = {
      {"savanna", &PanoramaPainter::savanna}, {"farm", &PanoramaPainter::farm},
      {"pond", &PanoramaPainter::pond},       {"mountains", &PanoramaPainter::mountains},
      {"volcano", &PanoramaPainter::volcanoLand}, {"meadow", &PanoramaPainter::meadow},
      {"forest", &PanoramaPainter::forest},   {"garden", &PanoramaPainter::garden},
      {"beach", &PanoramaPainter::beach},     {"waterfall", &PanoramaPainter::waterfallLake},
      {"rain", &PanoramaPainter::rainyDay},   {"ice", &PanoramaPainter::iceSea},
  };
  for (const auto& [name, scene] : scenes) {
    if (item.scene == name) (this->*scene)();
  }
  const Rgb topicColours[] = {rgb(190, 90, 30), rgb(30, 110, 210), rgb(40, 150, 40), rgb(220, 120, 20)};
  auto lines = ContentCatalogue::labels(item);
  if (item.video) {
    const int s = static_cast<int>(seconds);
    lines.push_back(std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60));
  }
  signs(lines, topicColours[static_cast<int>(item.topic)], 45);
}

} // namespace qmtools
