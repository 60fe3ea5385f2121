// Encodes a canvas as a baseline 4:2:0 JPEG through libjpeg, a panorama with a restart marker at
// the start of every row of MCUs (so that a viewer can decode it in bands at once), and writes it
// under its final name only once the whole file is on disk (temporary file, then rename), so a
// stopped run never leaves a half picture that looks finished. Stateless; any thread may call it.
#pragma once

#include "canvas.h"

#include <filesystem>
#include <string>

namespace qmtools {

class JpegWriter {
public:
  // Throws std::runtime_error with libjpeg's or the file system's reason.
  enum class Restarts { EachRow, None };
  static void write(const Canvas& canvas, const std::filesystem::path& file, int quality = 88,
                    Restarts restarts = Restarts::EachRow);
};

} // namespace qmtools
