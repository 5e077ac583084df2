// Growth checks by counting work, never by timing: allocations (calls and bytes asked for) and the
// library's own work steps, read at two sizes far apart. Sixteen times the size gives about 16
// times the count when linear and 256 times when quadratic; no machine changes a count.
//
// Include from exactly one source of a test program: it replaces operator new and delete, and
// defines the malloc family's wrappers that tests/CMakeLists.txt links in (-Wl,--wrap) for such programs.
// The wrappers forward to the allocator in use, the sanitizers' included.
#ifndef ZORIM_TESTS_WORK_COUNT_H
#define ZORIM_TESTS_WORK_COUNT_H

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "support/work_count.h"

namespace work_count {

inline std::atomic<uint64_t> allocations{0};
inline std::atomic<uint64_t> allocated_bytes{0};

inline void note(size_t bytes) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  allocated_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

// What a piece of work cost: allocations made, bytes they asked for, and steps the library
// counted (scans, probes, merges) on this thread.
struct Work {
  uint64_t calls = 0, bytes = 0, steps = 0;
};

template <typename Fn>
Work work_of(Fn&& fn) {
  const Work before{allocations.load(), allocated_bytes.load(), zorim::work_steps};
  fn();
  return Work{allocations.load() - before.calls, allocated_bytes.load() - before.bytes,
              zorim::work_steps - before.steps};
}

// count(n) answers the work of a run at size n. Passes when each count at 16n stays within
// `factor` times its count at n (32 for linear work, with room for n log n and rounding; 2 for
// work that must not depend on n at all). Counts at or under `floor` pass: too small to say.
template <typename Count>
testing::AssertionResult grows_at_most(Count&& count, size_t n, uint64_t factor, uint64_t floor = 64) {
  const Work small = count(n);
  const Work large = count(16 * n);
  auto within = [&](uint64_t a, uint64_t b) { return b <= floor || b <= factor * a; };
  if (within(small.calls, large.calls) && within(small.bytes, large.bytes) && within(small.steps, large.steps))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at size " << n << ": " << small.calls << " allocations, " << small.bytes
                                     << " bytes, " << small.steps << " steps; at size " << 16 * n << ": "
                                     << large.calls << " allocations, " << large.bytes << " bytes, "
                                     << large.steps << " steps (at most " << factor << " times each)";
}

template <typename Count>
testing::AssertionResult grows_linearly(Count&& count, size_t n) {
  return grows_at_most(count, n, 32);
}

}  // namespace work_count

extern "C" {
void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void __real_free(void*);
void* __wrap_malloc(size_t n) {
  work_count::note(n);
  return __real_malloc(n);
}
void* __wrap_calloc(size_t count, size_t size) {
  work_count::note(count * size);
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, size_t n) {
  work_count::note(n);
  return __real_realloc(p, n);
}
void __wrap_free(void* p) { __real_free(p); }
}

void* operator new(size_t n) {
  work_count::note(n);
  if (void* p = __real_malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  work_count::note(n);
  return __real_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { __real_free(p); }
void operator delete[](void* p) noexcept { __real_free(p); }
void operator delete(void* p, size_t) noexcept { __real_free(p); }
void operator delete[](void* p, size_t) noexcept { __real_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __real_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __real_free(p); }

#endif
