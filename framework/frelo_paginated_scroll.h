// Turns the scroll view on its object into a pager: the content is a strip of NumPages equal
// pages; when a drag ends the content glides to the nearest page, or after a fast flick to the
// next page in the flick's direction. Reports the page under view and raises OnStart / OnEnd
// around each glide. Drag events come through the event trigger on the same object (the
// scroll view raises them there). Positions are the content's anchored position and sizes its
// size delta (the content keeps point anchors). Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/scene/type_registry.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace qm {
class ScrollRect;
class RectTransform;
class Text;
} // namespace qm

namespace Frelo {

enum class ORIENTATIONS : int32_t { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };
const std::vector<std::pair<const char*, ORIENTATIONS>>& enumNames(ORIENTATIONS*);

using SendEvent = qm::Event<>;

class FreloPaginatedScroll : public qm::Component {
public:
  // A flick faster than this (units per second) turns the page even when it is still nearest.
  static constexpr float kFlickVelocity = 4000;

  ORIENTATIONS Pagination = ORIENTATIONS::HORIZONTAL;
  int32_t NumPages = 1;
  int32_t _CurrentPage = 1;
  int32_t StartPage = 0;
  glm::vec3 InitialPosition{0.0f};
  glm::vec3 TargetPosition{0.0f};
  glm::vec3 LastPosition{0.0f};
  float Velocity = 0;
  qm::ScrollRect* Scroll = nullptr;
  qm::RectTransform* Content = nullptr;
  bool MoveToPage = false;
  SendEvent OnStart;
  SendEvent OnEnd;
  bool sEvent = false;
  // Optional: a label that shows "page / pages" (the page indicator under a pager).
  qm::Text* PageLabel = nullptr;

  int32_t CurrentPage() const { return _CurrentPage; }
  // Starts a glide to `value` (not clamped, not stored: _CurrentPage follows the content).
  void CurrentPage(int32_t value);
  // Button-friendly forms: glide one page on or back, within the strip.
  void NextPage();
  void PreviousPage();

  void OnDrag();
  void OnEndDrag();

  // The page nearest to the content's position, 1 … NumPages.
  int32_t NearestPage() const;

  void awake() override;
  void update() override;

  static void reflect(qm::TypeBuilder<FreloPaginatedScroll>& t);

private:
  glm::vec3 contentPosition() const;
  float pageSize() const;
  int32_t pages() const { return NumPages < 1 ? 1 : NumPages; }
};

} // namespace Frelo
