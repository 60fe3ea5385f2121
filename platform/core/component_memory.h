// Where components live. The frame loop visits components in the order they were made; made
// one by one among their objects, names and tables, those of a large scene end up spread over
// many times their own size, and each step becomes a wait on memory. Components of one size
// (in practice of one class) are carved instead from shared blocks, next to each other in the
// order they were made. A new one takes the first free place of its size (in the order the
// blocks were made), so a scene made in the memory of one taken apart in any order lies in
// memory in its own order again. The blocks stay for the process's life (the next scene reuses
// them). Larger or over-aligned components, and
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
