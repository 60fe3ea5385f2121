// The GPU copies of the engine's textures. A texture is uploaded the first time it is drawn and
// again only when its version() moves (a new video frame, new pixels); an external texture
// (a plugin's native name) is looked up in the video plugin's table each time. A YUV picture's
// planes go up packed as one texture of Y, U and V at the luma's size (see YuvPack): a software
// renderer then fetches one texture per pixel, not two. Copies of textures that are gone, or
// that were not drawn for a while, are freed. Needs a current OpenGL context; main thread only.
#pragma once

#include "host/window/gl.h"
#include "host/window/gl_texture.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TextureCache {
public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture or planes for `texture` (none when it has no picture to show yet); `alpha`,
  // when given, says whether its pixels carry transparency.
  GlTexture get(const std::shared_ptr<qm::Texture>& texture, bool* alpha = nullptr);
  // Once a frame: frees what is gone or unused.
  void endFrame();
  // Pixel uploads since start (tests and the frame report read it).
  uint64_t uploads() const { return uploads_; }
  size_t size() const { return entries_.size(); }

private:
  struct Entry {
    std::weak_ptr<qm::Texture> source;
    GlTexture gl;
    uint64_t version = 0;
    int width = 0, height = 0;
    qm::TextureFormat format = qm::TextureFormat::RGBA32;
    bool mipmaps = false;
    uint64_t lastUsed = 0;
  };
  void upload(Entry& e, const qm::Texture& t);
  // One plane or picture into `name`: in place when the size and layout match what it holds.
  static void uploadOne(GLuint name, bool fresh, int width, int height, GLint internal, GLenum format, int rowLength,
                        const void* data, const qm::Texture& t, bool mipmaps);
  static void release(Entry& e);

  std::unordered_map<const qm::Texture*, Entry> entries_;
  uint64_t frame_ = 0;
  uint64_t uploads_ = 0;
  GLint maxSize_ = 0;
  std::vector<uint8_t> packed_; // a band of a YUV picture's packed pixels, reused
};
