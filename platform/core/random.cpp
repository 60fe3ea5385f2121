#include "platform/core/random.h"

#include <cmath>

namespace qm {

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  if (min == max) return min;
  // Draw in [min, nextafter(max)) so that max itself can come out.
  std::uniform_real_distribution<float> d(min, std::nextafter(max, INFINITY));
  float v = d(engine_);
  return v > max ? max : v;
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(engine_);
}

} // namespace qm
