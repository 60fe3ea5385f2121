#include "support/engine_fixture.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/row_layout.h"

namespace {

class RowLayoutTest : public EngineTest {
protected:
  void load(const std::string& json) { qm::SceneLoader(*engine).loadScene(asset("scene.json", json)); }
  float x(const std::string& path) { return engine->find(path)->getComponent<qm::RectTransform>()->anchoredPosition.x; }
};

// Shown items of their own widths stay centred on the parent, `spacing` apart; hidden ones take
// no room, and showing one again lays the row out anew on the next frame.
TEST_F(RowLayoutTest, CentresTheShownItemsWhateverTheirCount) {
  load(R"json({ "objects": [ { "name": "Row",
      "components": [ { "type": "RectTransform", "sizeDelta": [1920, 400] },
                      { "type": "RowLayout", "items": ["A", "B", "C", "D"], "spacing": 20 } ],
      "children": [
        { "name": "A", "components": [ { "type": "RectTransform", "sizeDelta": [100, 50] } ] },
        { "name": "B", "components": [ { "type": "RectTransform", "sizeDelta": [200, 50] } ] },
        { "name": "C", "active": false, "components": [ { "type": "RectTransform", "sizeDelta": [100, 50] } ] },
        { "name": "D", "components": [ { "type": "RectTransform", "sizeDelta": [100, 50] } ] } ] } ] })json");
  frames(1);
  // 100 + 20 + 200 + 20 + 100 = 440 wide: from -220 to 220.
  EXPECT_FLOAT_EQ(x("/Row/A"), -170);
  EXPECT_FLOAT_EQ(x("/Row/B"), 0);
  EXPECT_FLOAT_EQ(x("/Row/D"), 170);

  engine->find("/Row/C")->setActive(true);
  engine->find("/Row/A")->setActive(false);
  frames(1);
  // B, C, D: 200 + 20 + 100 + 20 + 100 = 440.
  EXPECT_FLOAT_EQ(x("/Row/B"), -120);
  EXPECT_FLOAT_EQ(x("/Row/C"), 50);
  EXPECT_FLOAT_EQ(x("/Row/D"), 170);

  for (const char* hidden : {"/Row/B", "/Row/C"}) engine->find(hidden)->setActive(false);
  frames(1);
  EXPECT_FLOAT_EQ(x("/Row/D"), 0) << "one item alone sits in the middle";
}

} // namespace
