/*
 * Paints garden objects in flat shapes onto the shared canvas: a tap filling a bucket, a rain
 * barrel by a shed, a watering can, a basket of fruit, a wood pile with a chair, and a washing
 * line. Offsets are written in metres and multiplied by the pixels per metre of the spot, and
 * pixel rows grow downwards, so a height is subtracted from the foot row. Later shapes cover
 * earlier ones, which makes the order of the calls part of the drawing. The methods don't call
 * each other or keep anything between calls; movement comes wholly from arguments such as the time
 * or the fill level.
 */
#include "garden_painter.h"

#include <algorithm>
#include <cmath>

namespace qmtools {

namespace {

const Rgb kWater = rgb(95, 175, 240);
const Rgb kFoam = rgb(225, 240, 255);
const Rgb kBrass = rgb(205, 165, 70);
const Rgb kMetal = rgb(125, 130, 138);
const Rgb kWhiteCotton = rgb(245, 245, 238);

// Seen from eye height a few metres away, a round top shows as an ellipse this flat.
constexpr float kTopFlattening = 0.38f;

} // namespace

// The static parts come first and the running water last. `seconds` only moves the stream and its
// drops, so a shut tap gives the same picture at any time.
void GardenPainter::tapOverBucket(const Spot& s, float open, float level, float seconds) {
  const float m = s.m;
  const Rgb wood = rgb(150, 100, 60);
  // The post, lit from the left.
  canvas_.fillRect(s.x - 0.06f * m, s.y - 1.0f * m, s.x + 0.06f * m, s.y, wood);
  canvas_.fillRect(s.x + 0.02f * m, s.y - 1.0f * m, s.x + 0.06f * m, s.y, scaled(wood, 0.8f));
  canvas_.fillRect(s.x - 0.075f * m, s.y - 1.04f * m, s.x + 0.075f * m, s.y - 0.98f * m, scaled(wood, 0.7f));

  // The bucket under the spout: red, its handle up, the water inside showing over the rim.
  const float bx = s.x + 0.24f * m, top = s.y - 0.36f * m;
  const Rgb red = rgb(215, 55, 45);
  // The foot ellipse goes under the side polygon, which hides its upper half and leaves only the
  // curved front edge showing below the foot row.
  canvas_.fillEllipse(bx, s.y, 0.14f * m, 0.14f * m * kTopFlattening, scaled(red, 0.75f));
  canvas_.fillPolygon({{bx - 0.14f * m, s.y}, {bx + 0.14f * m, s.y}, {bx + 0.18f * m, top}, {bx - 0.18f * m, top}},
                      red);
  canvas_.fillRect(bx + 0.06f * m, top, bx + 0.16f * m, s.y, scaled(red, 0.85f));
  canvas_.fillEllipse(bx, top, 0.19f * m, 0.19f * m * kTopFlattening, rgb(240, 120, 110));
  // This dark inside is 0.025 m smaller in radius than the ellipse before it, and the ring left
  // over is the light rim.
  canvas_.fillEllipse(bx, top, 0.165f * m, 0.165f * m * kTopFlattening, scaled(red, 0.45f));
  const float full = std::clamp(level, 0.0f, 1.0f);
  const float surface = top + (1 - full) * 0.05f * m;
  // The disc sinks and shrinks as the level falls: level 1 puts it on the rim row with radius 0.16
  // m, level 0.5 puts it 0.025 m lower with radius 0.13 m. The stream and splash further down end
  // at the same `surface` row.
  canvas_.fillEllipse(bx, surface, (0.1f + 0.06f * full) * m, (0.1f + 0.06f * full) * m * kTopFlattening, kWater);
  // The handle is half an ellipse in eight chords, running from the left rim over the top to the
  // right. Each chord starts at the angle where the last one ended, so there are no gaps.
  for (int k = 0; k < 8; ++k) {
    const float a0 = kPi * k / 8, a1 = kPi * (k + 1) / 8;
    canvas_.line({bx - std::cos(a0) * 0.18f * m, top - std::sin(a0) * 0.16f * m},
                 {bx - std::cos(a1) * 0.18f * m, top - std::sin(a1) * 0.16f * m}, 0.015f * m, kMetal);
  }

  // The tap: a brass body out of the post, its spout over the bucket, a red wheel on top whose
  // spokes turn one and a half times from open to shut.
  const float turn = (1 - std::clamp(open, 0.0f, 1.0f)) * 3 * kPi;
  canvas_.fillRect(s.x - 0.02f * m, s.y - 0.79f * m, s.x + 0.27f * m, s.y - 0.72f * m, kBrass);
  canvas_.fillRect(s.x + 0.2f * m, s.y - 0.79f * m, s.x + 0.27f * m, s.y - 0.62f * m, kBrass);
  canvas_.fillRect(s.x - 0.02f * m, s.y - 0.79f * m, s.x + 0.27f * m, s.y - 0.77f * m, rgb(240, 215, 130));
  // The stem reaches up behind the lower edge of the wheel, so it has to be drawn before the
  // wheel.
  canvas_.fillRect(s.x + 0.11f * m, s.y - 0.88f * m, s.x + 0.14f * m, s.y - 0.79f * m, kBrass);
  const float wx = s.x + 0.125f * m, wy = s.y - 0.93f * m, wr = 0.085f * m;
  canvas_.fillEllipse(wx, wy, wr, wr, rgb(205, 35, 35));
  // The spokes stand a quarter turn apart. Shut is 3π, or six quarter turns, so the wheel looks
  // the same fully shut and fully open, and the turning shows only in between.
  for (int k = 0; k < 4; ++k) {
    const float a = turn + k * kPi / 2;
    canvas_.line({wx, wy}, {wx + std::cos(a) * wr * 0.95f, wy + std::sin(a) * wr * 0.95f}, 0.022f * m,
                 rgb(130, 20, 20));
  }
  canvas_.fillEllipse(wx, wy, 0.025f * m, 0.025f * m, rgb(240, 215, 130));

  // Everything that doesn't depend on running water is already drawn here, so a shut tap can leave
  // early.
  if (open <= 0) return;
  // The running water: a wavering stream from the spout into the bucket, and its splash.
  const float width = 0.07f * m * std::min(1.0f, open), x0 = s.x + 0.235f * m, y0 = s.y - 0.62f * m;
  const int steps = 10;
  for (int k = 0; k < steps; ++k) {
    // The product is a float before the division, so `k / steps` is never cut down to a whole
    // number. Piece 3 runs from 0.3 to 0.4 of the way down.
    const float ya = y0 + (surface - y0) * k / steps, yb = y0 + (surface - y0) * (k + 1) / steps;
    const float xa = x0 + 0.006f * m * std::sin(seconds * 25 + k),
                xb = x0 + 0.006f * m * std::sin(seconds * 25 + k + 1);
    // The right-hand sine of piece k is the left-hand sine of piece k + 1, which keeps the
    // wavering pieces joined.
    canvas_.line({xa, ya}, {xb, yb}, width, kWater);
    canvas_.line({xa - 0.2f * width, ya}, {xb - 0.2f * width, yb}, 0.25f * width, kFoam, 0.8f);
  }
  canvas_.fillEllipse(x0, surface, 0.06f * m * open, 0.06f * m * open * kTopFlattening, kFoam);
  // Four drops run through the same motion 1.7 radians apart. The cosine carries them sideways,
  // and the absolute sine keeps them 0.03 to 0.06 m above the water.
  for (int k = 0; k < 4; ++k) {
    const float a = seconds * 9 + k * 1.7f;
    canvas_.fillEllipse(x0 + std::cos(a) * 0.07f * m * open, surface - (0.03f + 0.03f * std::fabs(std::sin(a))) * m,
                        0.012f * m, 0.012f * m, kFoam);
  }
}

// The spot is the foot of the barrel, and the shed is placed to its right from there. The shed is
// drawn first so that the barrel stands in front of it.
void GardenPainter::rainBarrel(const Spot& s, float level) {
  const float m = s.m;
  // The shed: plank walls under a sloping roof with a gutter, its downpipe coming down the corner.
  const Rgb planks = rgb(175, 125, 80), roof = rgb(150, 60, 50);
  const float left = s.x + 0.2f * m, right = s.x + 1.9f * m, eaves = s.y - 1.75f * m;
  canvas_.fillRect(left, eaves, right, s.y + 0.05f * m, planks);
  // Seven seams make eight planks; k starts at 1 because the wall's own edge needs no seam.
  for (int k = 1; k < 8; ++k) {
    const float x = left + (right - left) * k / 8;
    canvas_.line({x, eaves}, {x, s.y + 0.05f * m}, 0.015f * m, scaled(planks, 0.75f));
  }
  canvas_.fillRect(s.x + 1.0f * m, s.y - 1.2f * m, s.x + 1.5f * m, s.y + 0.05f * m, scaled(planks, 0.6f));
  canvas_.fillPolygon({{left - 0.2f * m, eaves + 0.05f * m},
                       {right + 0.15f * m, eaves - 0.45f * m},
                       {right + 0.15f * m, eaves - 0.3f * m},
                       {left - 0.2f * m, eaves + 0.2f * m}},
                      roof);
  canvas_.fillRect(left - 0.22f * m, eaves + 0.12f * m, left + 0.4f * m, eaves + 0.2f * m, kMetal);
  canvas_.fillRect(s.x - 0.04f * m, eaves + 0.15f * m, s.x + 0.04f * m, s.y - 1.05f * m, kMetal);
  canvas_.fillRect(s.x - 0.04f * m, eaves + 0.12f * m, left - 0.1f * m, eaves + 0.2f * m, kMetal);

  // The barrel: green with dark hoops, open at the top, the collected rain inside, a little tap.
  const Rgb green = rgb(55, 130, 70);
  const float r = 0.32f * m, top = s.y - 0.95f * m;
  canvas_.fillEllipse(s.x, s.y, r, r * kTopFlattening, scaled(green, 0.7f));
  canvas_.fillRect(s.x - r, top, s.x + r, s.y, green);
  canvas_.fillRect(s.x + 0.35f * r, top, s.x + r, s.y, scaled(green, 0.82f));
  canvas_.fillRect(s.x - r, top, s.x - 0.7f * r, s.y, rgb(90, 165, 100));
  // Each value is the height of a hoop's lower edge in metres. The hoops come after the light and
  // dark strips, so they cross the barrel in one even colour.
  for (float h : {0.18f, 0.78f})
    canvas_.fillRect(s.x - r, s.y - (h + 0.03f) * m, s.x + r, s.y - h * m, rgb(35, 70, 45));
  canvas_.fillEllipse(s.x, top, r * 1.04f, r * 1.04f * kTopFlattening, rgb(35, 80, 45));
  const float full = std::clamp(level, 0.0f, 1.0f);
  // At level 1 the water lies on the rim row at 0.95 of the barrel's radius; at level 0.5 it is
  // 0.03 m lower at 0.85.
  canvas_.fillEllipse(s.x, top + (1 - full) * 0.06f * m, r * (0.75f + 0.2f * full),
                      r * (0.75f + 0.2f * full) * kTopFlattening, kWater);
  // This end of the downpipe starts at the row where the upper pipe stopped. It must follow the
  // opening and the water, which would otherwise paint over it.
  canvas_.fillRect(s.x - 0.04f * m, s.y - 1.05f * m, s.x + 0.04f * m, top + 0.02f * m, kMetal);
  canvas_.fillRect(s.x - 0.05f * m, s.y - 0.24f * m, s.x + 0.05f * m, s.y - 0.18f * m, kBrass);
  canvas_.fillRect(s.x - 0.015f * m, s.y - 0.3f * m, s.x + 0.015f * m, s.y - 0.24f * m, rgb(205, 35, 35));
}

void GardenPainter::wateringCan(const Spot& s) {
  const float m = s.m;
  const Rgb body = rgb(245, 190, 40);
  // The spout starts inside the body's outline, and the body drawn afterwards hides that end.
  canvas_.line({s.x + 0.1f * m, s.y - 0.12f * m}, {s.x + 0.4f * m, s.y - 0.36f * m}, 0.04f * m, scaled(body, 0.85f));
  canvas_.fillEllipse(s.x + 0.41f * m, s.y - 0.37f * m, 0.045f * m, 0.06f * m, scaled(body, 0.7f));
  canvas_.fillEllipse(s.x, s.y, 0.16f * m, 0.16f * m * kTopFlattening, scaled(body, 0.75f));
  canvas_.fillRect(s.x - 0.16f * m, s.y - 0.3f * m, s.x + 0.16f * m, s.y, body);
  canvas_.fillRect(s.x + 0.06f * m, s.y - 0.3f * m, s.x + 0.16f * m, s.y, scaled(body, 0.88f));
  canvas_.fillEllipse(s.x, s.y - 0.3f * m, 0.16f * m, 0.16f * m * kTopFlattening, rgb(250, 215, 110));
  for (int k = 0; k < 8; ++k) {
    const float a0 = kPi * k / 8, a1 = kPi * (k + 1) / 8;
    canvas_.line({s.x - std::cos(a0) * 0.12f * m, s.y - 0.3f * m - std::sin(a0) * 0.16f * m},
                 {s.x - std::cos(a1) * 0.12f * m, s.y - 0.3f * m - std::sin(a1) * 0.16f * m}, 0.03f * m,
                 scaled(body, 0.8f));
  }
}

// Painted from back to front: carrots, banana, round fruit, then the basket, whose front covers
// whatever hangs below the rim.
void GardenPainter::fruitBasket(const Spot& s) {
  const float m = s.m;
  const Rgb wicker = rgb(175, 125, 65);
  const float top = s.y - 0.26f * m;
  // The fruit and vegetables over the rim: apples, oranges, a banana, carrots.
  const struct {
    // Metres from the middle of the rim, with positive `dy` lower. The first fruit sits 0.17 m
    // left and 0.02 m above the rim with a radius of 0.07 m. Entries later in the list overlap
    // earlier ones.
    float dx, dy, r;
    Rgb c;
  } fruit[] = {{-0.17f, -0.02f, 0.07f, rgb(215, 35, 35)}, {-0.03f, -0.05f, 0.075f, rgb(245, 145, 30)},
               {0.12f, -0.02f, 0.07f, rgb(215, 35, 35)},  {0.2f, 0.0f, 0.065f, rgb(110, 180, 50)},
               {0.05f, 0.02f, 0.07f, rgb(230, 50, 40)},   {-0.1f, 0.03f, 0.07f, rgb(245, 160, 40)}};
  for (float dx : {-0.05f, 0.05f}) {
    canvas_.fillPolygon(
        {{s.x + (dx - 0.03f) * m, top}, {s.x + (dx + 0.03f) * m, top}, {s.x + (dx + 0.12f) * m, top - 0.22f * m}},
        rgb(245, 130, 30));
    canvas_.line({s.x + (dx + 0.12f) * m, top - 0.22f * m}, {s.x + (dx + 0.16f) * m, top - 0.3f * m}, 0.02f * m,
                 rgb(60, 150, 50));
  }
  canvas_.line({s.x - 0.22f * m, top - 0.08f * m}, {s.x + 0.02f * m, top - 0.14f * m}, 0.05f * m, rgb(245, 215, 60));
  for (const auto& f : fruit) canvas_.fillEllipse(s.x + f.dx * m, top + f.dy * m, f.r * m, f.r * m, f.c);
  // The woven basket and its handle.
  canvas_.fillPolygon({{s.x - 0.22f * m, s.y}, {s.x + 0.22f * m, s.y}, {s.x + 0.3f * m, top}, {s.x - 0.3f * m, top}},
                      wicker);
  for (int k = 1; k < 4; ++k) {
    const float y = top + (s.y - top) * k / 4;
    // The basket narrows by 0.08 m a side over four steps, so taking off 0.02 m per step ends each
    // band on the slanted side: at k = 2 both are 0.26 m from the middle.
    canvas_.line({s.x - (0.3f - 0.02f * k) * m, y}, {s.x + (0.3f - 0.02f * k) * m, y}, 0.015f * m,
                 scaled(wicker, 0.7f));
  }
  for (int k = -3; k <= 3; ++k) {
    // The stakes are set closer at the foot than at the rim, so they lean with the sides; the
    // outermost go from 0.255 m to 0.195 m.
    canvas_.line({s.x + k * 0.085f * m, top}, {s.x + k * 0.065f * m, s.y}, 0.012f * m, scaled(wicker, 0.8f));
  }
  canvas_.fillRect(s.x - 0.31f * m, top - 0.02f * m, s.x + 0.31f * m, top + 0.02f * m, scaled(wicker, 0.85f));
  for (int k = 0; k < 8; ++k) {
    const float a0 = kPi * k / 8, a1 = kPi * (k + 1) / 8;
    canvas_.line({s.x - std::cos(a0) * 0.28f * m, top - std::sin(a0) * 0.3f * m},
                 {s.x - std::cos(a1) * 0.28f * m, top - std::sin(a1) * 0.3f * m}, 0.025f * m, scaled(wicker, 0.8f));
  }
}

void GardenPainter::woodPile(const Spot& s) {
  const float m = s.m;
  const Rgb bark = rgb(115, 80, 50), cut = rgb(225, 185, 130);
  // Logs stacked three, two, one, seen end on, their rings showing.
  const float r = 0.12f * m;
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k < 3 - row; ++k) {
      // Subtracting half of the row's last index centres it: offsets -1, 0, 1, then -0.5, 0.5,
      // then 0. The divisor must stay a float, or the middle row would lose its half step. Rows
      // rise by 1.8 r, less than a full log, so each settles into the hollows below.
      const float x = s.x + (k - (2 - row) / 2.0f) * 2.05f * r, y = s.y - r - row * 1.8f * r;
      canvas_.fillEllipse(x, y, r, r, bark);
      canvas_.fillEllipse(x, y, 0.82f * r, 0.82f * r, cut);
      canvas_.fillEllipse(x, y, 0.5f * r, 0.5f * r, scaled(cut, 0.88f));
      canvas_.fillEllipse(x, y, 0.18f * r, 0.18f * r, scaled(cut, 0.75f));
    }
  }
  // A wooden chair beside them, made of the same wood.
  const Rgb wood = rgb(165, 110, 60);
  // The pile ends 0.366 m right of the spot and the seat begins at 0.43 m, so the two don't touch.
  const float cx = s.x + 0.65f * m, seat = s.y - 0.45f * m;
  canvas_.fillRect(cx - 0.22f * m, seat - 0.04f * m, cx + 0.22f * m, seat + 0.03f * m, wood);
  canvas_.fillRect(cx - 0.2f * m, seat, cx - 0.16f * m, s.y, scaled(wood, 0.8f));
  canvas_.fillRect(cx + 0.16f * m, seat, cx + 0.2f * m, s.y, scaled(wood, 0.8f));
  // The back rises on the right side only, so the chair is seen from the side, facing left.
  canvas_.fillRect(cx + 0.16f * m, seat - 0.5f * m, cx + 0.21f * m, seat, scaled(wood, 0.85f));
  for (float h : {0.2f, 0.4f})
    canvas_.fillRect(cx + 0.05f * m, seat - (h + 0.05f) * m, cx + 0.21f * m, seat - h * m, wood);
}

void GardenPainter::washingLine(const Spot& s, float wave) {
  const float m = s.m;
  const Rgb post = rgb(150, 110, 70);
  const float left = s.x - 0.9f * m, right = s.x + 0.9f * m, line = s.y - 1.5f * m;
  canvas_.fillRect(left - 0.03f * m, line - 0.05f * m, left + 0.03f * m, s.y, post);
  canvas_.fillRect(right - 0.03f * m, line - 0.05f * m, right + 0.03f * m, s.y, post);
  canvas_.line({left, line}, {right, line}, 0.012f * m, rgb(240, 240, 240));
  // A T-shirt and a pair of socks, swaying a little.
  auto shirt = [&](float x, Rgb c) {
    // Only the two hem corners take this shift, so the shirt swings while its shoulders stay on
    // the line. A `wave` of 1 moves the hem 0.03 m to the right, -1 as far to the left.
    const float sw = 0.03f * wave * m;
    canvas_.fillPolygon({{x - 0.22f * m, line},
                         {x + 0.22f * m, line},
                         {x + 0.32f * m, line + 0.12f * m},
                         {x + 0.2f * m, line + 0.2f * m},
                         {x + 0.18f * m + sw, line + 0.6f * m},
                         {x - 0.18f * m + sw, line + 0.6f * m},
                         {x - 0.2f * m, line + 0.2f * m},
                         {x - 0.32f * m, line + 0.12f * m}},
                        c);
    canvas_.fillEllipse(x, line + 0.01f * m, 0.07f * m, 0.04f * m, scaled(c, 0.8f));
  };
  shirt(s.x - 0.35f * m, rgb(70, 140, 220));
  shirt(s.x + 0.4f * m, kWhiteCotton);
  for (float dx : {-0.02f, 0.1f}) {
    const float x = s.x + dx * m;
    canvas_.fillRect(x - 0.03f * m, line, x + 0.03f * m, line + 0.25f * m, rgb(230, 80, 80));
    // The foot reaches 0.05 m further right than the leg and overlaps its lower end, so the two
    // read as one sock.
    canvas_.fillRect(x - 0.03f * m, line + 0.2f * m, x + 0.08f * m, line + 0.27f * m, rgb(230, 80, 80));
  }
  // The pegs sit 0.15 m either side of each shirt's middle, so moving a shirt means moving its
  // pair. They come last to lie over cloth and line.
  for (float x : {s.x - 0.5f * m, s.x - 0.2f * m, s.x + 0.25f * m, s.x + 0.55f * m})
    canvas_.fillRect(x - 0.01f * m, line - 0.03f * m, x + 0.01f * m, line + 0.04f * m, rgb(240, 200, 60));
}

} // namespace qmtools
