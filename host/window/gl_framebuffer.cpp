/*
 * Keeps an off-screen framebuffer with a colour and a depth renderbuffer, and moves its pixels to
 * the window or into memory. bind() has to come first: it creates the storage and records the size
 * that present() and read() work with.
 */
#include "host/window/gl_framebuffer.h"

#include <stdexcept>

GlFramebuffer::~GlFramebuffer() { release(); }

// Zeroing the names makes a repeated call harmless and has bind() build everything anew.
void GlFramebuffer::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
}

void GlFramebuffer::bind(glm::ivec2 size) {
  // An attachment with no width or height makes a framebuffer incomplete, so an empty window still
  // gets 1 by 1.
  size = glm::max(size, glm::ivec2(1));
  if (size != size_ || !fbo_) {
    release();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      throw std::runtime_error("off-screen frame is incomplete");
    size_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void GlFramebuffer::present() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> GlFramebuffer::read() const {
  std::vector<uint8_t> out(static_cast<size_t>(size_.x) * static_cast<size_t>(size_.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows are packed without gaps to match `out`: 640 by 480 pixels take 1228800 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}
