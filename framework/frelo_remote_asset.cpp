/*
 * Loads an asset bundle from a URL, asking the server conditionally when a stored validator
 * exists, and falls back to the stored copy and then to the preload copy. The steps are coroutines
 * that carry the number of their load and give up after a wait if a newer load has begun. Status
 * says whether the load may go on, SubStatus which step Resume() has to take up, and waiting_ that
 * a read is still running and will continue by itself. Each outcome reaches the caller through
 * LastOnLoad or LastOnError.
 */
#include "framework/frelo_remote_asset.h"

#include "framework/frelo_http_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

using LS = FreloRemoteAssetBase::LOAD_STATUS;
using SS = FreloRemoteAssetBase::LOAD_SUB_STATUS;

namespace {

const std::string kExtension = qm::AssetBundle::kExtension;

// Why a finished read gave no bundle, for the log.
std::string whyNoBundle(const qm::WebFetch& read) {
  // A failed read comes first: its body says nothing useful about the bundle.
  if (!read.error().empty()) return read.error();
  if (auto failure = read.bundleFailure()) return failure->message;
  return "no bundle";
}

} // namespace

// Takes the member by reference and empties it; a coroutine waiting on the fetch holds its own
// pointer, so the object outlives the wait.
void FreloRemoteAsset::release(std::shared_ptr<qm::WebFetch>& fetch) {
  if (!fetch) return;
  fetch->abort();
  fetch.reset();
}

void FreloRemoteAsset::Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  // A call during a running load is dropped together with its callbacks; a paused load, however,
  // is replaced.
  if (Url.empty() || Status == LS::LOADING) return;
  Url = FreloHttpCache::Resolve(Url, engine().settings.getString(kContentBaseUrlSetting));
  LastOnLoad = std::move(OnLoad);
  LastOnError = std::move(OnError);
  Status = LS::LOADING;
  SubStatus = SS::FIND_CACHE;
  // Whatever an earlier (paused) load still has running is no longer wanted.
  ++generation_;
  waiting_ = false;
  progress = progressCache = false;
  release(Res);
  release(ResCache);
  if (!UseCache) {
    SubStatus = SS::REQUEST;
    startTask(_Loading(generation_));
    return;
  }
  startTask(ReadETag(generation_));
}

qm::Task FreloRemoteAsset::ReadETag(uint64_t load) {
  auto read = qm::WebFetch::get(FreloHttpCache::StoredAddress(engine().paths.cacheDir, Url, ".etag"));
  waiting_ = true;
  co_await read;
  // Checked before waiting_ is touched, since by now that flag may belong to a newer load.
  if (!current(load)) co_return;
  waiting_ = false;
  // Store() puts the validator in place last, so a readable one stands for a complete stored pair.
  HasCache = read->error().empty();
  if (HasCache) FreloHttpCache::ApplyValidators(read->text(), RequestHeaders);
  SubStatus = SS::REQUEST;
  // When paused, SubStatus is already REQUEST and Resume() sends the request. A cancelled load
  // still enters _Loading(), which then sends nothing.
  if (Status != LS::PAUSED) startTask(_Loading(load));
}

qm::Task FreloRemoteAsset::_Loading(uint64_t load) {
  // Resume() may enter with WAITING_RESPONSE after the fetch has ended; the request is then
  // skipped and the answer kept in Res is judged below.
  if (SubStatus == SS::REQUEST && Status != LS::CANCELLED) {
    Res = qm::WebFetch::getAssetBundle(Url, RequestHeaders);
    SubStatus = SS::WAITING_RESPONSE;
    if (!HasCache) progress = true;
    auto fetch = Res;
    waiting_ = true;
    co_await fetch;
    if (!current(load)) co_return;
    waiting_ = false;
    if (!HasCache) progress = false;
  }
  // Res and SubStatus stay as they are, so Resume() can pick up this answer.
  if (Status == LS::PAUSED) co_return;
  if (Status == LS::CANCELLED) {
    release(Res);
    co_return;
  }
  if (!Res) co_return;
  const auto code = FreloHttpCache::AnswerCode(Res->responseHeaders());
  if (!code) {
    // Released before Fail(), whose callback may begin a new load that uses Res itself.
    release(Res);
    Fail(FreloHttpCache::kUnreadableAnswer, code.error());
    co_return;
  }
  Code = *code;

  // Covers more than 304: a 404, a 500 or an answer without a status (-1) also gives the stored
  // copy.
  if (Code != 200 && HasCache) {
    qm::Log::info("usar cache!!!");
    co_await LoadCache(load, Res->url());
    co_return;
  }
  if (Res->error().empty() && Status == LS::LOADING) {
    auto bundle = Res->assetBundle();
    if (!bundle) {
      // An answer without error whose body is no valid bundle: nothing placed, nothing stored.
      const std::string why = whyNoBundle(*Res);
      release(Res);
      Fail(FreloHttpCache::kUnusableBody, "Not an asset bundle: " + why);
      co_return;
    }
    // Place() has already reported a failure through Fail(), so nothing more is raised here.
    if (!Place(bundle)) {
      release(Res);
      co_return;
    }
    if (LastOnLoad) (*LastOnLoad)(bundle, Code);
    // The callback may have paused this load and begun another, or stopped it, which empties Res;
    // hence the two checks. Storing comes after placing, so a bundle that cannot be placed is not
    // cached.
    if (!current(load)) co_return;
    if (UseCache && Res) WriteCache(*Res);
    release(Res);
    Status = LS::LOADED;
    co_return;
  }
  // Res is kept: if the load is paused until the preload read has ended, OnLoadCB() ignores the
  // bundle, and Resume() judges this same answer again and repeats the read.
  if (!Res->error().empty()) LoadFromPreloadCacheAsync();
}

qm::Task FreloRemoteAsset::LoadCache(uint64_t load, std::string url) {
  const std::string path = FreloHttpCache::StoredAddress(engine().paths.cacheDir, url, kExtension);
  qm::Log::info("load from -> " + path);
  cacheFetch = qm::WebFetch::getAssetBundle(path);
  auto read = cacheFetch;
  progressCache = true;
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  progressCache = false;
  if (read->error().empty() && read->assetBundle()) {
    ResCache = read;
    // Set even when paused, so Resume() knows which ending is still to be run.
    SubStatus = SS::ENDLOAD_CACHE;
    if (Status != LS::PAUSED) EndLoadFromCache();
    co_return;
  }
  // A stored copy that is not a whole, valid bundle counts as unreadable.
  if (read->bundleFailure()) qm::Log::warning("Stored bundle refused: " + read->bundleFailure()->message);
  SubStatus = SS::ENDLOAD_CACHE_ERROR;
  if (Status != LS::PAUSED) EndLoadErrorFromCache();
}

bool FreloRemoteAsset::Place(const AssetBundlePtr& bundle) {
  AssetBundlePtr previous = assetBundle;
  try {
    Asset(bundle);
    return true;
  } catch (const std::exception& e) {
    // Asset() may throw after it has changed assetBundle; the earlier bundle is put back.
    assetBundle = previous;
    Fail(FreloHttpCache::kCannotPlace, std::string("Asset bundle cannot be placed: ") + e.what());
    return false;
  }
}

void FreloRemoteAsset::EndLoadFromCache() {
  if (Status != LS::CANCELLED && ResCache && Place(ResCache->assetBundle())) {
    // Code is the server's answer, such as 304 or 500, not a result of reading the stored file.
    if (LastOnLoad) (*LastOnLoad)(assetBundle, Code);
    Status = LS::LOADED;
  }
  release(Res);
  release(ResCache);
}

void FreloRemoteAsset::EndLoadErrorFromCache() {
  if (Status == LS::CANCELLED) {
    release(Res);
    return;
  }
  LoadFromPreloadCacheAsync();
}

void FreloRemoteAsset::LoadFromPreloadCacheAsync() {
  // Without UseCache the preload copy is not tried either.
  if (!UseCache) {
    Fail(FreloHttpCache::kNotFound, "Image not found");
    return;
  }
  startTask(LoadFromPreloadCache(generation_));
}

qm::Task FreloRemoteAsset::LoadFromPreloadCache(uint64_t load) {
  const std::string path = FreloHttpCache::PreloadAddress(engine().paths.packageDir, Url, kExtension);
  qm::Log::info("Load from preload cache: " + path);
  auto read = qm::WebFetch::getAssetBundle(path);
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  FreloHttpCache::LogPreloadEnded(read->isDone(), read->progress(), StatusName(Status), Url);
  if (Status == LS::CANCELLED) co_return;
  if (read->error().empty() && read->assetBundle()) {
    qm::Log::info("Has preload for " + Url);
    // The caller receives 304 for a preload copy, whatever the server answered.
    OnLoadCB(read->assetBundle(), 304);
  } else {
    if (read->bundleFailure()) qm::Log::warning("Preload bundle refused: " + read->bundleFailure()->message);
    qm::Log::info("No preload for " + Url);
    Fail(FreloHttpCache::kNotFound, "Image not found");
  }
}

void FreloRemoteAsset::OnLoadCB(AssetBundlePtr asst, int32_t code) {
  qm::Log::info(std::string("OnLoadCB ") + StatusName(Status) + " " + Url);
  if (Status != LS::LOADING) return;
  // Set before Place(), whose failure changes it to ERROR; the other order would hide that
  // failure.
  Status = LS::LOADED;
  if (!Place(asst)) return;
  if (LastOnLoad) (*LastOnLoad)(asst, code);
  else qm::Log::info("OnLoadCB is null " + Url);
  qm::Log::info(std::string("OnLoadCB END ") + StatusName(Status) + " " + Url);
}

void FreloRemoteAsset::WriteCache(const qm::WebFetch& res) {
  const auto validator = FreloHttpCache::AnswerValidator(res.responseHeaders());
  // An answer without a date to store is not cached, as a later request could not be made
  // conditional on it.
  if (!validator) return;
  const std::string base = FreloHttpCache::BasePath(engine().paths.cacheDir, res.url());
  qm::Log::info("guardado en -> " + base);
  FreloHttpCache::StoreOrWarn(base, kExtension, *validator, res.bytes(), "bundle of " + res.url());
}

void FreloRemoteAsset::Fail(int32_t code, const std::string& message) {
  // Set before the callback, so that it may call Loading() again, which refuses while Status is
  // LOADING.
  Status = LS::ERROR;
  // Logged whether or not the scene listens for errors: a refused bundle is never silent.
  qm::Log::warning("Asset bundle " + Url + " failed (" + std::to_string(code) + "): " + message);
  if (LastOnError) (*LastOnError)(code, message);
}

// Stays 0 while the validator or the preload copy is read, and during a request made with a stored
// copy at hand.
float FreloRemoteAsset::GetProgress() const {
  if (progress) return Res ? Res->progress() : 0.0f;
  if (progressCache) return cacheFetch ? cacheFetch->progress() : 0.0f;
  return 0.0f;
}

void FreloRemoteAsset::Stop() {
  if (Status != LS::LOADING) return;
  Status = LS::CANCELLED;
  // Only the server request is aborted; other reads run to their end, where their step finds
  // CANCELLED. Neither callback is called.
  if (SubStatus == SS::WAITING_RESPONSE) {
    release(Res);
    progress = false;
  }
}

void FreloRemoteAsset::Pause() {
  // Aborts nothing: a running read finishes, and its step leaves the rest to Resume().
  if (Status == LS::LOADING) Status = LS::PAUSED;
}

void FreloRemoteAsset::Resume() {
  if (Status != LS::PAUSED) return;
  Status = LS::LOADING;
  // A read or fetch of this load is still running: its step continues the load when it ends.
  if (waiting_) return;
  switch (SubStatus) {
  case SS::REQUEST:
  case SS::WAITING_RESPONSE: startTask(_Loading(generation_)); break;
  case SS::ENDLOAD_CACHE: EndLoadFromCache(); break;
  case SS::ENDLOAD_CACHE_ERROR: EndLoadErrorFromCache(); break;
  default: break;
  }
}

void FreloRemoteAsset::reflect(qm::TypeBuilder<FreloRemoteAsset>&) {}

} // namespace Frelo
