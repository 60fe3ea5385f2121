/*
 * Drag events measure the content's speed, and the end of a drag picks a page and sets
 * TargetPosition; update() then moves the content part of the way there each frame and works out
 * the page under view from where the content is. Pages count from 1 and are measured from
 * InitialPosition, which awake() records as the place of page 1. Later pages lie towards smaller
 * x, or towards larger y when vertical.
 */
#include "framework/frelo_paginated_scroll.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace Frelo {

// The pointer argument is unused: its type alone selects this overload.
const std::vector<std::pair<const char*, ORIENTATIONS>>& enumNames(ORIENTATIONS*) {
  static const std::vector<std::pair<const char*, ORIENTATIONS>> names = {
      {"NONE", ORIENTATIONS::NONE}, {"HORIZONTAL", ORIENTATIONS::HORIZONTAL}, {"VERTICAL", ORIENTATIONS::VERTICAL}};
  return names;
}

glm::vec3 FreloPaginatedScroll::contentPosition() const {
  return Content ? glm::vec3(Content->anchoredPosition, 0) : glm::vec3(0);
}

float FreloPaginatedScroll::pageSize() const {
  if (!Content) return 0;
  // NONE is measured by height, like VERTICAL.
  float length = Pagination == ORIENTATIONS::HORIZONTAL ? Content->sizeDelta.x : Content->sizeDelta.y;
  return length / static_cast<float>(pages());
}

void FreloPaginatedScroll::awake() {
  Scroll = getComponent<qm::ScrollRect>();
  if (!Scroll) {
    qm::Log::warning(gameObject().path() + ": FreloPaginatedScroll needs a ScrollRect on its object");
    return;
  }
  Scroll->inertia = false;
  Content = Scroll->content;
  InitialPosition = LastPosition = contentPosition();
  auto* trigger = getComponent<qm::EventTrigger>();
  // Entries already on the trigger are left alone and nothing is added, so handlers set up
  // elsewhere do not run twice.
  if (!trigger || !trigger->triggers.empty()) return;
  qm::EventTrigger::Entry drag{qm::PointerEvent::Drag, {}};
  drag.callback.addListener([this](const qm::OpArg&) { OnDrag(); });
  qm::EventTrigger::Entry end{qm::PointerEvent::EndDrag, {}};
  end.callback.addListener([this](const qm::OpArg&) { OnEndDrag(); });
  trigger->triggers.push_back(std::move(drag));
  trigger->triggers.push_back(std::move(end));
}

int32_t FreloPaginatedScroll::NearestPage() const {
  float size = pageSize();
  if (!Content || !(size > 0)) return 1;
  glm::vec3 p = contentPosition();
  // With pages 1000 wide and a start at x = 0, a content at x = -1400 gives 1400 / 1000 = 1.4,
  // rounded to 1, so page 2.
  float offset = Pagination == ORIENTATIONS::HORIZONTAL ? InitialPosition.x - p.x : p.y - InitialPosition.y;
  // Halves go to the even page index (2.5 → 2), as the default rounding mode does.
  float page = std::nearbyint(offset / size) + 1;
  return static_cast<int32_t>(std::clamp(page, 1.0f, static_cast<float>(pages())));
}

void FreloPaginatedScroll::OnDrag() {
  // Ends a running glide, which would otherwise pull the content away from the pointer.
  MoveToPage = false;
  glm::vec3 p = contentPosition();
  // On both axes a positive Velocity means towards earlier pages, so OnEndDrag() can read the sign
  // without asking for the axis.
  float dt = engine().time.deltaTime();
  // A frame without time (paused clock) measures no speed.
  if (dt > 0)
    Velocity = Pagination == ORIENTATIONS::HORIZONTAL ? (p.x - LastPosition.x) / dt : (LastPosition.y - p.y) / dt;
  LastPosition = p;
  StartPage = _CurrentPage;
}

void FreloPaginatedScroll::OnEndDrag() {
  qm::Log::info("END DRAG");
  if (Pagination == ORIENTATIONS::NONE) return;
  int32_t target;
  // A flick from the page the drag began on turns one page; anything else settles on the nearest.
  const bool flicked = _CurrentPage == StartPage && std::abs(Velocity) > kFlickVelocity;
  if (flicked) target = std::clamp(_CurrentPage + (Velocity > 0 ? -1 : 1), 1, pages());
  else target = NearestPage();
  CurrentPage(target);
  LastPosition = contentPosition();
  Velocity = 0;
}

void FreloPaginatedScroll::CurrentPage(int32_t value) {
  MoveToPage = true;
  sEvent = true;
  // Page 3 of pages 1000 wide lies two steps on, at InitialPosition.x - 2000.
  float step = pageSize() * static_cast<float>(value - 1);
  TargetPosition =
      InitialPosition + (Pagination == ORIENTATIONS::HORIZONTAL ? glm::vec3(-step, 0, 0) : glm::vec3(0, step, 0));
}

// Counts from the page under view, not from a glide's target: a second press before the content is
// halfway aims at the same page again.
void FreloPaginatedScroll::NextPage() { CurrentPage(std::min(_CurrentPage + 1, pages())); }

void FreloPaginatedScroll::PreviousPage() { CurrentPage(std::max(_CurrentPage - 1, 1)); }

void FreloPaginatedScroll::update() {
  if (!Content) return;
  if (MoveToPage) {
    if (sEvent && !OnStart.empty()) {
      OnStart();
      sEvent = false;
    }
    glm::vec3 p = contentPosition();
    // A frame of 0.02 s covers a fifth of the remaining way; the cap makes frames of 0.1 s or more
    // land on the target instead of passing it.
    float t = std::min(engine().time.deltaTime() * 10, 1.0f);
    glm::vec3 next = p + (TargetPosition - p) * t;
    if (glm::length(next - TargetPosition) < 0.001f) {
      // Cleared before OnEnd, so a listener may start another glide; _CurrentPage is refreshed
      // only after the listeners return.
      MoveToPage = false;
      next = TargetPosition;
      Content->anchoredPosition = glm::vec2(next);
      OnEnd();
    } else {
      Content->anchoredPosition = glm::vec2(next);
    }
  }
  _CurrentPage = NearestPage();
  if (PageLabel) PageLabel->text = std::to_string(_CurrentPage) + " / " + std::to_string(pages());
}

void FreloPaginatedScroll::reflect(qm::TypeBuilder<FreloPaginatedScroll>& t) {
  t.field("Pagination", &FreloPaginatedScroll::Pagination)
      .field("NumPages", &FreloPaginatedScroll::NumPages)
      .field("PageLabel", &FreloPaginatedScroll::PageLabel)
      .op("CurrentPage", static_cast<void (FreloPaginatedScroll::*)(int32_t)>(&FreloPaginatedScroll::CurrentPage))
      .op("NextPage", &FreloPaginatedScroll::NextPage)
      .op("PreviousPage", &FreloPaginatedScroll::PreviousPage)
      .op("OnDrag", &FreloPaginatedScroll::OnDrag)
      .op("OnEndDrag", &FreloPaginatedScroll::OnEndDrag);
}

} // namespace Frelo
