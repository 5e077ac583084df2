// Random bytes through getrandom(2), retried when a signal cuts a read short.
#include "platform/entropy.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace zplat {

bool random_bytes(void* out, size_t n) {
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace zplat
