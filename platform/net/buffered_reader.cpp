/*
 * Refills only once every buffered byte is consumed, so unread bytes are never overwritten.
 */
#include "platform/net/buffered_reader.h"

#include <cstring>

namespace qm {

BufferedReader::BufferedReader(Source source, size_t bufferSize)
    : source_(std::move(source)), buffer_(new char[bufferSize > 0 ? bufferSize : 1]),
      size_(bufferSize > 0 ? bufferSize : 1) {}

size_t BufferedReader::fill() {
  if (pos_ < end_) return end_ - pos_;
  // Emptied before the call, so a source that throws leaves no stale bytes readable.
  pos_ = end_ = 0;
  end_ = source_(buffer_.get(), size_);
  return end_;
}

size_t BufferedReader::readSome(void* destination, size_t n) {
  if (n == 0) return 0;
  // Bypassing is allowed only with an empty buffer; otherwise later bytes would overtake buffered
  // ones.
  if (pos_ == end_ && n >= size_) return source_(static_cast<char*>(destination), n);
  if (fill() == 0) return 0;
  size_t take = n < available() ? n : available();
  std::memcpy(destination, data(), take);
  pos_ += take;
  return take;
}

} // namespace qm
