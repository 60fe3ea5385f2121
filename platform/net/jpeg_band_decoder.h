// Decodes a large baseline JPEG to RGB in two bands at once: the calling thread decodes from the
// top while a transfer-pool worker decodes the lower band. In a stream with restart markers (the
// content pack's pictures have one each MCU row) the worker's decoder starts at the marker of its
// band (JpegRestartIndex), so no coded data is read twice; when it starts it settles the band
// where the coded bytes and pixels left to each decoder even out. In a stream without them the
// worker's decoder first reads through the entropy-coded data above its band without producing
// those rows (libjpeg's jpeg_skip_scanlines), which costs a share of decoding them; it measures
// that share and the upper decoder's pace as it goes and then settles where its band starts, so
// that both end at about the same time. Either way the pixels are those of one pass with the same
// settings (integer DCT, smooth upsampling).
//
// The calling thread never waits for a job that has not started: a worker that starts late (a
// pool busy with other transfers) leaves the whole picture to the caller, which then decodes it
// without a split and nothing twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

class JpegBandDecoder {
public:
  // Pictures of fewer pixels are not worth a second thread.
  static constexpr uint64_t kMinPixels = 1u << 19;

  // Decodes the picture into `out` (width * height * 3 bytes, rows top to bottom) and gives true
  // when it is one this decoder takes — baseline Huffman-coded, grey or YCbCr with 4:4:4, 4:2:2 or
  // 4:2:0 sampling, at least kMinPixels — and its stream decoded with no warning and no error.
  // Otherwise false: any rows written are undefined and the caller decodes the picture its usual
  // way (which also decides how a damaged stream is shown).
  static bool decode(const uint8_t* data, size_t size, int width, int height, uint8_t* out);

  // The first rows a lower band can start at from a restart marker, top to bottom; none for a
  // stream without restart markers or one this decoder does not enter part way down.
  static std::vector<int> restartSplits(const uint8_t* data, size_t size);
  // Decodes, on the calling thread, the rows from `split` (one of restartSplits) to the bottom
  // into `out` (the whole picture's rows) as the lower band does. False when `split` is not one
  // or the stream gives a warning or an error on the way; rows written are then undefined.
  static bool decodeFrom(const uint8_t* data, size_t size, int width, int height, int split, uint8_t* out);
};

} // namespace qm
