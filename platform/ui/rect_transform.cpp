/*
 * Works out a widget's rectangle from its parent's and registers the layout fields by name.
 */
#include "platform/ui/rect_transform.h"

namespace qm {

Rect RectTransform::rectIn(const Rect& parent) const {
  float minX = parent.x + parent.width * anchorMin.x, maxX = parent.x + parent.width * anchorMax.x;
  float minY = parent.y + parent.height * anchorMin.y, maxY = parent.y + parent.height * anchorMax.y;
  // When the anchors coincide the size is sizeDelta itself; with anchors at 0 and 1, a sizeDelta
  // of -20 gives the parent's size less 20.
  float w = (maxX - minX) + sizeDelta.x, h = (maxY - minY) + sizeDelta.y;
  // The anchored position places the pivot relative to the anchors' reference point.
  float refX = minX + (maxX - minX) * pivot.x, refY = minY + (maxY - minY) * pivot.y;
  float px = refX + anchoredPosition.x, py = refY + anchoredPosition.y;
  // In a parent 200 wide at x 0, the default anchors, pivot and size with an anchoredPosition.x of
  // 10 give px 110 and a left edge of 110 - 50 = 60.
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

} // namespace qm
