// Random bytes from the system's entropy source, for texts that must not repeat (GUIDs).
#ifndef ZORIM_PLATFORM_ENTROPY_H
#define ZORIM_PLATFORM_ENTROPY_H

#include <cstddef>

namespace zplat {

// Fills all n bytes; false when the system gives fewer.
bool random_bytes(void* out, size_t n);

}  // namespace zplat

#endif
