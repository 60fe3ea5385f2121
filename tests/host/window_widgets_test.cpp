// Widgets as a person sees them in the window: toggles with the built-in box and with their own
// check mark, a scroll view showing its content only inside its viewport, a label's alignment,
// a raw image's picture and a disabled button's look.
#include "host/window/png_writer.h"
#include "window_test_fixture.h"

namespace {

const char* kScene = R"({ "objects": [ { "name": "Canvas",
  "components": [ { "type": "Canvas" }, { "type": "RectTransform", "sizeDelta": [1920, 1080] } ],
  "children": [
    { "name": "Check", "components": [ { "type": "RectTransform", "anchoredPosition": [-600, 300], "sizeDelta": [300, 80] },
                                       { "type": "Toggle" } ] },
    { "name": "Tick", "components": [ { "type": "RectTransform", "anchoredPosition": [-600, 100], "sizeDelta": [100, 100] },
                                      { "type": "Image", "color": "#CCCCCC" }, { "type": "Toggle" } ],
      "children": [ { "name": "Checkmark", "components": [ { "type": "RectTransform", "sizeDelta": [60, 60] },
                                                         { "type": "Image", "color": "#00AA00" } ] } ] },
    { "name": "Scroll", "components": [ { "type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [400, 200] },
                                        { "type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport" } ],
      "children": [ { "name": "Viewport",
                      "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                                      { "type": "Image", "color": "#DDDDDD" } ],
                      "children": [ { "name": "Content",
                                      "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                                        "pivot": [0.5, 1], "sizeDelta": [0, 600] },
                                                      { "type": "Image", "color": "#FF0000" } ] } ] } ] },
    { "name": "Corner", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [600, 200] },
                                        { "type": "Text", "text": "Ab", "fontSize": 40, "alignment": "LowerRight" } ] },
    { "name": "Picture", "components": [ { "type": "RectTransform", "anchoredPosition": [600, 300], "sizeDelta": [400, 200] },
                                         { "type": "RawImage", "texture": "halves.png" } ] },
    { "name": "Off", "components": [ { "type": "RectTransform", "anchoredPosition": [-200, 300], "sizeDelta": [200, 100] },
                                     { "type": "Image" }, { "type": "Button", "interactable": false } ] }
  ] } ] })";

TEST_F(WindowTest, WidgetsLookAsTheirStateSays) {
  // A 4×2 picture: magenta on the left half, cyan on the right.
  std::vector<uint8_t> px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      px.insert(px.end(), x < 2 ? std::initializer_list<uint8_t>{255, 0, 255, 255}
                                : std::initializer_list<uint8_t>{0, 255, 255, 255});
  ASSERT_EQ(PngWriter::writeFrame((dir / "assets/halves.png").string(), 4, 2, px), "");
  auto scene = dir / "widgets.json";
  qmtest::writeFile(scene, kScene);
  auto r =
      run(scene.string(), "screenshot off.png\nclick /Canvas/Check\nclick /Canvas/Tick\nframes 1\nscreenshot on.png\n",
          {"--assets-dir", (dir / "assets").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto off = shot("off.png"), on = shot("on.png");
  Rgb white{255, 255, 255};

  // The toggle without a check mark of its own: a box whose middle fills when on.
  EXPECT_GT(share(*off, 236, 236, 14, 8, white), 0.95);
  EXPECT_GT(share(*on, 236, 236, 14, 8, {31, 135, 230}, 24), 0.95);
  // The toggle with one: shown only when on.
  EXPECT_GT(share(*off, 345, 425, 30, 30, hex("#CCCCCC")), 0.95);
  EXPECT_GT(share(*on, 345, 425, 30, 30, hex("#00AA00")), 0.95);
  // The content (600 high) shows inside the 400×200 viewport and nowhere below it.
  EXPECT_GT(share(*on, 1080, 460, 360, 160, hex("#FF0000")), 0.99);
  EXPECT_GT(share(*on, 1080, 650, 360, 200, white), 0.99);
  // Lower-right alignment: the strokes sit in that quarter of the label's rectangle only.
  EXPECT_GT(inked(*on, 960, 840, 300, 100, white), 0.005);
  EXPECT_EQ(inked(*on, 660, 740, 300, 150, white), 0.0);
  // The raw image's picture, left and right (away from the edges, which a repeating picture blends).
  EXPECT_GT(share(*on, 1412, 160, 36, 160, {255, 0, 255}), 0.95);
  EXPECT_GT(share(*on, 1662, 160, 36, 160, {0, 255, 255}), 0.95);
  // A disabled button is dimmed by its disabled colour (0.78 grey at half opacity, over white).
  EXPECT_GT(share(*on, 700, 210, 120, 60, {227, 227, 227}, 6), 0.95);
}

} // namespace
