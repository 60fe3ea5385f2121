/*
 * Runs a picture load as a chain of tasks: read the stored validators, ask the server, then show
 * its picture or a stored copy, with the preload copy as the last source before ERROR. Status says
 * whether the load may go on, SubStatus says where it stands, and the generation number tells a
 * waking step whether the load is still its own. After each wait a step checks the generation
 * first and Status next, before it acts on the result. Pause lets a running fetch finish, and
 * Resume picks up from SubStatus.
 */
#include "framework/frelo_remote_texture.h"

#include "framework/frelo_http_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

using LS = FreloRemoteTextureBase::LOAD_STATUS;
using SS = FreloRemoteTextureBase::LOAD_SUB_STATUS;

namespace {

// Both tests are needed: a fetch can end without an error and still give the placeholder for a
// body it could not decode.
bool readable(const qm::WebFetch& read) {
  return read.error().empty() && !FreloRemoteTexture::IsQuestionImage(read.texture());
}

} // namespace

// Aborts before dropping the pointer, because a waiting step holds its own reference and the fetch
// would otherwise run on. The caller's pointer is null afterwards.
void FreloRemoteTexture::release(std::shared_ptr<qm::WebFetch>& fetch) {
  if (!fetch) return;
  fetch->abort();
  fetch.reset();
}

// Every trait has to match, so an 8x8 picture with a name or another wrap mode is not taken for
// the placeholder. A null texture gives false.
bool FreloRemoteTexture::IsQuestionImage(const std::shared_ptr<qm::Texture>& tex) {
  return tex && tex->name.empty() && tex->height() == 8 && tex->width() == 8 &&
         tex->filterMode == qm::FilterMode::Bilinear && tex->anisoLevel == 1 && tex->wrapMode == qm::WrapMode::Repeat &&
         tex->mipMapBias == 0.0f;
}

void FreloRemoteTexture::begin(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  LastOnLoad = std::move(OnLoad);
  LastOnError = std::move(OnError);
  Status = LS::LOADING;
  SubStatus = SS::FIND_CACHE;
  // Whatever an earlier (paused) load still has running is no longer wanted.
  ++generation_;
  // An outdated step returns without clearing this flag, since by then it belongs to the newer
  // load; so it is cleared here.
  waiting_ = false;
  release(Res);
  release(ResCache);
}

void FreloRemoteTexture::Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  load(false, std::move(OnLoad), std::move(OnError));
}

void FreloRemoteTexture::LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  load(true, std::move(OnLoad), std::move(OnError));
}

void FreloRemoteTexture::load(bool force, std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  // A call during a running load is dropped together with its callbacks; a load in any other
  // state, PAUSED included, is replaced.
  if (Url.empty() || Status == LS::LOADING) return;
  Url = FreloHttpCache::Resolve(Url, engine().settings.getString(kContentBaseUrlSetting));
  begin(std::move(OnLoad), std::move(OnError));
  if (!UseCache) {
    // _Loading sends a request only in this sub state, and no ReadETag step runs here to set it.
    SubStatus = SS::REQUEST;
    startTask(_Loading(generation_, force));
    return;
  }
  startTask(ReadETag(generation_, force));
}

qm::Task FreloRemoteTexture::ReadETag(uint64_t load, bool force) {
  auto read = qm::WebFetch::get(FreloHttpCache::StoredAddress(engine().paths.cacheDir, Url, ".etag"));
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  // Rests on the validator file alone; the stored picture is read later and may still turn out
  // unreadable.
  HasCache = read->error().empty();
  // Without a validator file the headers stay as they are: an earlier load's validators remain.
  if (HasCache && !force) FreloHttpCache::ApplyValidators(read->text(), RequestHeaders);
  SubStatus = SS::REQUEST;
  // SubStatus has already moved to REQUEST, so Resume can go on with the request from here.
  if (Status == LS::PAUSED) co_return;
  if (force && HasCache) startTask(ForceCacheRead(load));
  else startTask(_Loading(load, force));
}

qm::Task FreloRemoteTexture::ForceCacheRead(uint64_t load) {
  auto read = qm::WebFetch::getPicture(FreloHttpCache::StoredAddress(engine().paths.cacheDir, Url, ".image"));
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  if (readable(*read)) {
    ResCache = read;
    SubStatus = SS::ENDLOAD_CACHE;
    // A paused load keeps the picture in ResCache until Resume shows it.
    if (Status != LS::PAUSED) EndLoadFromCache();
    co_return;
  }
  // A stopped load ends here rather than coming back to life as a normal load.
  if (Status == LS::CANCELLED) co_return;
  // The stored picture is unusable, so the load starts over as a normal one. Loading turns calls
  // away while Status is LOADING, hence EMPTY first. It begins a new generation, so this step must
  // do nothing afterwards.
  Status = LS::EMPTY;
  Loading(LastOnLoad, LastOnError);
}

qm::Task FreloRemoteTexture::_Loading(uint64_t load, bool force) {
  // Skipped when Resume comes back after the answer has arrived: SubStatus is then
  // WAITING_RESPONSE, and the finished fetch in Res is handled below.
  if (SubStatus == SS::REQUEST && Status != LS::CANCELLED) {
    Res = qm::WebFetch::getPicture(Url, RequestHeaders);
    SubStatus = SS::WAITING_RESPONSE;
    // The local reference keeps the fetch alive through the wait, since Stop or a newer load may
    // release Res meanwhile.
    auto fetch = Res;
    waiting_ = true;
    co_await fetch;
    if (!current(load)) co_return;
    waiting_ = false;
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

  // With a stored copy, a 304 and a 500 both end up here; without one they fall through to the
  // checks below.
  if (Code != 200 && HasCache) {
    auto read = qm::WebFetch::getPicture(FreloHttpCache::StoredAddress(engine().paths.cacheDir, Res->url(), ".image"));
    waiting_ = true;
    co_await read;
    if (!current(load)) co_return;
    waiting_ = false;
    if (readable(*read)) {
      ResCache = read;
      SubStatus = SS::ENDLOAD_CACHE;
      if (Status != LS::PAUSED) EndLoadFromCache();
    } else {
      // Records the outcome before looking at Status, so that Resume can choose the matching
      // ending.
      SubStatus = SS::ENDLOAD_CACHE_ERROR;
      if (Status != LS::PAUSED) EndLoadErrorFromCache();
    }
    co_return;
  }

  auto picture = Res->texture();
  if (Res->error().empty() && Status == LS::LOADING && !IsQuestionImage(picture)) {
    Image(picture);
    if (AutoFit) DoAutoFit();
    if (LastOnLoad) (*LastOnLoad)(picture, Code);
    // The callback may have stopped this load and begun another, whose Res must not be stored or
    // released here. Even without a new load Res can be gone, because Stop releases it in this sub
    // state.
    if (!current(load)) co_return;
    if (UseCache && Res) WriteCache(*Res, force);
    release(Res);
    Status = LS::LOADED;
    co_return;
  }
  if (!Res->error().empty()) {
    LoadFromPreloadCacheAsync();
    co_return;
  }
  // An answer without error whose body is no picture: nothing to show, and nothing is stored.
  const std::string url = Res->url();
  release(Res);
  Fail(FreloHttpCache::kUnusableBody, "Not a picture: " + url);
}

void FreloRemoteTexture::EndLoadFromCache() {
  if (Status != LS::CANCELLED) {
    auto picture = ResCache ? ResCache->texture() : nullptr;
    Image(picture);
    if (AutoFit) DoAutoFit();
    if (LastOnLoad) (*LastOnLoad)(picture, Code);
    // Set after the callback, so a Load made inside it is still turned away as running; OnLoadCB
    // sets it before.
    Status = LS::LOADED;
  }
  release(Res);
  release(ResCache);
}

void FreloRemoteTexture::EndLoadErrorFromCache() {
  if (Status == LS::CANCELLED) {
    release(Res);
    return;
  }
  LoadFromPreloadCacheAsync();
}

void FreloRemoteTexture::LoadFromPreloadCacheAsync() {
  // Switching the cache off rules out the preload copy as well, so the load fails at once.
  if (!UseCache) {
    Fail(FreloHttpCache::kNotFound, "Image not found");
    return;
  }
  startTask(LoadFromPreloadCache(generation_));
}

qm::Task FreloRemoteTexture::LoadFromPreloadCache(uint64_t load) {
  const std::string path = FreloHttpCache::PreloadAddress(engine().paths.packageDir, Url, ".image");
  qm::Log::info("Load from preload cache: " + path);
  auto read = qm::WebFetch::getPicture(path);
  waiting_ = true;
  co_await read;
  if (!current(load)) co_return;
  waiting_ = false;
  FreloHttpCache::LogPreloadEnded(read->isDone(), read->progress(), StatusName(Status), Url);
  if (Status == LS::CANCELLED) co_return;
  if (readable(*read)) {
    qm::Log::info("Has preload for " + Url);
    // Reported as 304, the HTTP code for an unchanged resource, although the picture comes from
    // the package.
    OnLoadCB(read->texture(), 304);
  } else {
    qm::Log::info("No preload for " + Url);
    Fail(FreloHttpCache::kNotFound, "Image not found");
  }
}

void FreloRemoteTexture::OnLoadCB(std::shared_ptr<qm::Texture> Tex, int32_t code) {
  qm::Log::info(std::string("OnLoadCB ") + StatusName(Status) + " " + Url);
  if (Status != LS::LOADING) return;
  // Set before the callback, which may therefore start the next load itself.
  Status = LS::LOADED;
  Image(Tex);
  if (AutoFit) DoAutoFit();
  if (LastOnLoad) (*LastOnLoad)(Tex, code);
  else qm::Log::info("OnLoadCB is null " + Url);
  qm::Log::info(std::string("OnLoadCB END ") + StatusName(Status) + " " + Url);
}

void FreloRemoteTexture::WriteCache(const qm::WebFetch& res, bool force) {
  const auto headers = res.responseHeaders();
  // A forced load dates its copy now; a normal one stores only an answer that allows caching.
  std::optional<std::string> validator;
  if (force) validator = FreloHttpCache::AnswerValidator(headers, FreloHttpCache::LocalTimeText());
  else if (headers.count("CACHE-CONTROL")) validator = FreloHttpCache::AnswerValidator(headers);
  // Without a validator nothing is written, and a copy stored earlier stays as it was.
  if (!validator) return;
  FreloHttpCache::StoreOrWarn(FreloHttpCache::BasePath(engine().paths.cacheDir, res.url()), ".image", *validator,
                              res.bytes(), "picture of " + res.url());
}

void FreloRemoteTexture::Fail(int32_t code, const std::string& message) {
  // Set before the callback, so an error handler can call Load again to retry.
  Status = LS::ERROR;
  if (LastOnError) (*LastOnError)(code, message);
}

void FreloRemoteTexture::Stop() {
  if (Status != LS::LOADING) return;
  Status = LS::CANCELLED;
  // In the other sub states a file read runs on; its step finds CANCELLED when it wakes and shows
  // nothing.
  if (SubStatus == SS::WAITING_RESPONSE) release(Res);
}

void FreloRemoteTexture::Pause() {
  // The fetch is not aborted. Its step sees PAUSED when it wakes and leaves the rest to Resume.
  if (Status == LS::LOADING) Status = LS::PAUSED;
}

void FreloRemoteTexture::Resume() {
  if (Status != LS::PAUSED) return;
  Status = LS::LOADING;
  // A read or fetch of this load is still running: its step continues the load when it ends.
  if (waiting_) return;
  // A load paused during a download that has since finished is in WAITING_RESPONSE, so _Loading
  // handles the answer without a second request.
  switch (SubStatus) {
  case SS::REQUEST:
  case SS::WAITING_RESPONSE: startTask(_Loading(generation_, false)); break;
  case SS::ENDLOAD_CACHE: EndLoadFromCache(); break;
  case SS::ENDLOAD_CACHE_ERROR: EndLoadErrorFromCache(); break;
  default: break;
  }
}

void FreloRemoteTexture::reflect(qm::TypeBuilder<FreloRemoteTexture>&) {}

} // namespace Frelo
