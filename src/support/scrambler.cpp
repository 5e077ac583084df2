// The keyed XOR scrambler.
#include "support/scrambler.h"

#include <cstring>

#include "support/rand15.h"

extern "C" {

// Byte 0 is weighted 0, so it counts only through the fallback: "ab" gives 98, and a one-char key
// gives its own byte.
uint32_t key_seed(const char* key) {
  if (!key || !*key) return 0;
  uint32_t sum = 0;
  for (size_t i = 0; key[i]; ++i) sum += static_cast<uint32_t>(static_cast<unsigned char>(key[i])) * static_cast<uint32_t>(i);
  return sum ? sum : static_cast<unsigned char>(key[0]);
}

char* xor_crypt(char* buf, int length, const char* key) {
  if (!buf) return nullptr;
  if (!key || !*key || length <= 0) return buf;
  const size_t key_len = std::strlen(key);
  rand15_state g;
  rand15_seed(&g, key_seed(key));
  for (size_t i = 0; i < static_cast<size_t>(length); ++i) {
    // key_len % (i + 1) equals key_len once i reaches it, which reads the terminator. With key
    // "abc" the bytes use a, b, a, then 0 for every later byte. stream is 1..255, never 0.
    unsigned char k = static_cast<unsigned char>(key[key_len % (i + 1)]);
    unsigned char stream = static_cast<unsigned char>(1 + rand15_next(&g) % 255);
    buf[i] = static_cast<char>(static_cast<unsigned char>(buf[i]) ^ k ^ stream);
  }
  return buf;
}

}  // extern "C"
