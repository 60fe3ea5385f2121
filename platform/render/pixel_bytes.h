// The byte store behind a picture's pixels and a fetched body: a vector of bytes whose sizing
// constructor and resize() leave new bytes as they are instead of zero-filling them, so that a
// decoder or a read writing every byte of a large buffer does not pay for a fill first (24 MiB for
// a 4096x2048 panorama). Whoever sizes one without values writes all of it before anyone reads it;
// sizing with a value (`PixelBytes(n, 0)`), copying and initialiser lists behave as for
// std::vector. Compares equal to a std::vector<uint8_t> with the same bytes.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qm {

template <class T> struct UninitialisedAllocator {
  using value_type = T;

  UninitialisedAllocator() = default;
  template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  T* allocate(size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, size_t n) noexcept { std::allocator<T>{}.deallocate(p, n); }
  // Default-initialisation: nothing is written for bytes.
  template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <class U, class... Args> void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U> bool operator==(const UninitialisedAllocator<U>&) const noexcept { return true; }
};

using PixelBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

inline bool operator==(const PixelBytes& a, const std::vector<uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace qm
