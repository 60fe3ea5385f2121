// Where components live. The frame loop visits components in the order they were made; made
// one by one among their objects, names and tables, those of a large scene end up spread over
// many times their own size, and each step becomes a wait on memory. Components of one size
// (in practice of one class) are carved instead from shared blocks, next to each other in the
// order they were made, and a freed one's place goes to the next of its size. The blocks stay
// for the process's life (the next scene reuses them). Larger or over-aligned components, and
// builds under the address sanitizer (which must see each object's own life), use the
// ordinary heap. Any thread.
#pragma once

#include <cstddef>

namespace qm {

class ComponentMemory {
public:
  static void* allocate(std::size_t size);
  // `size` is the one given to allocate.
  static void release(void* p, std::size_t size) noexcept;
  // Bytes the pooled sizes hold in blocks, in use or free (for tests and diagnostics).
  static std::size_t reserved();
};

} // namespace qm
