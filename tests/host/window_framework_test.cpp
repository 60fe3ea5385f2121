// The interface framework's sample scene in a window: the home view with the line on the
// display's form (a desktop window counts as a tablet), then the gallery's pager showing the
// panoramas' thumbnails page by page.
#include "window_test_fixture.h"

namespace {

TEST_F(WindowTest, FrameworkSampleShowsItsViewsAndTurnsTheGalleryPages) {
  auto r = run(source("assets/scenes/framework.json"), R"(screenshot home.png
dump
click /Canvas/Views/Home/Content/Gallery
frames 1
screenshot page1.png
click /Canvas/Views/Home/Gallery/Content/Next
wait 1
expect-text /Canvas/Views/Home/Gallery/Content/Page 2 / 3
screenshot page2.png
)",
               {"--language", "en"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/Canvas/Views/Home/Content/Device text=\"Shown as on a tablet\""), std::string::npos) << r.out;
  auto home = shot("home.png"), page1 = shot("page1.png"), page2 = shot("page2.png");

  Rgb homeBackground = hex("#F4F1DE");
  EXPECT_GT(share(*home, 0, 300, 150, 400, homeBackground), 0.99);
  EXPECT_GT(share(*home, 710, 380, 30, 100, hex("#2E86AB")), 0.95) << "the gallery's button";
  EXPECT_GT(inked(*home, 260, 970, 1400, 60, homeBackground), 0.01) << "the display's line";

  // The pager's first thumbnail (1680 × 640 pager at the middle, raised by 50), a picture on its
  // white page; the gap beside it stays white.
  Rgb white{255, 255, 255};
  for (auto* page : {page1.get(), page2.get()}) {
    EXPECT_GT(share(*page, 0, 300, 100, 400, hex("#E8F1F2")), 0.99) << "the gallery replaced the home view";
    EXPECT_LT(share(*page, 320, 230, 440, 200, white), 0.5) << "a thumbnail's picture";
    EXPECT_GT(share(*page, 820, 230, 260, 200, white), 0.99) << "between the thumbnails";
  }
  // The next page shows other pictures in the same place.
  int differing = 0;
  for (int y = 230; y < 430; ++y)
    for (int x = 320; x < 760; ++x) {
      Rgb a = pixel(*page1, x, y), b = pixel(*page2, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++differing;
    }
  EXPECT_GT(differing, 440 * 200 / 5) << "page 2 looks like page 1";
}

} // namespace
