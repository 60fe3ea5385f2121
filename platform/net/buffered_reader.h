// A read buffer over any byte source (a TCP connection, a TLS stream, a test string). Byte-wise
// parsing costs a function call per buffer instead of a system call per byte; large reads skip
// the buffer. Bytes come out exactly in the order the source gave them. One thread at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace qm {

class BufferedReader {
public:
  // Reads at most n bytes into the buffer, returns 0 at the end of the stream, throws on error.
  using Source = std::function<size_t(char* buffer, size_t n)>;

  explicit BufferedReader(Source source, size_t bufferSize = 64 * 1024);

  // The next byte, or -1 at the end of the stream.
  int readByte() {
    if (pos_ == end_ && fill() == 0) return -1;
    return static_cast<unsigned char>(buffer_[pos_++]);
  }
  // At most n bytes (at least one unless the stream has ended); 0 at the end of the stream.
  size_t readSome(void* destination, size_t n);
  // Makes at least one byte available unless the stream has ended; returns how many are.
  size_t fill();
  const char* data() const { return buffer_.get() + pos_; }
  size_t available() const { return end_ - pos_; }
  void consume(size_t n) { pos_ += n < available() ? n : available(); }

private:
  Source source_;
  std::unique_ptr<char[]> buffer_;
  size_t size_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

} // namespace qm
