// An asset bundle downloaded from `Url` and placed under its own object, with the same
// on-device HTTP cache, revalidation, preload fallback ("PreloadCache/" + key + the bundle
// extension), state machine, pause, resume and stop as FreloRemoteTexture (FreloRemoteLoad),
// and a progress query. A body that is no valid bundle, or whose template cannot be placed, ends
// the load in ERROR with a code and message (FreloHttpCache's codes) and nothing placed or
// stored; every failure is logged. Main thread only; bundles are read and checked on the
// fetch's worker.
#pragma once

#include "framework/frelo_remote_asset_base.h"

namespace Frelo {

class FreloRemoteAsset : public FreloRemoteAssetBase {
public:
  void Stop() override { StopLoad(); }
  void Pause() override { PauseLoad(); }
  void Resume() override { ResumeLoad(); }
  void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) override;

  // 0..1: the download while `progress`, else the stored-bundle read while `progressCache`, else 0.
  float GetProgress() const;

  static void reflect(qm::TypeBuilder<FreloRemoteAsset>& t);

protected:
  std::shared_ptr<qm::WebFetch> Fetch(const std::string& address, const qm::WebFetch::Headers& headers) const override;
  std::string Extension() const override;
  bool Holds(const qm::WebFetch& read) const override;
  // Places the bundle; false (the load then in ERROR) when its template cannot be built.
  bool Deliver(const qm::WebFetch& read, int32_t code) override;
  std::string Refusal(const qm::WebFetch& res) const override;
  void WriteCache(const qm::WebFetch& res, bool force) override;
  void ReadingStored(const std::string& path) override;
  void Refused(const qm::WebFetch& read, bool preload) override;
  void Failing(int32_t code, const std::string& message) override;
};

} // namespace Frelo
