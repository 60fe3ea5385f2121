// A text one thread writes and another reads, always replaced as a whole (a download
// percentage written by a worker and shown by a per-frame step). Any thread.
#pragma once

#include <mutex>
#include <string>

class GuardedText {
public:
  GuardedText() = default;
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  void set(std::string text);
  std::string get() const;

private:
  mutable std::mutex mutex_;
  std::string text_;
};
