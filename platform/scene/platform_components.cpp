/*
 * Fills a type registry with the engine's built-in components, pairing each class with the name
 * scene files write as a component's "type". The scene loader finds the entry by that name,
 * creates the component through it and reads the remaining keys as fields, so registration has to
 * come before any load that uses these types.
 */
#include "platform/scene/platform_components.h"

#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/render/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace qm {

void registerPlatformComponents(TypeRegistry& r) {
  // The strings are part of the file format: after a rename, files with the old name fail as an
  // unknown component type.
  r.add<RectTransform>("RectTransform");
  r.add<Canvas>("Canvas");
  r.add<Text>("Text");
  r.add<Image>("Image");
  r.add<RawImage>("RawImage");
  r.add<Button>("Button");
  r.add<Toggle>("Toggle");
  r.add<ScrollRect>("ScrollRect");
  r.add<RowLayout>("RowLayout");
  r.add<EventTrigger>("EventTrigger");
  r.add<Renderer>("Renderer");
  r.add<Camera>("Camera");
  r.add<Animator>("Animator");
  r.add<Light>("Light");
  r.add<AudioSource>("AudioSource");
  r.add<Collider>("Collider");
  r.add<BoxCollider, Collider>("BoxCollider");
  r.add<SphereCollider, Collider>("SphereCollider");
}

} // namespace qm
