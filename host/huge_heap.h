// Makes the next few MiB the heap gives the calling thread lie in transparent huge pages. A new
// scene takes thousands of small blocks within milliseconds, and each 4 KiB page a heap grows by
// costs a page fault when first written (over a thousand at start, a tenth of the first frame's
// time); a huge page costs one fault for 2 MiB. Where the system gives no huge pages
// (transparent_hugepage "never", a build with sanitizers, a C library other than glibc) the
// reserve is only address space, and pages are taken one by one as before. Any thread: each
// reserves in the allocation arena it uses.
#pragma once

#include <cstddef>

class HugeHeap {
public:
  // Reserves `hugePages` × 2 MiB at the top of the calling thread's heap.
  static void reserve(size_t hugePages);
};
