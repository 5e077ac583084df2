// Memory figures from /proc/meminfo, /proc/self/status and getrlimit.
#include "platform/memory_status.h"

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zplat {
namespace {

// The "Key: n kB" lines of a /proc file, in bytes; 0 for a missing key.
uint64_t kib_field(const char* path, const char* key) {
  std::ifstream in(path);
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
      return std::strtoull(line.c_str() + n + 1, nullptr, 10) * 1024;
  return 0;
}

uint64_t less(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

MemoryStatus memory_status() {
  MemoryStatus m;
  m.total_physical = kib_field("/proc/meminfo", "MemTotal");
  m.available_physical = kib_field("/proc/meminfo", "MemAvailable");
  m.total_page = kib_field("/proc/meminfo", "CommitLimit");
  m.available_page = less(m.total_page, kib_field("/proc/meminfo", "Committed_AS"));
  rlimit limit{};
  // Without a limit the user half of a 64-bit address space (47 bits) is what a process can map.
  const uint64_t space = sizeof(void*) == 8 ? (uint64_t{1} << 47) : (uint64_t{1} << 32);
  m.total_virtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                        ? static_cast<uint64_t>(limit.rlim_cur)
                        : space;
  m.available_virtual = less(m.total_virtual, kib_field("/proc/self/status", "VmSize"));
  return m;
}

}  // namespace zplat
