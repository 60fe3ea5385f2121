// fuzz-links: qm_platform
// fuzz-seeds: assets/textures/thumbnails/*.jpeg tests/platform/*.png
// fuzz-options: -max_len=262144
// libFuzzer target for downloaded pictures: headers and data of any kind go through the strict
// JPEG checks (the decode and the layout scan) and the decoder (TurboJPEG, then stb for every
// other format). A picture beyond the pixel limit must be refused before its memory is taken; the
// result is always a picture.
#include "platform/core/log.h"
#include "platform/net/picture_decoder.h"
#include "platform/render/texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
  return 0;
}
