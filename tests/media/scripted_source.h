// A byte source for reader tests that hands out a response in fixed pieces, one piece per read,
// then reports the end of the stream. Lets a test choose exactly how the bytes arrive.
#pragma once

#include "platform/net/buffered_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qmtest {

class ScriptedSource {
public:
  explicit ScriptedSource(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  // Cuts `bytes` into pieces of `size` bytes.
  static ScriptedSource evenly(const std::string& bytes, size_t size) {
    std::vector<std::string> pieces;
    for (size_t at = 0; at < bytes.size(); at += size) pieces.push_back(bytes.substr(at, size));
    return ScriptedSource(std::move(pieces));
  }

  qm::BufferedReader reader(size_t bufferSize = 64 * 1024) {
    return qm::BufferedReader(
        [this](char* buffer, size_t n) {
          while (next_ < pieces_.size() && offset_ == pieces_[next_].size()) {
            ++next_;
            offset_ = 0;
          }
          if (next_ >= pieces_.size()) return size_t{0};
          size_t take = std::min(n, pieces_[next_].size() - offset_);
          std::memcpy(buffer, pieces_[next_].data() + offset_, take);
          offset_ += take;
          if (offset_ == pieces_[next_].size()) {
            ++next_;
            offset_ = 0;
          }
          return take;
        },
        bufferSize);
  }

private:
  std::vector<std::string> pieces_;
  size_t next_ = 0;
  size_t offset_ = 0;
};

} // namespace qmtest
