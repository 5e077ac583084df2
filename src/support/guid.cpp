// GUID texts from 16 random bytes with the version-4 and variant bits set.
#include "support/guid.h"

#include "platform/entropy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Returns a malloc'd text the caller frees, or null when random_bytes reports failure or malloc
// fails.
extern "C" char* zorimGuidString(void) {
  uint8_t b[16];
  if (!zplat::random_bytes(b, sizeof b)) return nullptr;
  // The high nibble of byte 6 becomes 4, the version, and the low nibble is kept; 0xA7 becomes
  // 0x47.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  // The top two bits of byte 8 become 10, the variant; 0xFF becomes 0xBF.
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  // Bytes 0 to 3 are read high byte first, so the text prints the bytes in array order.
  const uint32_t data1 = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                         static_cast<uint32_t>(b[2]) << 8 | b[3];
  const unsigned data2 = static_cast<unsigned>(b[4] << 8 | b[5]);
  const unsigned data3 = static_cast<unsigned>(b[6] << 8 | b[7]);
  // 32 hex digits plus four hyphens; the extra byte holds the terminator.
  constexpr size_t kLength = 36;
  char* text = static_cast<char*>(std::malloc(kLength + 1));
  if (!text) return nullptr;
  std::snprintf(text, kLength + 1, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2, data3,
                b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}
