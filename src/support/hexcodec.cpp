// Hex digits and hex text codec.
#include "support/hexcodec.h"

#include <cstring>

extern "C" {

// Accepts either case; every other char gives -1.
int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int is_hex_digit(char c) { return hex_digit_value(c) >= 0; }

int is_hex_string(const char* text) {
  if (!text) return 0;
  for (; *text; ++text)
    if (!is_hex_digit(*text)) return 0;
  return 1;
}

unsigned char hex_pair_to_byte(char high, char low) {
  auto usable = [](char c) { return c != 0 && static_cast<unsigned char>(c) < 128; };
  // So ('4','G') keeps the high digit and gives 0x40, while ('4', NUL) gives 0.
  if (!usable(high) || !usable(low)) return 0;
  int h = hex_digit_value(high), l = hex_digit_value(low);
  return static_cast<unsigned char>((h < 0 ? 0 : h) << 4 | (l < 0 ? 0 : l));
}

char* byte_to_hex(unsigned char byte) {
  static char text[3];
  static const char digits[] = "0123456789ABCDEF";
  text[0] = digits[byte >> 4];
  text[1] = digits[byte & 0xF];
  text[2] = 0;
  return text;
}

char* hex_to_bytes(const char* text, char* buffer, int buf_len) {
  if (!text || !buffer || buf_len < 0) return buffer;
  const size_t len = std::strlen(text);
  if (len < 2 || static_cast<size_t>(buf_len) < len / 2) return buffer;
  // Odd lengths round up: "ABCDE" makes 3 pairs, and with buf_len 2 only 0xAB and 0xCD are
  // written, then the terminator at buffer[2].
  const size_t pairs = (len + 1) / 2;
  const size_t n = pairs < static_cast<size_t>(buf_len) ? pairs : static_cast<size_t>(buf_len);
  for (size_t i = 0; i < n; ++i) {
    // The last char of an odd-length text pairs with the terminator and gives 0.
    buffer[i] = static_cast<char>(hex_pair_to_byte(text[2 * i], text[2 * i + 1]));
  }
  buffer[n] = 0;
  return buffer;
}

char* bytes_to_hex(const void* bytes, int count, char* buffer, int buf_len) {
  if (!bytes || !buffer || count <= 0 || buf_len <= 0) return buffer;
  // Writes 2n chars and then a terminator at buffer[2n]: a count of 3 fills 7 bytes.
  const int n = count < buf_len ? count : buf_len;
  const auto* in = static_cast<const unsigned char*>(bytes);
  for (int i = 0; i < n; ++i) std::memcpy(buffer + 2 * i, byte_to_hex(in[i]), 2);
  buffer[2 * n] = 0;
  return buffer;
}

int parse_hex_pair(const char* text, int* digits) {
  int first = text ? hex_digit_value(text[0]) : -1;
  if (first < 0) {
    if (digits) *digits = 0;
    return 0;
  }
  // text[1] is read only once text[0] proved a digit, so a one-char text stops at its terminator:
  // "7" gives 7 with *digits 1, and "1F" gives 31 with *digits 2.
  int second = hex_digit_value(text[1]);
  if (second < 0) {
    if (digits) *digits = 1;
    return first;
  }
  if (digits) *digits = 2;
  return first * 16 + second;
}

}  // extern "C"
