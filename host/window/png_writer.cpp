/*
 * Checks the pixel buffer, repacks it into flipped RGB rows and hands those to stb_image_write.
 */
#include "host/window/png_writer.h"

#include <stb/stb_image_write.h>

#include <filesystem>

std::string PngWriter::writeFrame(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The size must match exactly, since the loops below index the buffer without further checks.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return "no frame to write";
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // For a height of 3, output row 0 reads source row 2.
    const uint8_t* src = &rgba[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
    uint8_t* dst = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
    for (int x = 0; x < width; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  // A failure to create the directories is not reported here; it shows when the write fails.
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) return "cannot write " + path;
  return {};
}
