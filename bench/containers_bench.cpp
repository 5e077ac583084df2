// Timings of the text builder and the hash table: appends should scale linearly, and bulk
// insertion into a growing table should stay near one second for 100,000 keys.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/buffer.h"
#include "support/hash_table.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double buffer_run(int n) {
  auto start = clock_type::now();
  Buffer b(16);
  for (int i = 0; i < n; ++i) b.addch('x');
  std::free(b.detach());
  return seconds_since(start);
}

double table_run(int n) {
  auto start = clock_type::now();
  hash_table t(250);
  for (int i = 0; i < n; ++i) t.set(std::to_string(i).c_str(), "v", 1);
  char* v = nullptr;
  for (int i = 0; i < n; ++i) t.get(std::to_string(i).c_str(), &v);
  std::printf("  %d keys end in %d buckets\n", n, t.size());
  return seconds_since(start);
}

}  // namespace

int main() {
  std::printf("Buffer appends (16-char chunks):\n");
  for (int n : {1000000, 10000000}) std::printf("  %9d chars: %.3f s\n", n, buffer_run(n));
  std::printf("hash_table set + get with auto_resize:\n");
  for (int n : {10000, 100000}) std::printf("  %9d keys: %.3f s\n", n, table_run(n));
  return 0;
}
