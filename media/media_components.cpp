#include "media/media_components.h"

#include "media/lib_video.h"

#include "platform/scene/type_registry.h"

void registerMediaComponents(qm::TypeRegistry& registry) {
  registry.add<LibVideo>("LibVideo");
}
