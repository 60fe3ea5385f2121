// The headset mode's gaze pointer. Every fixed-rate step it casts a ray from `PointerPosition`
// along that object's local down axis (−y) against the colliders (the ray-ignore layer skipped)
// and follows what the nearest hit is: entering a scene object tagged "Button" raises OnEnter,
// shows the waiting indicator and starts the dwell countdown from `timeIndex`; when the
// countdown reaches 0 a click is raised on the object hit, the indicator hides and the countdown
// restarts from 2; looking away from every collider raises OnExit. Handlers run in the order
// they were added. Main thread only (steps and subscriptions).
#pragma once

#include "platform/core/event.h"
#include "platform/render/pointer_overlay.h"
#include "platform/scene/type_registry.h"

#include <optional>
#include <vector>

namespace qm {
class Renderer;
}

class EyePointer : public qm::PointerOverlay {
public:
  // Handlers take the scene object concerned.
  using ActionDelegate = qm::Event<qm::SceneObject*>;

  float TimeToClick = 0;                      // not read by the pointer
  qm::Renderer* Pointer = nullptr;            // the reticle; not read by the pointer
  qm::Renderer* PointerWait = nullptr;        // the waiting indicator, with a "clickAnimation" state
  qm::SceneObject* PointerPosition = nullptr; // origin of the ray; it points along its −y axis

  ActionDelegate OnEnter;
  ActionDelegate OnExit;
  ActionDelegate OnClick;

  qm::SceneObject* CurrentObj = nullptr;
  float TimeOutClick = 3;
  float timeIndex = 2;

  // Distance from the ray's origin to the nearest hit of the last step; none when nothing was
  // hit. The window draws the reticle and the waiting indicator there.
  std::optional<float> hitDistance() const override { return hitDistance_; }
  qm::SceneObject* rayOrigin() const override { return PointerPosition; }
  std::vector<qm::Renderer*> markers() const override { return {Pointer, PointerWait}; }

  void start() override;
  void fixedUpdate() override;
  void Restart();

  static void reflect(qm::TypeBuilder<EyePointer>& t);

private:
  void showWait(bool shown);
  std::optional<float> hitDistance_;
  uint64_t currentId_ = 0;
};
