// A multicast callback list. Raising it with no subscribers does nothing. Subscribers are
// removed by the token add() returned, or by the key they were added with (an owner pointer),
// which is how "unsubscribe this handler" reads in component code. Callbacks added or removed
// while the event is being raised take effect from the next raise. Not thread-safe: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qm {

template <class... Args> class Event {
public:
  using Callback = std::function<void(Args...)>;

  uint64_t add(Callback callback, const void* key = nullptr) {
    uint64_t token = ++lastToken_;
    entries_.push_back({token, key, std::move(callback)});
    return token;
  }
  void remove(uint64_t token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  void removeKey(const void* key) {
    std::erase_if(entries_, [key](const Entry& e) { return e.key == key; });
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  void operator()(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) e.callback(args...);
  }

private:
  struct Entry {
    uint64_t token;
    const void* key;
    Callback callback;
  };
  std::vector<Entry> entries_;
  uint64_t lastToken_ = 0;
};

} // namespace qm
