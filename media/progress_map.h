// Per-item progress keyed by text (a picture's URL -> 100 once it is stored), filled by download
// workers while the main thread reads its size and sum each frame. One lock guards it; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class ProgressMap {
public:
  ProgressMap() = default;
  ProgressMap(const ProgressMap&) = delete;
  ProgressMap& operator=(const ProgressMap&) = delete;

  // Sets the key's value; true when the key was not there before.
  bool set(const std::string& key, int32_t value);
  bool contains(const std::string& key) const;
  size_t size() const;
  // Sum of all values (64-bit, so no count of entries can overflow it).
  int64_t sum() const;

private:
  mutable std::mutex mutex_;
  std::map<std::string, int32_t> values_;
};
