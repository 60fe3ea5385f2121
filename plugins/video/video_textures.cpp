/*
 * Keeps a mutex-guarded table from integer names to shared textures.
 */
#include "plugins/video/video_textures.h"

#include <map>
#include <mutex>

namespace {
std::mutex texturesMutex;
std::map<uint32_t, std::shared_ptr<qm::Texture>> textures;
uint32_t lastName = 0;
} // namespace

uint32_t VideoTextures::add(const std::shared_ptr<qm::Texture>& texture) {
  std::lock_guard lock(texturesMutex);
  // Counting starts at 1, which leaves 0 free to mean no texture.
  uint32_t name = ++lastName;
  texture->nativeName = name;
  textures[name] = texture;
  return name;
}

void VideoTextures::remove(uint32_t name) {
  std::lock_guard lock(texturesMutex);
  textures.erase(name);
}

// The caller gets shared ownership, so the texture outlives a remove() that follows.
std::shared_ptr<qm::Texture> VideoTextures::find(uint32_t name) {
  std::lock_guard lock(texturesMutex);
  auto it = textures.find(name);
  return it == textures.end() ? nullptr : it->second;
}

size_t VideoTextures::count() {
  std::lock_guard lock(texturesMutex);
  return textures.size();
}
