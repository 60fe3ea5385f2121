// Writes a frame read back from OpenGL as an 8-bit RGB PNG file. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PngWriter {
public:
  // `rgba` holds width × height pixels, rows bottom first as glReadPixels gives them; the file
  // gets them top first and without alpha (a screenshot is opaque). Returns an error text, or
  // an empty one when the file was written.
  static std::string writeFrame(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};
