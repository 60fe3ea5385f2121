/*
 * Paints a whole scene into an equirectangular canvas, where columns are degrees of azimuth and
 * rows degrees of elevation. paint() notes time and scene, then runs one scene method from its
 * table. That method restores or builds the still backdrop, adds clouds, collects standing things
 * in a DepthList that paints them far to near, and may end with things in the air. Random
 * generators start from the same seeds on each call, so things keep their places from frame to
 * frame and only the time moves them; the order of draws is therefore part of the picture.
 */
#include "panorama_painter.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace qmtools {

namespace {

constexpr float kEye = 1.6f; // metres above the ground (or the water)

// Mixes the lattice point and the seed in 32-bit unsigned arithmetic, where overflow simply wraps
// and negative coordinates have a defined value. The low 24 bits fit a float exactly, so the
// result runs from 0 to 1, both included.
float hash3(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 374761393u + static_cast<uint32_t>(x) * 668265263u + static_cast<uint32_t>(y) * 2246822519u +
               static_cast<uint32_t>(z) * 3266489917u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

// Its slope is 0 at both 0 and 1, so noise from neighbouring cells meets without a crease;
// smooth(0.25) is about 0.16.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise in 0…1 on a unit lattice.
float noise3(float x, float y, float z, uint32_t seed) {
  // floor rather than a plain cast keeps cells whole below zero: x = -0.3 falls in cell -1 at 0.7
  // of its width, where a cast would give cell 0 and a negative fraction.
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
  // The corners use z = 0, so this gives what noise3 gives at z = 0, with 4 hashes where noise3
  // takes 12.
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

const Rgb kWhite = rgb(255, 255, 255);
const Rgb kBark = rgb(110, 75, 45);
const Rgb kLeaf = rgb(60, 150, 60);
const Rgb kFoam = rgb(235, 245, 250);

} // namespace

// splitmix64: small, fast and the same on every platform (unlike the standard distributions).
class PanoramaPainter::Rng {
public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 24 bits convert to float without loss, and dividing by 2^24 gives 0 up to just under
  // 1.
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f; }
  // n must be above 0, as it is the divisor; below(3) gives 0, 1 or 2.
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
  uint64_t s_;
};

// Things standing on the ground, painted from the farthest to the nearest.
class PanoramaPainter::DepthList {
public:
  // The closure runs later, in paint(), so it has to hold copies of what it needs; a reference to
  // a loop variable would be gone by then. The distance only decides the order, and the closure
  // places its thing itself.
  void add(float distance, std::function<void()> paint) { items_.emplace_back(distance, std::move(paint)); }
  void paint() {
    // Stable, so of two things at one distance the one added later is painted in front.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& item : items_) item.second();
  }

private:
  std::vector<std::pair<float, std::function<void()>>> items_;
};

// Figures and garden things draw on the same canvas, so the layers can mix. u_ scales lengths
// given in pixels of a 4096x2048 picture: it is 1 there and about 0.47 at 1920x960, which keeps
// strokes and birds at the same share of the picture.
PanoramaPainter::PanoramaPainter(Canvas& canvas)
    : canvas_(canvas), figures_(canvas), garden_(canvas), w_(static_cast<float>(canvas.width())),
      h_(static_cast<float>(canvas.height())), u_(h_ / 2048) {}

// Degrees are not folded into 0…360 here, and scenes do pass more than 360 or less than 0, so
// columns beyond either edge reach the canvas.
float PanoramaPainter::xAt(float azimuthDeg) const { return azimuthDeg / 360 * w_; }

// Rows grow downwards, so elevation is subtracted: with 2048 rows, 0 degrees is row 1024, 16
// degrees about row 842 and 90 degrees row 0.
float PanoramaPainter::yAt(float elevationDeg) const { return h_ / 2 - elevationDeg / 180 * h_; }

// Turns a direction and a distance in metres into the pixel of a foot on flat ground. The foot
// sits atan(kEye / distance) below the horizon, and a metre there spans h_ / (pi * distance)
// pixels. With 2048 rows and 10 m that is about row 1127 and 65 pixels per metre. The distance
// must be above 0.
Spot PanoramaPainter::at(float azimuthDeg, float distance) const {
  return {xAt(azimuthDeg), h_ / 2 + std::atan(kEye / distance) / kPi * h_, h_ / (kPi * distance)};
}

// Puts back the still layers over the whole canvas, which also wipes the figures of the frame
// before. Returns false when the kept backdrop is not this scene's, and the caller then has to
// paint one and call saveBackdrop().
bool PanoramaPainter::restoreBackdrop() {
  if (backdropScene_ != scene_) return false;
  canvas_.assign(backdrop_);
  return true;
}

// Must come before clouds and figures are drawn, since whatever is on the canvas now returns in
// later frames without moving.
void PanoramaPainter::saveBackdrop() {
  backdrop_ = canvas_.bytes();
  backdropScene_ = scene_;
}

// ---- layers ---------------------------------------------------------------------------------

void PanoramaPainter::sky(const SkyLook& look) {
  const int W = canvas_.width();
  // One row more than the upper half, so no gap can show at the horizon; ground() paints over that
  // row, so the sky has to come first.
  const int rows = canvas_.height() / 2 + 1;
  const float sa = look.sunAzimuth * kPi / 180, se = look.sunElevation * kPi / 180;
  const float sunDisc = std::cos(2.2f * kPi / 180);
  std::vector<float> cosL(W);
  for (int x = 0; x < W; ++x) cosL[x] = std::cos((x + 0.5f) / W * 2 * kPi - sa);
  for (int y = 0; y < rows; ++y) {
    const float el = (h_ / 2 - y - 0.5f) / h_ * kPi;
    // The last row lies just below the horizon, where el is negative; the clamp keeps std::pow
    // from getting a negative base, which would give NaN. The exponent 0.55 spends most of the
    // change low down: at 45 degrees the colour is already 68 % of the way to the zenith.
    const float s = std::clamp(el / (kPi / 2), 0.0f, 1.0f);
    const Rgb base = mix(look.horizon, look.zenith, std::pow(s, 0.55f));
    const float sinE = std::sin(el) * std::sin(se), cosE = std::cos(el) * std::cos(se);
    for (int x = 0; x < W; ++x) {
      // By the spherical law of cosines, c is the cosine of the angle between this pixel and the
      // Sun: 1 at its centre, above 0.9 within about 26 degrees.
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

// The pixels of a row below the horizon see flat ground at one distance, so distance and haze are
// worked out per row and only the direction per column. `shader` gets ground metres from the
// viewer, and its colour is mixed with haze by distance. `moves` marks the ground that a video
// must shade again; without it, or for a still picture, nothing is remembered.
void PanoramaPainter::ground(const GroundShader& shader, Rgb haze, const MovingTest& moves) {
  const int W = canvas_.width(), H = canvas_.height();
  std::vector<float> cosL(W), sinL(W);
  for (int x = 0; x < W; ++x) {
    cosL[x] = std::cos((x + 0.5f) / W * 2 * kPi);
    sinL[x] = std::sin((x + 0.5f) / W * 2 * kPi);
  }
  moving_.clear();
  for (int y = H / 2; y < H; ++y) {
    const float depression = (y + 0.5f - h_ / 2) / h_ * kPi;
    // With 2048 rows the first row is about 2086 m away, and rows further down come quickly
    // closer. The floor on the angle keeps the division finite.
    const float d = kEye / std::tan(std::max(depression, 1e-4f));
    // Haze reaches 63 % at 140 m. Beyond about 742 m it passes 99.5 %, and such rows are filled
    // with haze without calling the shader.
    const float fade = 1 - std::exp(-d / 140);
    if (fade > 0.995f) {
      for (int x = 0; x < W; ++x) canvas_.set(x, y, haze);
      continue;
    }
    for (int x = 0; x < W; ++x) {
      // Azimuth 0 points along +gx and 90 along +gz, the same frame onGround() uses; straight
      // ahead, at 180, gx is negative.
      const float gx = d * cosL[x], gz = d * sinL[x];
      canvas_.set(x, y, mix(shader(gx, gz, d), haze, fade));
      // A video's frames shade again only the ground that moves (water), over a kept backdrop.
      if (video_ && moves && fade < 0.9f && moves(gx, gz, d)) moving_.push_back({x, y, gx, gz, d, fade});
    }
  }
}

void PanoramaPainter::refreshGround(const GroundShader& shader, Rgb haze) {
  // Works from the list that ground() made when this scene's backdrop was painted, which reaches
  // out to about 322 m, where fade is 0.9. `haze` and the shader's colours must match that first
  // call, or the refreshed water would stand out from the ground around it.
  for (const auto& p : moving_) canvas_.set(p.x, p.y, mix(shader(p.gx, p.gz, p.d), haze, p.fade));
}

// Adds six sine waves around the full circle to get the height at each column, then fills from
// there down to the horizon. The height runs from baseDeg to baseDeg + amplitudeDeg. A snowlineDeg
// of 0 means no snow, and hazeAmount is how far the colour goes over to haze, more for ridges
// meant to look farther off.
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
    // s / total lies in -1…1 and becomes 0…1; the power 1.6 lowers the middle (0.5 gives 0.33),
    // which makes broad valleys and narrower tops.
    const float r = std::pow((s / total + 1) / 2, 1.6f);
    const float top = yAt(baseDeg + amplitudeDeg * r);
    const int y0 = static_cast<int>(std::floor(top));
    for (int y = std::max(0, y0); y <= static_cast<int>(horizon) + 1; ++y) {
      const float el = (horizon - y - 0.5f) / h_ * 180;
      const float grain = fbm(lam * 30, el * 0.8f, seed, 2);
      Rgb c = scaled(colour, 0.8f + 0.35f * grain + 0.15f * std::min(1.0f, el / 10));
      if (snowlineDeg > 0 && el > snowlineDeg + (grain - 0.5f) * 3) c = mix(rgb(235, 240, 250), c, 0.1f);
      c = mix(c, haze, hazeAmount);
      // The top row is covered only in part, which smooths the outline: a top at 100.3 covers row
      // 100 by 0.7.
      const float cover = y == y0 ? 1 - (top - y0) : 1;
      canvas_.blend(x, y, c, cover);
    }
  }
}

// Builds the clouds anew on each call from the same seed, so they keep shape and height while t_
// carries them along by 0.8 degrees a second.
void PanoramaPainter::clouds(uint32_t seed, int count, Rgb colour, float minElevation, float maxElevation) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const float az = rng.uniform(0, 360) + t_ * 0.8f;
    const float el = rng.uniform(minElevation, maxElevation);
    const float size = rng.uniform(2.5f, 6) * h_ / 180;
    // The picture stretches things sideways away from the horizon, so widths grow by 1 / cos,
    // which is 1.22 at 35 degrees. The elevation has to stay well under 90, where this has no
    // bound.
    const float stretch = 1 / std::cos(el * kPi / 180);
    const int puffs = 5 + rng.below(4);
    struct Puff {
      float dx, dy, r;
    };
    std::vector<Puff> ps;
    for (int k = 0; k < puffs; ++k) {
      ps.push_back(
          {rng.uniform(-1.6f, 1.6f) * size, rng.uniform(-0.35f, 0.2f) * size, rng.uniform(0.45f, 0.9f) * size});
    }
    const float cx = xAt(az), cy = yAt(el);
    // All shaded puffs go down before any bright one, so the shade shows along the underside of
    // the whole cloud and not between its puffs.
    for (const auto& p : ps) {
      canvas_.fillEllipse(cx + p.dx * stretch, cy + p.dy + p.r * 0.18f, p.r * stretch, p.r * 0.8f,
                          scaled(colour, 0.82f));
    }
    for (const auto& p : ps) canvas_.fillEllipse(cx + p.dx * stretch, cy + p.dy, p.r * stretch, p.r * 0.75f, colour);
  }
}

Rgb PanoramaPainter::grass(float gx, float gz, Rgb base) const {
  // Brightness runs from 0.75 to 1.25 of the base: broad patches some 4 m across plus a fine
  // grain. It does not depend on time, so grass can stay in the backdrop.
  const float n = fbm(gx * 0.25f, gz * 0.25f, 11);
  const float fine = noise2(gx * 3, gz * 3, 12);
  return scaled(base, 0.75f + 0.4f * n + 0.1f * fine);
}

// Two crossing waves that move with t_ shade the colour, with foam where they add up to more than
// 0.7. Since the result changes with time, a scene has to mark its water in the test it gives to
// ground(), or the water stands still in a video.
Rgb PanoramaPainter::water(float gx, float gz, float distance, Rgb deep) const {
  const float wave = 0.6f * std::sin(gx * 1.1f + 0.6f * std::sin(gz * 0.35f) + t_ * 2.2f) +
                     0.4f * std::sin(gx * 0.5f + gz * 0.8f - t_ * 1.3f);
  // Full contrast up to 8 m, then falling with distance (0.1 at 80 m), because far waves crowd
  // into a few rows and would flicker.
  const float fade = std::clamp(8 / distance, 0.0f, 1.0f);
  Rgb c = scaled(deep, 0.9f + 0.15f * wave * fade);
  if (wave > 0.7f) c = mix(c, kFoam, std::min(1.0f, (wave - 0.7f) * 3.3f) * fade * 0.8f);
  return c;
}

// ---- landmarks (s.m is pixels per metre) ----------------------------------------------------

void PanoramaPainter::tree(const Spot& s, float height, Rgb leaves) {
  // The crown sits at 0.68 of the height with a radius of 0.28, so a 7 m tree has its top at 6.7
  // m. The trunk's width stays 0.44 m whatever the height. Trunk, side puffs, middle and highlight
  // overlap in that order.
  const float m = s.m, r = height * 0.28f * m, cy = s.y - height * 0.68f * m;
  canvas_.fillRect(s.x - 0.22f * m, s.y - height * 0.5f * m, s.x + 0.22f * m, s.y, kBark);
  canvas_.fillEllipse(s.x - 0.6f * r, cy + 0.3f * r, 0.75f * r, 0.7f * r, scaled(leaves, 0.85f));
  canvas_.fillEllipse(s.x + 0.6f * r, cy + 0.3f * r, 0.75f * r, 0.7f * r, scaled(leaves, 0.9f));
  canvas_.fillEllipse(s.x, cy, r, r, leaves);
  canvas_.fillEllipse(s.x - 0.3f * r, cy - 0.35f * r, 0.4f * r, 0.35f * r, mix(leaves, kWhite, 0.2f));
}

// The apples' places are written for a 7 m tree and scaled by k. Their own generator starts from
// `seed`, so they hang still from frame to frame and do not disturb the scene's draws.
void PanoramaPainter::appleTree(const Spot& s, float height, uint64_t seed) {
  tree(s, height, rgb(55, 140, 50));
  Rng apples(seed);
  const float k = height / 7;
  for (int a = 0; a < 14; ++a) {
    canvas_.fillEllipse(s.x + apples.uniform(-1.6f, 1.6f) * k * s.m, s.y - apples.uniform(3.8f, 6.0f) * k * s.m,
                        0.16f * k * s.m, 0.16f * k * s.m, rgb(220, 40, 35));
  }
}

void PanoramaPainter::pine(const Spot& s, float height) {
  // Here m is the height of the tree in pixels, not a metre, so the numbers below are shares of
  // the height.
  const float m = s.m * height;
  canvas_.fillRect(s.x - 0.03f * m, s.y - 0.3f * m, s.x + 0.03f * m, s.y, kBark);
  for (int i = 0; i < 3; ++i) {
    const float base = s.y - (0.15f + 0.25f * i) * m, apex = base - 0.42f * m, half = (0.3f - 0.07f * i) * m;
    canvas_.fillPolygon({{s.x - half, base}, {s.x + half, base}, {s.x, apex}}, rgb(30, 105 + 10 * i, 55));
  }
}

void PanoramaPainter::acacia(const Spot& s) {
  const float m = s.m;
  canvas_.fillPolygon({{s.x - 0.25f * m, s.y},
                       {s.x + 0.25f * m, s.y},
                       {s.x + 0.6f * m, s.y - 3.6f * m},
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
    // The square of f bends the trunk more the higher it goes: with lean 1 the top stands 2.2 m to
    // the right at a height of 6.5 m. A negative lean bends it to the left.
    const Point p{s.x + lean * f * f * 2.2f * m, s.y - f * 6.5f * m};
    canvas_.line(prev, p, (0.42f - 0.12f * f) * m, i % 2 ? rgb(140, 105, 65) : rgb(120, 90, 55));
    prev = p;
    top = p;
  }
  for (int k = 0; k < 8; ++k) {
    const float a = kPi * (k / 7.0f);
    // The eight fronds spread over a half circle, and the added 1.4 m pulls their tips down, so
    // even the middle ones end below the top of the trunk and the outer ones hang lowest.
    const float dx = std::cos(a) * 3.0f * m, dy = -std::sin(a) * 1.2f * m + 1.4f * m;
    const Point mid{top.x + dx * 0.5f, top.y + dy * 0.3f - 0.5f * m}, tip{top.x + dx, top.y + dy};
    // (nx, ny) is at right angles to the frond and a twentieth of its length, so longer fronds are
    // wider too.
    const float nx = -dy / 3.0f * 0.15f, ny = dx / 3.0f * 0.15f;
    canvas_.fillPolygon({top, {mid.x + nx, mid.y + ny}, tip, {mid.x - nx, mid.y - ny}}, rgb(50, 140 + 8 * (k % 3), 50));
  }
  for (int k = -1; k <= 1; ++k)
    canvas_.fillEllipse(top.x + k * 0.25f * m, top.y + 0.3f * m, 0.18f * m, 0.18f * m, kBark);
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

// f is the facing, 1 to the right and -1 to the left. It mirrors x offsets about the foot, so
// other values would squeeze head and trunk against an unchanged body. The legs come first so that
// the body hides their tops, and the ear goes over the head.
void PanoramaPainter::elephant(const Spot& s, float f) {
  const float m = s.m;
  const Rgb skin = rgb(135, 135, 145), dark = rgb(105, 105, 118);
  for (float lx : {-1.2f, -0.6f, 0.6f, 1.2f}) {
    // lx * f is negative for the legs at the back, which are drawn darker whichever way the animal
    // faces.
    canvas_.fillRect(s.x + lx * m - 0.22f * m, s.y - 1.7f * m, s.x + lx * m + 0.22f * m, s.y, lx * f < 0 ? dark : skin);
  }
  canvas_.line({s.x - f * 1.8f * m, s.y - 2.2f * m}, {s.x - f * 2.1f * m, s.y - 1.3f * m}, 0.08f * m, dark);
  canvas_.fillEllipse(s.x, s.y - 2.0f * m, 1.9f * m, 1.1f * m, skin);
  canvas_.fillEllipse(s.x + f * 1.9f * m, s.y - 2.5f * m, 0.8f * m, 0.75f * m, skin);
  canvas_.fillPolygon({{s.x + f * 2.3f * m, s.y - 2.5f * m},
                       {s.x + f * 2.7f * m, s.y - 2.3f * m},
                       {s.x + f * 2.75f * m, s.y - 0.6f * m},
                       {s.x + f * 2.5f * m, s.y - 0.6f * m},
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
  canvas_.fillPolygon({{s.x + f * 0.5f * m, s.y - 2.6f * m},
                       {s.x + f * 1.0f * m, s.y - 2.3f * m},
                       {s.x + f * 1.75f * m, s.y - 4.9f * m},
                       {s.x + f * 1.45f * m, s.y - 5.0f * m}},
                      coat);
  canvas_.fillEllipse(s.x + f * 1.8f * m, s.y - 5.05f * m, 0.45f * m, 0.2f * m, coat);
  for (float ox : {1.5f, 1.7f}) {
    canvas_.line({s.x + f * ox * m, s.y - 5.15f * m}, {s.x + f * ox * m, s.y - 5.45f * m}, 0.06f * m, spot);
  }
  const Point spots[] = {{-0.6f, -2.4f}, {-0.1f, -2.6f}, {0.4f, -2.3f}, {-0.3f, -2.2f},
                         {0.2f, -2.65f}, {0.95f, -3.0f}, {1.2f, -3.7f}, {1.45f, -4.4f}};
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
  for (float lx : {-0.35f, 0.35f})
    canvas_.fillRect(s.x + lx * m - 0.06f * m, s.y - 0.5f * m, s.x + lx * m + 0.06f * m, s.y, black);
  const Point puffs[] = {{-0.4f, -0.75f}, {0.0f, -0.85f}, {0.4f, -0.75f}, {-0.2f, -0.6f}, {0.2f, -0.6f}};
  for (const auto& p : puffs) canvas_.fillEllipse(s.x + p.x * m, s.y + p.y * m, 0.3f * m, 0.27f * m, wool);
  canvas_.fillEllipse(s.x + f * 0.7f * m, s.y - 0.85f * m, 0.17f * m, 0.14f * m, black);
}

void PanoramaPainter::duck(const Spot& s, float f) {
  const float m = s.m;
  canvas_.fillEllipse(s.x, s.y - 0.12f * m, 0.35f * m, 0.16f * m, rgb(250, 215, 50));
  canvas_.fillEllipse(s.x + f * 0.25f * m, s.y - 0.35f * m, 0.13f * m, 0.13f * m, rgb(250, 215, 50));
  canvas_.fillPolygon({{s.x + f * 0.35f * m, s.y - 0.38f * m},
                       {s.x + f * 0.52f * m, s.y - 0.33f * m},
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
  for (float dx : {-0.1f, 0.1f})
    canvas_.fillEllipse(s.x + dx * m, s.y - 0.02f * m, 0.08f * m, 0.03f * m, rgb(245, 150, 30));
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
  canvas_.fillPolygon({{s.x - 2.5f * m, s.y - 0.9f * m},
                       {s.x + 2.5f * m, s.y - 0.9f * m},
                       {s.x + 1.8f * m, s.y},
                       {s.x - 1.8f * m, s.y}},
                      rgb(200, 60, 45));
  canvas_.line({s.x, s.y - 0.9f * m}, {s.x, s.y - 5.5f * m}, 0.12f * m, kBark);
  canvas_.fillPolygon(
      {{s.x + 0.1f * m, s.y - 5.3f * m}, {s.x + 0.1f * m, s.y - 1.2f * m}, {s.x + 2.4f * m, s.y - 1.2f * m}}, kWhite);
  canvas_.fillPolygon(
      {{s.x - 0.1f * m, s.y - 4.6f * m}, {s.x - 0.1f * m, s.y - 1.2f * m}, {s.x - 1.7f * m, s.y - 1.2f * m}},
      rgb(250, 220, 80));
}

void PanoramaPainter::iceberg(const Spot& s, float width) {
  // Sizes are shares of the width, so the highest point stands at 0.6 of it: 15.6 m for a width of
  // 26. The second polygon repeats points of the right-hand edge, which keeps shade and outline
  // together.
  const float m = s.m, w = width * m;
  canvas_.fillPolygon({{s.x - w / 2, s.y},
                       {s.x - w * 0.35f, s.y - w * 0.35f},
                       {s.x - w * 0.1f, s.y - w * 0.5f},
                       {s.x + w * 0.05f, s.y - w * 0.42f},
                       {s.x + w * 0.2f, s.y - w * 0.6f},
                       {s.x + w * 0.4f, s.y - w * 0.3f},
                       {s.x + w / 2, s.y}},
                      rgb(240, 248, 255));
  canvas_.fillPolygon({{s.x + w * 0.05f, s.y - w * 0.42f},
                       {s.x + w * 0.2f, s.y - w * 0.6f},
                       {s.x + w * 0.4f, s.y - w * 0.3f},
                       {s.x + w / 2, s.y},
                       {s.x + w * 0.1f, s.y}},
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
  // Paints the ball pixel by pixel: (nx, ny) is the place on the disc in radii, and nz the depth
  // that puts it on the unit sphere. q >= 1 lies outside, and skipping it also keeps the square
  // root real.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r, q = nx * nx + ny * ny;
      if (q >= 1) continue;
      const float nz = std::sqrt(1 - q);
      // Turns the sphere about its upright axis by 0.4 radians a second, a full turn in about 16
      // s.
      const float rx = nx * std::cos(spin) + nz * std::sin(spin), rz = nz * std::cos(spin) - nx * std::sin(spin);
      // Noise in space rather than on a flat map has no seam and no pinched poles. The offset of 5
      // keeps the third coordinate between 3.4 and 6.6; at exactly 0 fbm() would switch to flat
      // noise.
      const float land = fbm(rx * 1.6f + 5, ny * 1.6f + 5, 21, 4, rz * 1.6f + 5);
      Rgb c = land > 0.55f ? (std::fabs(ny) > 0.85f ? kWhite : (land > 0.62f ? rgb(150, 120, 70) : rgb(70, 160, 70)))
                           : rgb(40, 105, 210);
      c = scaled(c, 0.55f + 0.45f * (0.3f * -nx + 0.4f * -ny + 0.85f * nz + 0.3f));
      // (1 - q) * r is about twice the distance to the rim in pixels, so only the outermost half
      // pixel is softened.
      canvas_.blend(x, y, c, std::min(1.0f, (1 - q) * r));
    }
  }
}

// `span` is in pixels, not metres, as a bird has no ground distance. A flap of -1…1 moves the wing
// tips by up to a quarter of the span, up or down.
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
  // The half width shrinks from 22 degrees at the foot to 3 at the crater, fast at first and then
  // slowly, which curves the sides. This loop goes up the left side and the next comes down the
  // right, so the points make one closed outline.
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
    canvas_.fillPolygon({{start - 0.5f * degX, top + 2 * u_},
                         {start + 0.5f * degX, top + 2 * u_},
                         {endX + 0.2f * degX, endY},
                         {endX - 0.2f * degX, endY}},
                        rgb(240, 110 + 20 * k, 30));
  }
  for (int k = 0; k < 7; ++k) {
    // The puffs are 3 degrees apart in a cycle of 21, so seven of them fill it evenly; each rises
    // 2 degrees a second, grows, and starts again at the crater after 10.5 s.
    const float rise = std::fmod(k * 3.0f + t_ * 2, 21.0f);
    const float r = (1.5f + rise * 0.35f) * degX;
    canvas_.fillEllipse(cx + (std::sin(k * 1.7f) * 1.5f + rise * 0.4f) * degX, yAt(17.5f + rise), r, r * 0.8f,
                        rgb(150, 145, 145), 0.85f);
  }
}

// The seed comes from the whole degrees of the azimuth, so showers in different places differ. The
// azimuth must not be negative, because it is cast to an unsigned number.
void PanoramaPainter::rain(float azimuthDeg, float widthDeg, float topDeg) {
  Rng rng(51 + static_cast<uint64_t>(azimuthDeg));
  const int drops = static_cast<int>(widthDeg * 14);
  const float degY = h_ / 180, fall = topDeg + 2;
  for (int k = 0; k < drops; ++k) {
    const float az = azimuthDeg + rng.uniform(-widthDeg / 2, widthDeg / 2);
    // Drops fall 12 degrees a second and start again at the top after passing 2 degrees below the
    // horizon. With topDeg 30 the way is 32 degrees, so a drop comes round in about 2.7 s.
    const float el = topDeg - std::fmod(rng.uniform(0, fall) + t_ * 12, fall);
    const float x = xAt(az), y = yAt(el);
    canvas_.line({x, y}, {x - 0.4f * degY, y + 2.5f * degY}, std::max(1.0f, 2 * u_), rgb(200, 215, 235), 0.6f);
  }
}

// ---- landforms and weather --------------------------------------------------------------------

// A mountain standing out of the horizon: a jagged cone lit from the left, with a snow cap on
// its upper `snow` share.
void PanoramaPainter::peak(uint32_t seed, float azimuthDeg, float halfWidthDeg, float heightDeg, Rgb rock, float snow) {
  Rng rng(seed);
  const float degX = w_ / 360, base = h_ / 2 + 2, cx = xAt(azimuthDeg), top = yAt(heightDeg);
  std::vector<Point> left, right;
  const int steps = 10;
  // Builds both sides from foot to top in ten steps. Heights are even and only the sideways places
  // are jagged, with no jag at the last step, so both sides meet in one summit. Each side is then
  // closed through the middle of the foot to give a bright and a darker half.
  for (int k = 0; k <= steps; ++k) {
    const float f = static_cast<float>(k) / steps; // 0 at the foot, 1 at the top
    const float y = base + (top - base) * f;
    const float jag = k == steps || k == 0 ? 0 : rng.uniform(-0.06f, 0.06f) * halfWidthDeg;
    left.push_back({cx - (1 - f) * halfWidthDeg * degX + jag * degX, y});
    right.push_back(
        {cx + (1 - f) * halfWidthDeg * degX + rng.uniform(-0.06f, 0.06f) * halfWidthDeg * degX * (k < steps), y});
  }
  std::vector<Point> shadow{{cx, base}};
  for (const auto& p : right) shadow.push_back(p);
  std::vector<Point> lit{{cx, base}};
  for (const auto& p : left) lit.push_back(p);
  canvas_.fillPolygon(lit, rock);
  canvas_.fillPolygon(shadow, scaled(rock, 0.78f));
  if (snow <= 0) return;
  // The step where the snow begins: 0.4 gives round(10 * 0.6) = 6, so the cap covers the top four
  // steps. `snow` must not be above 1, or the index could go below 0.
  const int from = static_cast<int>(std::round(steps * (1 - snow)));
  std::vector<Point> cap;
  for (int k = from; k <= steps; ++k) cap.push_back(left[k]);
  for (int k = steps; k >= from; --k) cap.push_back(right[k]);
  // A wavy lower edge.
  const float edgeY = left[from].y;
  for (int k = 1; k < 6; ++k) {
    const float f = k / 6.0f;
    cap.push_back({right[from].x + (left[from].x - right[from].x) * f, edgeY + (k % 2 ? 0.4f : -0.2f) * degX});
  }
  canvas_.fillPolygon(cap, rgb(245, 248, 252));
}

// A flat-topped rock hill in bands of colour, as layered rock weathers.
void PanoramaPainter::mesa(float azimuthDeg, float halfWidthDeg, float heightDeg) {
  const float degX = w_ / 360, base = h_ / 2 + 2, cx = xAt(azimuthDeg);
  const Rgb bands[] = {rgb(190, 105, 65), rgb(215, 140, 85), rgb(175, 90, 60), rgb(225, 165, 110), rgb(200, 120, 75)};
  const int n = 5;
  // Bands stack from the foot up, each starting at the width where the one below ended. The share
  // taken off the width grows with the square of the height, to a quarter at the top. The strip
  // right of 0.6 of the half width is painted again darker, as the side in shade.
  for (int k = 0; k < n; ++k) {
    const float f0 = static_cast<float>(k) / n, f1 = static_cast<float>(k + 1) / n;
    const float y0 = base + (yAt(heightDeg) - base) * f0, y1 = base + (yAt(heightDeg) - base) * f1;
    const float w0 = halfWidthDeg * (1 - 0.25f * f0 * f0) * degX, w1 = halfWidthDeg * (1 - 0.25f * f1 * f1) * degX;
    canvas_.fillPolygon({{cx - w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx - w1, y1}}, bands[k]);
    canvas_.fillPolygon({{cx + 0.6f * w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx + 0.6f * w1, y1}},
                        scaled(bands[k], 0.8f));
  }
}

// A natural rock arch standing on the ground.
void PanoramaPainter::arch(const Spot& s) {
  const float m = s.m;
  const Rgb rock = rgb(200, 110, 65), dark = rgb(165, 85, 55);
  const float span = 7 * m, height = 6 * m, pillar = 1.8f * m;
  for (float side : {-1.0f, 1.0f}) {
    const float x = s.x + side * (span / 2 - pillar / 2);
    canvas_.fillPolygon({{x - pillar * 0.7f, s.y},
                         {x + pillar * 0.7f, s.y},
                         {x + pillar / 2, s.y - height},
                         {x - pillar / 2, s.y - height}},
                        side > 0 ? dark : rock);
  }
  std::vector<Point> lintel{{s.x - span / 2 - 0.3f * m, s.y - height - 1.8f * m},
                            {s.x + span / 2 + 0.3f * m, s.y - height - 1.5f * m},
                            {s.x + span / 2, s.y - height + 0.5f * m}};
  // The underside of the lintel runs from right to left as a half ellipse 1.2 m high between the
  // inner edges of the pillars; together with the points before and after, it closes the top of
  // the opening.
  for (int k = 0; k <= 12; ++k) {
    const float a = kPi * k / 12;
    lintel.push_back({s.x + std::cos(a) * (span / 2 - pillar), s.y - height + 0.5f * m - std::sin(a) * 1.2f * m});
  }
  lintel.push_back({s.x - span / 2, s.y - height + 0.5f * m});
  canvas_.fillPolygon(lintel, rock);
  for (int k = 0; k < 3; ++k) {
    const float y = s.y - height - (0.3f + 0.45f * k) * m;
    canvas_.line({s.x - span / 2, y}, {s.x + span / 2, y - 0.1f * m}, 0.12f * m, rgb(230, 150, 100));
  }
}

void PanoramaPainter::sunRays(float azimuthDeg, float elevationDeg, int count) {
  const float cx = xAt(azimuthDeg), cy = yAt(elevationDeg), degX = w_ / 360;
  for (int k = 0; k < count; ++k) {
    // Rows grow downwards, so these angles point below the Sun, between 0.15 and 0.85 pi; with 9
    // rays the middle one falls straight down. The rays are see-through and tint what is already
    // there, so a scene calls this after its things are painted.
    const float a = kPi * (0.15f + 0.7f * (k + 0.5f) / count), spread = 0.025f;
    const float len = (45 + 10 * (k % 2)) * degX;
    canvas_.fillPolygon({{cx, cy},
                         {cx + std::cos(a - spread) * len, cy + std::sin(a - spread) * len},
                         {cx + std::cos(a + spread) * len, cy + std::sin(a + spread) * len}},
                        rgb(255, 245, 190), 0.22f);
  }
}

// Puffs of steam rising from a point and fading out.
void PanoramaPainter::steam(float x, float y, float size) {
  for (int k = 0; k < 9; ++k) {
    // Nine puffs share a cycle of 12.5 s at even steps. Opacity falls to 0 as a puff reaches its
    // full height of 7 sizes, so it is gone before it starts again at the bottom.
    const float rise = std::fmod(k / 9.0f + t_ * 0.08f, 1.0f);
    const float r = size * (0.5f + 1.2f * rise);
    canvas_.fillEllipse(x + std::sin(k * 2.1f + rise * 3) * size * 0.6f, y - rise * size * 7, r, r * 0.8f,
                        rgb(245, 248, 250), 0.7f * (1 - rise));
  }
}

// Water vapour going up from the sea: faint wavy strokes that climb.
void PanoramaPainter::vapour(float azimuthDeg, float widthDeg) {
  const float degX = w_ / 360;
  for (int k = 0; k < 9; ++k) {
    const float az = azimuthDeg + (k - 4) * widthDeg / 9;
    // The strokes climb from 1 to 17 degrees in about 17 s. sin(pi * climb) is 0 at both ends, so
    // each one fades in and out and its jump back down is not seen.
    const float climb = std::fmod(k * 0.37f + t_ * 0.06f, 1.0f);
    const float y0 = yAt(1 + 16 * climb), len = 6 * degX;
    Point prev{xAt(az), y0};
    for (int i = 1; i <= 8; ++i) {
      const Point p{xAt(az) + std::sin(i * 1.2f + k) * 0.5f * degX, y0 - len * i / 8};
      canvas_.line(prev, p, 0.5f * degX, kWhite, 0.7f * std::sin(kPi * climb));
      prev = p;
    }
    canvas_.fillPolygon({{prev.x - 0.8f * degX, prev.y + 0.6f * degX},
                         {prev.x + 0.8f * degX, prev.y + 0.6f * degX},
                         {prev.x, prev.y - 0.5f * degX}},
                        kWhite, 0.7f * std::sin(kPi * climb));
  }
}

// Five dark puffs, a lighter one above them, and rain over 80 % of the width that starts 1 degree
// below the cloud's middle. It is drawn at once and not through a DepthList, so figures painted
// later stand in front of the rain.
void PanoramaPainter::rainCloud(float azimuthDeg, float elevationDeg, float widthDeg) {
  const float degX = w_ / 360;
  for (int k = 0; k < 5; ++k) {
    const float f = (k - 2) / 2.0f;
    canvas_.fillEllipse(xAt(azimuthDeg + f * widthDeg * 0.35f), yAt(elevationDeg + (k % 2) * 1.5f),
                        widthDeg * 0.28f * degX, 3.4f * degX, rgb(125, 132, 145));
  }
  canvas_.fillEllipse(xAt(azimuthDeg), yAt(elevationDeg + 3), widthDeg * 0.3f * degX, 3 * degX, rgb(150, 156, 168));
  rain(azimuthDeg, widthDeg * 0.8f, elevationDeg - 1);
}

// ---- scenes -----------------------------------------------------------------------------------
// The viewer first looks along azimuth 180 (the middle of the picture): each scene puts what its
// caption speaks of there, and more of the same all around.

namespace {

// Gives the same ground metres that ground() hands to shaders, with gz in the y member: azimuth
// 180 at 10 m is (-10, 0).
Point onGround(float azimuthDeg, float distance) {
  const float a = azimuthDeg * kPi / 180;
  return {distance * std::cos(a), distance * std::sin(a)};
}

// Distance from a ground point to a path of ground points.
float pathDistance(const std::vector<Point>& path, float gx, float gz) {
  // Takes the nearest point of each stretch, with t clamped so that it stays between the ends.
  // Neighbouring points must differ, or len2 is 0. A path of fewer than two points gives 1e9,
  // farther than the tests here look.
  float best = 1e9f;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Point a = path[i], b = path[i + 1];
    const float vx = b.x - a.x, vz = b.y - a.y, len2 = vx * vx + vz * vz;
    const float t = std::clamp(((gx - a.x) * vx + (gz - a.y) * vz) / len2, 0.0f, 1.0f);
    best = std::min(best, std::hypot(gx - a.x - t * vx, gz - a.y - t * vz));
  }
  return best;
}

std::vector<Point> groundPath(std::initializer_list<std::pair<float, float>> azimuthDistance) {
  std::vector<Point> path;
  for (const auto& [az, d] : azimuthDistance) path.push_back(onGround(az, d));
  return path;
}

// Grows a figure about its foot without moving it nearer, so it keeps its place on the ground and
// its order in the DepthList.
Spot larger(const Spot& s, float k) { return {s.x, s.y, s.m * k}; }

} // namespace

// Each draws from `rng` one thing after another: its azimuth first, then its distance and size
// (a bird's elevation).
void PanoramaPainter::woods(DepthList& scene, Rng& rng, int count, float nearM, float farM, float lowM, float highM) {
  for (int k = 0; k < count; ++k) {
    // The three draws happen in the order written; moving one, or changing the count, shifts
    // whatever the scene draws from `rng` afterwards.
    const float az = rng.uniform(0, 360), d = rng.uniform(nearM, farM), height = rng.uniform(lowM, highM);
    scene.add(d, [=, this] { tree(at(az, d), height, kLeaf); });
  }
}

void PanoramaPainter::boulders(DepthList& scene, Rng& rng, int count, float nearM, float farM, float smallM,
                               float largeM, std::span<const Rgb> colours) {
  for (int k = 0; k < count; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(nearM, farM), size = rng.uniform(smallM, largeM);
    // Copied now, because the closure runs when the caller's span may be gone. `colours` must not
    // be empty: its size is the divisor.
    const Rgb c = colours[static_cast<size_t>(k) % colours.size()];
    scene.add(d, [=, this] { figures_.boulder(at(az, d), size, c); });
  }
}

// Birds are drawn at once, not through a DepthList, so scenes call this after scene.paint() to
// have them in front. They move 3 degrees a second, and k shifts each bird's wing beat. `order`
// decides which of the two draws becomes the elevation, so switching it moves the scene's birds.
void PanoramaPainter::flock(Rng& rng, int count, float fromAz, float toAz, float lowDeg, float highDeg, float span,
                            Draw order) {
  for (int k = 0; k < count; ++k) {
    float az = 0, el = 0;
    if (order == Draw::ElevationFirst) {
      el = rng.uniform(lowDeg, highDeg);
      az = rng.uniform(fromAz, toAz);
    } else {
      az = rng.uniform(fromAz, toAz);
      el = rng.uniform(lowDeg, highDeg);
    }
    bird(az + t_ * 3, el, span, std::sin(t_ * 8 + k));
  }
}

// The open field of the plant scenes: sky, grass, low green hills behind and fair-weather clouds.
void PanoramaPainter::field(float sunAzimuth) {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 130, 225), horizon, sunAzimuth, 45});
    ground([&](float gx, float gz, float) { return grass(gx, gz, rgb(85, 170, 55)); }, rgb(170, 210, 165));
    ridge(601, 0.5f, 5, rgb(75, 140, 60), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(602, 9, kWhite, 12, 35);
}

// Three plants in a raised bed with a glass side straight ahead: root, stem, leaves and flower in view.
void PanoramaPainter::raisedBed(DepthList& scene, float growth) {
  for (int k = 0; k < 3; ++k) {
    const float az = 160 + 20 * k, d = 4.6f;
    scene.add(d, [=, this] { figures_.rootedPlant(larger(at(az, d), 1.6f), k, growth); });
  }
}

// The dry grassland of the animal scenes: sky, ground shaded by `shade` (what `inWater` marks is
// shaded again each video frame), a low far ridge and fair-weather clouds.
void PanoramaPainter::grasslandBackdrop(const GroundShader& shade, const MovingTest& inWater) {
  const Rgb horizon = rgb(215, 225, 235);
  if (!restoreBackdrop()) {
    sky({rgb(50, 120, 215), horizon, 60, 35});
    ground(shade, rgb(215, 205, 180), inWater);
    ridge(101, 1, 4, rgb(160, 130, 110), 0, horizon, 0.45f);
    saveBackdrop();
  } else {
    refreshGround(shade, rgb(215, 205, 180));
  }
  clouds(102, 8, kWhite, 12, 35);
}

// Seven acacias far off, between `fromAz` and `fromAz + spanAz` degrees.
void PanoramaPainter::acacias(DepthList& scene, Rng& rng, float fromAz, float spanAz) {
  for (int k = 0; k < 7; ++k) {
    // In vertebrates() the range from 200 to 500 runs on past 360 to 140, which leaves the view
    // between 140 and 200 open.
    const float az = fromAz + rng.uniform(0, spanAz), d = rng.uniform(18, 60);
    scene.add(d, [=, this] { acacia(at(az, d)); });
  }
}

void PanoramaPainter::vertebrates() {
  const Point pool = onGround(180, 10);
  // The noise shifts the edge by up to 0.4 m, and the factor 0.8 makes the pool longer along gz.
  // shade() asks for water first and then for a bank out to 6.6 m without noise, so the bank is
  // 0.7 to 1.5 m wide along gx.
  auto inPool = [=](float gx, float gz, float) {
    return std::hypot(gx - pool.x, (gz - pool.y) * 0.8f) + 0.8f * (noise2(gx * 0.4f, gz * 0.4f, 7) - 0.5f) < 5.5f;
  };
  auto shade = [&](float gx, float gz, float d) {
    if (inPool(gx, gz, d)) return water(gx, gz, d, rgb(40, 115, 165));
    if (std::hypot(gx - pool.x, (gz - pool.y) * 0.8f) < 6.6f) return rgb(135, 110, 75);
    return grass(gx, gz, rgb(200, 170, 90));
  };
  grasslandBackdrop(shade, inPool);
  DepthList scene;
  Rng rng(103);
  acacias(scene, rng, 200, 300);
  // Mammals, a reptile and an amphibian by the water hole; fish jump out of it; birds above.
  for (const auto& place :
       {std::tuple{135.0f, 13.0f, 1.0f}, std::tuple{245.0f, 14.0f, -1.0f}, std::tuple{320.0f, 16.0f, 1.0f}}) {
    const float az = std::get<0>(place), d = std::get<1>(place), f = std::get<2>(place);
    scene.add(d, [=, this] { elephant(at(az + t_ * 0.6f * f, d), f); });
  }
  for (const auto& place :
       {std::tuple{150.0f, 16.0f, 1.0f}, std::tuple{222.0f, 15.0f, -1.0f}, std::tuple{40.0f, 14.0f, -1.0f}}) {
    const float az = std::get<0>(place), d = std::get<1>(place), f = std::get<2>(place);
    scene.add(d, [=, this] { giraffe(at(az + t_ * 0.4f * f, d), f); });
  }
  scene.add(6.2f, [this] { figures_.turtle(larger(at(198, 6.2f), 2.2f), -1); });
  // The pad is listed slightly farther than the frog on the same spot, so the frog ends up on top.
  scene.add(5.5f, [this] { figures_.lilyPad(larger(at(176, 5.6f), 2.0f)); });
  scene.add(5.4f, [this] { figures_.frog(larger(at(176, 5.6f), 2.4f)); });
  scene.paint();
  for (int k = 0; k < 3; ++k) {
    // A leap lasts 2 s, and the three fish begin it at different times. phase carries a fish 1.5 m
    // sideways, sin(phase * pi) lifts it from 0.3 to 1.5 m and back, and the tilt goes from -0.8
    // to 0.8 on the way.
    const float phase = std::fmod(t_ * 0.5f + k * 0.37f, 1.0f), az = 170 + k * 9.0f, d = 10 + k;
    const Spot s = at(az, d);
    const float jump = std::sin(phase * kPi);
    figures_.fish(s.x + (phase - 0.5f) * 1.5f * s.m, s.y - (0.3f + 1.2f * jump) * s.m, 0.4f * s.m, 1,
                  (phase - 0.5f) * 1.6f, k == 1 ? rgb(240, 140, 40) : rgb(90, 150, 210));
  }
  flock(rng, 9, 120, 240, 8, 22, 70 * u_);
}

void PanoramaPainter::minibeasts() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 130, 225), horizon, 120, 50});
    ground(
        [&](float gx, float gz, float) {
          if (fbm(gx * 0.35f, gz * 0.35f, 1301) > 0.64f)
            return scaled(rgb(125, 90, 55), 0.9f + 0.2f * noise2(gx * 3, gz * 3, 5));
          return grass(gx, gz, rgb(90, 165, 55));
        },
        rgb(170, 205, 170));
    ridge(1302, 0.5f, 5, rgb(75, 140, 60), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(1303, 8, kWhite, 14, 35);
  DepthList scene;
  Rng rng(1304);
  woods(scene, rng, 10, 25, 60, 6, 9);
  for (int k = 0; k < 160; ++k) {
    // The power 1.5 crowds the flowers towards the viewer: about half of them lie within 9.4 m
    // although they reach out to 21 m.
    const float az = rng.uniform(0, 360), d = 3 + std::pow(rng.uniform(0, 1), 1.5f) * 18;
    const Rgb c = k % 3 ? rgb(250, 230, 60) : rgb(240, 120, 200);
    scene.add(d, [=, this] { flower(at(az, d), c, std::sin(t_ * 2 + k)); });
  }
  // Big leaves low in front, each with a ladybird; the snail, the web, the worm and the ants
  // straight ahead, drawn large as a picture book does.
  for (const auto& place : {std::pair{160.0f, 4.6f}, std::pair{222.0f, 4.4f}, std::pair{120.0f, 4.8f}}) {
    const float az = place.first, d = place.second;
    scene.add(d, [=, this] {
      const Spot s = at(az, d);
      for (int k = 0; k < 5; ++k) {
        figures_.broadLeaf(s.x, s.y, 0.9f * s.m, -kPi / 2 + (k - 2) * 0.45f, rgb(60, 150 + 10 * (k % 2), 50));
      }
      figures_.ladybird(s.x + 0.25f * s.m, s.y - 0.6f * s.m, 0.09f * s.m);
    });
  }
  scene.add(4.2f, [this] { figures_.snail(larger(at(183, 4.2f), 3.0f), 1); });
  scene.add(5.0f, [this] {
    const Spot s = at(145, 5);
    for (float dx : {-0.9f, 0.9f})
      canvas_.line({s.x + dx * s.m, s.y}, {s.x + dx * s.m, s.y - 2.0f * s.m}, 0.06f * s.m, kBark);
    figures_.spiderInWeb(s.x, s.y - 1.2f * s.m, 0.85f * s.m);
  });
  scene.add(4.0f, [this] { figures_.worm(larger(at(204, 4.0f), 2.5f), t_ * 3); });
  scene.add(5.5f, [this] {
    const Spot s = at(195, 5.5f);
    canvas_.fillRect(s.x - 1.4f * s.m, s.y - 0.5f * s.m, s.x + 1.4f * s.m, s.y, rgb(130, 90, 55));
    canvas_.fillEllipse(s.x + 1.4f * s.m, s.y - 0.25f * s.m, 0.12f * s.m, 0.25f * s.m, rgb(200, 160, 110));
    for (int k = 0; k < 6; ++k) {
      // Six ants 0.45 m apart walk a loop of 2.7 m, from -1.35 to 1.35, which keeps them on the
      // 2.8 m log; one that leaves the right end appears again at the left.
      const float x = std::fmod(k * 0.45f + t_ * 0.1f, 2.7f) - 1.35f;
      figures_.ant(s.x + x * s.m, s.y - 0.56f * s.m, 0.07f * s.m, t_ * 12 + k);
    }
  });
  scene.paint();
  const Rgb wings[] = {rgb(250, 150, 30), rgb(80, 140, 240), rgb(240, 80, 160)};
  for (int k = 0; k < 10; ++k) {
    const float az = 120 + k * 12 + 8 * std::sin(t_ * 0.5f + k), d = rng.uniform(4, 7);
    const Spot s = at(az, d);
    if (k % 2) {
      butterfly(s.x, s.y - (1.4f + 0.2f * std::sin(t_ * 3 + k)) * s.m, 0.3f * s.m, wings[k % 3],
                0.7f + 0.3f * std::sin(t_ * 10 + k));
    } else {
      figures_.bee(s.x, s.y - (1.1f + 0.2f * std::sin(t_ * 4 + k)) * s.m, 0.1f * s.m, std::sin(t_ * 30 + k));
    }
  }
}

void PanoramaPainter::feeding() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 125, 220), horizon, 200, 40});
    ground([&](float gx, float gz, float) { return grass(gx, gz, rgb(95, 165, 60)); }, rgb(170, 205, 170));
    ridge(201, 0.5f, 5, rgb(80, 140, 65), 0, horizon, 0.35f);
    saveBackdrop();
  }
  clouds(202, 9, kWhite, 12, 35);
  DepthList scene;
  scene.add(35, [this] { barn(at(20, 35)); });
  Rng rng(203);
  woods(scene, rng, 6, 20, 45, 5, 8);
  // Plant eaters on the left, a meat eater in the middle after a rabbit, eaters of both on the right.
  for (const auto& place :
       {std::tuple{128.0f, 10.0f, 1.0f}, std::tuple{100.0f, 13.0f, -1.0f}, std::tuple{60.0f, 12.0f, 1.0f}}) {
    const float az = std::get<0>(place), d = std::get<1>(place), f = std::get<2>(place);
    scene.add(d, [=, this] { cow(at(az, d), f); });
  }
  for (const auto& place : {std::pair{148.0f, 7.0f}, std::pair{80.0f, 8.0f}, std::pair{300.0f, 9.0f}}) {
    const float az = place.first, d = place.second;
    scene.add(d, [=, this] { sheep(at(az, d), 1); });
  }
  scene.add(5.0f, [this] {
    const Spot s = larger(at(175, 5), 1.8f);
    figures_.rabbit(s, 1);
    figures_.carrot({s.x + 0.45f * s.m, s.y, s.m});
  });
  scene.add(6.0f, [this] { figures_.fox(larger(at(198 - std::min(t_, 20.0f) * 0.3f, 6), 1.6f), -1); });
  scene.add(8.5f, [this] { figures_.berryBush(larger(at(238, 8.5f), 1.6f)); });
  scene.add(8.0f, [this] { figures_.bear(larger(at(226, 8), 1.2f), 1); });
  for (int k = 0; k < 4; ++k) {
    const float az = 250 + k * 7.0f, d = 5.5f + (k % 2);
    scene.add(d, [=, this] {
      figures_.hen(larger(at(az, d), 1.6f), k % 2 ? 1.0f : -1.0f, 0.5f + 0.5f * std::sin(t_ * 5 + k));
    });
  }
  scene.paint();
}

void PanoramaPainter::mountains() {
  const Rgb horizon = rgb(200, 222, 242);
  // Corner points of the river as azimuth and metres, from 200 m away straight ahead, past the
  // viewer at 5 m and on behind. wet() and shade() use the same 1.6 m, so the ground refreshed in
  // a video is the water and nothing else; changing one needs the other.
  const auto river = groundPath({{180, 200}, {175, 60}, {190, 25}, {170, 12}, {200, 6}, {260, 5}, {330, 12}, {0, 40}});
  auto wet = [&](float gx, float gz, float) { return pathDistance(river, gx, gz) < 1.6f; };
  auto shade = [&](float gx, float gz, float d) {
    const float r = pathDistance(river, gx, gz);
    if (r < 1.6f) return water(gx * 0.7f, gz, d, rgb(50, 120, 190));
    if (r < 2.1f) return rgb(150, 140, 110);
    return grass(gx, gz, rgb(90, 150, 65));
  };
  if (!restoreBackdrop()) {
    sky({rgb(40, 110, 210), horizon, 120, 40});
    ground(shade, rgb(170, 195, 200), wet);
    // Painted from the back to the front: the snowy ridge, three peaks with the highest last, and
    // a green ridge with less haze over their feet.
    ridge(401, 3, 14, rgb(120, 125, 145), 10, horizon, 0.35f);
    peak(405, 150, 22, 20, rgb(125, 120, 140), 0.35f);
    peak(406, 215, 26, 23, rgb(120, 118, 138), 0.35f);
    peak(407, 182, 30, 30, rgb(130, 125, 145), 0.4f);
    ridge(402, 1, 6, rgb(95, 120, 85), 0, horizon, 0.15f);
    saveBackdrop();
  } else {
    refreshGround(shade, rgb(170, 195, 200));
  }
  clouds(403, 7, kWhite, 20, 40);
  DepthList scene;
  Rng rng(404);
  for (int k = 0; k < 24; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(12, 45), height = rng.uniform(6, 10);
    // The draws come before this test, so a tree skipped near the river leaves the places of the
    // others as they are.
    if (pathDistance(river, onGround(az, d).x, onGround(az, d).y) < 3) continue;
    scene.add(d, [=, this] { pine(at(az, d), height); });
  }
  scene.paint();
  flock(rng, 5, 0, 360, 20, 35, 36 * u_, Draw::ElevationFirst);
}

void PanoramaPainter::rocks() {
  const Rgb horizon = rgb(230, 215, 195);
  if (!restoreBackdrop()) {
    sky({rgb(55, 125, 210), horizon, 250, 50});
    ground(
        [&](float gx, float gz, float) {
          const float n = fbm(gx * 0.5f, gz * 0.5f, 501);
          const float ripple = 0.06f * std::sin(gx * 2.5f + 3 * noise2(gx * 0.2f, gz * 0.2f, 502));
          return scaled(n > 0.64f ? rgb(160, 110, 80) : rgb(225, 175, 115), 0.82f + 0.3f * n + ripple);
        },
        rgb(220, 195, 165));
    ridge(503, 1, 5, rgb(190, 130, 90), 0, horizon, 0.3f);
    for (const auto& [az, half, height] : {std::tuple{135.0f, 14.0f, 11.0f}, std::tuple{230.0f, 18.0f, 13.0f},
                                           std::tuple{300.0f, 10.0f, 8.0f}, std::tuple{40.0f, 16.0f, 10.0f}}) {
      mesa(az, half, height);
    }
    saveBackdrop();
  }
  clouds(504, 5, kWhite, 22, 40);
  DepthList scene;
  scene.add(22, [this] { arch(at(180, 22)); });
  Rng rng(505);
  const Rgb greys[] = {rgb(150, 130, 120), rgb(175, 120, 90), rgb(130, 120, 115)}, pebble = rgb(165, 140, 125);
  boulders(scene, rng, 16, 5, 25, 0.5f, 1.6f, greys);
  boulders(scene, rng, 40, 2.5f, 9, 0.08f, 0.2f, {&pebble, 1});
  scene.paint();
  // Sand blown by the wind.
  for (int k = 0; k < 24; ++k) {
    const float az = std::fmod(rng.uniform(0, 360) + t_ * 6, 360.0f), el = rng.uniform(-8, -1);
    canvas_.line({xAt(az), yAt(el)}, {xAt(az + 3), yAt(el + 0.3f)}, 3 * u_, rgb(240, 215, 170), 0.5f);
  }
}

void PanoramaPainter::plantParts() {
  field(120);
  DepthList scene;
  Rng rng(603);
  woods(scene, rng, 8, 25, 60, 6, 9);
  const Rgb petals[] = {rgb(235, 50, 60), rgb(250, 230, 60), rgb(240, 120, 200), rgb(150, 90, 230), kWhite};
  for (int k = 0; k < 300; ++k) {
    const float az = rng.uniform(0, 360), d = 3 + std::pow(rng.uniform(0, 1), 1.5f) * 20;
    // Keeps the front of the raised bed free. This skips before the petal draw, so changing the
    // limits here also changes the colours and places of the later flowers.
    if (std::fabs(az - 180) < 30 && d < 7) continue;
    const Rgb c = petals[rng.below(5)];
    scene.add(d, [=, this] { flower(at(az, d), c, 0); });
  }
  raisedBed(scene, 1);
  scene.paint();
}

void PanoramaPainter::sunlitForest() {
  const Rgb horizon = rgb(200, 225, 240);
  if (!restoreBackdrop()) {
    sky({rgb(45, 125, 215), horizon, 180, 32});
    ground(
        [&](float gx, float gz, float) {
          const float n = fbm(gx * 0.2f, gz * 0.2f, 701);
          return n > 0.66f ? rgb(110, 85, 55) : grass(gx, gz, rgb(70, 140, 50));
        },
        rgb(120, 160, 115));
    ridge(702, 1, 7, rgb(40, 95, 50), 0, horizon, 0.25f);
    saveBackdrop();
  }
  clouds(703, 5, kWhite, 22, 40);
  DepthList scene;
  Rng rng(704);
  for (int k = 0; k < 90; ++k) {
    const float az = rng.uniform(0, 360), height = rng.uniform(6, 12);
    // A clearing towards the Sun, so its light falls on the leaves in front.
    const float d = std::fabs(az - 180) < 40 ? rng.uniform(35, 70) : rng.uniform(9, 70);
    const bool round = rng.below(3) == 0;
    const Rgb leaves = mix(kLeaf, rgb(40, 110, 40), rng.uniform(0, 1));
    scene.add(d, [=, this] { round ? tree(at(az, d), height, leaves) : pine(at(az, d), height); });
  }
  scene.add(16, [this] { tree(at(205, 16), 9, rgb(80, 175, 60)); });
  scene.add(5, [this] {
    const Spot s = at(175, 5.5f);
    for (int k = 0; k < 9; ++k) {
      figures_.broadLeaf(s.x, s.y, 1.1f * s.m, -kPi / 2 + (k - 4) * 0.33f, rgb(70 + 8 * (k % 3), 170, 60));
    }
  });
  scene.paint();
  // Takes the azimuth and elevation of the Sun given to sky() above, so that the rays come out of
  // the disc; change both together.
  sunRays(180, 32, 9);
}

void PanoramaPainter::garden() {
  const Rgb horizon = rgb(205, 228, 245);
  if (!restoreBackdrop()) {
    sky({rgb(45, 130, 225), horizon, 240, 45});
    ground(
        [&](float gx, float gz, float d) {
          // Vegetable beds in rows behind the viewer, grass elsewhere.
          if (gx > 2 && gx < 22 && std::fabs(gz) < 14) {
            // Adding 100 keeps the value positive, since fmod keeps the sign of a negative gz.
            // Rows repeat every 2 m: 0.7 m of bare soil, then 1.3 m of plants.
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
  for (int k = 0; k < 14; ++k) {
    const float az = 150 + k * 4.5f, d = 5.5f + (k % 3) * 0.7f;
    scene.add(d, [=, this] { sunflower(larger(at(az, d), 1.2f)); });
  }
  for (float az : {110.0f, 250.0f, 300.0f}) {
    const float d = rng.uniform(12, 16);
    scene.add(d, [=, this] { appleTree(at(az, d), 7, static_cast<uint64_t>(az)); });
  }
  for (int k = 0; k < 80; ++k) {
    const float az = rng.uniform(100, 260), d = rng.uniform(3.5f, 10);
    scene.add(d, [=, this] { flower(at(az, d), k % 2 ? rgb(240, 90, 150) : rgb(250, 230, 60), 0); });
  }
  for (int k = 0; k < 5; ++k) {
    const float az = 130 + k * 4.0f, d = 4.5f + (k % 2) * 0.5f;
    scene.add(d, [=, this] { figures_.dandelion(larger(at(az, d), 1.5f), k % 2 ? 1.0f : 0.6f); });
  }
  scene.paint();
  for (int k = 0; k < 12; ++k) {
    // Twelve steps of 0.083 spread the seeds over one cycle of about 33 s, in which each flies,
    // with some wobble, from azimuth 138 at -8 degrees to 178 at 14.
    const float drift = std::fmod(k * 0.083f + t_ * 0.03f, 1.0f);
    figures_.seed(xAt(138 + 40 * drift + 3 * std::sin(k)), yAt(-8 + 22 * drift + 2 * std::sin(t_ + k)), 22 * u_);
  }
  for (int k = 0; k < 8; ++k) {
    const Spot s = at(152 + k * 7.5f + 3 * std::sin(t_ * 0.7f + k), 5.2f);
    figures_.bee(s.x, s.y - (2.3f + 0.2f * std::sin(t_ * 4 + k)) * s.m, 0.12f * s.m, std::sin(t_ * 30 + k));
  }
}

void PanoramaPainter::waterCycle() {
  const Rgb horizon = rgb(200, 225, 245);
  const auto river = groundPath({{222, 160}, {216, 45}, {202, 16}, {182, 8}, {162, 9}, {150, 13}});
  // The coast bends away towards the horizon, so the sea's edge does not stand upright.
  auto coast = [](float d) { return 166 + 22 * (1 - std::exp(-std::max(d - 8, 0.0f) / 25)); };
  // The sea lies between azimuth 95 and the coast, from about 10 m outwards. The coast stands at
  // 166 near the viewer and swings to 180 at 33 m and towards 188 far away.
  auto isSea = [=](float gx, float gz, float d) {
    // atan2 gives -180…180; adding 360 for a negative gz makes it 0…360, so that it can be
    // compared with the coast's azimuth.
    const float az = std::atan2(gz, gx) * 180 / kPi + (gz < 0 ? 360 : 0);
    return az > 95 && az < coast(d) && d > 10 + 2 * std::sin(az * 0.2f);
  };
  auto wet = [&](float gx, float gz, float d) { return isSea(gx, gz, d) || pathDistance(river, gx, gz) < 1.4f; };
  auto shade = [&](float gx, float gz, float d) {
    if (isSea(gx, gz, d)) return water(gx, gz, d, rgb(25, 105, 175));
    const float az = std::atan2(gz, gx) * 180 / kPi + (gz < 0 ? 360 : 0);
    if (az > 92 && az < coast(d) + 3 && d > 7.5f)
      return scaled(rgb(235, 210, 150), 0.9f + 0.15f * noise2(gx * 2, gz * 2, 10));
    const float r = pathDistance(river, gx, gz);
    if (r < 1.4f) return water(gx * 0.6f, gz * 0.6f, d, rgb(45, 125, 195));
    if (r < 1.9f) return rgb(150, 135, 105);
    return grass(gx, gz, rgb(90, 165, 60));
  };
  if (!restoreBackdrop()) {
    sky({rgb(40, 120, 220), horizon, 130, 38});
    ground(shade, rgb(185, 210, 225), wet);
    ridge(1401, 0.5f, 4, rgb(80, 140, 70), 0, horizon, 0.35f);
    peak(1403, 252, 16, 17, rgb(115, 115, 135), 0.3f);
    peak(1402, 222, 24, 28, rgb(125, 120, 140), 0.35f);
    saveBackdrop();
  } else {
    refreshGround(shade, rgb(185, 210, 225));
  }
  vapour(132, 30);
  clouds(1404, 4, kWhite, 22, 32);
  for (int k = 0; k < 3; ++k) {
    const float az = 165 + k * 14 + std::fmod(t_ * 0.6f, 14.0f);
    const float degX = w_ / 360;
    canvas_.fillEllipse(xAt(az), yAt(24 + (k % 2) * 2), 7 * degX, 3 * degX, kWhite);
    canvas_.fillEllipse(xAt(az + 3), yAt(26.5f + (k % 2) * 2), 4.5f * degX, 2.8f * degX, kWhite);
  }
  rainCloud(222, 31, 26);
  DepthList scene;
  Rng rng(1405);
  for (int k = 0; k < 12; ++k) {
    // Trees start at azimuth 265 and run on past 360 to 95, which leaves the part between, with
    // the sea and the garden things, free.
    const float az = 265 + rng.uniform(0, 190), d = rng.uniform(12, 40), height = rng.uniform(5, 8);
    if (pathDistance(river, onGround(az, d).x, onGround(az, d).y) < 3) continue;
    scene.add(d, [=, this] { tree(at(az, d), height, kLeaf); });
  }
  scene.add(50, [this] { boat(at(120 + t_ * 0.3f, 50)); });
  if (video_) {
    // Saving water, below and beside where the video's third banner (45 to 60 s) stands: the
    // garden tap is turned off between 47 and 50 s; the rain barrel and the can keep rain for
    // the plants.
    const float open = std::clamp((50 - t_) / 3, 0.0f, 1.0f);
    // The bucket fills from 0.3 to 0.95 at 50 s and then stays, in step with the tap, which closes
    // from 1 at 47 s to 0 at 50 s (0.5 at 48.5 s).
    const float bucket = 0.3f + 0.65f * std::min(t_, 50.0f) / 50;
    scene.add(3.0f, [=, this] { garden_.tapOverBucket(at(224, 3.0f), open, bucket, t_); });
    scene.add(3.3f, [this] { garden_.wateringCan(at(240, 3.3f)); });
    scene.add(4.4f, [this] { garden_.rainBarrel(at(254, 4.4f), 0.85f); });
  }
  scene.paint();
  flock(rng, 5, 100, 200, 10, 20, 40 * u_, Draw::ElevationFirst);
}

void PanoramaPainter::riverToSea() {
  const Rgb horizon = rgb(200, 225, 240);
  const auto river = groundPath(
      {{180, 220}, {176, 70}, {190, 32}, {176, 16}, {200, 8}, {240, 6}, {290, 7}, {330, 14}, {350, 30}, {0, 60}});
  auto isSea = [](float gx, float gz, float) { return gx > 52 + 6 * std::sin(gz * 0.05f); };
  // The half width grows by 2 cm for each metre of distance, to 1.8 m at 30 m, so the far river
  // does not thin to nothing. shade() must use the same width, or some of its water would stay
  // still.
  auto wet = [&](float gx, float gz, float d) {
    return isSea(gx, gz, d) || pathDistance(river, gx, gz) < 1.2f + 0.02f * d;
  };
  auto shade = [&](float gx, float gz, float d) {
    if (isSea(gx, gz, d)) return water(gx, gz, d, rgb(25, 100, 170));
    if (gx > 47 + 6 * std::sin(gz * 0.05f)) return rgb(230, 210, 150);
    const float r = pathDistance(river, gx, gz), half = 1.2f + 0.02f * d;
    if (r < half) return water(gx * 0.6f - t_ * 0.8f, gz * 0.6f, d, rgb(45, 125, 195));
    if (r < half + 0.5f) return rgb(150, 135, 105);
    return grass(gx, gz, rgb(90, 160, 60));
  };
  if (!restoreBackdrop()) {
    sky({rgb(45, 120, 210), horizon, 300, 40});
    ground(shade, rgb(175, 200, 205), wet);
    ridge(1001, 1, 6, rgb(85, 130, 75), 0, horizon, 0.3f);
    peak(1002, 160, 22, 19, rgb(125, 120, 140), 0.35f);
    peak(1003, 204, 24, 22, rgb(120, 118, 138), 0.4f);
    peak(1004, 180, 26, 27, rgb(130, 125, 145), 0.4f);
    // The river's source: a stream coming down from the snow.
    const float degX = w_ / 360;
    // Ten pieces from 18 degrees down to the horizon, widening from 0.3 to 0.75 degrees. They are
    // drawn after the peaks and before saveBackdrop(), so the stream lies over the rock and is
    // part of the still picture.
    Point prev{xAt(180.5f), yAt(18)};
    for (int k = 1; k <= 10; ++k) {
      const Point p{xAt(180 + 1.6f * std::sin(k * 0.9f)), yAt(18 - 1.8f * k)};
      canvas_.line(prev, p, (0.25f + 0.05f * k) * degX, rgb(120, 175, 225));
      prev = p;
    }
    saveBackdrop();
  } else {
    refreshGround(shade, rgb(175, 200, 205));
  }
  clouds(1005, 6, kWhite, 24, 40);
  DepthList scene;
  Rng rng(1006);
  for (int k = 0; k < 30; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(8, 40), height = rng.uniform(5, 9);
    const Point g = onGround(az, d);
    if (pathDistance(river, g.x, g.y) < 3 || g.x > 44) continue;
    scene.add(d, [=, this] { k % 2 ? pine(at(az, d), height) : tree(at(az, d), height, kLeaf); });
  }
  for (int k = 0; k < 4; ++k) {
    // The ducks are 12 degrees apart and swim 12 degrees in 8 s before fmod sets them back. At
    // that moment a duck stands where its neighbour ahead began, so the row seems to swim on.
    const float az = 212 + k * 12 + std::fmod(t_ * 1.5f, 12.0f), d = 6.5f;
    scene.add(d, [=, this] { duck(at(az, d), 1); });
  }
  scene.add(70, [this] { boat(at(5 + t_ * 0.2f, 70)); });
  scene.paint();
  flock(rng, 5, 0, 360, 18, 32, 36 * u_, Draw::ElevationFirst);
}

void PanoramaPainter::sea() {
  const Rgb horizon = rgb(200, 225, 245);
  // Metres out to sea from the waterline, negative on land. The sea lies towards -gx, its edge
  // about 4 m in front of the viewer, waved along gz and swaying with time.
  auto shoreAt = [this](float gx, float gz) {
    return -gx - 4 + 1.5f * std::sin(gz * 0.25f + 0.5f * std::sin(t_ * 0.8f));
  };
  // ground() asks this only when the backdrop is painted, yet the waterline moves later. Starting
  // from t_ = 0 the line shifts by less than 0.75 m, so the margin of 1 m keeps the foam inside
  // the remembered pixels.
  auto wet = [&](float gx, float gz, float) { return shoreAt(gx, gz) > -1; };
  auto shade = [&](float gx, float gz, float d) {
    const float shore = shoreAt(gx, gz);
    if (shore > 0.6f) {
      Rgb c = water(gx, gz, d, rgb(25, 110, 175));
      // Waves rolling in and breaking white as they reach the beach.
      const float crest = std::sin((shore - t_ * 1.6f) * 0.9f);
      if (crest > 0.85f && shore < 30) c = mix(c, kFoam, (crest - 0.85f) * 6 * std::clamp(1 - shore / 30, 0.0f, 1.0f));
      return c;
    }
    if (shore > 0) return kFoam;
    if (shore > -1) return scaled(rgb(205, 180, 130), 0.95f);
    return scaled(rgb(235, 210, 150), 0.9f + 0.15f * noise2(gx * 2, gz * 2, 10));
  };
  if (!restoreBackdrop()) {
    sky({rgb(40, 120, 220), horizon, 150, 30});
    ground(shade, rgb(190, 215, 235), wet);
    saveBackdrop();
  } else {
    refreshGround(shade, rgb(190, 215, 235));
  }
  clouds(902, 8, kWhite, 10, 35);
  DepthList scene;
  Rng rng(903);
  for (int k = 0; k < 7; ++k) {
    const float az = rng.uniform(-60, 60), d = rng.uniform(7, 18);
    scene.add(d, [=, this] { palm(at(az, d), k % 2 ? 1.0f : -1.0f); });
  }
  scene.add(40, [this] { boat(at(200 + t_ * 0.5f, 40)); });
  scene.add(70, [this] { boat(at(140 - t_ * 0.4f, 70)); });
  for (int k = 0; k < 10; ++k) {
    const float az = 95 + k * 17 + rng.uniform(-4, 4), d = rng.uniform(3.2f, 5);
    const bool star = k % 2;
    scene.add(d, [=, this] {
      star ? figures_.starfish(larger(at(az, d), 1.8f), k % 4 == 1 ? rgb(240, 110, 60) : rgb(230, 70, 90))
           : figures_.shell(larger(at(az, d), 1.8f));
    });
  }
  scene.paint();
  for (int k = 0; k < 2; ++k) {
    const float phase = std::fmod(t_ * 0.25f + k * 0.5f, 1.0f), az = 168 + 24 * k;
    const Spot s = at(az + 6 * phase, 28);
    figures_.fish(s.x, s.y - std::sin(phase * kPi) * 2.2f * s.m, 0.7f * s.m, 1, (phase - 0.5f) * 1.8f,
                  rgb(120, 150, 185));
  }
  flock(rng, 8, 100, 260, 10, 26, 44 * u_, Draw::ElevationFirst);
}

void PanoramaPainter::waterStates() {
  const Rgb horizon = rgb(210, 230, 245);
  // The viewer stands on ice whose edge runs 7 to 10 m away. The edge does not depend on time, so
  // the pixels remembered with the backdrop stay right for later frames.
  auto wet = [](float gx, float gz, float d) { return d > 7 + 3 * noise2(gx * 0.2f, gz * 0.2f, 1201); };
  auto shade = [&](float gx, float gz, float d) {
    if (wet(gx, gz, d)) return water(gx, gz, d, rgb(20, 85, 150));
    return scaled(rgb(235, 242, 250), 0.9f + 0.1f * noise2(gx * 1.5f, gz * 1.5f, 1202));
  };
  if (!restoreBackdrop()) {
    sky({rgb(50, 130, 215), horizon, 200, 20});
    ground(shade, rgb(195, 215, 235), wet);
    ridge(1203, 1, 9, rgb(200, 215, 235), 2, horizon, 0.3f);
    saveBackdrop();
  } else {
    refreshGround(shade, rgb(195, 215, 235));
  }
  clouds(1204, 5, kWhite, 18, 35);
  // Liquid falling from a cloud on the left, solid in the middle, steam rising on the right.
  rainCloud(145, 24, 22);
  DepthList scene;
  Rng rng(1205);
  scene.add(30, [this] { iceberg(at(182, 30), 26); });
  for (int k = 0; k < 8; ++k) {
    const float az = rng.uniform(0, 360), d = rng.uniform(25, 70), width = rng.uniform(10, 22);
    if (std::fabs(az - 182) < 25) continue;
    scene.add(d, [=, this] { iceberg(at(az, d), width); });
  }
  scene.add(6.5f, [this] {
    const Spot s = at(215, 6.5f);
    // A hot spring in the ice.
    canvas_.fillEllipse(s.x, s.y, 2.0f * s.m, 0.42f * s.m, rgb(150, 160, 170));
    canvas_.fillEllipse(s.x, s.y, 1.7f * s.m, 0.32f * s.m, rgb(110, 195, 215));
    steam(s.x, s.y - 0.3f * s.m, 0.6f * s.m);
  });
  for (int k = 0; k < 7; ++k) {
    const float az = 230 + rng.uniform(0, 200), d = rng.uniform(3.5f, 6);
    scene.add(d, [=, this] { penguin(larger(at(az, d), 1.4f)); });
  }
  scene.paint();
}

// ---- video scenes ----------------------------------------------------------------------------

void PanoramaPainter::earth() {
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
    mesa(120, 16, 12);
    mesa(300, 14, 10);
    saveBackdrop();
  }
  clouds(503, 7, kWhite, 20, 40);
  // The smoke moves with t_, so the volcano is painted on each frame and stays out of the
  // backdrop; coming after the clouds, it covers those behind it.
  volcano(180);
  DepthList scene;
  Rng rng(504);
  const Rgb rock = rgb(130, 100, 88);
  boulders(scene, rng, 12, 5, 25, 0.4f, 1.2f, {&rock, 1});
  scene.add(6, [this] { globe(larger(at(225, 6), 1.2f)); });
  scene.paint();
}

void PanoramaPainter::meadow() {
  field(90);
  DepthList scene;
  Rng rng(603);
  woods(scene, rng, 8, 25, 60, 6, 9);
  // The flowers come up one after another over the first forty seconds.
  const Rgb petals[] = {rgb(235, 50, 60), rgb(250, 230, 60), rgb(240, 120, 200), rgb(150, 90, 230),
                        kWhite,           rgb(250, 140, 40)};
  for (int k = 0; k < 420; ++k) {
    const float az = rng.uniform(0, 360), d = 3 + std::pow(rng.uniform(0, 1), 1.5f) * 20;
    const Rgb c = petals[rng.below(6)];
    const float phase = rng.uniform(0, 6.28f), start = rng.uniform(0, 30);
    // `start` is at most 30 s and growing takes 10 s, so the last flowers are full-grown by 40 s.
    // A flower starting at 12 s is at 0.5 at 17 s.
    const float grown = std::clamp((t_ - start) / 10, 0.0f, 1.0f);
    // Whether a flower is up yet changes with time, so this test must stay behind the draws:
    // skipping earlier would give the later flowers other numbers from one frame to the next.
    if (grown <= 0 || (std::fabs(az - 180) < 30 && d < 7) || (std::fabs(az - 252) < 32 && d < 7)) continue;
    scene.add(d, [=, this] {
      const Spot s = at(az, d);
      flower({s.x, s.y, s.m * (0.3f + 0.7f * grown)}, c, std::sin(t_ * 2 + phase));
    });
  }
  raisedBed(scene, 0.1f + t_ / 45);
  // Beside them, under the second banner (25 to 40 s): a tree, a shrub and tall grass.
  scene.add(13, [this] { tree(at(214, 13), 7, kLeaf); });
  scene.add(5.0f, [this] { figures_.shrub(larger(at(213, 5.0f), 1.2f)); });
  scene.add(4.6f, [this] { figures_.grassTuft(larger(at(147, 4.6f), 1.5f), std::sin(t_ * 1.5f)); });
  // What plants give us, under the third (45 to 60 s): fruit and vegetables to eat, wood, cotton
  // and the clothes made of it.
  scene.add(11, [this] { appleTree(at(232, 11), 5, 232); });
  scene.add(3.4f, [this] { garden_.fruitBasket(larger(at(229, 3.4f), 1.3f)); });
  scene.add(3.6f, [this] { garden_.woodPile(larger(at(238, 3.6f), 1.2f)); });
  scene.add(3.6f, [this] { figures_.cottonPlant(larger(at(263, 3.6f), 1.1f)); });
  scene.add(4.6f, [this] { garden_.washingLine(at(277, 4.6f), std::sin(t_ * 1.3f)); });
  scene.paint();
  for (int k = 0; k < 14; ++k) {
    const float az = rng.uniform(0, 360) + t_ * 4 * (k % 2 ? 1 : -1), d = rng.uniform(4, 8);
    const Spot s = at(az, d);
    const Rgb wings[] = {rgb(250, 150, 30), rgb(80, 140, 240), rgb(240, 80, 160)};
    butterfly(s.x, s.y - (1.2f + 0.3f * std::sin(t_ * 3 + k)) * s.m, 0.25f * s.m, wings[k % 3],
              0.7f + 0.3f * std::sin(t_ * 10 + k));
  }
}

void PanoramaPainter::savanna() {
  // A water hole under the third banner (45 to 60 s): a habitat, with its animals at home.
  const Point pond = onGround(246, 9);
  // The pond's radius is 2.6 m along gz and 3.25 m along gx. inPond() and shade() share the limit
  // 2.6 and must change together.
  auto pondDistance = [=](float gx, float gz) { return std::hypot((gx - pond.x) * 0.8f, gz - pond.y); };
  auto inPond = [=](float gx, float gz, float) { return pondDistance(gx, gz) < 2.6f; };
  auto shade = [&](float gx, float gz, float d) {
    const float r = pondDistance(gx, gz);
    if (r < 2.6f) return water(gx, gz, d, rgb(45, 115, 170));
    if (r < 3.1f) return scaled(rgb(140, 110, 70), 0.9f + 0.15f * noise2(gx * 3, gz * 3, 104));
    return grass(gx, gz, rgb(205, 170, 90));
  };
  grasslandBackdrop(shade, inPond);
  DepthList scene;
  Rng rng(103);
  acacias(scene, rng, 0, 360);
  // Herds walking around the viewer; each step bobs the animal a little.
  for (int k = 0; k < 4; ++k) {
    const float az = 150 + k * 90 + rng.uniform(-15, 15) + t_ * 1.5f, d = rng.uniform(8, 16);
    scene.add(d, [=, this] {
      const Spot s = at(az, d);
      // Taking the absolute sine lifts the animal by at most 0.08 m and never sinks it below its
      // spot; k keeps the four out of step.
      elephant({s.x, s.y - std::fabs(std::sin(t_ * 2 + k)) * 0.08f * s.m, s.m}, 1);
    });
  }
  for (int k = 0; k < 4; ++k) {
    const float az = 200 + k * 90 + rng.uniform(-10, 10) - t_ * 1.2f, d = rng.uniform(7, 14);
    scene.add(d, [=, this] {
      const Spot s = at(az, d);
      giraffe({s.x, s.y - std::fabs(std::sin(t_ * 1.6f + k)) * 0.1f * s.m, s.m}, -1);
    });
  }
  // Under the first banner (5 to 20 s): a mother elephant with her calf drinking her milk.
  scene.add(11, [this] {
    // Both are in one closure, mother first, so the half-size calf is painted in front of her. Its
    // foot is set 0.15 m lower, as of something a little nearer.
    const Spot s = at(118, 11);
    elephant(s, 1);
    elephant({s.x + 1.1f * s.m, s.y + 0.15f * s.m, s.m * 0.5f}, -1);
  });
  // Under the second (25 to 40 s): a nest with eggs on a stump, a parent on its rim and the
  // other flying in.
  scene.add(4.2f, [this] {
    const Spot s = larger(at(172, 4.2f), 1.3f);
    figures_.nestWithEggs(s);
    figures_.songbird(s.x + 0.3f * s.m, s.y - 1.13f * s.m, 0.16f * s.m, -1, 0);
    // A slow swing to and fro; the cosine of the same angle gives the direction of the movement,
    // so the bird faces the way it flies.
    const float az = 188 + 6 * std::sin(t_ * 0.4f), el = 2 + 3 * std::sin(t_ * 0.9f);
    figures_.songbird(xAt(az), yAt(el), 0.2f * s.m, std::cos(t_ * 0.4f) > 0 ? 1.0f : -1.0f,
                      0.5f + 0.5f * std::sin(t_ * 12));
  });
  // Under the third: at the water hole a frog, a duck and a fish, and a rabbit by its burrow.
  scene.add(7.5f, [this] { figures_.lilyPad(larger(at(240, 7.5f), 2.0f)); });
  scene.add(7.4f, [this] { figures_.frog(larger(at(240, 7.4f), 2.0f)); });
  scene.add(8.5f,
            [this] { duck(larger(at(252 + 3 * std::sin(t_ * 0.3f), 8.5f), 1.6f), std::cos(t_ * 0.3f) > 0 ? 1 : -1); });
  scene.add(9.5f, [this] {
    const Spot s = at(247, 9.5f);
    // A leap of 1.2 s every 4 s: hop runs from 0 to 1 during the leap and on to 3.3, and nothing
    // is drawn from 1 on.
    const float hop = std::fmod(t_, 4.0f) / 1.2f;
    if (hop < 1)
      figures_.fish(s.x, s.y - std::sin(hop * kPi) * 1.2f * s.m, 0.35f * s.m, 1, (hop - 0.5f) * 2, rgb(240, 150, 40));
  });
  scene.add(5.0f, [this] {
    const Spot s = larger(at(262, 5.0f), 1.4f);
    canvas_.fillEllipse(s.x, s.y, 0.6f * s.m, 0.28f * s.m, rgb(170, 130, 80));
    canvas_.fillEllipse(s.x - 0.1f * s.m, s.y - 0.02f * s.m, 0.22f * s.m, 0.15f * s.m, rgb(60, 40, 25));
    figures_.rabbit({s.x + 0.45f * s.m, s.y + 0.05f * s.m, s.m}, -1);
  });
  scene.paint();
  flock(rng, 12, 0, 360, 10, 28, 60 * u_);
}

// ---- entry --------------------------------------------------------------------------------------

void PanoramaPainter::paint(const PackItem& item, double seconds) {
  // These are set first, as the scene methods take no arguments and read the time, the video flag
  // and the scene name from the members.
  t_ = static_cast<float>(seconds);
  video_ = item.video;
  scene_ = item.scene;
  // Names here must match PackItem::scene letter for letter; a new scene needs its method and a
  // row in this table.
  const std::pair<const char*, void (PanoramaPainter::*)()> scenes[] = {
      {"vertebrates", &PanoramaPainter::vertebrates},
      {"minibeasts", &PanoramaPainter::minibeasts},
      {"feeding", &PanoramaPainter::feeding},
      {"mountains", &PanoramaPainter::mountains},
      {"rocks", &PanoramaPainter::rocks},
      {"plant-parts", &PanoramaPainter::plantParts},
      {"sunlit-forest", &PanoramaPainter::sunlitForest},
      {"garden", &PanoramaPainter::garden},
      {"water-cycle", &PanoramaPainter::waterCycle},
      {"river", &PanoramaPainter::riverToSea},
      {"sea", &PanoramaPainter::sea},
      {"water-states", &PanoramaPainter::waterStates},
      {"earth", &PanoramaPainter::earth},
      {"meadow", &PanoramaPainter::meadow},
      {"savanna", &PanoramaPainter::savanna},
  };
  for (const auto& [name, scene] : scenes) {
    if (item.scene == name) {
      (this->*scene)();
      return;
    }
  }
  throw std::invalid_argument("no scene named " + item.scene);
}

} // namespace qmtools
