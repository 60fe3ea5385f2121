/*
 * Builds test media in memory and returns the raw bytes as strings. The picture and the movie are
 * filled from a seeded mt19937, whose sequence the C++ standard fixes, so a seed gives the same
 * noise everywhere. The bundle is made of three templates that refer to each other by name.
 */
#include "support/media_fixtures.h"

#include "platform/scene/asset_bundle.h"

#include <turbojpeg.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace qmtest {

namespace {

// The size field is big-endian and includes the 8 bytes of size and type: a 16-byte payload gives
// 00 00 00 18.
std::string box(const std::string& type, const std::string& payload) {
  const uint32_t size = static_cast<uint32_t>(payload.size() + 8);
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((size >> shift) & 0xFF);
  return out + type + payload;
}

} // namespace

std::string jpegPicture(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (auto& c : rgb) c = static_cast<unsigned char>(rng());
  tjhandle tj = tjInitCompress();
  // Starting from null and zero lets TurboJPEG allocate the buffer, which is why tjFree releases
  // it after the copy.
  unsigned char* out = nullptr;
  unsigned long size = 0;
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
  // The head takes 48 bytes (two boxes of 8 + 16), and mdat needs its 8-byte header plus at least
  // 8 of payload, together 64. For a size of 100 the payload is 44 bytes.
  if (size < head.size() + 8 + 8) throw std::invalid_argument("a test movie needs at least 64 bytes");
  std::mt19937 rng(seed);
  std::string payload(size - head.size() - 8, '\0');
  for (auto& c : payload) c = static_cast<char>(rng());
  return head + box("mdat", payload);
}

std::string bundleBomb(size_t textBytes, int side) {
  // Lists `side` instances of a template, each handing its own parameter t on, so the long text is
  // never repeated in the JSON. With the default side of 99, main.json places 99 rows and row.json
  // 99 cells: 9801 texts from one string.
  auto instances = [side](const std::string& templateName, const std::string& prefix) {
    std::string list;
    for (int i = 0; i < side; ++i) {
      if (i > 0) list += ",";
      list += R"({"template": ")" + templateName + R"(", "name": ")" + prefix + std::to_string(i) +
              R"(", "params": {"t": "${t}"}})";
    }
    return list;
  };
  const std::string main = R"({"params": {"t": ")" + std::string(textBytes, 'x') +
                           R"("}, "object": {"name": "Bomb", "children": [)" + instances("row.json", "r") + "]}}";
  const std::string row = R"({"object": {"name": "Row", "children": [)" + instances("cell.json", "c") + "]}}";
  const std::string cell = R"({"object": {"name": "Cell", "components": [{"type": "Text", "text": "${t}"}]}})";
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const auto packed = qm::AssetBundle::pack({{qm::AssetBundle::Kind::Template, "main.json", bytes(main)},
                                             {qm::AssetBundle::Kind::Template, "row.json", bytes(row)},
                                             {qm::AssetBundle::Kind::Template, "cell.json", bytes(cell)}},
                                            0);
  return std::string(packed.begin(), packed.end());
}

} // namespace qmtest
