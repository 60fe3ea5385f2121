/*
 * Draws picture-book animals and plants as layers of flat ellipses, polygons and strokes. Many
 * figures place their parts as offsets from a Spot, multiplied by s.m; others take a point and a
 * size. Since y grows downward, a negative y offset lies higher. No state is kept besides the
 * canvas, so the order of the calls alone decides which part covers which, and the pose depends
 * only on the arguments. Where a figure takes f, 1 makes it face right and -1 left.
 */
#include "figure_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qmtools {

namespace {

const Rgb kInk = rgb(35, 30, 30);
const Rgb kWhite = rgb(255, 255, 255);
const Rgb kStem = rgb(55, 135, 45);

// A small black eye with a white glint, as picture books draw them.
void eye(Canvas& c, float x, float y, float r) {
  // The glint's far edge lies about 0.42 + 0.35 = 0.77 r from the centre, so it stays inside the
  // black disc. It sits at the upper left whichever way the animal faces.
  c.fillEllipse(x, y, r, r, kInk);
  c.fillEllipse(x - 0.3f * r, y - 0.3f * r, 0.35f * r, 0.35f * r, kWhite);
}

} // namespace

// ---- invertebrates -------------------------------------------------------------------------------

void FigurePainter::snail(const Spot& s, float f) {
  const float m = s.m;
  const Rgb body = rgb(205, 180, 140), shell = rgb(190, 110, 45);
  // The first two corners lie on s.y and form the flat foot; the front rises to the head at 0.2 m.
  canvas_.fillPolygon({{s.x - f * 0.25f * m, s.y},
                       {s.x + f * 0.32f * m, s.y},
                       {s.x + f * 0.36f * m, s.y - 0.1f * m},
                       {s.x + f * 0.3f * m, s.y - 0.2f * m},
                       {s.x - f * 0.2f * m, s.y - 0.06f * m}},
                      body);
  // Both stalks start at the same point on the head and end at 0.27 and 0.34, so they fork.
  for (float dx : {0.27f, 0.34f}) {
    canvas_.line({s.x + f * 0.3f * m, s.y - 0.15f * m}, {s.x + f * dx * m, s.y - 0.32f * m}, 0.018f * m, body);
    canvas_.fillEllipse(s.x + f * dx * m, s.y - 0.32f * m, 0.02f * m, 0.02f * m, kInk);
  }
  // The shell: rings that shrink towards the centre, each a little off, so they read as a spiral.
  for (int k = 0; k < 5; ++k) {
    // The radius falls from 0.2 to 0.056 while the centre moves forward and up. The largest disc
    // must come first, or it would cover the others. Each centre moves by less than the radius
    // shrinks, so every ring lies inside the one before.
    const float r = (0.2f - 0.036f * k) * m;
    canvas_.fillEllipse(s.x - f * (0.02f - 0.012f * k) * m, s.y - (0.2f + 0.008f * k) * m, r, r,
                        k % 2 ? shell : scaled(shell, 0.72f));
  }
  canvas_.fillEllipse(s.x + f * 0.03f * m, s.y - 0.24f * m, 0.02f * m, 0.02f * m, rgb(250, 220, 160));
}

void FigurePainter::spiderInWeb(float cx, float cy, float r) {
  const Rgb silk = rgb(245, 245, 250);
  // At least one pixel: polygons are sampled once per row, and a thinner stroke that is nearly
  // level could fall between two samples and leave nothing.
  const float thin = std::max(1.0f, r * 0.012f);
  for (int k = 0; k < 12; ++k) {
    const float a = k * kPi / 6;
    canvas_.line({cx, cy}, {cx + std::cos(a) * r, cy + std::sin(a) * r}, thin, silk, 0.85f);
  }
  for (int ring = 1; ring <= 6; ++ring) {
    // Dividing by 6.5 puts the sixth ring at about 0.92 r, so the twelve spokes stick out a little
    // beyond it. Each ring is made of straight chords from spoke to spoke.
    const float rr = r * ring / 6.5f;
    for (int k = 0; k < 12; ++k) {
      const float a0 = k * kPi / 6, a1 = (k + 1) * kPi / 6;
      canvas_.line({cx + std::cos(a0) * rr, cy + std::sin(a0) * rr}, {cx + std::cos(a1) * rr, cy + std::sin(a1) * rr},
                   thin, silk, 0.8f);
    }
  }
  // The unit for the spider itself, which keeps it in proportion to the web: all its parts below
  // are multiples of b.
  const float b = r * 0.12f;
  for (int side : {-1, 1}) {
    for (int k = 0; k < 4; ++k) {
      // Runs from -0.6 to 0.6 and spreads the four legs of a side from top to bottom. The knee is
      // raised by 0.5 b and the foot lowered by 0.3 b, which gives the bend. The legs go before
      // the body, which then hides where they meet.
      const float a = (-0.6f + 0.4f * k);
      const Point knee{cx + side * b * 1.6f, cy + a * b * 1.5f - 0.5f * b};
      const Point foot{cx + side * b * 2.6f, cy + a * b * 2.6f + 0.3f * b};
      canvas_.line({cx, cy}, knee, b * 0.18f, kInk);
      canvas_.line(knee, foot, b * 0.15f, kInk);
    }
  }
  canvas_.fillEllipse(cx, cy + 0.7f * b, 0.8f * b, 1.0f * b, kInk);
  canvas_.fillEllipse(cx, cy - 0.4f * b, 0.55f * b, 0.5f * b, rgb(60, 50, 50));
  canvas_.fillEllipse(cx, cy + 0.7f * b, 0.25f * b, 0.35f * b, rgb(200, 60, 40));
  for (int side : {-1, 1}) canvas_.fillEllipse(cx + side * 0.2f * b, cy - 0.5f * b, 0.12f * b, 0.12f * b, kWhite);
}

void FigurePainter::worm(const Spot& s, float wiggle) {
  const float m = s.m;
  // Coming out of a little mound of earth.
  canvas_.fillEllipse(s.x, s.y, 0.22f * m, 0.07f * m, rgb(110, 75, 45));
  // Starts just inside the mound, which is already painted. Each round of the loop joins the
  // previous point to the next one.
  Point prev{s.x, s.y - 0.02f * m};
  for (int k = 1; k <= 12; ++k) {
    const float f = k / 12.0f;
    // The arch is highest near f = 0.625, where the sine's argument reaches half of pi, and then
    // sinks towards the head. The second sine adds a ripple of 0.03 m; wiggle shifts its phase, so
    // values 2 pi apart give the same pose.
    const Point p{s.x + (0.05f + 0.25f * f) * m,
                  s.y - (0.02f + 0.28f * std::sin(f * kPi * 0.8f)) * m + std::sin(f * 9 + wiggle) * 0.03f * m};
    canvas_.line(prev, p, 0.065f * m, k % 3 ? rgb(225, 130, 140) : rgb(200, 105, 120));
    // A disc about as wide as the stroke fills the notch that two flat-ended strokes leave at a
    // bend. Each third segment is darker, which gives the rings.
    canvas_.fillEllipse(p.x, p.y, 0.032f * m, 0.032f * m, k % 3 ? rgb(225, 130, 140) : rgb(200, 105, 120));
    prev = p;
  }
  // After the loop prev holds the last point of the body, which is the head.
  eye(canvas_, prev.x + 0.01f * m, prev.y - 0.01f * m, 0.012f * m);
}

void FigurePainter::ladybird(float x, float y, float r) {
  // The head goes first so that the body covers its rear half. There is no direction argument: the
  // ladybird always faces right.
  canvas_.fillEllipse(x + 0.85f * r, y, 0.45f * r, 0.4f * r, kInk);
  canvas_.fillEllipse(x, y, r, 0.8f * r, rgb(220, 30, 30));
  canvas_.line({x + 0.9f * r, y}, {x - r, y}, 0.08f * r, kInk);
  // Points serve here as plain offsets in units of r.
  const Point dots[] = {{0.4f, -0.4f}, {-0.3f, -0.45f}, {0.4f, 0.4f}, {-0.3f, 0.45f}, {-0.7f, 0.0f}};
  for (const auto& d : dots) canvas_.fillEllipse(x + d.x * r, y + d.y * r, 0.18f * r, 0.18f * r, kInk);
}

void FigurePainter::bee(float x, float y, float r, float flap) {
  for (float side : {-1.0f, 1.0f}) {
    // A flap of 1 lifts the wing centres from 0.6 r to 0.85 r above the middle. The wings come
    // before the body, which hides their roots, and are partly transparent so the background shows
    // through.
    canvas_.fillEllipse(x + side * 0.25f * r, y - (0.6f + 0.25f * flap) * r, 0.35f * r, 0.55f * r, rgb(230, 240, 255),
                        0.75f);
  }
  canvas_.fillEllipse(x, y, r, 0.65f * r, rgb(250, 200, 30));
  // The stripes are plain rectangles that nothing clips to the body, so their half height of 0.62
  // r is matched to the outline, which is about 0.61 r at dx = 0.35. Changing the body's shape
  // means changing this too.
  for (float dx : {-0.35f, 0.15f})
    canvas_.fillRect(x + dx * r, y - 0.62f * r, x + (dx + 0.2f) * r, y + 0.62f * r, kInk);
  canvas_.fillEllipse(x + 0.95f * r, y, 0.4f * r, 0.4f * r, kInk);
  canvas_.fillPolygon({{x - 0.9f * r, y - 0.12f * r}, {x - 1.35f * r, y}, {x - 0.9f * r, y + 0.12f * r}}, kInk);
}

void FigurePainter::ant(float x, float y, float r, float step) {
  for (int k = 0; k < 3; ++k) {
    // Each pair of legs is 2 radians out of step with the next, and the two legs of a pair swing
    // in opposite directions. The swing is at most 0.2 r against a spread of 0.3 r, so the feet of
    // a pair never cross.
    const float lx = x + (k - 1) * 0.5f * r, swing = std::sin(step + k * 2) * 0.2f * r;
    canvas_.line({lx, y}, {lx - 0.3f * r + swing, y + 0.6f * r}, 0.08f * r, kInk);
    canvas_.line({lx, y}, {lx + 0.3f * r - swing, y + 0.6f * r}, 0.08f * r, kInk);
  }
  canvas_.fillEllipse(x - 0.75f * r, y, 0.45f * r, 0.32f * r, kInk);
  canvas_.fillEllipse(x, y, 0.25f * r, 0.22f * r, kInk);
  canvas_.fillEllipse(x + 0.55f * r, y - 0.05f * r, 0.28f * r, 0.25f * r, kInk);
  canvas_.line({x + 0.7f * r, y - 0.2f * r}, {x + 1.0f * r, y - 0.6f * r}, 0.06f * r, kInk);
}

// ---- vertebrates ---------------------------------------------------------------------------------

void FigurePainter::fish(float x, float y, float r, float f, float tilt, Rgb colour) {
  const float c = std::cos(tilt), s = std::sin(tilt);
  // Maps the fish's own coordinates to the canvas: the nose is at dx = 1 and the tail ends at
  // -1.35. With f = 1 a positive tilt lowers the nose, as y grows downward.
  auto p = [&](float dx, float dy) { return Point{x + f * (dx * c - dy * s) * r, y + (dx * s * f + dy * c) * r}; };
  canvas_.fillPolygon({p(-0.8f, 0), p(-1.35f, -0.45f), p(-1.35f, 0.45f)}, scaled(colour, 0.85f));
  std::vector<Point> body;
  // The body is a polygon of 16 points because fillEllipse cannot draw a tilted ellipse. It goes
  // over the tail, whose front point at -0.8 disappears beneath it.
  for (int k = 0; k < 16; ++k) {
    const float a = k * 2 * kPi / 16;
    body.push_back(p(std::cos(a), 0.5f * std::sin(a)));
  }
  canvas_.fillPolygon(body, colour);
  canvas_.fillPolygon({p(-0.1f, -0.45f), p(0.3f, -0.75f), p(0.4f, -0.4f)}, scaled(colour, 0.85f));
  const Point e = p(0.55f, -0.1f);
  eye(canvas_, e.x, e.y, 0.12f * r);
}

void FigurePainter::frog(const Spot& s) {
  const float m = s.m;
  const Rgb skin = rgb(80, 175, 60), dark = rgb(50, 130, 40);
  // The feet come first and the body covers their inner ends. The frog is seen from the front and
  // is symmetrical, so it takes no direction.
  for (float side : {-1.0f, 1.0f}) {
    canvas_.fillEllipse(s.x + side * 0.16f * m, s.y - 0.04f * m, 0.12f * m, 0.05f * m, dark);
  }
  canvas_.fillEllipse(s.x, s.y - 0.12f * m, 0.17f * m, 0.12f * m, skin);
  canvas_.fillEllipse(s.x, s.y - 0.08f * m, 0.1f * m, 0.06f * m, rgb(200, 230, 140));
  for (float side : {-1.0f, 1.0f}) {
    // A bump of skin on top of the body carries each eye, which is drawn after it and a little
    // higher.
    canvas_.fillEllipse(s.x + side * 0.09f * m, s.y - 0.23f * m, 0.06f * m, 0.06f * m, skin);
    eye(canvas_, s.x + side * 0.09f * m, s.y - 0.24f * m, 0.03f * m);
  }
  canvas_.line({s.x - 0.07f * m, s.y - 0.15f * m}, {s.x + 0.07f * m, s.y - 0.15f * m}, 0.012f * m, dark);
}

void FigurePainter::turtle(const Spot& s, float f) {
  const float m = s.m;
  const Rgb skin = rgb(140, 165, 80), shell = rgb(120, 90, 45);
  for (float lx : {-0.22f, 0.22f}) canvas_.fillEllipse(s.x + lx * m, s.y - 0.04f * m, 0.08f * m, 0.06f * m, skin);
  // Only the head and eye depend on f. The head reaches back to 0.28 m and the shell, drawn later,
  // out to 0.32 m, so the shell hides the neck, while the eye at 0.42 m stays clear.
  canvas_.fillEllipse(s.x + f * 0.38f * m, s.y - 0.14f * m, 0.1f * m, 0.08f * m, skin);
  eye(canvas_, s.x + f * 0.42f * m, s.y - 0.16f * m, 0.018f * m);
  std::vector<Point> dome;
  // Seventeen points make the upper half of an ellipse. The polygon closes itself with a straight
  // edge, which is the flat underside 0.06 m above s.y.
  for (int k = 0; k <= 16; ++k) {
    const float a = kPi * k / 16;
    dome.push_back({s.x - std::cos(a) * 0.32f * m, s.y - 0.06f * m - std::sin(a) * 0.22f * m});
  }
  canvas_.fillPolygon(dome, shell);
  for (float dx : {-0.16f, 0.0f, 0.16f}) {
    canvas_.fillEllipse(s.x + dx * m, s.y - 0.15f * m, 0.065f * m, 0.055f * m, rgb(160, 130, 60));
  }
}

void FigurePainter::rabbit(const Spot& s, float f) {
  const float m = s.m;
  const Rgb fur = rgb(180, 160, 140), light = rgb(235, 225, 215);
  // The tail goes before the body, so that only a rim of about 0.04 m shows behind it.
  canvas_.fillEllipse(s.x - f * 0.2f * m, s.y - 0.22f * m, 0.08f * m, 0.08f * m, kWhite);
  canvas_.fillEllipse(s.x, s.y - 0.2f * m, 0.24f * m, 0.18f * m, fur);
  canvas_.fillEllipse(s.x + f * 0.2f * m, s.y - 0.36f * m, 0.12f * m, 0.11f * m, fur);
  // Each ear is an outer ellipse with a narrower pink one over it. They reach down to 0.44 m,
  // below the top of the head at 0.47 m, so they look attached.
  for (float dx : {0.12f, 0.2f}) {
    canvas_.fillEllipse(s.x + f * dx * m, s.y - 0.6f * m, 0.04f * m, 0.16f * m, fur);
    canvas_.fillEllipse(s.x + f * dx * m, s.y - 0.6f * m, 0.018f * m, 0.11f * m, rgb(235, 170, 175));
  }
  canvas_.fillEllipse(s.x + f * 0.05f * m, s.y - 0.03f * m, 0.12f * m, 0.04f * m, light);
  eye(canvas_, s.x + f * 0.25f * m, s.y - 0.38f * m, 0.022f * m);
}

void FigurePainter::fox(const Spot& s, float f) {
  const float m = s.m;
  const Rgb fur = rgb(225, 110, 35), light = rgb(250, 240, 230);
  // The leg offsets are not multiplied by f, so the legs stand in the same places whichever way
  // the fox faces.
  for (float lx : {-0.3f, -0.15f, 0.2f, 0.35f}) {
    canvas_.fillRect(s.x + lx * m - 0.03f * m, s.y - 0.35f * m, s.x + lx * m + 0.03f * m, s.y, kInk);
  }
  // The front corner of the tail lies inside the body's outline and is covered by it. The pale tip
  // below sits across the tail's two far corners.
  canvas_.fillPolygon({{s.x - f * 0.35f * m, s.y - 0.45f * m},
                       {s.x - f * 0.9f * m, s.y - 0.35f * m},
                       {s.x - f * 0.75f * m, s.y - 0.2f * m}},
                      fur);
  canvas_.fillEllipse(s.x - f * 0.83f * m, s.y - 0.3f * m, 0.09f * m, 0.06f * m, light);
  canvas_.fillEllipse(s.x, s.y - 0.45f * m, 0.42f * m, 0.16f * m, fur);
  // The snout precedes the head, which covers its broad end. Its tip at (0.7, -0.48) is also the
  // centre of the nose, so the two must be moved together.
  canvas_.fillPolygon({{s.x + f * 0.32f * m, s.y - 0.6f * m},
                       {s.x + f * 0.7f * m, s.y - 0.48f * m},
                       {s.x + f * 0.38f * m, s.y - 0.4f * m}},
                      fur);
  canvas_.fillEllipse(s.x + f * 0.45f * m, s.y - 0.55f * m, 0.14f * m, 0.12f * m, fur);
  canvas_.fillPolygon({{s.x + f * 0.38f * m, s.y - 0.62f * m},
                       {s.x + f * 0.42f * m, s.y - 0.8f * m},
                       {s.x + f * 0.5f * m, s.y - 0.64f * m}},
                      fur);
  canvas_.fillEllipse(s.x + f * 0.55f * m, s.y - 0.45f * m, 0.1f * m, 0.04f * m, light);
  canvas_.fillEllipse(s.x + f * 0.7f * m, s.y - 0.48f * m, 0.025f * m, 0.025f * m, kInk);
  eye(canvas_, s.x + f * 0.5f * m, s.y - 0.58f * m, 0.02f * m);
}

void FigurePainter::hen(const Spot& s, float f, float peck) {
  const float m = s.m;
  const Rgb feathers = rgb(200, 120, 60);
  for (float lx : {-0.04f, 0.05f}) {
    // The legs reach up to 0.15 m and the body comes down to about 0.12 m, so their upper ends are
    // hidden.
    canvas_.line({s.x + lx * m, s.y - 0.15f * m}, {s.x + lx * m, s.y}, 0.02f * m, rgb(235, 170, 40));
  }
  canvas_.fillPolygon({{s.x - f * 0.12f * m, s.y - 0.3f * m},
                       {s.x - f * 0.3f * m, s.y - 0.45f * m},
                       {s.x - f * 0.22f * m, s.y - 0.22f * m}},
                      scaled(feathers, 0.7f));
  canvas_.fillEllipse(s.x, s.y - 0.25f * m, 0.2f * m, 0.13f * m, feathers);
  // The comb, beak and eye are placed from this point and follow the head. With peck = 0 it is
  // 0.17 m forward and 0.4 m up; with 1 it is 0.22 m forward and 0.22 m up. The value is not
  // clamped, so a larger one carries the head lower still.
  const float hx = s.x + f * (0.17f + 0.05f * peck) * m, hy = s.y - (0.4f - 0.18f * peck) * m;
  canvas_.fillEllipse(hx, hy, 0.07f * m, 0.07f * m, feathers);
  canvas_.fillEllipse(hx, hy - 0.07f * m, 0.04f * m, 0.03f * m, rgb(220, 30, 30));
  canvas_.fillPolygon({{hx + f * 0.05f * m, hy - 0.02f * m},
                       {hx + f * 0.12f * m, hy + 0.01f * m},
                       {hx + f * 0.05f * m, hy + 0.03f * m}},
                      rgb(240, 180, 40));
  eye(canvas_, hx + f * 0.02f * m, hy - 0.015f * m, 0.012f * m);
}

void FigurePainter::bear(const Spot& s, float f) {
  const float m = s.m;
  const Rgb fur = rgb(120, 75, 40), dark = rgb(90, 55, 30);
  for (float lx : {-0.5f, -0.25f, 0.3f, 0.55f}) {
    // The product is negative for legs on the side away from the head, so the hind pair is the
    // darker one in either direction. The tops at 0.6 m are hidden by the body, which comes down
    // to about 0.54 m even above the outermost edge.
    canvas_.fillRect(s.x + lx * m - 0.11f * m, s.y - 0.6f * m, s.x + lx * m + 0.11f * m, s.y, lx * f < 0 ? dark : fur);
  }
  canvas_.fillEllipse(s.x, s.y - 0.75f * m, 0.75f * m, 0.45f * m, fur);
  // The head overlaps the front of the body, and the ears, muzzle, nose and eye go on top of it in
  // that order.
  canvas_.fillEllipse(s.x + f * 0.75f * m, s.y - 0.95f * m, 0.28f * m, 0.25f * m, fur);
  for (float dx : {0.6f, 0.88f}) canvas_.fillEllipse(s.x + f * dx * m, s.y - 1.17f * m, 0.08f * m, 0.08f * m, dark);
  canvas_.fillEllipse(s.x + f * 0.98f * m, s.y - 0.9f * m, 0.12f * m, 0.09f * m, rgb(200, 160, 120));
  canvas_.fillEllipse(s.x + f * 1.07f * m, s.y - 0.93f * m, 0.04f * m, 0.03f * m, kInk);
  eye(canvas_, s.x + f * 0.8f * m, s.y - 1.02f * m, 0.03f * m);
}

void FigurePainter::berryBush(const Spot& s) {
  const float m = s.m;
  // Fixed offsets rather than random ones, so the bush looks the same each time it is drawn. The
  // lowest blob reaches 0.08 m below s.y, which seats the bush in the ground.
  const Point blobs[] = {{-0.45f, -0.45f}, {0.45f, -0.45f}, {0.0f, -0.7f}, {-0.2f, -0.35f}, {0.25f, -0.3f}};
  for (const auto& b : blobs) canvas_.fillEllipse(s.x + b.x * m, s.y + b.y * m, 0.45f * m, 0.38f * m, rgb(50, 130, 50));
  // Each berry's centre lies inside one of the leaf blobs above; keep it so when moving either, or
  // berries will float in the air.
  const Point berries[] = {{-0.5f, -0.5f},   {-0.2f, -0.8f}, {0.1f, -0.55f}, {0.4f, -0.7f},  {0.55f, -0.35f},
                           {-0.35f, -0.25f}, {0.2f, -0.95f}, {0.0f, -0.3f},  {-0.6f, -0.75f}};
  for (const auto& b : berries) {
    canvas_.fillEllipse(s.x + b.x * m, s.y + b.y * m, 0.06f * m, 0.06f * m, rgb(200, 30, 60));
  }
}

void FigurePainter::carrot(const Spot& s) {
  const float m = s.m;
  // The carrot lies on its side with the point to the left and its lower right corner on s.y.
  canvas_.fillPolygon({{s.x - 0.18f * m, s.y - 0.06f * m}, {s.x + 0.12f * m, s.y - 0.1f * m}, {s.x + 0.12f * m, s.y}},
                      rgb(245, 130, 30));
  for (float a : {-0.5f, 0.0f, 0.5f}) {
    // The three stalks share one start and spread out: a = -0.5 ends at (0.175, -0.09) and a = 0.5
    // at (0.225, -0.15).
    canvas_.line({s.x + 0.12f * m, s.y - 0.05f * m}, {s.x + (0.2f + 0.05f * a) * m, s.y - (0.12f + 0.06f * a) * m},
                 0.02f * m, kStem);
  }
}

void FigurePainter::lilyPad(const Spot& s) {
  const float m = s.m;
  // The outline starts at the middle and returns there from the last corner, which leaves out a
  // wedge at the upper left: the notch of the leaf. It is much wider than high because it lies
  // flat on the water.
  canvas_.fillPolygon({{s.x, s.y},
                       {s.x - 0.4f * m, s.y - 0.02f * m},
                       {s.x - 0.3f * m, s.y + 0.08f * m},
                       {s.x + 0.3f * m, s.y + 0.08f * m},
                       {s.x + 0.42f * m, s.y - 0.01f * m},
                       {s.x + 0.2f * m, s.y - 0.1f * m},
                       {s.x - 0.2f * m, s.y - 0.1f * m}},
                      rgb(70, 150, 60));
}

// ---- plants ----------------------------------------------------------------------------------

void FigurePainter::broadLeaf(float x, float y, float len, float angle, Rgb colour) {
  // The leaf grows from (x, y) along the angle: 0 points right, and negative angles point upward
  // because y grows downward.
  const float c = std::cos(angle), s = std::sin(angle);
  auto p = [&](float dx, float dy) { return Point{x + (dx * c - dy * s) * len, y + (dx * s + dy * c) * len}; };
  std::vector<Point> leaf;
  // Goes out along one edge and back along the other, so the points form one closed outline. The
  // half width is 0 at both ends and 0.28 of the length in the middle.
  for (int k = 0; k <= 10; ++k) leaf.push_back(p(k / 10.0f, -0.28f * std::sin(kPi * k / 10)));
  for (int k = 10; k >= 0; --k) leaf.push_back(p(k / 10.0f, 0.28f * std::sin(kPi * k / 10)));
  canvas_.fillPolygon(leaf, colour);
  canvas_.line(p(0, 0), p(0.95f, 0), std::max(1.0f, 0.03f * len), scaled(colour, 0.7f));
}

// A plant on a bank of earth cut open in front, so its roots show: 0 a flower, 1 a bean plant
// with pods, 2 a young tree.
void FigurePainter::rootedPlant(const Spot& s, int kind, float grown) {
  // The lower limit leaves a small sprout even when grown is 0; values above 1 count as fully
  // grown.
  const float m = s.m, g = std::clamp(grown, 0.05f, 1.0f);
  const float bankW = 0.9f * m, bankH = 0.75f * m;
  // The cut face of the bank, in layers, its top a little above the ground.
  const float top = s.y - 0.15f * m;
  // The bank runs from 0.15 m above s.y to 0.6 m below it. The darker layer and the turf are
  // painted over it, so this rectangle has to come first.
  canvas_.fillRect(s.x - bankW / 2, top, s.x + bankW / 2, top + bankH, rgb(120, 80, 45));
  canvas_.fillRect(s.x - bankW / 2, top + 0.35f * bankH, s.x + bankW / 2, top + bankH, rgb(100, 65, 38));
  canvas_.fillRect(s.x - bankW / 2, top - 0.04f * m, s.x + bankW / 2, top + 0.02f * m, rgb(80, 150, 50));
  for (int k = 0; k < 10; ++k) {
    // The fractional part of k * 0.37 scatters the pebbles the same way each time: 0, 0.37, 0.74,
    // 0.11 and so on. They keep within 0.4 of the bank's width on either side of the middle.
    const float px = s.x + (std::fmod(k * 0.37f, 1.0f) - 0.5f) * 0.8f * bankW;
    const float py = top + (0.15f + 0.08f * k) * bankH;
    canvas_.fillEllipse(px, py, 0.02f * m, 0.015f * m, rgb(150, 115, 80));
  }
  // Roots: a main root and branches, pale against the earth.
  const Rgb root = rgb(235, 215, 170);
  // As bankH is 0.75 m, this comes to (0.25 + 0.4 g) m: 0.65 m when fully grown, so the main root
  // ends inside the bank.
  const float rootLen = (0.25f + 0.4f * g) * bankH / 0.75f;
  const Point base{s.x, top};
  canvas_.line(base, {s.x, top + rootLen * m / m}, std::max(1.5f, 0.03f * m), root);
  for (int k = 0; k < 6; ++k) {
    // Branches leave the main root at 20 to 85 percent of its length, on alternate sides. They
    // reach at most 0.28 m sideways, inside the bank's half width of 0.45 m.
    const float along = (0.2f + 0.13f * k) * rootLen, side = k % 2 ? 1.0f : -1.0f;
    const Point from{s.x, top + along};
    const Point to{s.x + side * (0.12f + 0.05f * (k % 3)) * m * g, top + along + 0.12f * m * g};
    canvas_.line(from, to, std::max(1.0f, 0.015f * m), root);
    canvas_.line(to, {to.x + side * 0.06f * m * g, to.y + 0.1f * m * g}, std::max(1.0f, 0.01f * m), root);
  }
  // Stem, leaves and what the plant carries.
  const float height = (kind == 2 ? 1.5f : 0.9f) * g * m;
  const Point tip{s.x, top - height};
  if (kind == 2) {
    canvas_.line(base, tip, std::max(1.5f, 0.07f * m), rgb(110, 75, 45));
    // The lower parts of the crown are narrower and darker, and step from left to right. The tree
    // ends here, without the stem and leaves that the other kinds share.
    for (int k = 0; k < 3; ++k) {
      const float cy = tip.y + (0.05f + 0.15f * k) * height;
      canvas_.fillEllipse(s.x + (k - 1) * 0.15f * m * g, cy, (0.35f - 0.05f * k) * m * g, 0.22f * m * g,
                          rgb(60, 150 - 12 * k, 55));
    }
    return;
  }
  canvas_.line(base, tip, std::max(1.5f, 0.035f * m), kStem);
  for (int k = 0; k < 4; ++k) {
    const float y = top - (0.2f + 0.18f * k) * height, side = k % 2 ? 1.0f : -1.0f;
    // The two angles mirror each other, so leaves on both sides point outward and up. The side
    // alternates with k.
    broadLeaf(s.x, y, 0.28f * m * g, side > 0 ? -0.5f : kPi + 0.5f, rgb(70, 160, 55));
  }
  // The flower's sizes all follow from r, which grows with g. A kind other than 0 or 2 falls into
  // the branch with the pods.
  if (kind == 0) {
    const float r = 0.09f * m * g;
    for (int k = 0; k < 8; ++k) {
      const float a = k * kPi / 4;
      canvas_.fillEllipse(tip.x + std::cos(a) * r, tip.y + std::sin(a) * r, 0.6f * r, 0.6f * r, rgb(240, 70, 110));
    }
    canvas_.fillEllipse(tip.x, tip.y, 0.55f * r, 0.55f * r, rgb(250, 210, 40));
  } else {
    for (float side : {-1.0f, 1.0f}) {
      const float y = top - 0.55f * height;
      canvas_.fillEllipse(s.x + side * 0.1f * m * g, y + 0.08f * m * g, 0.035f * m * g, 0.12f * m * g,
                          rgb(120, 190, 70));
    }
    canvas_.fillEllipse(tip.x, tip.y, 0.05f * m * g, 0.05f * m * g, kWhite);
  }
}

void FigurePainter::dandelion(const Spot& s, float seedsLeft) {
  const float m = s.m;
  const Point head{s.x, s.y - 0.45f * m};
  canvas_.line({s.x, s.y}, head, std::max(1.0f, 0.02f * m), kStem);
  // Rounds down: 0.5 leaves 12 seeds, 0.99 leaves 23. The remaining ones keep their places among
  // the 24 directions, so a falling seedsLeft removes seeds one after another without shifting the
  // rest.
  const int seeds = static_cast<int>(24 * std::clamp(seedsLeft, 0.0f, 1.0f));
  for (int k = 0; k < seeds; ++k) {
    const float a = k * 2 * kPi / 24;
    const Point tip{head.x + std::cos(a) * 0.11f * m, head.y + std::sin(a) * 0.11f * m};
    canvas_.line(head, tip, std::max(1.0f, 0.006f * m), rgb(240, 240, 235));
    canvas_.fillEllipse(tip.x, tip.y, 0.018f * m, 0.018f * m, kWhite, 0.9f);
  }
  canvas_.fillEllipse(head.x, head.y, 0.02f * m, 0.02f * m, rgb(150, 120, 70));
}

void FigurePainter::seed(float x, float y, float size) {
  // (x, y) is the point where the hairs meet, not the middle of the figure: the stalk hangs down
  // from it by size.
  canvas_.line({x, y}, {x, y + size}, std::max(1.0f, 0.06f * size), rgb(150, 120, 70));
  for (int k = 0; k < 7; ++k) {
    // Seven hairs, 30 degrees apart, cover the half circle above the point.
    const float a = kPi + k * kPi / 6;
    canvas_.line({x, y}, {x + std::cos(a) * 0.6f * size, y + std::sin(a) * 0.6f * size}, std::max(1.0f, 0.04f * size),
                 kWhite, 0.9f);
  }
}

void FigurePainter::boulder(const Spot& s, float size, Rgb colour) {
  // Size scales the whole boulder, its offsets included. The main ellipse reaches 0.1 m below s.y,
  // so the stone looks sunk into the ground. The light and dark patches both stay within its
  // outline.
  const float m = s.m * size;
  canvas_.fillEllipse(s.x, s.y - 0.35f * m, m, 0.45f * m, colour);
  canvas_.fillEllipse(s.x - 0.25f * m, s.y - 0.55f * m, 0.5f * m, 0.2f * m, mix(colour, kWhite, 0.2f));
  canvas_.fillEllipse(s.x + 0.3f * m, s.y - 0.15f * m, 0.55f * m, 0.15f * m, scaled(colour, 0.8f));
}

void FigurePainter::starfish(const Spot& s, Rgb colour) {
  const float m = s.m;
  std::vector<Point> star;
  for (int k = 0; k < 10; ++k) {
    // Outer and inner corners alternate, beginning with an arm that points up. The factor 0.45 on
    // y below flattens the star, as if it lay on the sand.
    const float a = -kPi / 2 + k * kPi / 5, r = (k % 2 ? 0.06f : 0.16f) * m;
    star.push_back({s.x + std::cos(a) * r, s.y - 0.05f * m + std::sin(a) * r * 0.45f});
  }
  canvas_.fillPolygon(star, colour);
}

void FigurePainter::shell(const Spot& s) {
  const float m = s.m;
  // The fan starts at the hinge and follows the upper half of an ellipse from left to right.
  std::vector<Point> fan{{s.x, s.y}};
  for (int k = 0; k <= 8; ++k) {
    const float a = kPi + k * kPi / 8;
    fan.push_back({s.x + std::cos(a) * 0.1f * m, s.y + std::sin(a) * 0.06f * m});
  }
  canvas_.fillPolygon(fan, rgb(250, 220, 200));
  // The ribs use the odd angles of the same nine outline points, so they end exactly on its
  // corners.
  for (int k = 1; k < 8; k += 2) {
    const float a = kPi + k * kPi / 8;
    canvas_.line({s.x, s.y}, {s.x + std::cos(a) * 0.1f * m, s.y + std::sin(a) * 0.06f * m}, std::max(1.0f, 0.008f * m),
                 rgb(220, 160, 140));
  }
}

// A low bush: several thin woody stems from one base under a round mass of small leaves.
void FigurePainter::shrub(const Spot& s) {
  const float m = s.m;
  const Rgb wood = rgb(110, 75, 45), leaves = rgb(70, 125, 50);
  for (float dx : {-0.45f, -0.22f, 0.0f, 0.22f, 0.45f}) {
    // The stems start at a fifth of their final spread: the outermost goes from 0.09 m to 0.45 m.
    // Their upper ends vanish under the leaves painted next.
    canvas_.line({s.x + dx * 0.2f * m, s.y}, {s.x + dx * m, s.y - 0.55f * m}, 0.035f * m, wood);
  }
  const Point blobs[] = {{-0.4f, -0.6f}, {0.4f, -0.6f}, {0.0f, -0.85f}, {-0.2f, -0.75f}, {0.22f, -0.8f}};
  for (const auto& b : blobs) canvas_.fillEllipse(s.x + b.x * m, s.y + b.y * m, 0.36f * m, 0.26f * m, leaves);
  for (int k = 0; k < 14; ++k) {
    // Steps of 2.4 radians are close to the golden angle, so the light leaves spread around the
    // bush without forming rows.
    const float a = k * 2.4f;
    canvas_.fillEllipse(s.x + 0.5f * std::cos(a) * m, s.y - (0.75f + 0.18f * std::sin(a * 1.7f)) * m, 0.07f * m,
                        0.045f * m, mix(leaves, kWhite, 0.25f));
  }
}

// Tall grass: thin soft blades from one clump, bending in the wind, some with seed heads.
void FigurePainter::grassTuft(const Spot& s, float sway) {
  const float m = s.m;
  const Rgb blade = rgb(150, 200, 80);
  for (int k = 0; k < 13; ++k) {
    // Spread goes from -1 at the left blade to 1 at the right one and makes the clump fan out. The
    // sine varies the height between 0.55 m and 0.95 m.
    const float spread = (k - 6) / 6.0f, height = (0.75f + 0.2f * std::sin(k * 1.9f)) * m;
    const Point base{s.x + spread * 0.12f * m, s.y};
    const Point mid{base.x + spread * 0.2f * m + 0.04f * sway * m, s.y - 0.55f * height};
    // The sway adds 0.04 m at the middle and another 0.1 m here, while the base stays put, so the
    // blade bends instead of leaning stiffly.
    const Point tip{mid.x + spread * 0.18f * m + 0.1f * sway * m, s.y - height};
    canvas_.line(base, mid, 0.03f * m, scaled(blade, 0.9f + 0.1f * (k % 3)));
    canvas_.line(mid, tip, 0.02f * m, scaled(blade, 0.9f + 0.1f * (k % 3)));
    // Blades 0, 3, 6, 9 and 12 carry seed heads.
    if (k % 3 == 0) canvas_.fillEllipse(tip.x, tip.y, 0.025f * m, 0.07f * m, rgb(200, 185, 110));
  }
}

// A cotton plant: a branching stem with dark leaves and white fluffy bolls in brown husks.
void FigurePainter::cottonPlant(const Spot& s) {
  const float m = s.m;
  const Rgb stem = rgb(95, 80, 50), leaf = rgb(45, 110, 45);
  canvas_.line({s.x, s.y}, {s.x, s.y - 1.0f * m}, 0.04f * m, stem);
  // Used by both loops below: first for the branches and leaves, then for the bolls. With a single
  // loop, a later branch or leaf could be painted over an earlier boll.
  const Point ends[] = {{-0.35f, -0.75f}, {0.35f, -0.7f}, {-0.3f, -0.45f}, {0.3f, -0.4f}, {0.0f, -1.05f}};
  for (const auto& e : ends) {
    // Each branch leaves the stem 0.25 m below the height of its boll, so it slants upward. The
    // entry with x = 0 simply continues the stem.
    canvas_.line({s.x, s.y + (e.y + 0.25f) * m}, {s.x + e.x * m, s.y + e.y * m}, 0.025f * m, stem);
    broadLeaf(s.x + e.x * 0.5f * m, s.y + (e.y + 0.12f) * m, 0.2f * m, e.x < 0 ? 3.6f : -0.5f, leaf);
  }
  for (const auto& e : ends) {
    const float x = s.x + e.x * m, y = s.y + e.y * m, r = 0.09f * m;
    // The husk comes first, and the three white lobes then cover its upper part.
    canvas_.fillEllipse(x, y + 0.6f * r, 0.9f * r, 0.5f * r, rgb(120, 85, 50));
    canvas_.fillEllipse(x - 0.45f * r, y, 0.6f * r, 0.6f * r, rgb(235, 235, 230));
    canvas_.fillEllipse(x + 0.45f * r, y, 0.6f * r, 0.6f * r, rgb(235, 235, 230));
    canvas_.fillEllipse(x, y - 0.4f * r, 0.65f * r, 0.6f * r, kWhite);
  }
}

// A nest of twigs on a tree stump, three pale blue eggs in it.
void FigurePainter::nestWithEggs(const Spot& s) {
  const float m = s.m, top = s.y - 1.0f * m;
  const Rgb wood = rgb(120, 85, 50), twigs = rgb(150, 110, 60);
  canvas_.fillRect(s.x - 0.18f * m, top, s.x + 0.18f * m, s.y, wood);
  // Shades the right third of the stump, which makes the flat rectangle look round.
  canvas_.fillRect(s.x + 0.06f * m, top, s.x + 0.18f * m, s.y, scaled(wood, 0.8f));
  canvas_.fillEllipse(s.x, top, 0.18f * m, 0.06f * m, rgb(200, 160, 110));
  // The back of the nest, the eggs in it, and its front rim over their lower half.
  canvas_.fillEllipse(s.x, top - 0.07f * m, 0.32f * m, 0.12f * m, scaled(twigs, 0.6f));
  // The eggs reach from 0.015 m to 0.185 m above the stump and the front rim rises to 0.08 m, so
  // their tops stay in view.
  for (float dx : {-0.12f, 0.0f, 0.12f}) {
    canvas_.fillEllipse(s.x + dx * m, top - 0.1f * m, 0.065f * m, 0.085f * m, rgb(175, 215, 235));
    canvas_.fillEllipse(s.x + (dx - 0.02f) * m, top - 0.14f * m, 0.02f * m, 0.025f * m, rgb(225, 245, 250));
  }
  canvas_.fillEllipse(s.x, top, 0.33f * m, 0.08f * m, twigs);
  for (int k = 0; k < 9; ++k) {
    const float a = k * 0.7f;
    // The twigs run from left to right across the rim. Their slant shrinks from 0.08 m at the
    // first to nothing at the last, because the upper ends advance by 0.07 m and the lower ends by
    // 0.06 m.
    canvas_.line({s.x + (-0.3f + 0.07f * k) * m, top - (0.04f + 0.02f * std::sin(a)) * m},
                 {s.x + (-0.22f + 0.06f * k) * m, top + (0.05f + 0.01f * std::cos(a)) * m}, 0.015f * m,
                 scaled(twigs, 0.7f));
  }
}

// A small bird in profile: brown back, orange breast, a yellow beak and an eye; `wingUp` 0 folds
// the wing along its side, 1 lifts it in flight.
void FigurePainter::songbird(float x, float y, float r, float f, float wingUp) {
  const Rgb back = rgb(120, 80, 50), breast = rgb(235, 120, 50);
  // The tail's front corner lies inside the body, which is painted over it.
  canvas_.fillPolygon({{x - f * 0.8f * r, y}, {x - f * 1.5f * r, y - 0.3f * r}, {x - f * 1.45f * r, y + 0.2f * r}},
                      back);
  canvas_.fillEllipse(x, y, r, 0.6f * r, back);
  canvas_.fillEllipse(x + f * 0.2f * r, y + 0.2f * r, 0.7f * r, 0.4f * r, breast);
  canvas_.fillEllipse(x + f * 0.85f * r, y - 0.45f * r, 0.45f * r, 0.42f * r, back);
  canvas_.fillPolygon(
      {{x + f * 1.2f * r, y - 0.55f * r}, {x + f * 1.6f * r, y - 0.42f * r}, {x + f * 1.2f * r, y - 0.35f * r}},
      rgb(250, 200, 40));
  eye(canvas_, x + f * 0.98f * r, y - 0.55f * r, 0.09f * r);
  // The wing's front corner stays at the shoulder and only the other two rise: between 0 and 1 the
  // tip goes from 0.1 r to 1.4 r above the middle. The clamp keeps the wing from stretching
  // further. It is drawn last, so that it lies over the body.
  const float lift = std::clamp(wingUp, 0.0f, 1.0f);
  canvas_.fillPolygon({{x + f * 0.3f * r, y - 0.2f * r},
                       {x - f * 0.9f * r, y - (0.1f + 1.3f * lift) * r},
                       {x - f * 0.5f * r, y + (0.15f - 0.5f * lift) * r}},
                      scaled(back, 0.75f));
}

} // namespace qmtools
