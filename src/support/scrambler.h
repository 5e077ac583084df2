/* The keyed XOR scrambler behind encrypt/decrypt. This is obfuscation, not encryption: the seed is
   a small sum over the key, there is no integrity check, and an empty key leaves bytes unchanged.
   Its keystream is fixed (stored texts depend on it): see key_seed and xor_crypt. */
#ifndef ZORIM_SUPPORT_SCRAMBLER_H
#define ZORIM_SUPPORT_SCRAMBLER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sum of (byte x 0-based position), wrapping at 32 bits; the first byte when that sum is 0;
   0 for a null or empty key. */
uint32_t key_seed(const char* key);

/* Scrambles length bytes in place and returns buf (null for a null buf). Byte i is XORed with the
   key char at (key length) mod (i + 1) (0 past the key's end) and with 1 + (draw mod 255), the
   draws coming from a 15-bit generator seeded with key_seed(key). Running it again restores. */
char* xor_crypt(char* buf, int length, const char* key);

#ifdef __cplusplus
}
#endif

#endif
