// The layout check over a scroll view: what its viewport hides, or cuts at its edge, is no fault
// of the panel behind; a text too large for its own box is one wherever the content is scrolled.
// Over a world canvas (an open banner seen through the camera, turned towards it): its text under
// its close button is a fault, the button round its own mark is not, and a screen button over the
// banner's panel is one.
#include "host/window/font_set.h"
#include "host/window/layout_check.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

#include <string>

namespace {

// A 800×400 list on a white panel that clips its content itself; twelve rows of 100 below one
// another, each text on the left of its row, 20 clear of the panel's sides.
const char* kScene = R"({ "objects": [ { "name": "Canvas",
  "components": [ { "type": "Canvas" }, { "type": "RectTransform", "sizeDelta": [1920, 1080] } ],
  "children": [ { "name": "List",
    "components": [ { "type": "RectTransform", "sizeDelta": [800, 400] }, { "type": "Image", "color": "#FFFFFF" },
                    { "type": "ScrollRect", "content": "Content", "horizontal": false } ],
    "children": [ { "name": "Content",
      "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                        "sizeDelta": [0, 1200] } ],
      "children": [ ROWS ] } ] } ] } ] })";

std::string rows() {
  std::string out;
  for (int i = 0; i < 12; ++i) {
    if (i) out += ", ";
    out += R"({ "name": "Row)" + std::to_string(i) +
           R"(", "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
               "anchoredPosition": [0, )" +
           std::to_string(-100 * i - 10) + R"(], "sizeDelta": [-40, 80] }, { "type": "Text", "text": "Row )" +
           std::to_string(i) + R"(", "fontSize": 40, "alignment": "MiddleLeft" } ] })";
  }
  return out;
}

class LayoutCheckScroll : public EngineTest {
protected:
  LayoutCheckScroll() {
    std::string scene = kScene;
    scene.replace(scene.find("ROWS"), 4, rows());
    const auto file = engine->paths.assetsDir / "list.json";
    qmtest::writeFile(file, scene);
    qm::SceneLoader(*engine).loadScene(file);
    frames(1);
  }
  qm::RectTransform& rect(const std::string& path) { return *engine->find(path)->getComponent<qm::RectTransform>(); }
  qm::Text& text(const std::string& path) { return *engine->find(path)->getComponent<qm::Text>(); }
  std::string faults() {
    FontSet fonts(std::filesystem::path(QM_SOURCE_DIR) / "assets");
    std::string all;
    for (const std::string& f : LayoutCheck(*engine, fonts).faults()) all += f + "\n";
    return all;
  }
};

TEST_F(LayoutCheckScroll, RowsScrolledOutOfViewOrCutByTheViewportAreNotFaults) {
  for (float scrolled : {0.0f, 50.0f, 800.0f}) {
    rect("/Canvas/List/Content").anchoredPosition.y = scrolled;
    EXPECT_EQ(faults(), "") << "scrolled by " << scrolled;
  }
}

TEST_F(LayoutCheckScroll, TextsTooLargeForTheirOwnBoxOrTouchingThePanelAreStillFaults) {
  struct Case {
    const char* what;
    float scrolled;
    const char* row;
    int fontSize;
    float sideInset; // the row's width less the panel's
    const char* fault;
  };
  const Case cases[] = {
      {"too large, in view", 0, "Row1", 120, -40, "Row1 \"Row 1\": its lines take"},
      {"too large, scrolled out of view", 800, "Row1", 120, -40, "Row1 \"Row 1\": its lines take"},
      {"at the panel's side, scrolled into view", 800, "Row9", 40, 0,
       "Row9 \"Row 9\": runs into the edge of /Canvas/List"},
  };
  for (const Case& c : cases) {
    rect("/Canvas/List/Content").anchoredPosition.y = c.scrolled;
    const std::string row = std::string("/Canvas/List/Content/") + c.row;
    text(row).fontSize = c.fontSize;
    rect(row).sizeDelta.x = c.sideInset;
    EXPECT_NE(faults().find(c.fault), std::string::npos) << c.what << ":\n" << faults();
    text(row).fontSize = 40;
    rect(row).sizeDelta.x = -40;
  }
}

// An open banner 6 m ahead, turned by 25°: a white panel with its text, a close mark in the top
// right corner with a button that draws nothing round it; and a screen button at the top left.
const char* kBanner = R"({ "objects": [
  { "name": "Camera", "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Banner", "position": [-1.5, 0.5, 6], "rotation": [0, -25, 0], "scale": [0.004, 0.004, 0.004],
    "components": [ { "type": "Canvas", "renderMode": "world" }, { "type": "RectTransform", "sizeDelta": [640, 420] } ],
    "children": [
      { "name": "Description", "components": [ { "type": "RectTransform", "sizeDelta": [640, 420] },
                                                { "type": "Image", "color": "#FFFFFF" } ],
        "children": [ { "name": "Text", "components": [
          { "type": "RectTransform", "anchoredPosition": [0, -52], "sizeDelta": [580, 300] },
          { "type": "Text", "text": "A long first line that runs right across the whole width of the panel, and more.",
            "fontSize": 34, "alignment": "UpperLeft" } ] } ] },
      { "name": "CloseImage", "components": [ { "type": "RectTransform", "anchoredPosition": [290, 180], "sizeDelta": [60, 60] },
                                             { "type": "Image", "color": "#C0392B" } ],
        "children": [ { "name": "Label", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Text", "text": "×", "fontSize": 48, "color": "#FFFFFF" } ] } ] },
      { "name": "CloseButton", "components": [ { "type": "RectTransform", "anchoredPosition": [290, 180], "sizeDelta": [80, 80] },
                                              { "type": "Image", "color": "#00000000" }, { "type": "Button" } ] } ] },
  { "name": "Controls", "components": [ { "type": "Canvas" }, { "type": "RectTransform", "sizeDelta": [1920, 1080] } ],
    "children": [ { "name": "Close", "components": [
      { "type": "RectTransform", "anchoredPosition": [-810, 470], "sizeDelta": [250, 90] },
      { "type": "Image", "color": "#455A64" }, { "type": "Button" } ] } ] } ] })";

class LayoutCheckWorld : public LayoutCheckScroll {
protected:
  LayoutCheckWorld() {
    const auto file = engine->paths.assetsDir / "banner.json";
    qmtest::writeFile(file, kBanner);
    for (auto* o : {engine->find("/Canvas")}) o->destroy();
    frames(1);
    qm::SceneLoader(*engine).loadScene(file);
    frames(1);
  }
};

TEST_F(LayoutCheckWorld, TextUnderACloseButtonAndAScreenButtonOverTheBannerAreFaults) {
  EXPECT_EQ(faults(), "") << "the text below the close mark, the button round its mark, the screen button clear";
  struct Case {
    const char* what;
    const char* path;
    glm::vec2 at;
    const char* fault;
  };
  const Case cases[] = {
      {"the text up under the close button",
       "/Banner/Description/Text",
       {30, 40},
       "/Banner/CloseButton: over /Banner/Description/Text"},
      {"the screen's button over the banner",
       "/Controls/Close",
       {-260, 140},
       "/Controls/Close: over /Banner/Description"},
  };
  for (const Case& c : cases) {
    const glm::vec2 before = rect(c.path).anchoredPosition;
    rect(c.path).anchoredPosition = c.at;
    EXPECT_NE(faults().find(c.fault), std::string::npos) << c.what << ":\n" << faults();
    rect(c.path).anchoredPosition = before;
  }
}

} // namespace
