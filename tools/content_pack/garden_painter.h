// The things of a garden the videos show, each drawn standing at a spot of the picture (the pixel
// of its foot and the pixels per metre at its distance), flat and cartoon-like as the figures
// are. What saves water: a tap on its post with a red wheel that turns it off, a bucket under it,
// a rain barrel filled by a shed's downpipe, a watering can. What plants give us: a basket of
// fruit and vegetables, logs and a wooden chair, cotton clothes on a washing line.
// Deterministic; one painter per canvas and thread.
#pragma once

#include "canvas.h"
#include "figure_painter.h"

namespace qmtools {

class GardenPainter {
public:
  explicit GardenPainter(Canvas& canvas) : canvas_(canvas) {}

  // The post stands at the spot, its bucket beside it under the spout. `open` 1 runs the tap
  // fully, 0 has it shut, and the wheel's turn follows it; `level` 0…1 is how full the bucket is;
  // `seconds` moves the running water.
  void tapOverBucket(const Spot& s, float open, float level, float seconds);
  // The barrel stands at the spot, its shed to its right, the shed's downpipe into its top.
  void rainBarrel(const Spot& s, float level);
  void wateringCan(const Spot& s);

  void fruitBasket(const Spot& s);
  // The logs stand at the spot, the chair to their right.
  void woodPile(const Spot& s);
  // The line's two posts stand either side of the spot; `wave` -1…1 sways the clothes.
  void washingLine(const Spot& s, float wave);

private:
  Canvas& canvas_;
};

} // namespace qmtools
