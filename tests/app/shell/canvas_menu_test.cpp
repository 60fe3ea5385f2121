/*
 * Runs one test body against two menu components, canvasMenu and ImageMenu360, on a small panel,
 * checking after each open or close that the gallery and the panel's other objects are in opposite
 * states.
 */
#include "app/app_components.h"
#include "app/shell/canvas_menu.h"
#include "app/shell/image_menu360.h"
#include "support/engine_fixture.h"

namespace {

template <class Menu> class GalleryTest : public EngineTest {
protected:
  GalleryTest() {
    registerAppComponents(qm::TypeRegistry::global());
    qm::SceneObject& panel = engine->createObject("menuEarth");
    menu = &panel.addComponent<Menu>();
    menu->imageContainer = &engine->createObject("Gallery", &panel);
    // Starts hidden, the state the first expectGallery(false) needs although nothing was opened
    // yet.
    menu->imageContainer->setActive(false);
    // Two entries, so a menu that switches just the first one fails.
    menu->deactivateGO = {&engine->createObject("Title", &panel), &engine->createObject("Content", &panel)};
  }
  void expectGallery(bool shown) {
    EXPECT_EQ(menu->shownGallery, shown);
    EXPECT_EQ(menu->imageContainer->activeSelf(), shown);
    for (qm::SceneObject* o : menu->deactivateGO) EXPECT_EQ(o->activeSelf(), !shown) << o->name();
  }
  Menu* menu = nullptr;
};

using Menus = ::testing::Types<canvasMenu, ImageMenu360>;
TYPED_TEST_SUITE(GalleryTest, Menus);

TYPED_TEST(GalleryTest, OpenAndCloseAreIdempotent) {
  this->menu->closeImage(); // nothing shown yet: same as after a close
  this->expectGallery(false);
  this->menu->openImage();
  // A menu that toggled instead of setting the state would hide the gallery here.
  this->menu->openImage();
  this->expectGallery(true);
  this->menu->closeImage();
  this->expectGallery(false);
  this->menu->closeImage();
  this->expectGallery(false);
}

} // namespace
