// Number layouts: digits grouped with a separator, dotted-quad IPv4 text, and the packed
// decimal form with two chars per byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "support/numchars.h"
#include "support/numtext.h"

using namespace zorim::numchars;

namespace {

// Size of the static buffer and the most group_digits writes, NUL included; a caller's buffer must
// hold that many bytes.
constexpr size_t kGroupBuffer = 256;
// Most integer digits after trimming, and most chars of a grouped integer part with its sign and
// separators.
constexpr size_t kGroupedIntegerMax = 100;

// Only spaces are trimmed, not tabs.
std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Nibble codes of packed decimal: index + 1 is the code, 0 ends the data.
constexpr char kPackedChars[] = "0123456789+,-. ";

// The NUL test comes first because strchr would find the table's own terminator and give code 16;
// a char outside the table gives 0 too, which ends the data.
int packed_code(char c) {
  if (!c) return 0;
  const char* hit = std::strchr(kPackedChars, c);
  return hit ? static_cast<int>(hit - kPackedChars) + 1 : 0;
}

}  // namespace

extern "C" {

// ---- Digit grouping ----

char* group_digits(const char* text, char* buffer, int decimals, char separator, int group,
                   short with_sign) {
  // Null for a null buffer or a result too long for the buffer; an empty text for null or blank
  // text or a group below 1.
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (!text || group <= 0) return buffer;
  std::string_view rest(skip_blanks_tabs(text));
  if (rest.empty()) return buffer;
  if (decimals < 0) decimals = 0;

  // A sign in the text is kept; with_sign adds '+' only where there is none.
  char sign = 0;
  if (rest.front() == '+' || rest.front() == '-') {
    sign = rest.front();
    rest.remove_prefix(1);
  } else if (with_sign) {
    sign = '+';
  }
  // fraction keeps its point and is cut, never rounded or padded: "1234.5678" with decimals 2
  // gives ".56", and "12" gets no fraction at all.
  size_t dot = rest.find('.');
  std::string_view integer = rest.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
  // Cut to decimals chars behind the point; with none the point goes too.
  fraction =
      decimals == 0 ? std::string_view() : fraction.substr(0, 1 + static_cast<size_t>(decimals));

  std::string_view digits = trim_blanks(integer);
  if (digits.size() > kGroupedIntegerMax) return nullptr;
  size_t g = static_cast<size_t>(group);
  // Only integers longer than one group are grouped; shorter ones are copied untrimmed, as they
  // stand.
  bool grouped = digits.size() > g;
  // Seven digits in groups of 3 need (7 - 1) / 3 = 2 separators; a NUL separator adds none.
  size_t separators = grouped && separator ? (digits.size() - 1) / g : 0;
  size_t integer_length = (sign ? 1 : 0) + (grouped ? digits.size() + separators : integer.size());
  if (grouped && integer_length > kGroupedIntegerMax) return nullptr;
  if (integer_length + fraction.size() > kGroupBuffer - 1) return nullptr;

  char* out = buffer;
  if (sign) *out++ = sign;
  if (!grouped) {
    out = std::copy(integer.begin(), integer.end(), out);
  } else {
    // Length of the leading group: 7 % 3 = 1, so separators go before digits 1 and 4, giving
    // "1,234,567".
    size_t first = digits.size() % g;
    if (first == 0) first = g;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (separator && i >= first && (i - first) % g == 0) *out++ = separator;
      *out++ = digits[i];
    }
  }
  *std::copy(fraction.begin(), fraction.end(), out) = 0;
  return buffer;
}

// Every call shares and overwrites one static buffer.
char* group_digits_static(const char* text, int decimals, char separator, int group,
                          short with_sign) {
  static char buffer[kGroupBuffer];
  return group_digits(text, buffer, decimals, separator, group, with_sign);
}

char* group_int_digits(int32_t value, int decimals, char separator, int group, short with_sign) {
  // 16 chars hold "-2147483648" and its NUL.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return group_digits_static(text, decimals, separator, group, with_sign);
}

// ---- IPv4 text ----

char* ip_to_string(char* buffer, uint32_t value) {
  if (!buffer) return nullptr;
  std::snprintf(buffer, 16, "%u.%u.%u.%u", static_cast<unsigned>(value >> 24),
                static_cast<unsigned>((value >> 16) & 0xFF),
                static_cast<unsigned>((value >> 8) & 0xFF), static_cast<unsigned>(value & 0xFF));
  return buffer;
}

char* ip_to_string_static(uint32_t value) {
  static char buffer[16];
  return ip_to_string(buffer, value);
}

int dot_count(const char* text) {
  int count = 0;
  if (text)
    for (; *text; ++text) count += *text == '.';
  return count;
}

// Reads up to four digits after a leading '0' in base 8 and answers 0 for any other text; "017"
// gives 15, and results above 255 are left to the caller.
int octal_octet(const char* text) {
  if (!text || text[0] != '0') return 0;
  int value = 0, digits = 0;
  for (const char* p = text + 1; *p; ++p) {
    if (!is_digit(*p) || ++digits > 4) return 0;
    value = value * 8 + (*p - '0');  // 8 and 9 are taken at face value
  }
  return value;
}

// Answers 0 for null text, more than three dots, an octet above 255, a fifth octet or an overlong
// digit run; other chars are skipped, and fewer than four octets fill the top bytes, so "10.1"
// gives 0x0A010000 and "1..2" gives 0x01000200.
uint32_t string_to_ip(const char* text) {
  if (!text || dot_count(text) > 3) return 0;
  uint32_t value = 0;
  int octets = 0;
  char digits[6];
  int count = 0;
  // Ends the octet in progress; an empty one counts only when a "." ends it.
  auto finish = [&](bool by_dot) {
    if (count == 0 && !by_dot) return true;
    digits[count] = 0;
    int octet = digits[0] == '0' ? octal_octet(digits) : std::atoi(digits);
    count = 0;
    if (octet > 255 || ++octets > 4) return false;
    value |= static_cast<uint32_t>(octet) << (8 * (4 - octets));
    return true;
  };
  for (const char* p = text;; ++p) {
    char c = *p;
    if (is_digit(c)) {
      // Three digits, or four when the octet starts with '0' for octal; digits holds four and a
      // NUL.
      int allowed = (count > 0 ? digits[0] : c) == '0' ? 4 : 3;
      if (count == allowed) return 0;
      digits[count++] = c;
    } else if (c == '.' || c == ' ' || c == 0) {
      if (!finish(c == '.')) return 0;
      if (c == 0) break;
    }
  }
  return value;
}

// ---- Packed decimal ----

char* pack_decimal(const char* text, int n) {
  // Stops at the first char outside the table or after n chars (no limit for n of 0 or below);
  // codes pair up high nibble first, so "12-" gives bytes 0x23 and 0xD0, and no packed byte is
  // zero because each pair's first code is not.
  if (!text || !*text) return nullptr;
  size_t count = 0;
  size_t limit = n > 0 ? static_cast<size_t>(n) : SIZE_MAX;
  while (count < limit && packed_code(text[count])) ++count;
  if (count > PTRDIFF_MAX / 2) return nullptr;  // never for a real text; bounds the size below
  // Room for an odd count's half-filled last byte and the NUL.
  char* packed = static_cast<char*>(std::malloc(count / 2 + 2));
  if (!packed) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < count; i += 2) {
    int high = packed_code(text[i]);
    int low = i + 1 < count ? packed_code(text[i + 1]) : 0;
    packed[out++] = static_cast<char>(high << 4 | low);
  }
  packed[out] = 0;
  return packed;
}

// Stops at the first zero byte or after n bytes; zero nibbles are dropped, so 0x23 0xD0 gives back
// "12-"; the caller frees the result.
char* unpack_decimal(const char* packed, int n) {
  if (!packed || !*packed) return nullptr;
  size_t bytes = std::strlen(packed);
  if (n > 0 && static_cast<size_t>(n) < bytes) bytes = static_cast<size_t>(n);
  char* text = static_cast<char*>(std::malloc(bytes * 2 + 1));
  if (!text) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < bytes; ++i) {
    unsigned byte = static_cast<unsigned char>(packed[i]);
    for (unsigned nibble : {byte >> 4, byte & 0xFu})
      if (nibble) text[out++] = kPackedChars[nibble - 1];
  }
  text[out] = 0;
  return text;
}

}  // extern "C"
