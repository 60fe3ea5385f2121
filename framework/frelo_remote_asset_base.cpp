#include "framework/frelo_remote_asset_base.h"

#include "framework/frelo_remote_asset.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_loader.h"

namespace Frelo {

void FreloRemoteAssetBase::Asset(AssetBundlePtr bundle) {
  assetBundle = bundle;
  if (!bundle) return;
  const qm::AssetBundle::Entry* main = bundle->mainEntry();
  if (!main || main->kind != qm::AssetBundle::Kind::Template) return;
  // Clones are named as on the phone ("Planet(Clone)"), with a number when one is already here.
  std::string name = "Clone";
  try {
    const auto& object = bundle->document(main->name, qm::AssetBundle::Kind::Template).at("object");
    if (object.contains("name") && object["name"].is_string()) name = object["name"].get<std::string>() + "(Clone)";
  } catch (const std::exception&) {
    // The loader names the fault below.
  }
  std::string unique = name;
  for (int n = 1; gameObject().child(unique); ++n) unique = name + " " + std::to_string(n);
  qm::SceneObject& clone = qm::SceneLoader(engine()).instantiate(*bundle, &gameObject(), unique);
  // Placed as a clone made in the scene and then attached here keeping its world placement:
  // its rotation stays the template's in world space.
  auto& t = clone.transform();
  t.setRotation(glm::quat(t.localRotation()));
  t.setPosition({0.0f, -2.0f, 0.0f});
  t.setLocalScale(scale);
  placed_.push_back(clone.id());
  qm::Log::info("Placed " + clone.path() + " from " + bundle->name());
}

void FreloRemoteAssetBase::Unload() {
  if (!assetBundle) return;
  // Ids are kept instead of pointers because a clone may have been destroyed elsewhere; findById
  // then gives null and the id is skipped.
  for (uint64_t id : placed_)
    if (qm::SceneObject* o = engine().findById(id)) o->destroy();
  placed_.clear();
  assetBundle.reset();
}

FreloRemoteAsset& FreloRemoteAssetBase::CreateAsset() {
  return qm::engine().createObject("RemoteAsset").addComponent<FreloRemoteAsset>();
}

void FreloRemoteAssetBase::reflect(qm::TypeBuilder<FreloRemoteAssetBase>& t) {
  // Load is overloaded, so the casts pick the form to register; the one taking an address gets its
  // own name, LoadUrl.
  t.field("Url", &FreloRemoteAssetBase::Url)
      .field("scale", &FreloRemoteAssetBase::scale)
      .field("UseCache", &FreloRemoteAssetBase::UseCache)
      .op("Load", static_cast<void (FreloRemoteAssetBase::*)()>(&FreloRemoteAssetBase::Load))
      .op("LoadUrl", static_cast<void (FreloRemoteAssetBase::*)(const std::string&)>(&FreloRemoteAssetBase::Load))
      .op("Stop", &FreloRemoteAssetBase::Stop)
      .op("Pause", &FreloRemoteAssetBase::Pause)
      .op("Resume", &FreloRemoteAssetBase::Resume)
      .op("Unload", &FreloRemoteAssetBase::Unload);
}

} // namespace Frelo
