#include "host/window/texture_cache.h"

#include "platform/core/log.h"

#include "platform/render/video_textures.h"

namespace {
// Frames a copy may sit unused before it is freed (a closed panorama's picture).
constexpr uint64_t kUnusedFrames = 600;

GLint wrapOf(qm::WrapMode m) {
  switch (m) {
  case qm::WrapMode::Clamp: return GL_CLAMP_TO_EDGE;
  case qm::WrapMode::Mirror: return GL_MIRRORED_REPEAT;
  default: return GL_REPEAT;
  }
}
} // namespace

TextureCache::TextureCache() { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_); }

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.name);
}

GLuint TextureCache::get(const std::shared_ptr<qm::Texture>& given, bool* alpha) {
  std::shared_ptr<qm::Texture> texture = given;
  if (!texture) return 0;
  if (texture->nativeName != 0 && texture->pixels().empty()) texture = VideoTextures::find(texture->nativeName);
  if (!texture || texture->pixels().empty() || texture->width() <= 0 || texture->height() <= 0) return 0;
  auto [it, fresh] = entries_.try_emplace(texture.get());
  Entry& e = it->second;
  if (!fresh && e.source.lock() != texture) { // another texture now lives at this address
    glDeleteTextures(1, &e.name);
    e = Entry{};
    fresh = true;
  }
  e.lastUsed = frame_;
  if (fresh) {
    e.source = texture;
    glGenTextures(1, &e.name);
    e.version = texture->version() + 1; // forces the first upload
  }
  if (e.version != texture->version()) upload(e, *texture);
  if (alpha) *alpha = texture->channels() == 4;
  return e.name;
}

void TextureCache::upload(Entry& e, const qm::Texture& t) {
  e.version = t.version();
  if (t.width() > maxSize_ || t.height() > maxSize_) {
    qm::Log::warning("Texture " + t.name + " (" + std::to_string(t.width()) + "x" + std::to_string(t.height()) +
                     ") is larger than this GPU draws; not shown");
    return;
  }
  glBindTexture(GL_TEXTURE_2D, e.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  GLenum format = t.channels() == 3 ? GL_RGB : GL_RGBA;
  bool mipmaps = t.mipmaps || t.filterMode == qm::FilterMode::Trilinear;
  if (e.width == t.width() && e.height == t.height() && e.channels == t.channels() && e.mipmaps == mipmaps) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), format, GL_UNSIGNED_BYTE, t.pixels().data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, t.channels() == 3 ? GL_RGB8 : GL_RGBA8, t.width(), t.height(), 0, format,
                 GL_UNSIGNED_BYTE, t.pixels().data());
    e.width = t.width();
    e.height = t.height();
    e.channels = t.channels();
    e.mipmaps = mipmaps;
    GLint mag = t.filterMode == qm::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapOf(t.wrapMode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapOf(t.wrapMode));
  }
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  ++uploads_;
}

void TextureCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired() || frame_ - it->second.lastUsed > kUnusedFrames) {
      glDeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
