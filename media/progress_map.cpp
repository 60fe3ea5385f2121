#include "media/progress_map.h"

bool ProgressMap::set(const std::string& key, int32_t value) {
  std::lock_guard lock(mutex_);
  auto [it, added] = values_.try_emplace(key, value);
  if (!added) it->second = value;
  return added;
}

bool ProgressMap::contains(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) > 0;
}

size_t ProgressMap::size() const {
  std::lock_guard lock(mutex_);
  return values_.size();
}

int64_t ProgressMap::sum() const {
  std::lock_guard lock(mutex_);
  int64_t total = 0;
  for (const auto& [key, value] : values_) total += value;
  return total;
}
