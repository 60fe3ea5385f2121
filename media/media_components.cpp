/*
 * Adds the component classes to the registry, each under its own text name.
 */
#include "media/media_components.h"

#include "media/lib_video.h"
#include "media/videos_manager.h"
#include "platform/scene/type_registry.h"

void registerMediaComponents(qm::TypeRegistry& registry) {
  registry.add<videosManager>("videosManager");
  registry.add<LibVideo>("LibVideo");
}
