// An asset bundle downloaded from `Url` and placed under its own object, with the same
// on-device HTTP cache, revalidation, preload fallback ("PreloadCache/" + key + the bundle
// extension), state machine, pause, resume and stop as FreloRemoteTexture, and a progress
// query. A body that is no valid bundle, or whose template cannot be placed, ends the load in
// ERROR with a code and message (FreloHttpCache's codes) and nothing placed or stored.
// Main thread only; bundles are read and checked on the fetch's worker.
#pragma once

#include "framework/frelo_remote_asset_base.h"
#include "platform/core/task.h"
#include "platform/net/web_fetch.h"

#include <memory>

namespace Frelo {

class FreloRemoteAsset : public FreloRemoteAssetBase {
public:
  std::shared_ptr<qm::WebFetch> Res;        // network fetch
  std::shared_ptr<qm::WebFetch> ResCache;   // the fetch that read the stored bundle
  bool progressCache = false;               // a stored bundle is being read
  bool progress = false;                    // a network download without stored copy is running
  std::shared_ptr<qm::WebFetch> cacheFetch; // the stored-bundle read; kept after it ends

  void Stop() override;
  void Pause() override;
  void Resume() override;
  void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) override;

  // 0..1: the download while `progress`, else the stored-bundle read while `progressCache`, else 0.
  float GetProgress() const;

  static void reflect(qm::TypeBuilder<FreloRemoteAsset>& t);

private:
  qm::Task ReadETag(uint64_t load);
  qm::Task _Loading(uint64_t load);
  qm::Task LoadCache(uint64_t load, std::string url);
  void EndLoadFromCache();
  void EndLoadErrorFromCache();
  void LoadFromPreloadCacheAsync();
  qm::Task LoadFromPreloadCache(uint64_t load);
  void OnLoadCB(AssetBundlePtr asst, int32_t code);
  // Places the bundle; false (the load then in ERROR) when its template cannot be built.
  bool Place(const AssetBundlePtr& bundle);
  void WriteCache(const qm::WebFetch& res);
  void Fail(int32_t code, const std::string& message);
  static void release(std::shared_ptr<qm::WebFetch>& fetch);
  bool current(uint64_t load) const { return load == generation_; }

  uint64_t generation_ = 0;
  bool waiting_ = false;
};

} // namespace Frelo
