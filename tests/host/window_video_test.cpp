// A stored topic video in the window, decoded by the real player and drawn on the sphere: the
// screen shows the video's own colours whatever colour matrix, range, chroma layout and row
// padding the stream has, and quitting while it plays ends the process cleanly.
#include "window_test_fixture.h"

namespace {

class WindowVideo : public WindowTest {
protected:
  std::string scene = source("assets/scenes/main.json");
};

// The test picture, 500 wide (so that the decoder pads its rows): the top 40 % blue; below it
// red straight ahead (the middle fifth), green elsewhere. Saturated, unlike one another, and
// away from black and white, so a wrong matrix, range or chroma order moves them visibly.
constexpr const char* kBlue = "#3250C8";
constexpr const char* kRed = "#C83228";
constexpr const char* kGreen = "#28B43C";

TEST_F(WindowVideo, ShowsTheStreamsColoursAndQuitsWhilePlaying) {
  struct Case {
    const char* name;
    const char* matrix;    // swscale's name for the encoding matrix
    const char* range;     // tv or pc
    const char* pixels;    // the stream's pixel format
    const char* tagMatrix; // what the stream says it is
  };
  const Case cases[] = {
      {"BT.601 studio range", "bt601", "tv", "yuv420p", "smpte170m"},
      {"BT.709 studio range", "bt709", "tv", "yuv420p", "bt709"},
      {"BT.601 full range", "bt601", "pc", "yuv420p", "smpte170m"},
      {"BT.709 4:2:2", "bt709", "tv", "yuv422p", "bt709"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "data");
    std::filesystem::create_directories(dir / "data");
    std::string picture = "color=s=500x250:d=3:r=10:c=0x";
    for (const char* part : {kGreen + 1, ",format=rgb24,drawbox=x=200:y=100:w=100:h=150:t=fill:c=0x", kRed + 1,
                             ",drawbox=x=0:y=0:w=500:h=100:t=fill:c=0x", kBlue + 1,
                             ",scale=out_color_matrix=", c.matrix, ":out_range=", c.range, ",format=", c.pixels})
      picture += part;
    auto made = qmtest::runCommand({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", picture,
                                    "-c:v", "libx264", "-colorspace", c.tagMatrix, "-color_range", c.range,
                                    (dir / "data" / "VideoEarth.mp4").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The script ends, and the process with it, while the three-second video still plays.
    auto r = run(scene, R"(click /FirstMenu/TouchModeButton
frames 1
click /PlainMenu/Canvas/MainMenu/EarthButton
click /PlainMenu/MenuEarth/VideoButton
click /PlainMenu/MenuEarth/VideoPopUp/YesButton
wait-log Onload
frames 3
screenshot video.png
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto shot = this->shot("video.png");
    EXPECT_GT(share(*shot, 860, 400, 200, 200, hex(kRed), 10), 0.95) << "straight ahead";
    EXPECT_GT(share(*shot, 20, 300, 150, 300, hex(kGreen), 10), 0.95) << "to the left";
    EXPECT_GT(share(*shot, 1750, 300, 150, 300, hex(kGreen), 10), 0.95) << "to the right";
    EXPECT_GT(share(*shot, 1500, 5, 200, 50, hex(kBlue), 10), 0.95) << "above";
  }
}

} // namespace
