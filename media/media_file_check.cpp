#include "media/media_file_check.h"

#include "platform/net/picture_decoder.h"

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <vector>

namespace {

std::string extensionOf(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The most significant byte comes first and at most 8 bytes fit: 00 00 01 00 read as 4 bytes gives
// 256.
uint64_t bigEndian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// Walks the top-level boxes; `read(offset, n, out)` gives n bytes at offset or false.
qm::Result<void> walkBoxes(uint64_t size, const std::function<bool(uint64_t, size_t, uint8_t*)>& read) {
  if (size < 8) return qm::fail("not an MP4 file (" + std::to_string(size) + " bytes)");
  uint64_t at = 0;
  bool first = true, movie = false, data = false;
  while (at < size) {
    uint8_t head[16];
    if (size - at < 8 || !read(at, 8, head))
      return qm::fail("not an MP4 file: a box header is cut at " + std::to_string(at));
    uint64_t boxSize = bigEndian(head, 4);
    const std::string type(reinterpret_cast<const char*>(head + 4), 4);
    for (char c : type)
      if (c < 0x20 || c > 0x7E) return qm::fail("not an MP4 file: no box at " + std::to_string(at));
    if (first && type != "ftyp") return qm::fail("not an MP4 file: it does not start with a file type box");
    first = false;
    uint64_t headSize = 8;
    // Size 1 means that the real size is a 64-bit number in the 8 bytes after the type, which
    // makes the header 16 bytes long.
    if (boxSize == 1) {
      if (size - at < 16 || !read(at + 8, 8, head + 8)) return qm::fail("not an MP4 file: a box header is cut");
      boxSize = bigEndian(head + 8, 8);
      headSize = 16;
    } else if (boxSize == 0) {
      boxSize = size - at; // the last box runs to the end of the file
    }
    // The lower bound makes each pass advance by at least 8 bytes, so the walk ends. Comparing
    // with size - at, instead of adding to at, keeps a huge 64-bit size from overflowing. In a
    // 1000-byte file a box at 24 may claim 976 bytes but not 977.
    if (boxSize < headSize || boxSize > size - at) {
      return qm::fail("not a whole MP4 file: box \"" + type + "\" at " + std::to_string(at) + " needs " +
                      std::to_string(boxSize) + " bytes, " + std::to_string(size - at) + " are left");
    }
    if (type == "moov") movie = true;
    if (type == "mdat") data = true;
    at += boxSize;
  }
  if (!movie) return qm::fail("not a playable MP4 file: no movie header");
  if (!data) return qm::fail("not a playable MP4 file: no media data");
  return qm::success();
}

// Lets at most kDecodingChecks picture decodes run at once; used as a lock.
class DecodeSlots {
public:
  void lock() { free_.acquire(); }
  void unlock() { free_.release(); }

private:
  std::counting_semaphore<MediaFileCheck::kDecodingChecks> free_{MediaFileCheck::kDecodingChecks};
};

DecodeSlots decodeSlots;

} // namespace

qm::Result<void> MediaFileCheck::checkMp4(const uint8_t* data, size_t size) {
  return walkBoxes(size, [&](uint64_t offset, size_t n, uint8_t* out) {
    if (offset + n > size) return false;
    std::memcpy(out, data + offset, n);
    return true;
  });
}

qm::Result<void> MediaFileCheck::checkMp4(const std::filesystem::path& file) {
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // file_size reports failure only through ec, so size means nothing until this test has passed.
  if (ec || !in) return qm::fail("cannot read " + file.string());
  // Only the box headers are read: a video of gigabytes costs a few seeks.
  return walkBoxes(size, [&](uint64_t offset, size_t n, uint8_t* out) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
  });
}

qm::Result<void> MediaFileCheck::check(const std::filesystem::path& file, const std::filesystem::path& name,
                                       bool bytesProven) {
  const std::string ext = extensionOf(name);
  if (ext == ".mp4") return checkMp4(file);
  if (ext == ".jpeg" || ext == ".jpg") {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return qm::fail("cannot read " + file.string());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<uint64_t>(in.gcount()) != size) return qm::fail("cannot read " + file.string());
    if (bytesProven) return qm::PictureDecoder::checkJpegStructure(bytes.data(), bytes.size());
    // A decode costs a core for a while; more at once would only share the cores the transfers use.
    std::lock_guard slot(decodeSlots);
    return qm::PictureDecoder::checkJpeg(bytes.data(), bytes.size());
  }
  return qm::success();
}
