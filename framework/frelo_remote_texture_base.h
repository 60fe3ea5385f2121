// Base of the remotely loaded picture: its designer fields, the load state, the six Load and
// four LoadForceCache forms, the picture shown in the raw image widget of its own object and
// the aspect-ratio fit. The loading itself is FreloRemoteTexture's; here the virtual operations
// do nothing. Main thread only.
#pragma once

#include "framework/frelo_behaviour.h"
#include "platform/core/event.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Frelo {

class FreloRemoteTexture;

class FreloRemoteTextureBase : public FreloBehaviour {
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
  // (Image, Code) and (Code, Message).
  using LoadDelegate = qm::Event<std::shared_ptr<qm::Texture>, int32_t>;
  using ErrorDelegate = qm::Event<int32_t, std::string>;

  bool AutoFit = false;
  std::string Url;
  std::map<std::string, std::string> RequestHeaders;
  LOAD_STATUS Status = LOAD_STATUS::EMPTY;
  LOAD_SUB_STATUS SubStatus = LOAD_SUB_STATUS::FIND_CACHE;
  bool UseCache = true;
  bool HasCache = false;
  int32_t Code = 0;
  std::optional<LoadDelegate> LastOnLoad;
  std::optional<ErrorDelegate> LastOnError;

  void start() override;
  virtual void Stop() {}
  virtual void Pause() {}
  virtual void Resume() {}
  virtual void Loading(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    (void)OnLoad;
    (void)OnError;
  }
  virtual void LoadingForceCache(std::optional<LoadDelegate> OnLoad, std::optional<ErrorDelegate> OnError) {
    (void)OnLoad;
    (void)OnError;
  }

  void Load();
  void Load(const std::string& url);
  void Load(const std::string& url, const LoadDelegate& OnLoad);
  void Load(const std::string& url, const LoadDelegate& OnLoad, const ErrorDelegate& OnError);
  void Load(const LoadDelegate& OnLoad);
  void Load(const LoadDelegate& OnLoad, const ErrorDelegate& OnError);
  void LoadForceCache();
  void LoadForceCache(const std::string& url);
  void LoadForceCache(const std::string& url, const LoadDelegate& OnLoad);
  void LoadForceCache(const std::string& url, const LoadDelegate& OnLoad, const ErrorDelegate& OnError);

  // The raw image widget's texture (null without the widget).
  std::shared_ptr<qm::Texture> Image() const;
  void Image(std::shared_ptr<qm::Texture> picture);
  // Scales the object so the picture keeps its aspect ratio inside the object's rectangle.
  void DoAutoFit();
  // The cache key of a URL.
  std::string MD5(const std::string& strToEncrypt) const;
  // A new object "RemoteTexture" with the widget it shows the picture in and a FreloRemoteTexture.
  static FreloRemoteTexture& CreateTexture();

  static const char* StatusName(LOAD_STATUS status);
  static void reflect(qm::TypeBuilder<FreloRemoteTextureBase>& t);
};

const std::vector<std::pair<const char*, FreloRemoteTextureBase::LOAD_STATUS>>&
enumNames(FreloRemoteTextureBase::LOAD_STATUS*);

} // namespace Frelo
