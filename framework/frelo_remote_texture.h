// A picture downloaded from `Url` into the raw image widget of its own object, with an
// on-device HTTP cache (FreloHttpCache): validators sent back as If-Modified-Since and
// If-None-Match, any answer but 200 served from the stored copy, a read-only preload copy in
// the package content ("PreloadCache/" + key + ".image") when nothing else gives a picture, and
// a force-cache mode that shows a stored copy without asking the server.
//
// Each step of a load is a resumable task that waits for one web fetch (all at low priority).
// A load belongs to a generation: a step of an earlier load that wakes after a new load began
// ends without acting. Resume while a fetch of the load is still running leaves it to that
// fetch's step, which continues the load when the fetch ends. Main thread only.
#pragma once

#include "framework/frelo_remote_texture_base.h"
#include "platform/core/task.h"
#include "platform/net/web_fetch.h"

#include <memory>

namespace Frelo {

class FreloRemoteTexture : public FreloRemoteTextureBase {
public:
  std::shared_ptr<qm::WebFetch> Res;      // the running or finished network fetch
  std::shared_ptr<qm::WebFetch> ResCache; // the fetch that read the stored picture

  void Stop() override;
  void Pause() override;
  void Resume() override;
  void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) override;
  void LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) override;

  // The picture a web fetch gives for a body it cannot decode.
  static bool IsQuestionImage(const std::shared_ptr<qm::Texture>& tex);

  static void reflect(qm::TypeBuilder<FreloRemoteTexture>& t);

private:
  void begin(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError);
  // Loading and LoadingForceCache: the same start, `force` taking the stored copy when there is one.
  void load(bool force, std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError);
  qm::Task ReadETag(uint64_t load, bool force);
  qm::Task _Loading(uint64_t load, bool force);
  qm::Task ForceCacheRead(uint64_t load);
  void EndLoadFromCache();
  void EndLoadErrorFromCache();
  void LoadFromPreloadCacheAsync();
  qm::Task LoadFromPreloadCache(uint64_t load);
  void OnLoadCB(std::shared_ptr<qm::Texture> Tex, int32_t code);
  // `force`: the copy of a LoadingForceCache load, dated with the local time.
  void WriteCache(const qm::WebFetch& res, bool force);
  void Fail(int32_t code, const std::string& message);
  static void release(std::shared_ptr<qm::WebFetch>& fetch);
  // False when a newer load began meanwhile: the step that asks ends without acting.
  bool current(uint64_t load) const { return load == generation_; }

  uint64_t generation_ = 0;
  bool waiting_ = false; // a step of the current load waits for a fetch
};

} // namespace Frelo
