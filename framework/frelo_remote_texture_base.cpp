/*
 * Connects a remote picture to the widget that shows it. Image reads and writes the texture of the
 * object's raw image, and DoAutoFit compares that texture's shape with the object's rectangle and
 * shrinks one axis of the local scale. CreateTexture builds an object with the needed components,
 * and reflect exposes the fields and operations by name.
 */
#include "framework/frelo_remote_texture_base.h"

#include "framework/frelo_remote_texture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"

namespace Frelo {

std::shared_ptr<qm::Texture> FreloRemoteTextureBase::Image() const {
  auto* widget = getComponent<qm::RawImage>();
  return widget ? widget->texture : nullptr;
}

// Without the widget the picture is dropped with a warning; the load itself does not fail for it.
void FreloRemoteTextureBase::Image(std::shared_ptr<qm::Texture> picture) {
  if (auto* widget = getComponent<qm::RawImage>()) widget->texture = std::move(picture);
  else qm::Log::warning("FreloRemoteTexture on " + gameObject().path() + " has no raw image to show its picture in");
}

namespace {

// The object's own rectangle before its scale: from its anchors inside its parent's rectangle,
// or its size where no parent rectangle is known.
qm::Rect rectOf(const qm::SceneObject& o) {
  auto* rt = o.getComponent<qm::RectTransform>();
  if (!rt) return {};
  const qm::SceneObject* parent = o.parent();
  if (!parent || !parent->getComponent<qm::RectTransform>()) return {0, 0, rt->sizeDelta.x, rt->sizeDelta.y};
  // Recurses up the parents until one has no rectangle above it, whose sizeDelta then serves as
  // its size.
  return rt->rectIn(rectOf(*parent));
}

} // namespace

void FreloRemoteTextureBase::DoAutoFit() {
  auto picture = Image();
  if (!picture) return;
  qm::Log::info("Do auto fit " + std::to_string(picture->width()) + "x" + std::to_string(picture->height()));
  const qm::Rect rect = rectOf(gameObject());
  // Both heights are divisors below.
  if (picture->height() <= 0 || rect.height <= 0) return;
  const float a = static_cast<float>(picture->width()) / static_cast<float>(picture->height());
  const float f = rect.width / rect.height;
  auto& t = gameObject().transform();
  // A 200x100 picture in a 100x100 rectangle has a = 2 and f = 1, so y is scaled to 0.5; a 100x200
  // picture has a = 0.5, so x is scaled to 0.5. With equal ratios the current scale is left alone.
  if (a > f) t.setLocalScale({1.0f, f / a, 1.0f});
  else if (a < f) t.setLocalScale({a / f, 1.0f, 1.0f});
}

// Url is still empty on return, so nothing loads until the caller sets an address or calls Load
// with one.
FreloRemoteTexture& FreloRemoteTextureBase::CreateTexture() {
  auto& o = qm::engine().createObject("RemoteTexture");
  o.addComponent<qm::RectTransform>();
  o.addComponent<qm::RawImage>();
  return o.addComponent<FreloRemoteTexture>();
}

// The casts pick one overload of each Load form. Stop, Pause and Resume are virtual, so calls
// through these pointers reach the subclass's versions.
void FreloRemoteTextureBase::reflect(qm::TypeBuilder<FreloRemoteTextureBase>& t) {
  t.field("AutoFit", &FreloRemoteTextureBase::AutoFit)
      .field("Url", &FreloRemoteTextureBase::Url)
      .field("UseCache", &FreloRemoteTextureBase::UseCache)
      .op("Load", static_cast<void (FreloRemoteTextureBase::*)()>(&FreloRemoteTextureBase::Load))
      .op("LoadUrl", static_cast<void (FreloRemoteTextureBase::*)(const std::string&)>(&FreloRemoteTextureBase::Load))
      .op("LoadForceCache", static_cast<void (FreloRemoteTextureBase::*)()>(&FreloRemoteTextureBase::LoadForceCache))
      .op("Stop", &FreloRemoteTextureBase::Stop)
      .op("Pause", &FreloRemoteTextureBase::Pause)
      .op("Resume", &FreloRemoteTextureBase::Resume)
      .op("DoAutoFit", &FreloRemoteTextureBase::DoAutoFit);
}

} // namespace Frelo
