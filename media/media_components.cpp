#include "media/media_components.h"

#include "media/videos_manager.h"
#include "platform/scene/type_registry.h"

void registerMediaComponents(qm::TypeRegistry& registry) { registry.add<videosManager>("videosManager"); }
