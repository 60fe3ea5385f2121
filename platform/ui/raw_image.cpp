/*
 * Registers the raw image's texture, colour and UV rectangle by name.
 */
#include "platform/ui/raw_image.h"

namespace qm {

void RawImage::reflect(TypeBuilder<RawImage>& t) {
  t.field("texture", &RawImage::texture).field("color", &RawImage::color).field("uvRect", &RawImage::uvRect);
}

} // namespace qm
