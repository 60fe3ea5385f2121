/*
 * Builds each topic menu from its template in both languages and checks its texts, the controller
 * calls wired to its buttons and the way its gallery opens and closes. The wiring is compared as
 * text, method name with arguments, so the buttons need not be pressed. Expected values come from
 * one table with a row for each topic, and the problems gathered over all rounds must be none at
 * the end.
 */
#include "app/explorers/template_fixture.h"
#include "app/shell/canvas_menu.h"

namespace {

using TopicMenuTemplateTest = TemplateTest;

// What differs between the topics. The folder also gives the menu its name and is the first part
// of the picture paths, and the pictures must stand in the order of the gallery's slots.
struct Topic {
  const char* file;
  const char* folder;
  const char* popUp;
  std::vector<std::string> pictures;
  const char* titleES;
  const char* titleEN;
};

TEST_F(TopicMenuTemplateTest, EachTopicWiresItsGalleryVideoAndBackToTheController) {
  const std::vector<Topic> topics = {
      {"topic_earth.json", "Earth", "openVideoEarthPopUp", {"Earth2", "Earth3"}, "La Tierra", "The Earth"},
      {"topic_water.json",
       "Water",
       "openVideoWaterPopUp",
       {"Water1", "Water2", "Water3", "Water4"},
       "El agua",
       "Water"},
      {"topic_plants.json",
       "Plants",
       "openVideoFlowersPopUp",
       {"Plants1", "Plants2", "Plants3"},
       "Las plantas",
       "Plants"},
      {"topic_animals.json",
       "Animals",
       "openVideoAnimalsPopUp",
       {"Animals1", "Animals2", "Animals3"},
       "Los animales",
       "Animals"},
  };
  // Until the controller has its video operations, the confirm button is given one it has.
  const nlohmann::json params = {{"videoOpen", "openEarth"}};
  for (const char* language : {"ES", "EN"})
    for (const Topic& t : topics) {
      SCOPED_TRACE(std::string(language) + " " + t.file);
      engine->settings.setString("Language", language);
      qm::SceneObject& menu = instantiate(t.file, std::string("menu") + t.folder, params);
      engine->frame(0.1f);
      // The calls name their target by its full path, so the expected strings are built on the
      // path of this menu.
      const std::string p = menu.path();
      EXPECT_EQ(text(menu, "Title"), std::string(language) == "ES" ? t.titleES : t.titleEN);
      EXPECT_EQ(text(menu, "VideoPopUp/NoButton/Label"), std::string(language) == "ES" ? "No" : "No");
      EXPECT_EQ(text(menu, "VideoPopUp/YesButton/Label"), std::string(language) == "ES" ? "Sí" : "Yes");
      EXPECT_NE(text(menu, "VideoPopUp/Question").find('\n'), std::string::npos); // "_" became a line break
      EXPECT_EQ(controllerCall(at(menu, "GalleryButton")), "ShowGallery(" + p + ")");
      EXPECT_EQ(controllerCall(at(menu, "VideoButton")), std::string(t.popUp) + "(" + p + "/VideoPopUp)");
      EXPECT_EQ(controllerCall(at(menu, "BackButton")), "backMainMenu(" + p + ")");
      EXPECT_EQ(controllerCall(at(menu, "Gallery/BackButton")), "backMainMenu(" + p + ")");
      // The order counts: the pop-up is closed first, then the video operation runs.
      EXPECT_EQ(controllerCall(at(menu, "VideoPopUp/YesButton")), "closePopUpVideo(" + p + "/VideoPopUp), openEarth()");
      EXPECT_EQ(controllerCall(at(menu, "VideoPopUp/NoButton")), "closePopUpVideo(" + p + "/VideoPopUp)");

      auto* gallery = menu.getComponent<canvasMenu>();
      ASSERT_NE(gallery, nullptr);
      // This openImage takes no argument and shows the gallery; the one wired to the slots below
      // is the controller's and takes a picture's path.
      gallery->openImage();
      EXPECT_TRUE(at(menu, "Gallery").activeInHierarchy());
      EXPECT_FALSE(at(menu, "GalleryButton").activeInHierarchy());
      for (size_t i = 0; i < 4; ++i) {
        qm::SceneObject& slot = at(menu, "Gallery/Picture" + std::to_string(i + 1));
        // There are four slots for two to four pictures, and those left over must be off: Earth
        // has two, so slots 3 and 4 are inactive, while Water fills all four.
        EXPECT_EQ(slot.activeSelf(), i < t.pictures.size());
        if (i < t.pictures.size()) {
          EXPECT_EQ(controllerCall(slot), "openImage(" + std::string(t.folder) + "/" + t.pictures[i] + ")");
          EXPECT_FALSE(text(slot, "Label").empty());
        }
      }
      gallery->closeImage();
      EXPECT_TRUE(at(menu, "BackButton").activeInHierarchy());
      // The second language uses the same menu names again, so the old menu is removed and a frame
      // run before the next is built.
      menu.destroy();
      engine->frame(0.1f);
    }
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

} // namespace
