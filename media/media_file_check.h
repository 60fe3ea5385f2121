// Checks that a downloaded file is what its name says before it takes that name: a ".jpeg" must
// decode whole as a JPEG within the picture limits (or, when a digest has already proven its
// bytes, be laid out as one), a ".mp4" must be an MP4 container whose top-level boxes fill the
// file exactly and hold the movie header. Other names are not checked.
// Any thread (downloads call it on their worker); at most kDecodingChecks pictures are decoded at
// once in the process, further callers wait for a turn. No picture's pixels are kept.
#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class MediaFileCheck {
public:
  static constexpr int kDecodingChecks = 2;
  // Ok when `file` passes as what `name` (its final name) says, or when that name is not
  // checked; else why not. `bytesProven`: the caller compares the file with the manifest's
  // SHA-256, so a picture's layout is checked without decoding it.
  static qm::Result<void> check(const std::filesystem::path& file, const std::filesystem::path& name,
                                bool bytesProven = false);
  // The MP4 test on its own: the top-level box walk described above.
  static qm::Result<void> checkMp4(const uint8_t* data, size_t size);
  static qm::Result<void> checkMp4(const std::filesystem::path& file);
};
