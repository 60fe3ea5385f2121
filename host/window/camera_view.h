// How a scene camera sees: the cameras that draw (enabled, shown, by depth), their view and
// projection matrices in OpenGL terms, and the ray through a window point. The content's
// space has y up and z forward; OpenGL looks down -z, so the view matrix mirrors z (faces are
// therefore not culled). A stereo (headset) camera draws two half-width views, its eyes apart
// by the interpupillary distance. Main thread only.
#pragma once

#include "host/window/ui_layout.h"
#include "platform/physics/collider.h"

#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace qm {
class Camera;
class Engine;
} // namespace qm

class CameraView {
public:
  struct Eye {
    UiLayout::Letterbox viewport; // window pixels
    glm::mat4 view{1.0f}, projection{1.0f};
  };

  static constexpr float kDefaultEyeSeparation = 0.064f; // metres

  static std::vector<qm::Camera*> drawing(qm::Engine& engine);
  // The distance between the eyes of a stereo view: the setting "InterpupillaryDistance" in
  // millimetres (0 to 100), 64 when it is not set or not such a number.
  static float eyeSeparation(qm::Engine& engine);
  // One eye for a plain camera, left and right for a stereo one, inside `area`.
  static std::vector<Eye> eyes(const qm::Camera& camera, const UiLayout::Letterbox& area,
                               float eyeSeparation = kDefaultEyeSeparation);
  // The world ray through a window point (pixels, origin bottom left); none outside the eyes.
  static std::optional<qm::Ray> ray(const qm::Camera& camera, const UiLayout::Letterbox& area, glm::vec2 windowPoint);
  // A world point in window pixels; none behind the camera.
  static std::optional<glm::vec2> project(const qm::Camera& camera, const UiLayout::Letterbox& area,
                                          const glm::vec3& world);
};
