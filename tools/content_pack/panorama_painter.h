// Paints one equirectangular 360° landscape per content-pack item: sky, horizon, ground or
// water in perspective, and landmarks a child knows by topic (flowers and trees, waves and
// waterfalls, mountains and a globe, animals), with the item's name on signs all around.
// Deterministic: the same item, size and time give the same pixels. One painter per thread;
// painting the frames of one video with one painter reuses the layers that do not move.
#pragma once

#include "canvas.h"
#include "content_catalogue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qmtools {

class PanoramaPainter {
public:
  explicit PanoramaPainter(Canvas& canvas);

  // `seconds` moves what moves (clouds, waves, animals, the clock on a video's signs); pictures use 0.
  void paint(const PackItem& item, double seconds);

private:
  struct Spot {
    float x;  // pixel column of the foot
    float y;  // pixel row of the foot
    float m;  // pixels per metre at that distance
  };
  struct SkyLook {
    Rgb zenith;
    Rgb horizon;
    float sunAzimuth;   // degrees
    float sunElevation; // degrees
  };
  using GroundShader = std::function<Rgb(float gx, float gz, float distance)>;

  float xAt(float azimuthDeg) const;
  float yAt(float elevationDeg) const;
  Spot at(float azimuthDeg, float distance) const;

  // The still layers of a scene are painted once per painter and then copied.
  bool restoreBackdrop();
  void saveBackdrop();

  void sky(const SkyLook& look);
  void ground(const GroundShader& shader, Rgb haze);
  void ridge(uint32_t seed, float baseDeg, float amplitudeDeg, Rgb colour, float snowlineDeg, Rgb haze, float hazeAmount);
  void clouds(uint32_t seed, int count, Rgb colour, float minElevation, float maxElevation);
  void signs(const std::vector<std::string>& lines, Rgb textColour, float firstAzimuth);

  Rgb grass(float gx, float gz, Rgb base) const;
  Rgb water(float gx, float gz, float distance, Rgb deep) const;

  void tree(const Spot& s, float height, Rgb leaves);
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
  void waterfall(float azimuthDeg);
  void rainbow(float azimuthDeg);
  void rain(float azimuthDeg, float widthDeg);

  void savanna();
  void farm();
  void pond();
  void mountains();
  void volcanoLand();
  void meadow();
  void forest();
  void garden();
  void beach();
  void waterfallLake();
  void rainyDay();
  void iceSea();

  Canvas& canvas_;
  float w_;
  float h_;
  float u_; // one pixel of a 4096×2048 picture
  float t_ = 0;
  std::string scene_;
  std::string backdropScene_;
  std::vector<uint8_t> backdrop_;
};

} // namespace qmtools
