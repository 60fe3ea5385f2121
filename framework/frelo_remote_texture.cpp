/*
 * Supplies the picture side of the shared load: fetches are decoded as textures, checked, shown in
 * the widget and written to the cache. Begin starts the machine, which then calls Holds, Deliver
 * and, for a network answer with the cache on, WriteCache.
 */
#include "framework/frelo_remote_texture.h"

#include "framework/frelo_http_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

// All of these properties must match together; a null texture gives false.
bool FreloRemoteTexture::IsQuestionImage(const std::shared_ptr<qm::Texture>& tex) {
  return tex && tex->name.empty() && tex->height() == 8 && tex->width() == 8 &&
         tex->filterMode == qm::FilterMode::Bilinear && tex->anisoLevel == 1 && tex->wrapMode == qm::WrapMode::Repeat &&
         tex->mipMapBias == 0.0f;
}

void FreloRemoteTexture::Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  Begin(false, std::move(OnLoad), std::move(OnError));
}

void FreloRemoteTexture::LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  Begin(true, std::move(OnLoad), std::move(OnError));
}

std::shared_ptr<qm::WebFetch> FreloRemoteTexture::Fetch(const std::string& address,
                                                        const qm::WebFetch::Headers& headers) const {
  return qm::WebFetch::getPicture(address, headers);
}

bool FreloRemoteTexture::Holds(const qm::WebFetch& read) const {
  return read.error().empty() && !IsQuestionImage(read.texture());
}

bool FreloRemoteTexture::Deliver(const qm::WebFetch& read, int32_t code) {
  auto picture = read.texture();
  // The picture is set before the fit, which reads its size back from the widget, and the listener
  // runs last, so it finds the object already scaled.
  Image(picture);
  if (AutoFit) DoAutoFit();
  if (LastOnLoad) (*LastOnLoad)(picture, code);
  return true;
}

void FreloRemoteTexture::WriteCache(const qm::WebFetch& res, bool force) {
  const auto headers = res.responseHeaders();
  // A forced load dates its copy now; a normal one stores only an answer that allows caching.
  std::optional<std::string> validator;
  if (force) validator = FreloHttpCache::AnswerValidator(headers, FreloHttpCache::LocalTimeText());
  else if (headers.count("CACHE-CONTROL")) validator = FreloHttpCache::AnswerValidator(headers);
  // Without a validator nothing is written.
  if (!validator) return;
  // Stored under the answer's own address, which _Loading also passes to ReadStored, and with the
  // same ending as Extension(); a change to one needs the other.
  FreloHttpCache::StoreOrWarn(FreloHttpCache::BasePath(engine().paths.cacheDir, res.url()), ".image", *validator,
                              res.bytes(), "picture of " + res.url());
}

void FreloRemoteTexture::reflect(qm::TypeBuilder<FreloRemoteTexture>&) {}

} // namespace Frelo
