/*
 * Turns decoded frames into pixels in two ways: convert() writes packed RGB24, while planes()
 * passes on 4:2:0 data, reusing the frame's own buffers where the layout allows. Where pixels need
 * converting, both call prepare(), which keeps one swscale context matched to the latest frame and
 * target.
 */
#include "plugins/video/picture_converter.h"

#include "platform/render/pixel_buffers.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

bool bt709(const AVFrame& frame) { return frame.colorspace == AVCOL_SPC_BT709; }

// YUVJ420P implies full range by its format alone, even if the frame's range field is unset.
bool fullRange(const AVFrame& frame) {
  return frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ420P;
}

} // namespace

PictureConverter::~PictureConverter() { sws_freeContext(sws_); }

bool PictureConverter::prepare(const AVFrame& frame, int to) {
  const int w = frame.width, h = frame.height;
  SwsContext* before = sws_;
  // Returns the same context while size and formats match; otherwise it frees the old one and
  // makes another. Source and target sizes are equal, so nothing is scaled.
  sws_ = sws_getCachedContext(sws_, w, h, static_cast<AVPixelFormat>(frame.format), w, h,
                              static_cast<AVPixelFormat>(to), SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return false;
  // HD material is mostly BT.709; swscale assumes BT.601 unless told.
  int space = bt709(frame) ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  int full = fullRange(frame) ? 1 : 0;
  // A kept context still needs new settings when a frame of the same size and format brings
  // another matrix or range.
  if (sws_ != before || space != space_ || full != full_) {
    // Towards RGB: the picture's matrix and range to full-range RGB. Towards YUV: values kept in
    // the picture's own range, which the planes then describe.
    int toFull = to == AV_PIX_FMT_RGB24 ? 1 : full;
    // Brightness stays at 0, and 1 << 16 is 1.0 in 16.16 fixed point, leaving contrast and
    // saturation unchanged.
    sws_setColorspaceDetails(sws_, sws_getCoefficients(space), full, sws_getCoefficients(space), toFull, 0, 1 << 16,
                             1 << 16);
    space_ = space;
    full_ = full;
  }
  return true;
}

void PictureConverter::convert(const AVFrame& frame, Picture& out) {
  const int w = frame.width, h = frame.height;
  out.width = w;
  out.height = h;
  out.planes = {};
  out.rgb = qm::PixelBuffers::take(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  if (!prepare(frame, AV_PIX_FMT_RGB24)) {
    std::memset(out.rgb.data(), 0, out.rgb.size());
    return;
  }
  uint8_t* dst[4] = {out.rgb.data(), nullptr, nullptr, nullptr};
  int stride[4] = {w * 3, 0, 0, 0};
  sws_scale(sws_, frame.data, frame.linesize, 0, h, dst, stride);
}

void PictureConverter::planes(AVFrame*& frame, Picture& out) {
  const int w = frame->width, h = frame->height;
  out.width = w;
  out.height = h;
  out.rgb.clear();
  out.planes = {};
  out.planes.bt709 = bt709(*frame);
  out.planes.fullRange = fullRange(*frame);
  if (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) {
    for (int i = 0; i < 3; ++i) {
      out.planes.data[i] = frame->data[i];
      out.planes.stride[i] = frame->linesize[i];
    }
    // The plane pointers reach into the frame's buffers, so the frame becomes their owner and is
    // freed when the last holder lets go.
    out.planes.owner = std::shared_ptr<const void>(frame, [](const void* f) {
      auto* owned = static_cast<AVFrame*>(const_cast<void*>(f));
      av_frame_free(&owned);
    });
    frame = nullptr;
    return;
  }
  // Another layout (NV12, 4:2:2, 10 bits...): converted into a buffer that goes back for reuse
  // when the texture lets it go.
  const int cw = qm::TexturePlanes::chromaWidth(w), ch = qm::TexturePlanes::chromaHeight(h);
  // Y, U and V lie back to back. For 1920x1080 with 960x540 chroma that is 2073600 + 2 * 518400 =
  // 3110400 bytes.
  const size_t luma = static_cast<size_t>(w) * static_cast<size_t>(h);
  const size_t chroma = static_cast<size_t>(cw) * static_cast<size_t>(ch);
  auto buffer = std::shared_ptr<qm::PixelBytes>(new qm::PixelBytes(qm::PixelBuffers::take(luma + 2 * chroma)),
                                                [](qm::PixelBytes* b) {
                                                  qm::PixelBuffers::give(std::move(*b));
                                                  delete b;
                                                });
  uint8_t* dst[4] = {buffer->data(), buffer->data() + luma, buffer->data() + luma + chroma, nullptr};
  int stride[4] = {w, cw, cw, 0};
  if (prepare(*frame, AV_PIX_FMT_YUV420P)) {
    sws_scale(sws_, frame->data, frame->linesize, 0, h, dst, stride);
  } else { // black
    // Black luma is 0 in full range but 16 in limited range. Chroma 128 is neutral, and one call
    // fills both U and V because they are adjacent.
    std::memset(dst[0], out.planes.fullRange ? 0 : 16, luma);
    std::memset(dst[1], 128, 2 * chroma);
  }
  for (int i = 0; i < 3; ++i) {
    out.planes.data[i] = dst[i];
    out.planes.stride[i] = stride[i];
  }
  out.planes.owner = std::move(buffer);
  // The pixels now live in the buffer, so the frame can go; this also nulls the caller's pointer.
  av_frame_free(&frame);
}
