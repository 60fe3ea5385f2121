/*
 * Moves a content rectangle within its viewport by changing its anchoredPosition. Drags and
 * inertia go through move(), which clamps to the range from scrollable(); setNormalizedPosition()
 * clamps for itself, and both then raise onValueChanged. drag() also leaves a velocity, which
 * update() spends once endDrag() has cleared dragging_.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/core/engine.h"
#include "platform/ui/event_trigger.h"

#include <algorithm>
#include <cmath>

namespace qm {

glm::vec2 ScrollRect::scrollable() const {
  if (!content) return {0, 0};
  glm::vec2 view = viewport ? viewport->sizeDelta : glm::vec2(0);
  return glm::max(content->sizeDelta - view, glm::vec2(0));
}

void ScrollRect::move(glm::vec2 delta) {
  if (!content) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  glm::vec2 range = scrollable();
  // For content of 1000 by 1000 in a view of 400 by 400 the range is 600, so x runs from 0 to -600
  // and y from 0 to 600.
  glm::vec2& p = content->anchoredPosition;
  // Content moves left/up as one scrolls toward the end.
  p.x = std::clamp(p.x + delta.x, -range.x, 0.0f);
  p.y = std::clamp(p.y + delta.y, 0.0f, range.y);
  onValueChanged(normalizedPosition());
}

void ScrollRect::beginDrag(glm::vec2 position) {
  dragging_ = true;
  velocity = {0, 0};
  onBeginDrag(position);
  raise(PointerEvent::BeginDrag);
}

void ScrollRect::drag(glm::vec2 delta) {
  move(delta);
  float dt = engine().time.unscaledDeltaTime();
  // A frame of zero length keeps the previous velocity instead of dividing by zero.
  if (dt > 0) velocity = delta / dt;
  onDrag(delta);
  raise(PointerEvent::Drag);
}

void ScrollRect::endDrag(glm::vec2 position) {
  dragging_ = false;
  onEndDrag(position);
  raise(PointerEvent::EndDrag);
}

void ScrollRect::raise(PointerEvent event) {
  if (auto* trigger = getComponent<EventTrigger>(); trigger && trigger->enabled()) trigger->raise(event);
}

glm::vec2 ScrollRect::normalizedPosition() const {
  glm::vec2 range = scrollable();
  if (!content) return {0, 0};
  // An axis with nothing to scroll reads 0, which also avoids a division by zero.
  return {range.x > 0 ? -content->anchoredPosition.x / range.x : 0.0f,
          range.y > 0 ? content->anchoredPosition.y / range.y : 0.0f};
}

void ScrollRect::setNormalizedPosition(glm::vec2 n) {
  if (!content) return;
  glm::vec2 range = scrollable();
  content->anchoredPosition = {-std::clamp(n.x, 0.0f, 1.0f) * range.x, std::clamp(n.y, 0.0f, 1.0f) * range.y};
  onValueChanged(normalizedPosition());
}

void ScrollRect::update() {
  if (dragging_ || !inertia || (velocity.x == 0 && velocity.y == 0)) return;
  float dt = engine().time.unscaledDeltaTime();
  move(velocity * dt);
  // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a speed of
  // 1000 is 135 after one second.
  velocity *= std::pow(decelerationRate, dt);
  if (glm::length(velocity) < 1.0f) velocity = {0, 0};
}

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("inertia", &ScrollRect::inertia)
      .field("decelerationRate", &ScrollRect::decelerationRate);
}

} // namespace qm
