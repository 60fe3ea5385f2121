#include "plugins/video/picture_converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

PictureConverter::~PictureConverter() { sws_freeContext(sws_); }

void PictureConverter::convert(const AVFrame& frame, Picture& out) {
  const int w = frame.width, h = frame.height;
  SwsContext* before = sws_;
  sws_ = sws_getCachedContext(sws_, w, h, static_cast<AVPixelFormat>(frame.format), w, h, AV_PIX_FMT_RGB24,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
  out.width = w;
  out.height = h;
  out.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  if (!sws_) return;
  // HD material is mostly BT.709; swscale assumes BT.601 unless told.
  int space = frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
  int full = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  if (sws_ != before || space != space_ || full != full_) {
    sws_setColorspaceDetails(sws_, sws_getCoefficients(space), full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                             1 << 16);
    space_ = space;
    full_ = full;
  }
  uint8_t* dst[4] = {out.rgb.data(), nullptr, nullptr, nullptr};
  int stride[4] = {w * 3, 0, 0, 0};
  sws_scale(sws_, frame.data, frame.linesize, 0, h, dst, stride);
}
