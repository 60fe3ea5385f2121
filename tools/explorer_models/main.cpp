// explorer_models OUTDIR: writes the explorers' models, human_body.glb and solar_system.glb.
// The human figure is a translucent outline (node Body) with the digestive organs inside it, each
// its own node named as the human body scene's objects are: Oesophagus, Stomach, Liver, Pancreas,
// SmallIntestine, LargeIntestine, Rectum; each node sits at its organ's centre, so an organ turns
// about itself. Units: the figure is 2.9 tall, facing -z, its right side at -x. The solar system
// has one node per body, a sphere of diameter 1 with its painted surface (Saturn with its ring,
// tilted by 22° towards -z).
// The same run always writes the same bytes.
#include "tools/explorer_models/glb_writer.h"
#include "tools/explorer_models/planet_painter.h"
#include "tools/explorer_models/shape_builder.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <exception>
#include <filesystem>
#include <iostream>

namespace {

using Primitive = GlbWriter::Primitive;

glm::vec4 colour(uint32_t hex, float alpha = 1) {
  return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
          static_cast<float>(hex & 255) / 255.0f, alpha};
}

// Moves a primitive so that `centre` becomes its origin (the node carries the centre instead).
Primitive around(Primitive p, glm::vec3 centre) {
  for (auto& v : p.vertices) v.position -= centre;
  p.material = 0;
  return p;
}

Primitive withMaterial(Primitive p, int material) {
  p.material = material;
  return p;
}

float smoothBump(float t) { return std::sin(3.14159265f * std::clamp(t, 0.0f, 1.0f)); }

// A radius factor that rounds a tube's ends over the first `start` and the last `end` of its
// length, like half a ball (no rounding where the length given is 0).
float roundedEnds(float t, float start, float end) {
  auto ball = [](float d) { return std::sqrt(std::max(0.0f, 1.0f - d * d)); };
  float f = 1.0f;
  if (start > 0 && t < start) f *= ball((start - t) / start);
  if (end > 0 && t > 1 - end) f *= ball((t - (1 - end)) / end);
  return std::max(f, 0.08f);
}

void humanBody(const std::filesystem::path& out) {
  GlbWriter w;
  const int skin = w.addMaterial("Skin", colour(0xF2C7A5, 0.33f), {}, true);
  const int oesophagus = w.addMaterial("Oesophagus", colour(0xE8A09A));
  const int stomach = w.addMaterial("Stomach", colour(0xE07A6B));
  const int liver = w.addMaterial("Liver", colour(0x8E2F25));
  const int pancreas = w.addMaterial("Pancreas", colour(0xF2C45A));
  const int small = w.addMaterial("SmallIntestine", colour(0xF0A0A8));
  const int large = w.addMaterial("LargeIntestine", colour(0xB86B77));
  const int rectum = w.addMaterial("Rectum", colour(0x7A4A6B));

  // The outline: head, neck, trunk, arms and legs as smooth solids of one translucent skin.
  Primitive body = ShapeBuilder::ellipsoid({0, 1.2f, 0}, {0.2f, 0.25f, 0.21f}, 32, 16);
  ShapeBuilder::merge(body, ShapeBuilder::tube(
                                {{0, 1.02f, 0}, {0, 0.9f, 0}}, [](float) { return 0.085f; }, 4, 20));
  ShapeBuilder::merge(body, ShapeBuilder::lathe({{-0.95f, 0.001f},
                                                 {-0.93f, 0.36f},
                                                 {-0.8f, 0.42f},
                                                 {-0.6f, 0.4f},
                                                 {-0.3f, 0.36f},
                                                 {0.0f, 0.37f},
                                                 {0.35f, 0.43f},
                                                 {0.62f, 0.5f},
                                                 {0.8f, 0.47f},
                                                 {0.9f, 0.28f},
                                                 {0.93f, 0.001f}},
                                                0.5f, 40));
  for (float side : {-1.0f, 1.0f}) {
    // An arm narrowing from a rounded shoulder to the wrist, and a hand.
    ShapeBuilder::merge(body, ShapeBuilder::tube(
                                  {{side * 0.54f, 0.76f, 0},
                                   {side * 0.63f, 0.4f, 0.02f},
                                   {side * 0.67f, 0.05f, 0},
                                   {side * 0.7f, -0.36f, -0.03f}},
                                  [](float t) {
                                    float upper = 0.012f * std::exp(-(t - 0.2f) * (t - 0.2f) / 0.02f);
                                    float forearm = 0.01f * std::exp(-(t - 0.62f) * (t - 0.62f) / 0.015f);
                                    return (0.098f - 0.045f * t + upper + forearm) * roundedEnds(t, 0.08f, 0.0f);
                                  },
                                  32, 16));
    ShapeBuilder::merge(body, ShapeBuilder::ellipsoid({side * 0.705f, -0.46f, -0.035f}, {0.05f, 0.1f, 0.028f}, 16, 10));
    // A leg: the thigh narrowing to the knee, the calf, the ankle, and a foot pointing forwards.
    ShapeBuilder::merge(body,
                        ShapeBuilder::tube(
                            {{side * 0.2f, -0.82f, 0}, {side * 0.215f, -1.27f, 0}, {side * 0.225f, -1.68f, 0.01f}},
                            [](float t) {
                              float calf = 0.022f * std::exp(-(t - 0.66f) * (t - 0.66f) / 0.012f);
                              return (0.175f - 0.12f * t + calf) * roundedEnds(t, 0.15f, 0.0f);
                            },
                            32, 18));
    ShapeBuilder::merge(body, ShapeBuilder::ellipsoid({side * 0.23f, -1.69f, -0.06f}, {0.065f, 0.045f, 0.13f}, 16, 10));
  }
  w.addNode("Body", {0, 0, 0}, {withMaterial(body, skin)});

  // Organs, front to back: the liver and the intestines before the stomach's lower part, the
  // pancreas behind the stomach.
  const glm::vec3 oesophagusCentre{0.02f, 0.68f, 0.05f};
  w.addNode("Oesophagus", oesophagusCentre,
            {withMaterial(around(ShapeBuilder::tube(
                                     {{0, 0.98f, 0.06f}, {0, 0.75f, 0.07f}, {0.03f, 0.55f, 0.05f}, {0.1f, 0.4f, 0.02f}},
                                     [](float) { return 0.032f; }, 24, 12),
                                 oesophagusCentre),
                          oesophagus)});

  // J-shaped: down the figure's left side from the oesophagus, then round and up to the right.
  const glm::vec3 stomachCentre{0.2f, 0.26f, 0.0f};
  w.addNode("Stomach", stomachCentre,
            {withMaterial(around(ShapeBuilder::tube(
                                     {{0.1f, 0.42f, 0.02f},
                                      {0.24f, 0.4f, 0},
                                      {0.31f, 0.28f, 0},
                                      {0.29f, 0.14f, 0},
                                      {0.18f, 0.08f, -0.01f},
                                      {0.06f, 0.12f, -0.02f},
                                      {-0.02f, 0.17f, -0.02f}},
                                     [](float t) { return 0.045f + 0.075f * smoothBump(t * 1.15f); }, 48, 20),
                                 stomachCentre),
                          stomach)});

  // A wedge under the ribs on the figure's right: thick at the side, thinning to the middle.
  const glm::vec3 liverCentre{-0.17f, 0.36f, -0.06f};
  w.addNode("Liver", liverCentre,
            {withMaterial(ShapeBuilder::ellipsoid({0, 0, 0}, {0.3f, 0.15f, 0.15f}, 36, 18,
                                                  [](glm::vec3 unit, glm::vec3 p) {
                                                    float thickness =
                                                        1.15f - 0.7f * (unit.x * 0.5f + 0.5f); // x<0: the side
                                                    p.y *= thickness;
                                                    p.z *= thickness;
                                                    if (p.y > 0) p.y *= 0.8f; // flatter under the diaphragm
                                                    p.y += 0.05f * (unit.x * 0.5f + 0.5f); // the thin end rides higher
                                                    return p;
                                                  }),
                          liver)});

  // The pancreas lies across behind the stomach: a broad head on the figure's right, a body
  // over the middle and a tail tapering up to the left; its surface is lumpy, as a gland's is.
  const glm::vec3 pancreasCentre{0.1f, 0.14f, 0.08f};
  Primitive gland = ShapeBuilder::tube(
      {{-0.11f, 0.07f, 0.075f},
       {-0.06f, 0.1f, 0.085f},
       {0.02f, 0.12f, 0.1f},
       {0.12f, 0.14f, 0.1f},
       {0.22f, 0.17f, 0.09f},
       {0.29f, 0.2f, 0.08f},
       {0.33f, 0.22f, 0.07f}},
      [](float t) {
        float head = 0.022f * std::exp(-t * t / 0.012f);
        return (0.04f - 0.022f * t + head) * roundedEnds(t, 0.13f, 0.08f);
      },
      64, 18);
  ShapeBuilder::roughen(gland, [](glm::vec3 q) {
    return 0.0032f *
           (std::sin(q.x * 71.0f + q.y * 23.0f) * std::sin(q.y * 59.0f - q.z * 67.0f + q.x * 13.0f) +
            0.7f * std::sin(q.z * 89.0f - q.x * 37.0f + q.y * 101.0f) + 0.5f * std::sin(q.x * 143.0f - q.z * 29.0f));
  });
  w.addNode("Pancreas", pancreasCentre, {withMaterial(around(gland, pancreasCentre), pancreas)});

  // The large intestine frames the small one: up the figure's right, across, down its left,
  // then into the rectum.
  const glm::vec3 largeCentre{0.0f, -0.24f, -0.02f};
  w.addNode("LargeIntestine", largeCentre,
            {withMaterial(around(ShapeBuilder::tube(
                                     {{-0.26f, -0.5f, -0.02f},
                                      {-0.3f, -0.3f, -0.03f},
                                      {-0.29f, -0.02f, -0.03f},
                                      {-0.1f, 0.04f, -0.05f},
                                      {0.12f, 0.03f, -0.05f},
                                      {0.3f, -0.02f, -0.03f},
                                      {0.31f, -0.3f, -0.03f},
                                      {0.24f, -0.5f, -0.02f},
                                      {0.08f, -0.56f, -0.01f},
                                      {0.0f, -0.6f, 0.0f}},
                                     [](float t) { return 0.062f - 0.012f * t; }, 96, 16),
                                 largeCentre),
                          large)});

  // The small intestine: a long tube coiled in rows inside the frame.
  std::vector<glm::vec3> coil;
  const int rows = 6;
  for (int r = 0; r < rows; ++r) {
    float y = -0.1f - 0.065f * static_cast<float>(r);
    float dir = r % 2 == 0 ? 1.0f : -1.0f;
    for (int k = 0; k <= 4; ++k) {
      float x = dir * (-0.17f + 0.085f * static_cast<float>(k));
      float wobble = 0.018f * std::sin(static_cast<float>(k * 3 + r) * 1.7f);
      coil.push_back({x, y + wobble, -0.07f + 0.02f * std::sin(static_cast<float>(k + r) * 2.1f)});
    }
  }
  const glm::vec3 smallCentre{0.0f, -0.26f, -0.07f};
  w.addNode("SmallIntestine", smallCentre,
            {withMaterial(around(ShapeBuilder::tube(
                                     coil, [](float) { return 0.03f; }, 240, 12),
                                 smallCentre),
                          small)});

  // The rectum goes on from the large intestine's end, bowing backwards as it runs down, swollen
  // in its middle and narrowing to its outlet, with the faint rings of its folds.
  const glm::vec3 rectumCentre{0.0f, -0.7f, 0.0f};
  Primitive rectumTube = ShapeBuilder::tube(
      {{0.0f, -0.59f, 0.0f},
       {0.006f, -0.65f, 0.022f},
       {0.004f, -0.72f, 0.032f},
       {0.0f, -0.78f, 0.014f},
       {0.0f, -0.82f, -0.01f}},
      [](float t) {
        float swelling = 0.02f * std::exp(-(t - 0.5f) * (t - 0.5f) / 0.05f);
        float folds = 0.0025f * std::sin(t * 3.14159265f * 7.0f);
        return (0.05f - 0.026f * t + swelling + folds) * roundedEnds(t, 0.15f, 0.1f);
      },
      40, 18);
  w.addNode("Rectum", rectumCentre, {withMaterial(around(rectumTube, rectumCentre), rectum)});
  w.write((out / "human_body.glb").string());
}

void solarSystem(const std::filesystem::path& out) {
  GlbWriter w;
  struct Body {
    const char* name;
    int pixels;
  };
  // Each body fills half the height of the screen when it is isolated: 256 pixels round so that
  // none of them shows blocky texels there (Neptune and Pluto did at 128).
  const Body bodies[] = {{"Sun", 256},     {"Mercury", 256}, {"Venus", 256},  {"Earth", 256},   {"Mars", 256},
                         {"Jupiter", 256}, {"Saturn", 256},  {"Uranus", 256}, {"Neptune", 256}, {"Pluto", 256}};
  for (const Body& b : bodies) {
    const bool sun = std::string(b.name) == "Sun";
    int material = w.addMaterial(b.name, colour(0xFFFFFF), PlanetPainter::png(PlanetPainter::surface(b.name, b.pixels)),
                                 false, sun);
    std::vector<Primitive> parts = {
        withMaterial(ShapeBuilder::ellipsoid({0, 0, 0}, glm::vec3(0.5f), 48, 24), material)};
    if (std::string(b.name) == "Saturn") {
      int ring = w.addMaterial("SaturnRing", colour(0xFFFFFF), PlanetPainter::png(PlanetPainter::ring(128)), true);
      // Tilted towards the -z side, so the ring shows open rather than edge-on.
      Primitive disc = ShapeBuilder::ring(0.62f, 1.15f, 96);
      const glm::mat3 tilt = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(-22.0f), glm::vec3(1, 0, 0)));
      for (auto& v : disc.vertices) {
        v.position = tilt * v.position;
        v.normal = tilt * v.normal;
      }
      parts.push_back(withMaterial(disc, ring));
    }
    w.addNode(b.name, {0, 0, 0}, parts);
  }
  w.write((out / "solar_system.glb").string());
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: explorer_models OUTDIR\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    humanBody(argv[1]);
    solarSystem(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "explorer_models: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
