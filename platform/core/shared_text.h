// A text one thread writes and another reads, always replaced as a whole (a download
// percentage written by a transfer worker and shown by a per-frame step). Any thread.
#pragma once

#include <mutex>
#include <string>

namespace qm {

class SharedText {
public:
  SharedText() = default;
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  void set(std::string text);
  std::string get() const;
  SharedText& operator=(std::string text) {
    set(std::move(text));
    return *this;
  }

private:
  mutable std::mutex mutex_;
  std::string text_;
};

} // namespace qm
