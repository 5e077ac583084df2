// Test helper: run a check in a child process whose address space is capped just above what it
// already uses, so that any large allocation fails. Not available under AddressSanitizer, which
// reserves its shadow memory up front.
#ifndef ZORIM_TEST_ALLOC_FAILURE_H
#define ZORIM_TEST_ALLOC_FAILURE_H

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define ZORIM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORIM_TEST_ASAN 1
#endif
#endif

namespace alloc_failure {

constexpr bool available() {
#ifdef ZORIM_TEST_ASAN
  return false;
#else
  return true;
#endif
}

// Caps the address space at the current size plus headroom bytes.
inline void cap_address_space(unsigned long headroom = 32ul << 20) {
  unsigned long pages = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  struct rlimit lim;
  lim.rlim_cur = lim.rlim_max = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + headroom;
  setrlimit(RLIMIT_AS, &lim);
}

}  // namespace alloc_failure

// Passes when check() (a callable returning bool) holds in a child process. The check prepares
// what it needs, then calls alloc_failure::cap_address_space before the allocation meant to fail.
#define EXPECT_WHEN_MEMORY_RUNS_OUT(check)                                         \
  do {                                                                             \
    if (!alloc_failure::available()) GTEST_SKIP() << "needs a build without ASan"; \
    EXPECT_EXIT(_exit((check)() ? 0 : 1), ::testing::ExitedWithCode(0), "");       \
  } while (0)

#endif
