/*
 * Drives a FreloPaginatedScroll built from a JSON scene, sending drags to its ScrollRect and
 * running 0.02 s frames. Pages count from 1 and page n rests with the content at -(n - 1) * 1000
 * horizontally, or at the positive value vertically. A test calls make first, then swipes or
 * writes the page, and settle runs frames until MoveToPage clears. The checks look at the final
 * page and at how often OnStart and OnEnd fired.
 */
#include "framework/frelo_paginated_scroll.h"
#include "framework_fixture.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

#include <gtest/gtest.h>

using Frelo::FreloPaginatedScroll;

namespace {

class PagerTest : public FrameworkTest {
protected:
  // A pager of `pages` pages of 1000 units; `triggers` fills the event trigger beforehand.
  FreloPaginatedScroll& make(int pages, const std::string& pagination = "HORIZONTAL",
                             const std::string& triggers = "[]") {
    // The old pager has to go at once: the lookups by path after loading could otherwise find it
    // instead of the new one.
    if (auto* old = engine->find("/Pager")) engine->destroyImmediate(*old);
    starts = ends = 0;
    std::string size = pagination == "HORIZONTAL" ? "[" + std::to_string(pages * 1000) + ", 100]"
                                                  : "[100, " + std::to_string(pages * 1000) + "]";
    // Parsed scene files are kept by path: each pager gets a file of its own.
    auto scene = asset(
        "scenes/pager" + std::to_string(++made) + ".json", R"({"objects": [{"name": "Pager", "components": [
        {"type": "RectTransform", "sizeDelta": [1000, 1000]},
        {"type": "ScrollRect", "content": "Content", "viewport": null, "horizontal": true, "vertical": true},
        {"type": "EventTrigger", "triggers": )" + triggers + R"(},
        {"type": "FreloPaginatedScroll", "Pagination": ")" + pagination +
                                                               R"(", "NumPages": )" + std::to_string(pages) + R"(}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": )" +
                                                               size + R"(}]}]}]})");
    qm::SceneLoader(*engine).loadScene(scene);
    pager = engine->find("/Pager")->getComponent<FreloPaginatedScroll>();
    scroll = engine->find("/Pager")->getComponent<qm::ScrollRect>();
    // The counters are attached before the first frame, so an event fired during the pager's start
    // would be counted too.
    pager->OnStart.add([this] { ++starts; });
    pager->OnEnd.add([this] { ++ends; });
    frames(1, kFrame);
    return *pager;
  }
  // Drags by `total` in `steps` equal moves, one frame each, then lets go.
  void swipe(glm::vec2 total, int steps) {
    // The speed is total / steps / kFrame, which decides between a slow drag and a flick: 200
    // units in 2 steps make 5000 units a second, 400 in 20 only 1000.
    scroll->beginDrag({0, 0});
    for (int i = 0; i < steps; ++i) {
      scroll->drag(total / static_cast<float>(steps));
      frames(1, kFrame);
    }
    scroll->endDrag({0, 0});
  }
  void settle() {
    // Gives the glide at most 300 frames, or 6 s. The assertion leaves only this helper, so the
    // calling test continues after a failure.
    for (int i = 0; i < 300 && pager->MoveToPage; ++i) frames(1, kFrame);
    ASSERT_FALSE(pager->MoveToPage) << "the glide never arrived";
    frames(1, kFrame);
  }
  float x() const { return pager->Content->anchoredPosition.x; }

  static constexpr float kFrame = 0.02f;
  FreloPaginatedScroll* pager = nullptr;
  qm::ScrollRect* scroll = nullptr;
  int starts = 0, ends = 0, made = 0;
};

TEST_F(PagerTest, NearestPageRoundsHalvesToEven) {
  auto& p = make(5);
  EXPECT_FALSE(scroll->inertia);
  // 2500 is 2.5 pages along and rounds to the even 2, page 3; 3500 rounds to 4, page 5. Offsets
  // beyond the strip are held at its first or last page.
  const std::pair<float, int> cases[] = {{0, 1}, {1400, 2}, {1600, 3}, {2500, 3}, {3500, 5}, {-800, 1}, {9000, 5}};
  for (auto [left, page] : cases) {
    p.Content->anchoredPosition.x = -left;
    EXPECT_EQ(p.NearestPage(), page) << left;
  }
  auto& v = make(5, "VERTICAL");
  v.Content->anchoredPosition.y = 1600;
  EXPECT_EQ(v.NearestPage(), 3);
}

TEST_F(PagerTest, ASlowDragGlidesToTheNearestPage) {
  make(5);
  swipe({-400, 0}, 20); // 1000 units a second
  settle();
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_EQ(pager->CurrentPage(), 1);
  EXPECT_TRUE(log.contains("END DRAG"));
  // 600 of 1000 units is past the middle, so the nearest page is now the second.
  swipe({-600, 0}, 30);
  settle();
  EXPECT_FLOAT_EQ(x(), -1000);
  EXPECT_EQ(pager->CurrentPage(), 2);
}

TEST_F(PagerTest, AFlickTurnsOnePageWithinTheStrip) {
  make(5);
  pager->CurrentPage(2);
  settle();
  // The content ends 1200 units along, which rounds to page 2; only the speed takes it to page 3.
  swipe({-200, 0}, 2); // 5000 units a second to the left, still nearest to page 2
  settle();
  EXPECT_EQ(pager->CurrentPage(), 3);
  swipe({200, 0}, 2);
  settle();
  EXPECT_EQ(pager->CurrentPage(), 2);
  pager->CurrentPage(5);
  settle();
  // The same flick on the last page has nowhere to go and glides back to -4000.
  swipe({-200, 0}, 2);
  settle();
  EXPECT_EQ(pager->CurrentPage(), 5);
  EXPECT_FLOAT_EQ(x(), -4000);
}

TEST_F(PagerTest, WritingThePageGlidesThereWithStartAndEndEvents) {
  make(5);
  pager->CurrentPage(3);
  // Writing the page sets the target at once, (3 - 1) * 1000 to the left, but OnStart waits for
  // the next frame.
  EXPECT_EQ(pager->TargetPosition, glm::vec3(-2000, 0, 0));
  EXPECT_EQ(starts, 0);
  frames(1, kFrame);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 0);
  settle();
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(pager->CurrentPage(), 3);
  EXPECT_EQ(pager->Content->anchoredPosition, glm::vec2(-2000, 0));
}

TEST_F(PagerTest, ADragInterruptsAGlideWithoutEnd) {
  make(5);
  pager->CurrentPage(4);
  frames(2, kFrame);
  scroll->beginDrag({0, 0});
  // A single unit of movement is enough to cancel the glide. The drag is never ended here, so no
  // new glide starts during the 60 frames.
  scroll->drag({-1, 0});
  EXPECT_FALSE(pager->MoveToPage);
  frames(60, kFrame);
  EXPECT_EQ(ends, 0);
}

TEST_F(PagerTest, WithoutPaginationEndingADragOnlyLogs) {
  make(5, "NONE");
  swipe({-600, 0}, 3);
  EXPECT_TRUE(log.contains("END DRAG"));
  EXPECT_FALSE(pager->MoveToPage);
}

// The pager adds its drag handlers only to a trigger with no entries. With one present, even of
// another event, the end of the drag goes unnoticed: no log line and no glide.
TEST_F(PagerTest, ATriggerWithEntriesGetsNoHandlers) {
  make(5, "HORIZONTAL", R"([{"event": "PointerClick", "callback": []}])");
  EXPECT_EQ(engine->find("/Pager")->getComponent<qm::EventTrigger>()->triggers.size(), 1u);
  swipe({-600, 0}, 3);
  EXPECT_FALSE(log.contains("END DRAG"));
  EXPECT_FALSE(pager->MoveToPage);
}

TEST_F(PagerTest, EmptyAndOnePageListsStayOnTheirOnlyPage) {
  for (int pages : {0, 1}) {
    SCOPED_TRACE(pages);
    make(pages);
    // 100 units in one frame is flick speed, so this also checks that the page stays within the
    // list, where 0 pages behave like one.
    swipe({-100, 0}, 1);
    settle();
    EXPECT_EQ(pager->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(x(), 0);
  }
}

} // namespace
