// The designer's side of a FreloRemoteLoad of one kind of payload (a picture, an asset bundle):
// the load listener, the six Load and four LoadForceCache forms, and a load on start when an
// address is set. Each form sets the address when it names one and calls Loading or
// LoadingForceCache, which do nothing here: the loading class overrides them. Main thread only.
#pragma once

#include "framework/frelo_remote_load.h"
#include "platform/core/event.h"
#include "platform/core/log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Frelo {

template <class Payload> class FreloRemoteLoadOf : public FreloRemoteLoad {
public:
  // (Payload, Code).
  using LoadDelegate = qm::Event<Payload, int32_t>;

  std::optional<LoadDelegate> LastOnLoad;

  void start() override {
    if (!Url.empty()) Loading(std::nullopt, std::nullopt);
  }
  virtual void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    (void)OnLoad;
    (void)OnError;
  }
  virtual void LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    (void)OnLoad;
    (void)OnError;
  }

  void Load() { Loading(std::nullopt, std::nullopt); }
  void Load(const std::string& url) { LoadAt(url, std::nullopt, std::nullopt); }
  void Load(const std::string& url, const LoadDelegate& OnLoad) { LoadAt(url, OnLoad, std::nullopt); }
  void Load(const std::string& url, const LoadDelegate& OnLoad, const ErrorDelegate& OnError) {
    LoadAt(url, OnLoad, OnError);
  }
  void Load(const LoadDelegate& OnLoad) { Loading(OnLoad, std::nullopt); }
  void Load(const LoadDelegate& OnLoad, const ErrorDelegate& OnError) { Loading(OnLoad, OnError); }
  void LoadForceCache() { LoadingForceCache(std::nullopt, std::nullopt); }
  void LoadForceCache(const std::string& url) { LoadForceCacheAt(url, std::nullopt, std::nullopt); }
  void LoadForceCache(const std::string& url, const LoadDelegate& OnLoad) {
    LoadForceCacheAt(url, OnLoad, std::nullopt);
  }
  void LoadForceCache(const std::string& url, const LoadDelegate& OnLoad, const ErrorDelegate& OnError) {
    LoadForceCacheAt(url, OnLoad, OnError);
  }

protected:
  bool Listened() const override { return LastOnLoad.has_value(); }
  // A load with these listeners, unless one runs or no address is set.
  void Begin(bool force, std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    if (!Startable()) return;
    LastOnLoad = std::move(OnLoad);
    LastOnError = std::move(OnError);
    StartLoad(force);
  }

private:
  void LoadAt(const std::string& url, std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    Url = url;
    Loading(std::move(OnLoad), std::move(OnError));
  }
  void LoadForceCacheAt(const std::string& url, std::optional<LoadDelegate> OnLoad,
                        std::optional<ErrorDelegate> OnError) {
    Url = url;
    qm::Log::info("place url -> " + url);
    LoadingForceCache(std::move(OnLoad), std::move(OnError));
  }
};

} // namespace Frelo
