// What a draw samples: one RGB or RGBA texture, or a video picture's Y, U and V packed into one
// texture's red, green and blue, with the matrix and range that turn them into RGB in the
// shader. Converts from a plain texture name, so an RGB texture is given as its name. Plain
// data; main thread.
#pragma once

#include "host/window/gl.h"

struct GlTexture {
  GLuint name = 0;
  bool yuv = false;       // the texture holds Y, U and V, not RGB
  bool bt709 = false;     // the planes' colour matrix: BT.709, otherwise BT.601
  bool fullRange = false; // the planes' values span 0-255, otherwise studio range
  GlTexture() = default;
  GlTexture(GLuint texture) : name(texture) {} // NOLINT: an RGB texture is its name
  explicit operator bool() const { return name != 0; }
};
