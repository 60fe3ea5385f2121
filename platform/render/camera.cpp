#include "platform/render/camera.h"

namespace qm {

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("stereo", &Camera::stereo)
      .field("enabled", &Camera::enabled);
}

} // namespace qm
