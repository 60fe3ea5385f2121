/*
 * Each picture is built pixel by pixel without state carried between pixels, since all variation
 * comes from an integer hash with fixed seeds. For a body, surface() turns a pixel into a unit
 * direction and a latitude, and paint() picks the colour there from layered noise, latitude bands
 * and spots. For the ring, noise is sampled along the width alone. Colours stay floats, which may
 * pass 1, until byte() clamps them, and png() encodes a finished picture in memory.
 */
#include "tools/explorer_models/planet_painter.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

constexpr float kPi = 3.14159265358979f;

// Unsigned arithmetic wraps, so negative cell coordinates are valid input. The rotations between
// the steps make the order of x, y and z matter. The closing shifts and multiply carry high bits
// down into the low ones, which lattice() and craters() read.
uint32_t hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Keeps 24 bits because a float holds every such integer exactly; 0xFFFFFF is 16777215, so the
// result runs from 0 to 1 with both ends possible.
float lattice(int x, int y, int z, uint32_t seed) {
  return static_cast<float>(hash(x, y, z, seed) & 0xFFFFFF) / 16777215.0f;
}

float valueNoise(glm::vec3 p, uint32_t seed) {
  // Floor, not truncation, keeps t within 0 to 1 on the negative side: -0.3 lies in cell -1 with t
  // = 0.7.
  glm::vec3 f = glm::floor(p);
  glm::vec3 t = p - f;
  // Eases t so its slope is zero at both cell faces, which hides creases between cells; 0.25
  // becomes 0.156.
  t = t * t * (3.0f - 2.0f * t);
  int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
  auto l = [&](int dx, int dy, int dz) { return lattice(x + dx, y + dy, z + dz, seed); };
  float a = glm::mix(glm::mix(l(0, 0, 0), l(1, 0, 0), t.x), glm::mix(l(0, 1, 0), l(1, 1, 0), t.x), t.y);
  float b = glm::mix(glm::mix(l(0, 0, 1), l(1, 0, 1), t.x), glm::mix(l(0, 1, 1), l(1, 1, 1), t.x), t.y);
  return glm::mix(a, b, t.z);
}

// Dividing by the summed weights (0.96875 for five octaves) keeps the result within 0 to 1, which
// the fixed thresholds in paint() depend on. At least one octave is needed, or this divides zero
// by zero.
float fractal(glm::vec3 p, uint32_t seed, int octaves = 5) {
  float sum = 0, amplitude = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * valueNoise(p, seed + static_cast<uint32_t>(i));
    norm += amplitude;
    amplitude *= 0.5f;
    // A factor slightly off 2 keeps the lattice points of successive octaves from lining up.
    p *= 2.03f;
  }
  return sum / norm;
}

glm::vec3 rgb(uint32_t hex) {
  return glm::vec3(static_cast<float>((hex >> 16) & 255), static_cast<float>((hex >> 8) & 255),
                   static_cast<float>(hex & 255)) /
         255.0f;
}

// Craters: darker floors with a light rim, from a seeded cell pattern.
float craters(glm::vec3 d, uint32_t seed, float scale) {
  glm::vec3 p = d * scale;
  glm::vec3 cell = glm::floor(p);
  float shade = 0;
  // A crater's centre lies inside its own cell and its radius is at most 0.6 of a cell, so looking
  // one cell each way finds every crater that can reach p.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        int x = static_cast<int>(cell.x) + dx, y = static_cast<int>(cell.y) + dy, z = static_cast<int>(cell.z) + dz;
        if ((hash(x, y, z, seed) & 3) != 0) continue; // one cell in four has a crater
        // The separate seeds keep position and size independent of the test that chose the cell.
        glm::vec3 centre = glm::vec3(x, y, z) + glm::vec3(lattice(x, y, z, seed + 7), lattice(x, y, z, seed + 8),
                                                          lattice(x, y, z, seed + 9));
        float radius = 0.25f + 0.35f * lattice(x, y, z, seed + 10);
        float r = glm::length(p - centre) / radius;
        // The floor is darkest in the middle, -0.22 at r = 0 and about -0.06 at r = 0.85, then the
        // rim adds 0.12. Overlapping craters add up.
        if (r < 0.85f) shade -= 0.22f * (1 - r * r);
        else if (r < 1.0f) shade += 0.12f;
      }
  return shade;
}

// Expects d to be a unit vector and lat its latitude in radians, positive to the north. Names must
// match exactly, including case.
glm::vec3 paint(const std::string& body, glm::vec3 d, float lat) {
  const float n = fractal(d * 3.0f, 11);
  if (body == "Sun") {
    float g = fractal(d * 9.0f, 3);
    return glm::mix(rgb(0xF59E0B), rgb(0xFDE68A), g) * (0.9f + 0.2f * n);
  }
  if (body == "Mercury" || body == "Pluto") {
    glm::vec3 base =
        body == "Mercury" ? glm::mix(rgb(0x6B635B), rgb(0xA8A29E), n) : glm::mix(rgb(0x7C6A58), rgb(0xC9B8A6), n);
    if (body == "Pluto") {
      // The bright plain of the southern hemisphere's face.
      // Its edge fades over a band, so it stays smooth when the body fills the screen.
      glm::vec3 heart = glm::normalize(glm::vec3(0.2f, 0.1f, -1.0f));
      // This is the cosine of the angle from the centre, so 0.85 to 0.91 means a radius of roughly
      // 32 down to 24 degrees, varied by noise.
      const float edge = 0.85f + 0.06f * fractal(d * 6.0f, 5);
      base = glm::mix(base, rgb(0xEDE4D8), glm::smoothstep(edge - 0.02f, edge + 0.02f, glm::dot(d, heart)));
    }
    return base * (1.0f + craters(d, body == "Mercury" ? 21u : 23u, 7.0f));
  }
  if (body == "Venus") {
    // The noise shifts the phase of the latitude bands by up to 4 radians, bending them into
    // swirls.
    float swirl = std::sin(lat * 6.0f + 4.0f * fractal(d * 2.0f, 13));
    return glm::mix(rgb(0xD9B77E), rgb(0xF3E3B5), 0.5f + 0.3f * swirl);
  }
  if (body == "Earth") {
    float land = fractal(d * 1.6f + glm::vec3(3.1f, 0.7f, 1.9f), 31);
    // 0.53 is the sea level. Land at 0.60 is 42% of the way from green to brown, and the clamp
    // holds it at brown from about 0.70; the sea's ratio cannot pass 1.
    glm::vec3 c = land > 0.53f ? glm::mix(rgb(0x4D7C2F), rgb(0x9C7A4B), std::clamp((land - 0.53f) * 6.0f, 0.0f, 1.0f))
                               : glm::mix(rgb(0x0B3D91), rgb(0x1E6FC4), land / 0.53f);
    if (std::abs(lat) > 1.22f) c = rgb(0xF1F5F9); // polar ice
    float cloud = fractal(d * 4.0f + glm::vec3(9.0f), 37);
    // Clouds come after the ice so that they cover it too. A value of 0.66 gives half cover, and
    // the 0.85 limit lets some ground show through.
    if (cloud > 0.56f) c = glm::mix(c, glm::vec3(1.0f), std::clamp((cloud - 0.56f) * 5.0f, 0.0f, 0.85f));
    return c;
  }
  if (body == "Mars") {
    glm::vec3 c = glm::mix(rgb(0x8C2F0F), rgb(0xD2691E), fractal(d * 3.5f, 41));
    // The noise moves the cap's edge between about 70 and 74 degrees of latitude, so it is not a
    // perfect circle.
    if (std::abs(lat) > 1.3f - 0.08f * n) c = rgb(0xF8FAFC); // polar caps
    return c;
  }
  if (body == "Jupiter" || body == "Saturn") {
    // Subtracting 0.5 centres the noise on zero, so the bands below shift by at most 1 radian of
    // phase either way.
    float turbulence = fractal(d * glm::vec3(5.0f, 1.0f, 5.0f), body == "Jupiter" ? 51u : 53u) - 0.5f;
    float band = std::sin(lat * (body == "Jupiter" ? 14.0f : 10.0f) + turbulence * 2.0f);
    glm::vec3 c = body == "Jupiter" ? glm::mix(rgb(0xA0704A), rgb(0xF1DEC0), 0.5f + 0.5f * band)
                                    : glm::mix(rgb(0xC9A66B), rgb(0xF2E3B3), 0.5f + 0.4f * band);
    if (body == "Jupiter") {
      // The Great Red Spot, south of the equator, on the side the body shows its isolation camera
      // and, at the start of its orbit, the scene's camera (its -z side).
      float lon = std::atan2(d.z, -d.x);
      // Scaled offsets from the spot's centre: r below is 1 on an ellipse reaching 0.32 radians in
      // longitude and 0.13 in latitude.
      float dl = (lon + 1.5708f) / 0.32f, dt = (lat + 0.32f) / 0.13f;
      float r = dl * dl + dt * dt;
      if (r < 1.0f) c = glm::mix(rgb(0xB23A2A), rgb(0xD9673F), r);
      else if (r < 1.4f) c = glm::mix(c, rgb(0xF5E6D3), 0.6f);
    }
    return c;
  }
  if (body == "Uranus")
    return glm::mix(rgb(0x7DD3D8), rgb(0xB5EEF0), 0.5f + 0.15f * std::sin(lat * 8.0f) + 0.2f * (n - 0.5f));
  if (body == "Neptune") {
    glm::vec3 c = glm::mix(rgb(0x1E40AF), rgb(0x3B82F6), 0.5f + 0.25f * std::sin(lat * 9.0f + 2.0f * n));
    float lon = std::atan2(d.z, -d.x);
    float dl = (lon + 1.2f) / 0.3f, dt = (lat + 0.35f) / 0.12f;
    // The great dark spot, its edge faded so it stays smooth when the body fills the screen.
    c = glm::mix(c, rgb(0x172554), 1.0f - glm::smoothstep(0.75f, 1.1f, dl * dl + dt * dt));
    return c;
  }
  throw std::invalid_argument("no picture for " + body);
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

PlanetPainter::Picture PlanetPainter::surface(const std::string& body, int width) {
  Picture p{width, width / 2, 3, {}};
  p.pixels.reserve(static_cast<size_t>(p.width * p.height * 3));
  for (int y = 0; y < p.height; ++y) {
    // Samples pixel centres, so no row falls on a pole: with a height of 2, v is 0.25 and 0.75, or
    // latitudes of 45 degrees north and south.
    float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(p.height);
    float polar = kPi * v, lat = kPi / 2 - polar;
    for (int x = 0; x < p.width; ++x) {
      float lon = 2 * kPi * (static_cast<float>(x) + 0.5f) / static_cast<float>(p.width);
      // The same direction the sphere's vertex with these texture coordinates has.
      glm::vec3 d(-std::cos(lon) * std::sin(polar), std::cos(polar), std::sin(lon) * std::sin(polar));
      glm::vec3 c = paint(body, d, lat);
      p.pixels.insert(p.pixels.end(), {byte(c.r), byte(c.g), byte(c.b)});
    }
  }
  return p;
}

PlanetPainter::Picture PlanetPainter::ring(int width) {
  Picture p{width, 4, 4, {}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      // Only u varies, so the four rows are identical and the grain forms concentric bands, spread
      // over 60 noise cells.
      float grain = valueNoise(glm::vec3(u * 60.0f, 0.5f, 0.5f), 61);
      glm::vec3 c = glm::mix(rgb(0xA08660), rgb(0xEBDDB7), grain);
      float alpha = 0.55f + 0.4f * grain;
      if (u > 0.58f && u < 0.64f) alpha = 0.05f; // the Cassini division
      if (u < 0.05f || u > 0.97f) alpha *= 0.4f;
      p.pixels.insert(p.pixels.end(), {byte(c.r), byte(c.g), byte(c.b), byte(alpha)});
    }
  return p;
}

std::vector<uint8_t> PlanetPainter::png(const Picture& p) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // The library takes a plain function pointer, so the lambda cannot capture and the output
        // vector arrives through context. Data may come in several pieces, hence the append.
        auto* o = static_cast<std::vector<uint8_t>*>(context);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, p.width, p.height, p.channels, p.pixels.data(), p.width * p.channels);
  return out;
}
