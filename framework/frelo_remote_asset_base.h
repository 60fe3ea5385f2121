// Base of the remotely loaded asset bundle: its designer fields, the load state, the six Load
// forms, the four LoadForceCache forms (which only set the address: bundles have no force-cache
// load), and placing a bundle's main template under its own object. The loading itself is
// FreloRemoteAsset's. Main thread only.
#pragma once

#include "framework/frelo_remote_load.h"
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

class FreloRemoteAssetBase : public FreloRemoteLoad {
public:
  using AssetBundlePtr = std::shared_ptr<const qm::AssetBundle>;
  // (Asset, Code).
  using LoadDelegate = qm::Event<AssetBundlePtr, int32_t>;

  glm::vec3 scale{0.0f};
  AssetBundlePtr assetBundle;
  std::optional<LoadDelegate> LastOnLoad;

  void start() override;
  virtual void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    (void)OnLoad;
    (void)OnError;
  }
  virtual void LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    (void)OnLoad;
    (void)OnError;
  }

  void Load();
  void Load(const std::string& url);
  void Load(const std::string& url, const LoadDelegate& OnLoad);
  void Load(const std::string& url, const LoadDelegate& OnLoad, const ErrorDelegate& OnError);
  void Load(const LoadDelegate& OnLoad);
  void Load(const LoadDelegate& OnLoad, const ErrorDelegate& OnError);
  void LoadForceCache();
  void LoadForceCache(const std::string& url);
  void LoadForceCache(const std::string& url, const LoadDelegate& OnLoad);
  void LoadForceCache(const std::string& url, const LoadDelegate& OnLoad, const ErrorDelegate& OnError);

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
