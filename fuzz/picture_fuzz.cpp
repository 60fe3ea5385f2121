// fuzz-links: qm_platform
// fuzz-seeds: assets/textures/thumbnails/*.jpeg tests/platform/*.png
// fuzz-options: -max_len=262144
// libFuzzer target for downloaded pictures: headers and data of any kind go through the strict
// JPEG checks (the decode and the layout scan), the decoder (TurboJPEG, then stb for every other
// format) and, for a stream with restart markers, the lower band read from its first and its last
// marker. A picture beyond the pixel limit must be refused before its memory is taken; the result
// is always a picture.
#include "platform/core/log.h"
#include "platform/net/jpeg_band_decoder.h"
#include "platform/net/picture_decoder.h"
#include "platform/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    qm::Log::setStderrLevel(qm::LogLevel::Error, false);
    qm::PictureDecoder::setMaxPixels(2048ull * 2048ull); // keeps each run within the memory limit
    return true;
  }();
  (void)once;
  (void)qm::PictureDecoder::checkJpeg(data, size);
  (void)qm::PictureDecoder::checkJpegStructure(data, size);
  auto picture = qm::PictureDecoder::decode(data, size);
  if (!picture) std::abort();
  const auto splits = qm::JpegBandDecoder::restartSplits(data, size);
  if (!splits.empty()) {
    const int w = picture->width(), h = picture->height();
    std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    (void)qm::JpegBandDecoder::decodeFrom(data, size, w, h, splits.front(), rows.data());
    (void)qm::JpegBandDecoder::decodeFrom(data, size, w, h, splits.back(), rows.data());
  }
  return 0;
}
