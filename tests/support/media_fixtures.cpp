/*
 * Builds media bytes in memory from a seeded generator: jpegPicture compresses random RGB noise
 * with TurboJPEG, and mp4Movie joins length-prefixed boxes from box(), the last one filled with
 * random bytes.
 */
#include "support/media_fixtures.h"

#include <turbojpeg.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace qmtest {

namespace {

std::string box(const std::string& type, const std::string& payload) {
  const uint32_t size = static_cast<uint32_t>(payload.size() + 8);
  std::string out;
  // The size is big-endian and includes the 8 header bytes: a 16-byte payload gives 24, written as
  // 00 00 00 18.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((size >> shift) & 0xFF);
  return out + type + payload;
}

} // namespace

std::string jpegPicture(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (auto& c : rgb) c = static_cast<unsigned char>(rng());
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With `out` null the library allocates the buffer, hence tjFree below. Pitch 0 means rows
  // without padding.
  if (tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0) != 0) {
    tjDestroy(tj);
    throw std::runtime_error("cannot encode the test picture");
  }
  std::string bytes(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

std::string mp4Movie(size_t size, unsigned seed) {
  const std::string head = box("ftyp", std::string("isom\0\0\2\0isommp41", 16)) + box("moov", std::string(16, '\0'));
  // ftyp and moov take 24 bytes each, so 48 + 8 for the mdat header + 8 of payload makes 64.
  if (size < head.size() + 8 + 8) throw std::invalid_argument("a test movie needs at least 64 bytes");
  std::mt19937 rng(seed);
  std::string payload(size - head.size() - 8, '\0');
  for (auto& c : payload) c = static_cast<char>(rng());
  return head + box("mdat", payload);
}

} // namespace qmtest
