// libFuzzer target for the HTTP response reader: status line, headers, sized and chunked bodies,
// in memory and streamed. The first input byte picks the mode and how the bytes arrive (read
// size and buffer size), the rest is the server's answer. Any outcome but a crash, a hang or
// memory beyond the input's size is fine; reader errors are expected.
// fuzz-links: qm_media
// fuzz-options: -max_len=300000
#include "media/response.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <streambuf>

namespace {

// Counts what would go into the file and keeps none of it.
class DiscardBuffer : public std::streambuf {
protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (qm::Log::setStderrLevel(qm::LogLevel::Error, false), true);
  (void)quiet;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const size_t readSize = 1 + (mode >> 2) * 7; // 1 .. 442 bytes per read
  const size_t bufferSize = (mode & 2) ? 16 : 64 * 1024;
  size_t offset = 0;
  qm::BufferedReader reader(
      [&](char* out, size_t n) {
        size_t take = std::min({n, readSize, length - offset});
        std::memcpy(out, bytes + offset, take);
        offset += take;
        return take;
      },
      bufferSize);
  HTTP::Response response;
  try {
    if (mode & 1) {
      DiscardBuffer discard;
      std::ostream out(&discard);
      response.ReadFromStream(reader, out, [](int32_t) {});
    } else {
      response.ReadFromStream(reader);
      (void)response.Text();
      while (response.TakeChunk()) {}
    }
  } catch (const std::exception&) {}
  return 0;
}
