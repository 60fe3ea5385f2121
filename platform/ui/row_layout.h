// Lays its `items` out side by side, centred on their parent whatever how many of them are
// shown: each shown item keeps its own width and height, `spacing` apart; hidden ones take no
// room. Runs every frame, so showing or hiding an item lays the row out again. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/scene/type_registry.h"

#include <vector>

namespace qm {

class RowLayout : public Component {
public:
  std::vector<SceneObject*> items;
  float spacing = 40;

  void update() override;
  void layOut();

  static void reflect(TypeBuilder<RowLayout>& t);
};

} // namespace qm
