// The load that FreloRemoteTexture and FreloRemoteAsset share: their designer fields and load
// state, and the machine behind them. It keeps an on-device HTTP cache (FreloHttpCache):
// validators sent back as If-Modified-Since and If-None-Match, any answer but 200 served from
// the stored copy, a read-only preload copy in the package content ("PreloadCache/" + key + the
// kind's extension) when nothing else serves, and a force-cache mode that takes a stored copy
// without asking the server; and it pauses, resumes and stops.
//
// Each step of a load is a resumable task that waits for one web fetch (all at low priority).
// A load belongs to a generation: a step of an earlier load that wakes after a new load began
// ends without acting. Resume while a fetch of the load is still running leaves it to that
// fetch's step, which continues the load when the fetch ends.
//
// What is loaded (a picture, a bundle), how a fetch reads it, how it is shown and stored are the
// subclass's: the hooks below. Nothing here starts a load by itself: a class that starts none
// (the designer bases) does nothing. Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"
#include "platform/core/event.h"
#include "platform/core/task.h"
#include "platform/net/web_fetch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Frelo {

class FreloRemoteLoad : public FreloBehaviour {
public:
  enum class LOAD_STATUS : int32_t { EMPTY = 0, LOADING = 1, PAUSED = 2, LOADED = 3, CANCELLED = 4, ERROR = 5 };
  // END_LOAD and END_LOAD_ERROR are declared; the loader never enters them.
  enum class LOAD_SUB_STATUS : int32_t {
    FIND_CACHE = 0,
    REQUEST = 1,
    WAITING_RESPONSE = 2,
    ENDLOAD_CACHE = 3,
    ENDLOAD_CACHE_ERROR = 4,
    END_LOAD = 5,
    END_LOAD_ERROR = 6,
  };
  // (Code, Message).
  using ErrorDelegate = qm::Event<int32_t, std::string>;

  std::string Url;
  std::map<std::string, std::string> RequestHeaders;
  LOAD_STATUS Status = LOAD_STATUS::EMPTY;
  LOAD_SUB_STATUS SubStatus = LOAD_SUB_STATUS::FIND_CACHE;
  bool UseCache = true;
  bool HasCache = false;
  int32_t Code = 0;
  std::optional<ErrorDelegate> LastOnError;

  std::shared_ptr<qm::WebFetch> Res;        // the running or finished network fetch
  std::shared_ptr<qm::WebFetch> ResCache;   // the fetch that read the stored copy
  bool progressCache = false;               // a stored copy is being read
  bool progress = false;                    // a network download without stored copy is running
  std::shared_ptr<qm::WebFetch> cacheFetch; // the stored-copy read; kept after it ends

  virtual void Stop() {}
  virtual void Pause() {}
  virtual void Resume() {}

  // The cache key of a URL.
  std::string MD5(const std::string& strToEncrypt) const;
  static const char* StatusName(LOAD_STATUS status);

protected:
  // The machine, for the subclasses' operations. A load starts only with an address and while
  // none runs; `force` takes the stored copy when there is one.
  bool Startable() const { return !Url.empty() && Status != LOAD_STATUS::LOADING; }
  void StartLoad(bool force);
  void StopLoad();
  void PauseLoad();
  void ResumeLoad();

  // The hooks. A fetch of the kind (network with headers, or a stored or preload file).
  virtual std::shared_ptr<qm::WebFetch> Fetch(const std::string& address, const qm::WebFetch::Headers& headers) const;
  // The file ending of stored and preload copies (".image").
  virtual std::string Extension() const { return {}; }
  // Whether a finished fetch holds something to show.
  virtual bool Holds(const qm::WebFetch& read) const { return read.error().empty(); }
  // Shows what the fetch holds and tells the load listener; false when it cannot be shown (the
  // load is then failed).
  virtual bool Deliver(const qm::WebFetch& read, int32_t code) {
    (void)read;
    (void)code;
    return false;
  }
  virtual bool Listened() const { return false; }
  // Why an answer without error holds nothing to show.
  virtual std::string Refusal(const qm::WebFetch& res) const { return res.url(); }
  // Stores the answer of a load that showed it; `force`: a LoadingForceCache load.
  virtual void WriteCache(const qm::WebFetch& res, bool force) {
    (void)res;
    (void)force;
  }
  // Told before a stored copy is read for an answer other than 200, when a stored or preload
  // copy is refused, and when a load fails.
  virtual void ReadingStored(const std::string& path) { (void)path; }
  virtual void Refused(const qm::WebFetch& read, bool preload) {
    (void)read;
    (void)preload;
  }
  virtual void Failing(int32_t code, const std::string& message) {
    (void)code;
    (void)message;
  }

  void Fail(int32_t code, const std::string& message);
  static void release(std::shared_ptr<qm::WebFetch>& fetch);

private:
  qm::Task ReadETag(uint64_t load, bool force);
  qm::Task _Loading(uint64_t load, bool force);
  qm::Task ReadStored(uint64_t load, std::string url, bool force);
  void EndLoadFromCache();
  void EndLoadErrorFromCache();
  void LoadFromPreloadCacheAsync();
  qm::Task LoadFromPreloadCache(uint64_t load);
  void OnLoadCB(const qm::WebFetch& read, int32_t code);
  // False when a newer load began meanwhile: the step that asks ends without acting.
  bool current(uint64_t load) const { return load == generation_; }

  uint64_t generation_ = 0;
  bool waiting_ = false; // a step of the current load waits for a fetch
};

const std::vector<std::pair<const char*, FreloRemoteLoad::LOAD_STATUS>>& enumNames(FreloRemoteLoad::LOAD_STATUS*);

} // namespace Frelo
