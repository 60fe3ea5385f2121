/*
 * Registers the image's sprite, tint, aspect and border fields with the type builder.
 */
#include "platform/ui/image.h"

namespace qm {

void Image::reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("preserveAspect", &Image::preserveAspect)
      .field("border", &Image::border);
}

} // namespace qm
