/*
 * Instantiates the panorama and video banner templates in a running engine and checks the Banner
 * components, texts and buttons that come out. The panorama test runs once per language, finds
 * each banner by its picture's name and drives it through its own methods and buttons. The video
 * test only moves the clock and reads hidingBanner, so the windows stored in each template decide
 * the result. Both destroy what they built and run a frame before the next round.
 */
#include "app/explorers/template_fixture.h"
#include "app/shell/banner.h"

namespace {

using BannerTemplateTest = TemplateTest;

// The group must hold exactly this many children, and each name here must lead to one child called
// name + "Banner".
const std::vector<std::string> kPictures = {"Animals1", "Animals2", "Animals3", "Earth2", "Earth3", "Plants1",
                                            "Plants2",  "Plants3",  "Water1",   "Water2", "Water3", "Water4"};

TEST_F(BannerTemplateTest, EveryPanoramaHasAHiddenTaggedBannerNamedAfterIt) {
  for (const char* language : {"ES", "EN"}) {
    engine->settings.setString("Language", language);
    qm::SceneObject& group = instantiate("panorama_banners.json", std::string("Banners") + language);
    engine->frame(0.1f);
    EXPECT_EQ(group.children().size(), kPictures.size());
    for (const auto& picture : kPictures) {
      SCOPED_TRACE(picture);
      size_t holders = 0;
      // The bool adds 0 or 1. No name in the list is part of another, so a count of 2 would mean a
      // duplicate banner.
      for (auto& child : group.children()) holders += child->name().find(picture) != std::string::npos;
      EXPECT_EQ(holders, 1u);
      qm::SceneObject& o = at(group, picture + "Banner");
      EXPECT_EQ(o.tag(), "Banner");
      auto* b = o.getComponent<Banner>();
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->continueBanner);
      EXPECT_TRUE(b->hidingBanner);
      EXPECT_FALSE(b->image->activeSelf() || b->description->activeSelf() || b->closeButton->activeSelf());
      EXPECT_FALSE(text(o, "Title").empty());
      EXPECT_FALSE(text(o, "Description/Text").empty());
    }
    EXPECT_EQ(text(group, "Water1Banner/Title"),
              std::string(language) == "ES" ? "El ciclo del agua" : "The water cycle");
    // The banner's own buttons switch its forms.
    auto* b = at(group, "Earth2Banner").getComponent<Banner>();
    b->closeBanner();
    press(group, "Earth2Banner/OpenButton");
    EXPECT_TRUE(b->description->activeSelf());
    EXPECT_FALSE(b->image->activeSelf());
    press(group, "Earth2Banner/CloseButton");
    EXPECT_TRUE(b->image->activeSelf());
    EXPECT_FALSE(b->description->activeSelf());
    // A later change of language shows the next time the panel holding the banners is shown.
    engine->settings.setString("Language", std::string(language) == "ES" ? "EN" : "ES");
    group.setActive(false);
    // No frame runs between the switch and the check, so the new title has to be set by the
    // activation itself.
    group.setActive(true);
    EXPECT_EQ(text(group, "Water1Banner/Title"),
              std::string(language) == "ES" ? "The water cycle" : "El ciclo del agua");
    group.destroy();
    engine->frame(0.1f);
  }
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

TEST_F(BannerTemplateTest, VideoBannersTakeTurnsInTheirWindows) {
  for (const char* topic : {"earth", "water", "plants", "animals"}) {
    SCOPED_TRACE(topic);
    qm::SceneObject& panel = engine->createObject(std::string("video_") + topic);
    qm::SceneObject& group =
        instantiate(std::string("video_banners_") + topic + ".json", "VideoBanners", nlohmann::json::object(), &panel);
    std::vector<Banner*> banners;
    for (auto& child : group.children())
      if (auto* b = child->getComponent<Banner>()) banners.push_back(b);
    ASSERT_EQ(banners.size(), 3u);
    // Half-second frames; at each time, which banner (0-2) shows its closed form, -1 for none.
    const std::vector<std::pair<float, int>> steps = {{5.0f, -1}, {5.5f, 0},  {20.0f, 0}, {20.5f, -1},
                                                      {30.0f, 1}, {45.5f, 2}, {60.5f, -1}};
    float t = 0;
    // t runs on from step to step, and multiples of 0.5 are exact in a float, so the loop stops
    // right on each time: ten frames reach 5.0, one more 5.5.
    for (auto [at, shown] : steps) {
      while (t < at) {
        engine->frame(0.5f);
        t += 0.5f;
      }
      // With shown = -1 no index matches, so all three banners must be hidden.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(!banners[i]->hidingBanner, i == shown) << "at " << at << " banner " << i;
    }
    EXPECT_FALSE(text(group, "Hints/Hint1").empty());
    panel.destroy();
    engine->frame(0.1f);
  }
}

} // namespace
