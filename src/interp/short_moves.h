// Byte moves for the few bytes of a usual name, number or result, with no library call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorim {

// The first and last sizeof(Chunk) bytes of `n` (at least that many), all read before any is written.
template <typename Chunk>
inline void move_ends(char* to, const char* from, size_t n) {
  Chunk head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// memmove for the few bytes of a usual name, number or result with fixed-size moves, no library
// call: every byte is read before any is written, so `to` and `from` may overlap.
inline void move_bytes(char* to, const char* from, size_t n) {
  if (n >= 16) {
    std::memmove(to, from, n);
  } else if (n >= 8) {
    move_ends<uint64_t>(to, from, n);
  } else if (n >= 4) {
    move_ends<uint32_t>(to, from, n);
  } else if (n) {
    const char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

}  // namespace zorim
