/*
 * Rasterises a label once per text and style and hands back the same GL texture on later frames.
 * get() looks the pair up and, on a miss, renders, converts and uploads it; hit or miss, it stamps
 * the entry with the current frame. endFrame() advances that count and frees entries whose stamp
 * is too old.
 */
#include "host/window/text_cache.h"

#include <algorithm>
#include <SDL.h>
#include <SDL_ttf.h>

namespace {
constexpr uint64_t kUnusedFrames = 120;
} // namespace

TextCache::TextCache(const std::filesystem::path& assetsDir) : fonts_(assetsDir) {}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.raster.texture);
}

TextCache::Raster TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align) {
  if (text.empty() || !fonts_.hasFont()) return {};
  pixelSize = std::clamp(pixelSize, 1, FontSet::kMaxPixelSize);
  if (wrapWidth < 0) wrapWidth = 0;
  // The text goes last, so digits or slashes in it cannot pass for a style field: Hi at 24 pixels,
  // bold, wrapped at 300, alignment 0, gives 24b300/0/Hi.
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "/" +
                    std::to_string(static_cast<int>(align)) + "/" + text;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.raster;
  }
  // Made before rendering can fail, so a failed text stays cached with texture 0 and is not
  // retried while it keeps being asked for.
  Entry& e = entries_[key];
  e.lastUsed = frame_;
  TTF_Font* f = fonts_.font(pixelSize, bold);
  if (!f) return {};
  FontSet::align(f, align);
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
  if (!rendered) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0); // bytes R, G, B, A
  SDL_FreeSurface(rendered);
  if (!s) return {};
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // SDL may pad rows; the pitch is in bytes, GL counts pixels of four bytes.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, s->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->w, s->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, s->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  e.raster = {tex, s->w, s->h};
  SDL_FreeSurface(s);
  return e.raster;
}

void TextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kUnusedFrames) {
      glDeleteTextures(1, &it->second.raster.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
