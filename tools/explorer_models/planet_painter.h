// Paints the equirectangular surface pictures of the Sun, the planets and Pluto (and Saturn's
// ring), from seeded value noise sampled on the sphere so the left and right edges meet. Every
// picture is a pure function of its body's name and size; encoded as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PlanetPainter {
public:
  struct Picture {
    int width = 0, height = 0, channels = 3;
    std::vector<uint8_t> pixels; // rows top first
  };
  // "Sun", "Mercury", …, "Pluto"; width × width/2 pixels. Throws for an unknown body.
  static Picture surface(const std::string& body, int width);
  // Saturn's ring: u from the inner edge to the outer, with transparent gaps (RGBA).
  static Picture ring(int width);
  static std::vector<uint8_t> png(const Picture& p);
};
