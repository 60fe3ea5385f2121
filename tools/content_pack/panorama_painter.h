// Paints one equirectangular 360° landscape per content-pack item: sky, horizon, ground or
// water in perspective, and what the item's caption speaks of, straight ahead of the viewer's
// first look (azimuth 180) and around: animals with and without a backbone, what animals eat,
// mountains, rocks, the parts of a plant, sunlight on leaves, flowers and seeds, the water
// cycle, a river from the mountains to the sea, the sea, ice, rain and steam.
// Deterministic: the same item, size and time give the same pixels. One painter per thread;
// painting the frames of one video with one painter reuses the layers that do not move and
// shades again only the water. The water video adds a corner of a garden that saves water: its
// tap runs until 47 s and is turned off by 50 s, while the video's "saving water" banner is up;
// the flowers' video adds a tree, a shrub and tall grass, and what plants give us; the animals'
// video a mother elephant with her calf, a nest with eggs and its birds, and a water hole.
#pragma once

#include "canvas.h"
#include "content_catalogue.h"
#include "figure_painter.h"
#include "garden_painter.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qmtools {

class PanoramaPainter {
public:
  explicit PanoramaPainter(Canvas& canvas);

  // `seconds` moves what moves (clouds, waves, animals, growing plants); pictures use 0.
  void paint(const PackItem& item, double seconds);

private:
  class Rng;
  class DepthList;
  struct MovingPixel {
    int x, y;
    float gx, gz, d, fade;
  };
  struct SkyLook {
    Rgb zenith;
    Rgb horizon;
    float sunAzimuth;   // degrees
    float sunElevation; // degrees
  };
  using GroundShader = std::function<Rgb(float gx, float gz, float distance)>;
  using MovingTest = std::function<bool(float gx, float gz, float distance)>;

  float xAt(float azimuthDeg) const;
  float yAt(float elevationDeg) const;
  Spot at(float azimuthDeg, float distance) const;

  // The still layers of a scene are painted once per painter and then copied.
  bool restoreBackdrop();
  void saveBackdrop();

  void sky(const SkyLook& look);
  // `moves` marks the ground a video shades again each frame (refreshGround).
  void ground(const GroundShader& shader, Rgb haze, const MovingTest& moves = {});
  void refreshGround(const GroundShader& shader, Rgb haze);
  void ridge(uint32_t seed, float baseDeg, float amplitudeDeg, Rgb colour, float snowlineDeg, Rgb haze,
             float hazeAmount);
  void clouds(uint32_t seed, int count, Rgb colour, float minElevation, float maxElevation);

  Rgb grass(float gx, float gz, Rgb base) const;
  Rgb water(float gx, float gz, float distance, Rgb deep) const;

  void tree(const Spot& s, float height, Rgb leaves);
  void appleTree(const Spot& s, float height, uint64_t seed);
  void pine(const Spot& s, float height);
  void acacia(const Spot& s);
  void palm(const Spot& s, float lean);
  void flower(const Spot& s, Rgb petals, float sway);
  void sunflower(const Spot& s);
  void mushroom(const Spot& s);
  void elephant(const Spot& s, float facing);
  void giraffe(const Spot& s, float facing);
  void cow(const Spot& s, float facing);
  void sheep(const Spot& s, float facing);
  void duck(const Spot& s, float facing);
  void penguin(const Spot& s);
  void barn(const Spot& s);
  void boat(const Spot& s);
  void iceberg(const Spot& s, float width);
  void globe(const Spot& s);
  void bird(float azimuthDeg, float elevationDeg, float span, float flap);
  void butterfly(float x, float y, float size, Rgb wings, float flap);
  void volcano(float azimuthDeg);
  void rain(float azimuthDeg, float widthDeg, float topDeg);
  void peak(uint32_t seed, float azimuthDeg, float halfWidthDeg, float heightDeg, Rgb rock, float snow);
  void mesa(float azimuthDeg, float halfWidthDeg, float heightDeg);
  void arch(const Spot& s);
  void sunRays(float azimuthDeg, float elevationDeg, int count);
  void steam(float x, float y, float size);
  void vapour(float azimuthDeg, float widthDeg);
  void rainCloud(float azimuthDeg, float elevationDeg, float widthDeg);

  // Many of one thing around the viewer, at random azimuths: round trees, boulders in turn of
  // the given colours, birds in flight drifting with time. Then the plants of a raised bed
  // ahead, and the open field the plant scenes stand in.
  void woods(DepthList& scene, Rng& rng, int count, float nearM, float farM, float lowM, float highM);
  void boulders(DepthList& scene, Rng& rng, int count, float nearM, float farM, float smallM, float largeM,
                std::span<const Rgb> colours);
  // Which of a bird's azimuth and elevation comes first from the scene's random sequence.
  enum class Draw { AzimuthFirst, ElevationFirst };
  void flock(Rng& rng, int count, float fromAz, float toAz, float lowDeg, float highDeg, float span,
             Draw order = Draw::AzimuthFirst);
  void raisedBed(DepthList& scene, float growth);
  void grasslandBackdrop(const GroundShader& shade, const MovingTest& inWater);
  void acacias(DepthList& scene, Rng& rng, float fromAz, float spanAz);
  void field(float sunAzimuth);

  void vertebrates();
  void minibeasts();
  void feeding();
  void mountains();
  void rocks();
  void plantParts();
  void sunlitForest();
  void garden();
  void waterCycle();
  void riverToSea();
  void sea();
  void waterStates();
  void earth();
  void meadow();
  void savanna();

  Canvas& canvas_;
  FigurePainter figures_;
  GardenPainter garden_;
  float w_;
  float h_;
  float u_; // one pixel of a 4096×2048 picture
  float t_ = 0;
  bool video_ = false;
  std::string scene_;
  std::string backdropScene_;
  std::vector<uint8_t> backdrop_;
  std::vector<MovingPixel> moving_;
};

} // namespace qmtools
