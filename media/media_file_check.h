// Checks that a downloaded file is what its name says before it takes that name: a ".jpeg" must
// decode whole as a JPEG within the picture limits, a ".mp4" must be an MP4 container whose
// top-level boxes fill the file exactly and hold the movie header. Other names are not checked.
// Stateless; any thread (downloads call it on their worker).
#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class MediaFileCheck {
public:
  // Ok when `file` passes as what `name` (its final name) says, or when that name is not
  // checked; else why not.
  static qm::Result<void> check(const std::filesystem::path& file, const std::filesystem::path& name);
  // The MP4 test on its own: the top-level box walk described above.
  static qm::Result<void> checkMp4(const uint8_t* data, size_t size);
  static qm::Result<void> checkMp4(const std::filesystem::path& file);
};
