// Base of the remotely loaded asset bundle: the bundle's designer fields and placing a bundle's
// main template under its own object. The load state and the Load forms are FreloRemoteLoadOf's
// (LoadForceCache only sets the address: bundles have no force-cache load); the loading itself
// is FreloRemoteAsset's. Main thread only.
#pragma once

#include "framework/frelo_remote_load_of.h"
#include "platform/core/event.h"
#include "platform/scene/asset_bundle.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Frelo {

class FreloRemoteAsset;

class FreloRemoteAssetBase : public FreloRemoteLoadOf<std::shared_ptr<const qm::AssetBundle>> {
public:
  using AssetBundlePtr = std::shared_ptr<const qm::AssetBundle>;

  glm::vec3 scale{0.0f};
  AssetBundlePtr assetBundle;

  const AssetBundlePtr& Asset() const { return assetBundle; }
  // Keeps the bundle and, when its main asset is a template, places a clone of it under this
  // object at world position (0, -2, 0) with local scale `scale`. A template that cannot be
  // built places nothing and throws qm::SceneError.
  void Asset(AssetBundlePtr bundle);
  // Destroys every object placed from the bundle and lets the bundle go.
  void Unload();
  // A new object "RemoteAsset" carrying a FreloRemoteAsset.
  static FreloRemoteAsset& CreateAsset();

  static void reflect(qm::TypeBuilder<FreloRemoteAssetBase>& t);

private:
  std::vector<uint64_t> placed_; // ids of the clones placed from assetBundle
};

} // namespace Frelo
