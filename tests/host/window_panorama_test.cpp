// The panorama sphere as a person inside it sees it: the picture's parts where the camera looks
// (not mirrored, not upside down), a world-space canvas in front of it, and the picture
// uploaded to the GPU once however many frames draw it.
#include "host/window/png_writer.h"
#include "window_test_fixture.h"

namespace {

// An equirectangular picture: green sky over the top 40 %; below it blue straight ahead
// (u 0.4–0.6), yellow to the right (u 0.65–0.85), red elsewhere.
void writePanorama(const std::filesystem::path& file) {
  const int w = 512, h = 256;
  std::vector<uint8_t> px;
  for (int row = h - 1; row >= 0; --row) // the writer takes rows bottom first
    for (int x = 0; x < w; ++x) {
      double u = (x + 0.5) / w;
      uint8_t c[4] = {255, 0, 0, 255};
      if (row < h * 4 / 10) c[0] = 0, c[1] = 192;
      else if (u >= 0.4 && u < 0.6) c[0] = 0, c[2] = 255;
      else if (u >= 0.65 && u < 0.85) c[1] = 255;
      px.insert(px.end(), c, c + 4);
    }
  ASSERT_EQ(PngWriter::writeFrame(file.string(), w, h, px), "");
}

std::string scene(const std::string& cameraRotation) {
  return R"({ "objects": [
    { "name": "Camera", "rotation": )" +
         cameraRotation + R"(, "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
    { "name": "Sphere", "scale": [-50, 50, 50],
      "components": [ { "type": "Renderer", "mesh": "insideSphere", "sharedMaterial": { "mainTexture": "pano.png" } } ] },
    { "name": "Sign", "position": [3, 0, 5], "scale": [0.01, 0.01, 0.01],
      "components": [ { "type": "Canvas", "renderMode": "world" }, { "type": "RectTransform", "sizeDelta": [100, 100] },
                      { "type": "Image", "color": "#FF00FF" } ] }
  ] })";
}

struct View {
  const char* name;
  const char* rotation;
  const char* centre; // colour seen at the middle of the screen
};

class WindowPanorama : public WindowTest, public ::testing::WithParamInterface<View> {};

TEST_P(WindowPanorama, TheCameraSeesThePartOfThePictureItFaces) {
  writePanorama(dir / "assets/pano.png");
  auto file = dir / "pano.json";
  qmtest::writeFile(file, scene(GetParam().rotation));
  auto r = run(file.string(), "frames 30\nscreenshot view.png\n", {"--assets-dir", (dir / "assets").string(), "-v"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto view = shot("view.png");
  EXPECT_GT(share(*view, 900, 500, 120, 80, hex(GetParam().centre), 30), 0.9);
  EXPECT_NE(r.err.find(", 1 texture uploads"), std::string::npos) << "one upload for 31 frames: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Views, WindowPanorama,
                         ::testing::Values(View{"Ahead", "[0, 0, 0]", "#0000FF"},
                                           View{"Right", "[0, 90, 0]", "#FFFF00"},
                                           View{"Left", "[0, -90, 0]", "#FF0000"},
                                           View{"Up", "[-60, 0, 0]", "#00C000"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WindowTest, PanoramaKeepsItsSkyUpAndShowsWorldCanvasesInFront) {
  writePanorama(dir / "assets/pano.png");
  auto file = dir / "pano.json";
  qmtest::writeFile(file, scene("[0, 0, 0]"));
  auto r = run(file.string(), "screenshot view.png\n", {"--assets-dir", (dir / "assets").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto view = shot("view.png");
  // Vertical field of view 60°: the top edge looks 30° up, into the sky band; the bottom 30° down.
  EXPECT_GT(share(*view, 900, 5, 120, 20, hex("#00C000"), 30), 0.9);
  EXPECT_GT(share(*view, 900, 1055, 120, 20, hex("#0000FF"), 30), 0.9);
  // The 1×1 sign, 3 m right and 5 m ahead: about 585 px right of the centre, about 190 px across.
  EXPECT_GT(share(*view, 1500, 500, 80, 80, hex("#FF00FF"), 30), 0.9);
}

} // namespace
