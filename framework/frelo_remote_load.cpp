/*
 * Runs one load as a chain of coroutine steps. StartLoad opens a new generation and goes through
 * ReadETag, or straight to _Loading when the cache is off. _Loading shows a usable answer itself,
 * hands over to ReadStored when a stored copy should serve, and falls back to LoadFromPreloadCache
 * on an error. The steps share Status, SubStatus and the fetch members, so after a wait they check
 * the generation before touching any of them. A pause aborts nothing: SubStatus records where
 * ResumeLoad picks the load up.
 */
#include "framework/frelo_remote_load.h"

#include "framework/frelo_http_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

using LS = FreloRemoteLoad::LOAD_STATUS;
using SS = FreloRemoteLoad::LOAD_SUB_STATUS;

// The pointer parameter only selects the overload by its type and is not read, which is why
// StatusName can pass null.
const std::vector<std::pair<const char*, LS>>& enumNames(LS*) {
  static const std::vector<std::pair<const char*, LS>> names = {{"EMPTY", LS::EMPTY},         {"LOADING", LS::LOADING},
                                                                {"PAUSED", LS::PAUSED},       {"LOADED", LS::LOADED},
                                                                {"CANCELLED", LS::CANCELLED}, {"ERROR", LS::ERROR}};
  return names;
}

const char* FreloRemoteLoad::StatusName(LOAD_STATUS status) {
  for (auto& [name, value] : enumNames(static_cast<LS*>(nullptr)))
    if (value == status) return name;
  return "UNKNOWN";
}

std::string FreloRemoteLoad::MD5(const std::string& strToEncrypt) const { return FreloHttpCache::Key(strToEncrypt); }

std::shared_ptr<qm::WebFetch> FreloRemoteLoad::Fetch(const std::string& address,
                                                     const qm::WebFetch::Headers& headers) const {
  return qm::WebFetch::get(address, headers);
}

// Takes the member by reference so that it is null afterwards; a step that holds its own copy
// keeps the aborted fetch alive.
void FreloRemoteLoad::release(std::shared_ptr<qm::WebFetch>& fetch) {
  if (!fetch) return;
  fetch->abort();
  fetch.reset();
}

void FreloRemoteLoad::StartLoad(bool force) {
  // The resolved address replaces Url, so the validator lookup, the request and the preload path
  // start from the same text.
  Url = FreloHttpCache::Resolve(Url, engine().settings.getString(kContentBaseUrlSetting));
  Status = LS::LOADING;
  SubStatus = SS::FIND_CACHE;
  // Whatever an earlier (paused) load still has running is no longer wanted.
  ++generation_;
  // A superseded step returns before it clears this flag, so it is cleared here; a stale true
  // could make ResumeLoad wait for a step that no longer acts.
  waiting_ = false;
  progress = progressCache = false;
  release(Res);
  release(ResCache);
  if (!UseCache) {
    SubStatus = SS::REQUEST;
    startTask(_Loading(generation_, force));
    return;
  }
  startTask(ReadETag(generation_, force));
}

qm::Task FreloRemoteLoad::ReadETag(uint64_t load, bool force) {
  auto read = qm::WebFetch::get(FreloHttpCache::StoredAddress(engine().paths.cacheDir, Url, ".etag"));
  waiting_ = true;
  co_await read;
  // Must come before waiting_ is cleared: after a newer StartLoad the flag belongs to that load.
  if (!current(load)) co_return;
  waiting_ = false;
  // This tells only that the validator file could be read. Whether the stored body is usable shows
  // later, in ReadStored.
  HasCache = read->error().empty();
  // Without a validator file the headers stay as they are: an earlier load's validators remain.
  if (HasCache && !force) FreloHttpCache::ApplyValidators(read->text(), RequestHeaders);
  // Set before the pause check so that ResumeLoad finds REQUEST and starts _Loading. A cancelled
  // load is not caught here; _Loading or ReadStored ends it.
  SubStatus = SS::REQUEST;
  if (Status == LS::PAUSED) co_return;
  if (force && HasCache) startTask(ReadStored(load, Url, true));
  else startTask(_Loading(load, force));
}

// Also entered from ResumeLoad. With SubStatus at WAITING_RESPONSE the fetch is skipped and the
// finished answer kept in Res is handled.
qm::Task FreloRemoteLoad::_Loading(uint64_t load, bool force) {
  if (SubStatus == SS::REQUEST && Status != LS::CANCELLED) {
    Res = Fetch(Url, RequestHeaders);
    SubStatus = SS::WAITING_RESPONSE;
    if (!HasCache) progress = true;
    // The local copy keeps the fetch alive during the wait, since StopLoad or a new StartLoad can
    // reset Res.
    auto fetch = Res;
    waiting_ = true;
    co_await fetch;
    if (!current(load)) co_return;
    waiting_ = false;
    if (!HasCache) progress = false;
  }
  if (Status == LS::PAUSED) co_return;
  if (Status == LS::CANCELLED) {
    release(Res);
    co_return;
  }
  if (!Res) co_return;
  const auto code = FreloHttpCache::AnswerCode(Res->responseHeaders());
  if (!code) {
    release(Res);
    Fail(FreloHttpCache::kUnreadableAnswer, code.error());
    co_return;
  }
  Code = *code;

  // Tested before the fetch's error, so with a stored copy a 304 and a 500 both lead to
  // ReadStored, while a 200 goes on to the body checks.
  if (Code != 200 && HasCache) {
    co_await ReadStored(load, Res->url(), false);
    co_return;
  }
  if (!Res->error().empty()) {
    LoadFromPreloadCacheAsync();
    co_return;
  }
  if (Status != LS::LOADING) co_return;
  if (!Holds(*Res)) {
    // An answer without error whose body is unusable: nothing shown, nothing stored.
    const std::string why = Refusal(*Res);
    release(Res);
    Fail(FreloHttpCache::kUnusableBody, why);
    co_return;
  }
  if (!Deliver(*Res, Code)) {
    release(Res);
    co_return;
  }
  // Deliver runs the load listener, which may stop this load and begin another; Res and Status
  // then belong to the newer one. The null test below covers a listener that only stopped the
  // load, as StopLoad releases Res.
  if (!current(load)) co_return;
  if (UseCache && Res) WriteCache(*Res, force);
  release(Res);
  Status = LS::LOADED;
}

// The address is taken by value because the caller passes Res->url(), and Res may be released
// during the wait.
qm::Task FreloRemoteLoad::ReadStored(uint64_t load, std::string url, bool force) {
  const std::string path = FreloHttpCache::StoredAddress(engine().paths.cacheDir, url, Extension());
  if (!force) ReadingStored(path);
  cacheFetch = Fetch(path, {});
  auto read = cacheFetch;
  progressCache = true;
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  progressCache = false;
  if (Holds(*read)) {
    ResCache = read;
    SubStatus = SS::ENDLOAD_CACHE;
    if (Status != LS::PAUSED) EndLoadFromCache();
    co_return;
  }
  if (force) {
    // A stopped load ends here rather than coming back to life as a normal load.
    if (Status == LS::CANCELLED) co_return;
    // StartLoad begins a new generation as a normal load. Going there directly instead of through
    // Begin keeps the listeners already set.
    Status = LS::EMPTY;
    StartLoad(false);
    co_return;
  }
  Refused(*read, false);
  SubStatus = SS::ENDLOAD_CACHE_ERROR;
  if (Status != LS::PAUSED) EndLoadErrorFromCache();
}

// A cancelled load delivers nothing but still lets both fetches go. When Deliver fails, Status
// stays as the failure left it.
void FreloRemoteLoad::EndLoadFromCache() {
  if (Status != LS::CANCELLED && ResCache && Deliver(*ResCache, Code)) Status = LS::LOADED;
  release(Res);
  release(ResCache);
}

void FreloRemoteLoad::EndLoadErrorFromCache() {
  if (Status == LS::CANCELLED) {
    release(Res);
    return;
  }
  LoadFromPreloadCacheAsync();
}

void FreloRemoteLoad::LoadFromPreloadCacheAsync() {
  if (!UseCache) {
    Fail(FreloHttpCache::kNotFound, "Image not found");
    return;
  }
  startTask(LoadFromPreloadCache(generation_));
}

qm::Task FreloRemoteLoad::LoadFromPreloadCache(uint64_t load) {
  const std::string path = FreloHttpCache::PreloadAddress(engine().paths.packageDir, Url, Extension());
  qm::Log::info("Load from preload cache: " + path);
  auto read = Fetch(path, {});
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  FreloHttpCache::LogPreloadEnded(read->isDone(), read->progress(), StatusName(Status), Url);
  if (Status == LS::CANCELLED) co_return;
  if (Holds(*read)) {
    qm::Log::info("Has preload for " + Url);
    OnLoadCB(*read, 304);
  } else {
    Refused(*read, true);
    qm::Log::info("No preload for " + Url);
    Fail(FreloHttpCache::kNotFound, "Image not found");
  }
}

// A load paused during the preload read returns here with SubStatus unchanged, so ResumeLoad
// repeats the step that led to the preload copy and reads it again.
void FreloRemoteLoad::OnLoadCB(const qm::WebFetch& read, int32_t code) {
  qm::Log::info(std::string("OnLoadCB ") + StatusName(Status) + " " + Url);
  if (Status != LS::LOADING) return;
  // Set before Deliver so that the listener may start the next load, which Startable refuses while
  // LOADING. The listener test is also taken first, because such a load replaces LastOnLoad.
  Status = LS::LOADED;
  const bool listened = Listened();
  if (!Deliver(read, code)) return;
  if (!listened) qm::Log::info("OnLoadCB is null " + Url);
  qm::Log::info(std::string("OnLoadCB END ") + StatusName(Status) + " " + Url);
}

void FreloRemoteLoad::Fail(int32_t code, const std::string& message) {
  // Status changes before the listener is called, so an error listener can start a new load at
  // once.
  Status = LS::ERROR;
  Failing(code, message);
  if (LastOnError) (*LastOnError)(code, message);
}

// Stored and preload reads are not aborted; their steps see CANCELLED when they wake and deliver
// nothing.
void FreloRemoteLoad::StopLoad() {
  if (Status != LS::LOADING) return;
  Status = LS::CANCELLED;
  if (SubStatus == SS::WAITING_RESPONSE) {
    release(Res);
    progress = false;
  }
}

void FreloRemoteLoad::PauseLoad() {
  if (Status == LS::LOADING) Status = LS::PAUSED;
}

void FreloRemoteLoad::ResumeLoad() {
  if (Status != LS::PAUSED) return;
  Status = LS::LOADING;
  // A read or fetch of this load is still running: its step continues the load when it ends.
  if (waiting_) return;
  switch (SubStatus) {
  case SS::REQUEST:
  case SS::WAITING_RESPONSE: startTask(_Loading(generation_, false)); break;
  case SS::ENDLOAD_CACHE: EndLoadFromCache(); break;
  case SS::ENDLOAD_CACHE_ERROR: EndLoadErrorFromCache(); break;
  default: break;
  }
}

} // namespace Frelo
