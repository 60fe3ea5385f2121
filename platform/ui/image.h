// A picture on a widget (a sprite), tinted by a colour. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"
#include "platform/scene/type_registry.h"

#include <memory>

namespace qm {

class Image : public Component {
public:
  std::shared_ptr<Texture> sprite;
  Color color = Color::white();
  bool preserveAspect = false;

  static void reflect(TypeBuilder<Image>& t);
};

} // namespace qm
