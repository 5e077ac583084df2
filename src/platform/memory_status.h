// The machine's memory figures in bytes: physical from MemTotal/MemAvailable, the commit space
// from CommitLimit less Committed_AS, the address space from RLIMIT_AS (or the whole space) less
// this process's VmSize.
#pragma once

#include <cstdint>

namespace zplat {

struct MemoryStatus {
  uint64_t total_physical = 0;
  uint64_t available_physical = 0;
  uint64_t total_page = 0;
  uint64_t available_page = 0;
  uint64_t total_virtual = 0;
  uint64_t available_virtual = 0;
};

MemoryStatus memory_status();

}  // namespace zplat
