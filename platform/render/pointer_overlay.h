// A pointer that casts a ray into the scene and marks where it hits (the headset's gaze pointer).
// The window draws its markers just in front of the nearest hit, so both eyes see them at that
// depth, and the script command `gaze` turns the object carrying it to aim the ray. The
// component that casts the ray implements it. Main thread only.
#pragma once

#include "platform/core/component.h"

#include <optional>
#include <vector>

namespace qm {

class Renderer;

class PointerOverlay : public Component {
public:
  // The object the ray starts from; the ray points along its local down axis (−y). Null while the
  // pointer casts nothing.
  virtual SceneObject* rayOrigin() const = 0;
  // Distance from the ray's origin to the nearest hit of the last cast; none when nothing was hit.
  virtual std::optional<float> hitDistance() const = 0;
  // What marks the hit (a reticle, a waiting indicator); null entries are passed over.
  virtual std::vector<Renderer*> markers() const = 0;
};

} // namespace qm
