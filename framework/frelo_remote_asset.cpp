#include "framework/frelo_remote_asset.h"

#include "framework/frelo_http_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Frelo {

void FreloRemoteAsset::Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
  Begin(false, std::move(OnLoad), std::move(OnError));
}

std::shared_ptr<qm::WebFetch> FreloRemoteAsset::Fetch(const std::string& address,
                                                      const qm::WebFetch::Headers& headers) const {
  return qm::WebFetch::getAssetBundle(address, headers);
}

std::string FreloRemoteAsset::Extension() const { return qm::AssetBundle::kExtension; }

bool FreloRemoteAsset::Holds(const qm::WebFetch& read) const { return read.error().empty() && read.assetBundle(); }

bool FreloRemoteAsset::Deliver(const qm::WebFetch& read, int32_t code) {
  AssetBundlePtr bundle = read.assetBundle();
  AssetBundlePtr previous = assetBundle;
  try {
    Asset(bundle);
  } catch (const std::exception& e) {
    assetBundle = previous;
    Fail(FreloHttpCache::kCannotPlace, std::string("Asset bundle cannot be placed: ") + e.what());
    return false;
  }
  if (LastOnLoad) (*LastOnLoad)(bundle, code);
  return true;
}

std::string FreloRemoteAsset::Refusal(const qm::WebFetch& res) const {
  if (!res.error().empty()) return "Not an asset bundle: " + res.error();
  if (auto failure = res.bundleFailure()) return "Not an asset bundle: " + failure->message;
  return "Not an asset bundle: no bundle";
}

void FreloRemoteAsset::WriteCache(const qm::WebFetch& res, bool) {
  const auto validator = FreloHttpCache::AnswerValidator(res.responseHeaders());
  if (!validator) return;
  const std::string base = FreloHttpCache::BasePath(engine().paths.cacheDir, res.url());
  qm::Log::info("guardado en -> " + base);
  FreloHttpCache::StoreOrWarn(base, Extension(), *validator, res.bytes(), "bundle of " + res.url());
}

void FreloRemoteAsset::ReadingStored(const std::string& path) {
  qm::Log::info("usar cache!!!");
  qm::Log::info("load from -> " + path);
}

void FreloRemoteAsset::Refused(const qm::WebFetch& read, bool preload) {
  // A stored copy that is not a whole, valid bundle counts as unreadable.
  if (read.bundleFailure())
    qm::Log::warning(std::string(preload ? "Preload" : "Stored") + " bundle refused: " + read.bundleFailure()->message);
}

void FreloRemoteAsset::Failing(int32_t code, const std::string& message) {
  // Logged whether or not the scene listens for errors: a refused bundle is never silent.
  qm::Log::warning("Asset bundle " + Url + " failed (" + std::to_string(code) + "): " + message);
}

float FreloRemoteAsset::GetProgress() const {
  if (progress) return Res ? Res->progress() : 0.0f;
  if (progressCache) return cacheFetch ? cacheFetch->progress() : 0.0f;
  return 0.0f;
}

void FreloRemoteAsset::reflect(qm::TypeBuilder<FreloRemoteAsset>&) {}

} // namespace Frelo
