// Base of the remotely loaded picture: its designer fields, the picture shown in the raw image
// widget of its own object and the aspect-ratio fit. The load state and the Load and
// LoadForceCache forms are FreloRemoteLoadOf's; the loading itself is FreloRemoteTexture's, and
// here the operations do nothing. Main thread only.
#pragma once

#include "framework/frelo_remote_load_of.h"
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

class FreloRemoteTextureBase : public FreloRemoteLoadOf<std::shared_ptr<qm::Texture>> {
public:
  bool AutoFit = false;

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
