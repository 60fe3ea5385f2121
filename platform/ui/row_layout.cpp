/*
 * Places the shown items in two passes: the first adds up widths and gaps, the second sets each x
 * from the left end of that total. Heights and y positions are left alone.
 */
#include "platform/ui/row_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace qm {

void RowLayout::update() { layOut(); }

void RowLayout::layOut() {
  std::vector<RectTransform*> shown;
  float total = 0;
  for (SceneObject* o : items) {
    auto* rt = o && o->activeSelf() ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    total += (shown.empty() ? 0 : spacing) + rt->sizeDelta.x;
    shown.push_back(rt);
  }
  float x = -total / 2;
  for (RectTransform* rt : shown) {
    // Half the width is added because anchoredPosition places the pivot, taken here to be in the
    // middle. Widths 100 and 60 with spacing 40 total 200, so the items go to -50 and 70.
    rt->anchoredPosition.x = x + rt->sizeDelta.x / 2;
    x += rt->sizeDelta.x + spacing;
  }
}

void RowLayout::reflect(TypeBuilder<RowLayout>& t) {
  t.field("items", &RowLayout::items).field("spacing", &RowLayout::spacing);
}

} // namespace qm
