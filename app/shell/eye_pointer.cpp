/*
 * Turns a steady gaze into enter, exit and click events. Each fixed step casts one ray, and the
 * nearest hit is compared with CurrentObj, the button entered last. Entering a button sets
 * TimeOutClick to timeIndex, later steps count it down, and a click is raised at 0. A miss or
 * Restart forgets the current button, so looking at it again counts as a new entry.
 */
#include "app/shell/eye_pointer.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/render/renderer.h"

namespace {
constexpr const char* kSelectableTag = "Button";
// The countdown after a click starts here whatever the dwell time is.
constexpr float kRepeatCountdown = 2;
} // namespace

void EyePointer::showWait(bool shown) {
  if (PointerWait) PointerWait->gameObject().setActive(shown);
}

void EyePointer::start() { showWait(false); }

void EyePointer::Restart() {
  CurrentObj = nullptr;
  showWait(false);
}

void EyePointer::fixedUpdate() {
  if (!PointerPosition) return;
  // An object destroyed since the last step is no longer current (ids are never reused).
  if (CurrentObj && engine().findById(currentId_) != CurrentObj) CurrentObj = nullptr;
  const qm::Transform& from = PointerPosition->transform();
  // The object's own down axis is the line of sight, so turning PointerPosition aims the ray.
  qm::Ray ray{from.position(), -from.up()};
  std::optional<qm::RaycastHit> hit = qm::Physics::raycast(engine(), ray);
  hitDistance_ = hit ? std::optional<float>(hit->distance) : std::nullopt;

  if (!hit) {
    if (CurrentObj && !OnExit.empty()) OnExit(CurrentObj);
    CurrentObj = nullptr;
    qm::Log::info("on exit");
    showWait(false);
    // Returning here leaves the countdown where it stopped; the next entry sets it afresh.
    return;
  }

  qm::SceneObject* h = hit->object;
  const bool selectable = h->tag() == kSelectableTag;
  // A value above timeIndex means no countdown is running: the initial 3 against a timeIndex of 2
  // stays idle until the first button is entered.
  if (TimeOutClick <= timeIndex) TimeOutClick -= engine().time.fixedDeltaTime();
  if (TimeOutClick <= 0) {
    qm::Log::info(std::string("OnClick / ") + (CurrentObj ? CurrentObj->name() : std::string("none")) + " / " +
                  h->name());
    // A collider that is not a button gets no click, but the countdown still restarts.
    if (!OnClick.empty() && CurrentObj && selectable) {
      OnClick(h);
      showWait(false);
    }
    TimeOutClick = kRepeatCountdown;
  }
  if (h != CurrentObj && selectable) {
    // Moving straight from one button to another raises the exit before the enter. A hit on a
    // collider that is not a button raises neither.
    if (CurrentObj && !OnExit.empty()) OnExit(CurrentObj);
    CurrentObj = h;
    currentId_ = h->id();
    if (!OnEnter.empty()) {
      OnEnter(h);
      qm::Log::info("on enter -> " + h->name());
    }
    showWait(true);
    if (PointerWait)
      if (auto* animator = PointerWait->getComponent<qm::Animator>()) animator->play("clickAnimation");
    TimeOutClick = timeIndex;
  }
}

void EyePointer::reflect(qm::TypeBuilder<EyePointer>& t) {
  t.field("TimeToClick", &EyePointer::TimeToClick)
      .field("Pointer", &EyePointer::Pointer)
      .field("PointerWait", &EyePointer::PointerWait)
      .field("PointerPosition", &EyePointer::PointerPosition)
      .field("TimeOutClick", &EyePointer::TimeOutClick)
      .field("timeIndex", &EyePointer::timeIndex)
      .op("Restart", &EyePointer::Restart);
}
