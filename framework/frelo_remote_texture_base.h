// Base of the remotely loaded picture: its designer fields, the load state, the six Load and
// four LoadForceCache forms, the picture shown in the raw image widget of its own object and
// the aspect-ratio fit. The loading itself is FreloRemoteTexture's; here the virtual operations
// do nothing. Main thread only.
#pragma once

#include "framework/frelo_remote_load.h"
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

class FreloRemoteTextureBase : public FreloRemoteLoad {
public:
  // (Image, Code).
  using LoadDelegate = qm::Event<std::shared_ptr<qm::Texture>, int32_t>;

  bool AutoFit = false;
  std::optional<LoadDelegate> LastOnLoad;

  void start() override;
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
  // A new object "RemoteTexture" with the widget it shows the picture in and a FreloRemoteTexture.
  static FreloRemoteTexture& CreateTexture();

  static void reflect(qm::TypeBuilder<FreloRemoteTextureBase>& t);
};

} // namespace Frelo
