// Base of the remotely loaded asset bundle: its designer fields, the load state, the six Load
// forms, the four LoadForceCache forms (which only set the address: bundles have no force-cache
// load), and placing a bundle's main template under its own object. The loading itself is
// FreloRemoteAsset's. Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"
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

class FreloRemoteAssetBase : public FreloBehaviour {
public:
  enum class LOAD_STATUS : int32_t { EMPTY = 0, LOADING = 1, PAUSED = 2, LOADED = 3, CANCELLED = 4, ERROR = 5 };
  enum class LOAD_SUB_STATUS : int32_t {
    FIND_CACHE = 0,
    REQUEST = 1,
    WAITING_RESPONSE = 2,
    ENDLOAD_CACHE = 3,
    ENDLOAD_CACHE_ERROR = 4,
    END_LOAD = 5,
    END_LOAD_ERROR = 6,
  };
  using AssetBundlePtr = std::shared_ptr<const qm::AssetBundle>;
  // (Asset, Code) and (Code, Message).
  using LoadDelegate = qm::Event<AssetBundlePtr, int32_t>;
  using ErrorDelegate = qm::Event<int32_t, std::string>;

  std::string Url;
  glm::vec3 scale{0.0f};
  std::map<std::string, std::string> RequestHeaders;
  LOAD_STATUS Status = LOAD_STATUS::EMPTY;
  LOAD_SUB_STATUS SubStatus = LOAD_SUB_STATUS::FIND_CACHE;
  AssetBundlePtr assetBundle;
  bool UseCache = true;
  bool HasCache = false;
  int32_t Code = 0;
  std::optional<LoadDelegate> LastOnLoad;
  std::optional<ErrorDelegate> LastOnError;

  void start() override;
  virtual void Stop() {}
  virtual void Pause() {}
  virtual void Resume() {}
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
  std::string MD5(const std::string& strToEncrypt) const;
  // A new object "RemoteAsset" carrying a FreloRemoteAsset.
  static FreloRemoteAsset& CreateAsset();

  static const char* StatusName(LOAD_STATUS status);
  static void reflect(qm::TypeBuilder<FreloRemoteAssetBase>& t);

private:
  std::vector<uint64_t> placed_; // ids of the clones placed from assetBundle
};

} // namespace Frelo
