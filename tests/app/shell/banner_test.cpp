/*
 * Drives Banner and VideoBannerManager with hand-built objects and fixed frame lengths.
 * makeBanner() wires a banner to its parts without a template, and form() reduces the parts' flags
 * and hidingBanner to one value the tests compare. Time moves on with the engine's frames, so the
 * tests step to a moment and then look, while openBanner(), closeBanner() and hideBanner() act at
 * once. The manager tests instead watch which of three plain objects is active, and what is logged
 * at start.
 */
#include "app/app_components.h"
#include "app/shell/banner.h"
#include "app/shell/video_banner_manager.h"
#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace {

// Mixed stands for parts that disagree with each other or with hidingBanner, and no test expects
// it.
enum class Form { Hidden, Closed, Open, Mixed };

class BannerTest : public EngineTest {
protected:
  BannerTest() { registerAppComponents(qm::TypeRegistry::global()); }

  // A tagged banner with its six parts as children, built in code.
  Banner& makeBanner(const std::string& name, float start, float end, bool untimed) {
    qm::SceneObject& o = engine->createObject(name);
    o.setTag("Banner");
    auto part = [&](const char* n) { return &engine->createObject(n, &o); };
    Banner& b = o.addComponent<Banner>();
    b.image = part("Image");
    b.text = part("Title");
    b.OpenButton = part("OpenButton");
    b.description = part("Description");
    b.closeImage = part("CloseImage");
    b.closeButton = part("CloseButton");
    b.startTime = start;
    b.endtimeTime = end;
    b.continueBanner = untimed;
    return b;
  }

  // Needs both groups of three parts to be wholly on or wholly off and hidingBanner to agree;
  // front parts on with hidingBanner still true gives Mixed, for example. It reads activeSelf(),
  // so a banner whose own object is inactive still has a form.
  static Form form(const Banner& b) {
    bool front = b.image->activeSelf() && b.text->activeSelf() && b.OpenButton->activeSelf();
    bool frontOff = !b.image->activeSelf() && !b.text->activeSelf() && !b.OpenButton->activeSelf();
    bool back = b.description->activeSelf() && b.closeImage->activeSelf() && b.closeButton->activeSelf();
    bool backOff = !b.description->activeSelf() && !b.closeImage->activeSelf() && !b.closeButton->activeSelf();
    if (frontOff && backOff && b.hidingBanner) return Form::Hidden;
    if (front && backOff && !b.hidingBanner) return Form::Closed;
    if (frontOff && back && !b.hidingBanner) return Form::Open;
    return Form::Mixed;
  }
};

TEST_F(BannerTest, TimedBannerFollowsItsWindowExclusiveStartInclusiveEnd) {
  Banner& b = makeBanner("Earth2Banner", 5, 10, false);
  // 0.5 s frames add up exactly, so the window's edges fall on frames.
  struct Step {
    float at;
    Form expected;
  };
  const std::vector<Step> steps = {{0.5f, Form::Hidden}, {5.0f, Form::Hidden},  {5.5f, Form::Closed},
                                   {7.0f, Form::Closed}, {10.0f, Form::Closed}, {10.5f, Form::Hidden}};
  float t = 0;
  for (const Step& s : steps) {
    while (t < s.at) {
      engine->frame(0.5f);
      t += 0.5f;
    }
    EXPECT_EQ(form(b), s.expected) << "at " << s.at;
    EXPECT_FLOAT_EQ(b.time, s.at);
  }

  // Inside the window the user's choice holds (the banner closes itself once, on entry), and
  // leaving the window hides even an open banner.
  b.setTimeToZero();
  frames(12, 0.5f); // 6 s: inside again
  EXPECT_EQ(form(b), Form::Closed);
  b.openBanner();
  frames(7, 0.5f); // 9.5 s
  EXPECT_EQ(form(b), Form::Open);
  EXPECT_TRUE(b.showingBanner);
  frames(2, 0.5f); // 10.5 s
  EXPECT_EQ(form(b), Form::Hidden);
  EXPECT_FALSE(b.showingBanner);
}

TEST_F(BannerTest, UntimedBannerAndInactiveBannerKeepTheirTime) {
  // 15 s pass below: a timed banner with this window would be hidden after 1 s, while the parked
  // one's window of 100 s is still open, so only its inactive object can hold its time at 0.
  Banner& untimed = makeBanner("Water1Banner", 0, 1, true);
  Banner& parked = makeBanner("Water2Banner", 0, 100, false);
  untimed.closeBanner();
  parked.gameObject().setActive(false);
  frames(30, 0.5f);
  EXPECT_EQ(form(untimed), Form::Closed);
  EXPECT_FLOAT_EQ(untimed.time, 0);
  EXPECT_FLOAT_EQ(parked.time, 0);
}

TEST_F(BannerTest, OpeningOneClosesTheOthersThatAreNotHidden) {
  Banner& a = makeBanner("A", 0, 0, true);
  Banner& b = makeBanner("B", 0, 0, true);
  Banner& c = makeBanner("C", 0, 0, true);
  Banner& inactive = makeBanner("D", 0, 0, true);
  a.closeBanner();
  b.openBanner();
  c.hideBanner();
  inactive.openBanner();
  inactive.gameObject().setActive(false); // no longer found by its tag
  // b.openBanner() above has logged flags too; only those of the next call are to be compared.
  log.clear();

  a.openBanner();
  EXPECT_EQ(form(a), Form::Open);
  EXPECT_EQ(form(b), Form::Closed);
  EXPECT_EQ(form(c), Form::Hidden);
  EXPECT_EQ(form(inactive), Form::Open);
  // The hidden flag of every tagged banner, in depth-first order (A is already closed by then).
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"false", "false", "true"}));
}

TEST_F(BannerTest, VideoBannerManagerShowsEachBannerEightSecondsOfTwentyFour) {
  qm::SceneObject& panel = engine->createObject("VideoEarth");
  auto& m = panel.addComponent<VideoBannerManager>();
  qm::SceneObject* banners[3] = {&engine->createObject("B1", &panel), &engine->createObject("B2", &panel),
                                 &engine->createObject("B3", &panel)};
  // Starts with the wrong banner showing, so the first frame has to switch both.
  banners[1]->setActive(true);
  banners[0]->setActive(false);
  m.banner1 = banners[0];
  m.banner2 = banners[1];
  m.banner3 = banners[2];

  // One-second frames: after frame k the count is 24 - k % 24; the frame reaching 0 only resets it.
  auto expectedShown = [](int k) {
    // Frame 1 leaves 23 and shows index 0, frame 8 leaves 16 and shows 1, frame 16 leaves 8 and
    // shows 2. Frame 24 gives the full 24 again, hence -1: nothing switches and index 2 stays on
    // until frame 25.
    int left = 24 - k % 24;
    return left == 24 ? -1 : left > 16 ? 0 : left > 8 ? 1 : 2;
  };
  int lastShown = 0;
  for (int k = 1; k <= 60; ++k) {
    engine->frame(1.0f);
    int shown = expectedShown(k);
    if (shown >= 0) lastShown = shown;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(banners[i]->activeSelf(), i == lastShown) << "frame " << k << " banner " << i + 1;
  }
  // 60 frames are two full rounds and 12 more, so 24 - 12 is left.
  EXPECT_FLOAT_EQ(m.time, 12);
}

TEST_F(BannerTest, VideoBannerManagerListsStoredFilesAtStart) {
  for (const std::vector<std::string>& files : {std::vector<std::string>{}, {"Water1.jpeg", "VideoEarth.mp4"}}) {
    for (const auto& f : files) qmtest::writeFile(engine->paths.dataDir / f, "x");
    // A folder beside the files must not be listed, as the exact comparison of the log below
    // shows.
    std::filesystem::create_directories(engine->paths.dataDir / "folder");
    qm::SceneObject& o = engine->createObject("Manager" + std::to_string(files.size()));
    o.addComponent<VideoBannerManager>();
    log.clear();
    engine->frame(0.1f);
    // Expected in name order, not in the order the files were written.
    std::vector<std::string> expected;
    for (const char* f : {"VideoEarth.mp4", "Water1.jpeg"})
      if (!files.empty()) expected.push_back("exists -> " + (engine->paths.dataDir / f).string());
    EXPECT_EQ(log.texts(), expected);
    o.destroy();
    engine->frame(0.1f);
  }
}

} // namespace
