/*
 * Keeps one GL copy for each engine texture, keyed by its address. get() resolves external
 * textures, finds or creates the entry and calls upload() when the stored version differs from the
 * texture's; upload() reuses the GL storage if size, format and mipmapping are unchanged. Entries
 * hold only weak references, so the cache does not keep a texture alive, and endFrame() frees
 * copies that are orphaned or long unused.
 */
#include "host/window/texture_cache.h"

#include "host/window/yuv_pack.h"
#include "platform/core/log.h"

#include "platform/render/video_textures.h"

#include <algorithm>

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

// The size limit is read here, so the GL context must already be current at construction.
TextureCache::TextureCache() { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_); }

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) release(e);
}

// Leaves the entry in the map with an empty handle; callers then erase or overwrite it.
void TextureCache::release(Entry& e) {
  glDeleteTextures(1, &e.gl.name);
  e.gl = {};
}

// When there is nothing to draw the result is empty and alpha is left untouched, so callers should
// initialise it.
GlTexture TextureCache::get(const std::shared_ptr<qm::Texture>& given, bool* alpha) {
  std::shared_ptr<qm::Texture> texture = given;
  if (!texture) return {};
  if (texture->nativeName != 0 && !texture->hasPicture()) texture = VideoTextures::find(texture->nativeName);
  if (!texture || !texture->hasPicture() || texture->width() <= 0 || texture->height() <= 0) return {};
  auto [it, fresh] = entries_.try_emplace(texture.get());
  Entry& e = it->second;
  // A freed texture's address can be reused. The old weak reference then no longer locks to the
  // new object, and without this test the previous picture would be shown if the versions matched.
  if (!fresh && e.source.lock() != texture) { // another texture now lives at this address
    release(e);
    e = Entry{};
    fresh = true;
  }
  e.lastUsed = frame_;
  if (fresh) {
    e.source = texture;
    glGenTextures(1, &e.gl.name);
    e.version = texture->version() + 1; // forces the first upload
  }
  if (e.version != texture->version()) upload(e, *texture);
  if (alpha) *alpha = texture->channels() == 4;
  return e.gl;
}

void TextureCache::uploadOne(GLuint name, bool fresh, int width, int height, GLint internal, GLenum format,
                             int rowLength, const void* data, const qm::Texture& t, bool mipmaps) {
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  if (!fresh) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, data);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, data);
    GLint mag = t.filterMode == qm::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // With mipmaps, even a Point texture is minified smoothly; only its magnification stays
    // nearest.
    GLint min = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapOf(t.wrapMode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapOf(t.wrapMode));
  }
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void TextureCache::upload(Entry& e, const qm::Texture& t) {
  // Recorded before the size check, so an oversized picture logs one warning per version instead
  // of one per frame.
  e.version = t.version();
  if (t.width() > maxSize_ || t.height() > maxSize_) {
    qm::Log::warning("Texture " + t.name + " (" + std::to_string(t.width()) + "x" + std::to_string(t.height()) +
                     ") is larger than this GPU draws; not shown");
    return;
  }
  // RGB rows are packed tightly: 5 pixels take 15 bytes, and an alignment of 4 would make GL step
  // 16 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  bool mipmaps = t.mipmaps || t.filterMode == qm::FilterMode::Trilinear;
  // A new entry has width 0, which get() never passes on, so a first upload always allocates
  // storage.
  bool fresh = !(e.width == t.width() && e.height == t.height() && e.format == t.format() && e.mipmaps == mipmaps);
  e.gl.yuv = t.format() == qm::TextureFormat::YUV420P;
  if (e.gl.yuv) {
    const qm::TexturePlanes& p = t.planes();
    e.gl.bt709 = p.bt709;
    e.gl.fullRange = p.fullRange;
    // In bands of about a mebibyte: the packed rows stay in the cache on their way up, and a
    // 4096x2048 picture needs no 32 MiB buffer of its own.
    const int w = t.width(), h = t.height(), band = std::max(1, (1 << 20) / (w * 4));
    // Null data only reserves the storage; the bands below fill it.
    if (fresh) uploadOne(e.gl.name, true, w, h, GL_RGBA8, GL_RGBA, 0, nullptr, t, mipmaps);
    else glBindTexture(GL_TEXTURE_2D, e.gl.name);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // At 4096 pixels wide a band is 1048576 / 16384 = 64 rows, so 2048 rows go up in 32 passes;
    // the last band may be shorter.
    for (int y = 0; y < h; y += band) {
      const int rows = std::min(band, h - y);
      YuvPack::pack(p, w, h, y, rows, packed_);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, packed_.data());
    }
    // The smaller levels can only be built once the last band is in.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    bool rgb = t.channels() == 3;
    uploadOne(e.gl.name, fresh, t.width(), t.height(), rgb ? GL_RGB8 : GL_RGBA8, rgb ? GL_RGB : GL_RGBA, 0,
              t.pixels().data(), t, mipmaps);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  e.width = t.width();
  e.height = t.height();
  e.format = t.format();
  e.mipmaps = mipmaps;
  ++uploads_;
}

void TextureCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired() || frame_ - it->second.lastUsed > kUnusedFrames) {
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
