// Decodes a sound file into interleaved 32-bit float samples at a given rate and channel
// count: WAV through SDL, Ogg Vorbis through stb_vorbis. Stateless; any thread.
#pragma once

#include "platform/core/result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SoundClip {
public:
  using Samples = std::shared_ptr<const std::vector<float>>;
  // An error when the file is missing or not a sound this can read.
  static qm::Result<Samples> load(const std::filesystem::path& file, int rate, int channels);
};
