#include "media/media_components.h"

#include "platform/scene/type_registry.h"

void registerMediaComponents(qm::TypeRegistry& registry) { (void)registry; }
