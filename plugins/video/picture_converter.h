// Turns a decoded FFmpeg picture into what a texture shows: RGB24 rows, top first, honouring
// the picture's colour matrix and range; or, for a renderer that converts YUV itself, the
// decoder's own 4:2:0 planes, kept without a copy (other pixel formats are converted to 4:2:0
// into a reused buffer). One per converter thread: the swscale context inside is not shared.
#pragma once

#include "platform/render/pixel_bytes.h"
#include "platform/render/texture_planes.h"

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

class PictureConverter {
public:
  struct Picture {
    double pts = 0, duration = 0;
    int width = 0, height = 0;
    qm::PixelBytes rgb; // empty when the picture is in planes
    qm::TexturePlanes planes;
  };

  PictureConverter() = default;
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Fills out's size and pixels; an unconvertible pixel format gives a black picture.
  void convert(const AVFrame& frame, Picture& out);
  // Fills out's size and planes, taking `frame` over (it is null afterwards): its buffers
  // become the planes' owner when they are 4:2:0 already. An unconvertible pixel format gives
  // a black picture.
  void planes(AVFrame*& frame, Picture& out);

private:
  // sws_ set up from the frame's size and format to `to`, with the frame's colour settings.
  bool prepare(const AVFrame& frame, int to);

  SwsContext* sws_ = nullptr;
  int space_ = -1, full_ = -1; // colour settings given to sws_
};
