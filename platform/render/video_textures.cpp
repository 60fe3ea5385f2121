#include "platform/render/video_textures.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

struct Registry {
  std::mutex mutex;
  std::map<uint32_t, std::shared_ptr<qm::Texture>> textures;
  uint32_t lastName = 0;
};

// Never destroyed: a player that outlives the statics (one held by a static bridge handle)
// still finds the registry when it goes. The host's shutdown ends the players first anyway.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}

std::atomic<bool> planes{false};

} // namespace

uint32_t VideoTextures::add(const std::shared_ptr<qm::Texture>& texture) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  uint32_t name = ++r.lastName;
  texture->nativeName = name;
  r.textures[name] = texture;
  return name;
}

void VideoTextures::remove(uint32_t name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.textures.erase(name);
}

std::shared_ptr<qm::Texture> VideoTextures::find(uint32_t name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.textures.find(name);
  return it == r.textures.end() ? nullptr : it->second;
}

size_t VideoTextures::count() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.textures.size();
}

void VideoTextures::setPlanesWanted(bool wanted) { planes = wanted; }

bool VideoTextures::planesWanted() { return planes; }
