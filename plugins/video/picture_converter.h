// Turns a decoded FFmpeg picture into RGB24 rows, top first, honouring the picture's colour
// matrix and range. One per converter thread: the swscale context inside is not shared.
#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

class PictureConverter {
public:
  struct Picture {
    double pts = 0, duration = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
  };

  PictureConverter() = default;
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // Fills out's size and pixels; an unconvertible pixel format gives a black picture.
  void convert(const AVFrame& frame, Picture& out);

private:
  SwsContext* sws_ = nullptr;
  int space_ = -1, full_ = -1; // colour settings given to sws_
};
