// The panorama and video views zoom on a pinch (the window's Ctrl+wheel and trackpad pinch):
// their event trigger binds TestGyro's ApplyPinchZoom, so fingers moving apart narrow the touch
// camera's field of view and moving together widen it, within its limits; a one-finger drag
// does not zoom.
#include "app/explorers/template_fixture.h"
#include "app/shell/test_gyro.h"
#include "platform/render/camera.h"

namespace {

using PinchTemplateTest = TemplateTest;

TEST_F(PinchTemplateTest, PanoramaAndVideoViewsZoomThePinchedCamera) {
  auto* camera = engine->find("/Camera360")->getComponent<qm::Camera>();
  for (const char* file : {"panorama_panel.json", "video_panel.json"}) {
    SCOPED_TRACE(file);
    qm::SceneObject& view = instantiate(file, std::string("View") + file);
    frames(1);
    camera->fieldOfView = 60;
    engine->input.queueDrag({960, 540}, {300, 0});
    frames(8);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    engine->input.queuePinch({960, 540}, 20);
    frames(8);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);   // 20 pixels apart at 0.5 degrees a pixel
    engine->input.queuePinch({960, 540}, -190); // +95 degrees, held at the widest
    frames(8);
    EXPECT_FLOAT_EQ(camera->fieldOfView, TestGyro::kMaxFieldOfView);
    view.setActive(false);
  }
}

} // namespace
