// A text written by a worker thread and read by the main thread, always replaced as a whole
// (a download percentage). Guarded by its own lock; any thread.
#pragma once

#include <mutex>
#include <string>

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
