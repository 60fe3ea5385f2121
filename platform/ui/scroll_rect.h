// A scroll view: a content rectangle moved inside a viewport by drags, with inertia. The
// position is also readable and settable as a normalised value (0 = start, 1 = end).
// Begin, drag and end callbacks let a component snap the content (paging); the same moments
// reach an event trigger on this object as BeginDrag, Drag and EndDrag. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/rect_transform.h"

#include <glm/glm.hpp>

namespace qm {

enum class PointerEvent;

class ScrollRect : public Component {
public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  glm::vec2 velocity{0.0f};

  Event<glm::vec2> onBeginDrag;
  Event<glm::vec2> onDrag;
  Event<glm::vec2> onEndDrag;
  Event<glm::vec2> onValueChanged;

  // Drag input from the host, in pixels.
  void beginDrag(glm::vec2 position);
  void drag(glm::vec2 delta);
  void endDrag(glm::vec2 position);
  bool dragging() const { return dragging_; }

  glm::vec2 normalizedPosition() const;
  void setNormalizedPosition(glm::vec2 p);

  void update() override;
  static void reflect(TypeBuilder<ScrollRect>& t);

private:
  glm::vec2 scrollable() const;
  void raise(PointerEvent event);
  void move(glm::vec2 delta);
  bool dragging_ = false;
};

} // namespace qm
