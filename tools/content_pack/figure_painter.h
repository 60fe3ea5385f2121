// The small creatures and plants of the panoramas, each drawn standing at a spot of the picture
// (the pixel of its foot and the pixels per metre at its distance), flat and cartoon-like as a
// children's book draws them: insects, a snail, a spider in its web, a worm, fish, a frog, a
// turtle, birds and their nest, a rabbit, a fox, a hen, a bear, plants cut open to their roots,
// a shrub, tall grass, a cotton plant. Deterministic; one painter per canvas and thread.
#pragma once

#include "canvas.h"

namespace qmtools {

struct Spot {
  float x; // pixel column of the foot
  float y; // pixel row of the foot
  float m; // pixels per metre at that distance
};

class FigurePainter {
public:
  explicit FigurePainter(Canvas& canvas) : canvas_(canvas) {}

  // Invertebrates. Sizes are in pixels where a figure is drawn in the air or on a leaf.
  void snail(const Spot& s, float facing);
  void spiderInWeb(float cx, float cy, float radius);
  void worm(const Spot& s, float wiggle);
  void ladybird(float x, float y, float size);
  void bee(float x, float y, float size, float flap);
  void ant(float x, float y, float size, float step);

  // Vertebrates and what they eat.
  void fish(float x, float y, float size, float facing, float tilt, Rgb colour);
  void nestWithEggs(const Spot& s);
  // `wingUp` 0…1 lifts the wing from its side.
  void songbird(float x, float y, float size, float facing, float wingUp);
  void frog(const Spot& s);
  void turtle(const Spot& s, float facing);
  void rabbit(const Spot& s, float facing);
  void fox(const Spot& s, float facing);
  void hen(const Spot& s, float facing, float peck);
  void bear(const Spot& s, float facing);
  void berryBush(const Spot& s);
  void carrot(const Spot& s);
  void lilyPad(const Spot& s);

  // Plants: `grown` 0…1 is how far a plant has come up (videos grow them).
  void rootedPlant(const Spot& s, int kind, float grown);
  void broadLeaf(float x, float y, float length, float angle, Rgb colour);
  void dandelion(const Spot& s, float seedsLeft);
  void shrub(const Spot& s);
  // `sway` -1…1 bends the blades.
  void grassTuft(const Spot& s, float sway);
  void cottonPlant(const Spot& s);
  void seed(float x, float y, float size);
  void boulder(const Spot& s, float size, Rgb colour);
  void starfish(const Spot& s, Rgb colour);
  void shell(const Spot& s);

private:
  Canvas& canvas_;
};

} // namespace qmtools
