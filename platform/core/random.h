// The uniform random generator components draw from. Seedable so that tests and scripted runs
// repeat. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace qm {

class Random {
public:
  explicit Random(uint64_t seed = std::random_device{}()) : engine_(seed) {}
  void seed(uint64_t seed) { engine_.seed(seed); }
  // A float in [min, max], both ends included.
  float range(float min, float max);
  // An integer in [min, max); min when the range is empty.
  int range(int min, int max);

private:
  std::mt19937_64 engine_;
};

} // namespace qm
