// Checks that a downloaded file is what its name says before it takes that name: a ".jpeg" must
// decode whole as a JPEG within the picture limits, a ".mp4" must be an MP4 container whose
// top-level boxes fill the file exactly and hold the movie header. Other names are not checked.
// Stateless; any thread (downloads call it on their worker).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class MediaFileCheck {
public:
  // The empty text when `file` passes as what `name` (its final name) says, or when that name
  // is not checked; else why not.
  static std::string problem(const std::filesystem::path& file, const std::filesystem::path& name);
  // The MP4 test on its own: the top-level box walk described above.
  static std::string mp4Problem(const uint8_t* data, size_t size);
  static std::string mp4Problem(const std::filesystem::path& file);
};
