// The video plugin's native texture names, kept by the engine so that the window and the plugin,
// each a module of its own, meet here: each player's picture is a qm::Texture (RGB24, or
// YUV420P planes when planesWanted(); no mipmaps) registered under a non-zero name, which "UpdateTexture" returns. Whoever wraps or
// draws an external texture over such a name (the host's renderer, a screenshot) looks the
// pixels up with find(). Names are never reused, so a stale name finds nothing. Any thread may
// call; the texture's pixels themselves belong to the main thread.
#pragma once

#include "platform/render/texture.h"

#include <cstdint>
#include <memory>

class VideoTextures {
public:
  // Registers `texture`, sets its nativeName and returns it.
  static uint32_t add(const std::shared_ptr<qm::Texture>& texture);
  static void remove(uint32_t name);
  // Null for 0 and for names removed or never given.
  static std::shared_ptr<qm::Texture> find(uint32_t name);
  static size_t count();

  // Whether players should hand out their pictures as the decoder's YUV planes rather than as
  // RGB: set by a renderer that converts planes itself (the window's shader) while it draws.
  // Off by default, so headless runs and every other reader get RGB pixels.
  static void setPlanesWanted(bool wanted);
  static bool planesWanted();
};
