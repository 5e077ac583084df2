// Base64 encoding and decoding.
#include "support/base64.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/heapstr.h"

namespace {

// Each char's position here is its 6-bit value, and kReverse inverts this table for the decoder.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kPad = 64;
// kPad and kForeign lie outside 0..63, so the decoder can tell them apart from data values.
constexpr unsigned char kForeign = 255;

constexpr std::array<unsigned char, 256> make_reverse() {
  std::array<unsigned char, 256> table{};
  for (auto& v : table) v = kForeign;
  for (unsigned char i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  table['='] = kPad;
  return table;
}
// The table is built at compile time, so decoding needs no setup call.
constexpr auto kReverse = make_reverse();

}  // namespace

extern "C" {

char* EncodeString64(const char* data, char** out, int n, int line_length, short crlf) {
  if (!out || *out || !data || n < 0) return nullptr;
  const size_t count = static_cast<size_t>(n);
  const size_t groups = count / 3;
  size_t line = 0;
  // Widths round up to whole groups: a line_length of 10 becomes (10 + 3) / 4 * 4 = 12, i.e. three
  // groups a line.
  if (line_length >= 4) line = (static_cast<size_t>(line_length) + 3) / 4 * 4;
  const size_t eol_len = crlf ? 2 : 1;
  const size_t full_chars = 4 * groups;
  const size_t line_ends = line ? full_chars / line : 0;
  // The extra 6 bytes hold the 4 chars of a last partial group; the final 1 is the terminator.
  char* text = static_cast<char*>(std::malloc(full_chars + 6 + eol_len * line_ends + 1));
  if (!text) return nullptr;

  const auto* in = reinterpret_cast<const unsigned char*>(data);
  char* p = text;
  size_t on_line = 0;
  for (size_t g = 0; g < groups; ++g, in += 3) {
    uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    *p++ = kAlphabet[(v >> 18) & 63];
    *p++ = kAlphabet[(v >> 12) & 63];
    *p++ = kAlphabet[(v >> 6) & 63];
    *p++ = kAlphabet[v & 63];
    on_line += 4;
    if (line && on_line == line) {
      if (crlf) *p++ = '\r';
      *p++ = '\n';
      on_line = 0;
    }
  }
  // Leftover bytes become one padded group with no line end after it. One byte gives two chars and
  // "==", two bytes give three chars and "=".
  const size_t rest = count % 3;
  if (rest) {
    uint32_t v = uint32_t(in[0]) << 16 | (rest == 2 ? uint32_t(in[1]) << 8 : 0);
    *p++ = kAlphabet[(v >> 18) & 63];
    *p++ = kAlphabet[(v >> 12) & 63];
    *p++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    *p++ = '=';
  }
  *p = 0;
  *out = text;
  return text;
}

int DecodeString64(const char* text, char** out) {
  if (!out || *out || !text) return 0;
  const size_t len = std::strlen(text);
  // The result count is an int and makestr takes an unsigned size.
  if (len <= 3 || len > static_cast<size_t>(INT_MAX) - 2) return 0;
  char* buf = nullptr;
  // The decoded bytes, about 3/4 of len, fit in len + 2 bytes along with the terminator.
  if (!makestr(&buf, static_cast<unsigned>(len + 2), 0)) return 0;

  auto* dst = reinterpret_cast<unsigned char*>(buf);
  size_t written = 0;
  unsigned char q[4];
  int have = 0;
  for (size_t i = 0; i < len; ++i) {
    unsigned char v = kReverse[static_cast<unsigned char>(text[i])];
    // Line ends, spaces and any other chars outside the alphabet are dropped before grouping.
    if (v == kForeign) continue;
    q[have++] = v;
    if (have < 4) continue;
    have = 0;
    // Padding in the first two places carries no byte at all; elsewhere it contributes no bits.
    if (q[0] == kPad || q[1] == kPad) continue;
    // Trace of "QQ==": q = 16, 16, pad, pad. bytes falls from 3 to 2 to 1, and b[0] = 16 << 2 | 16
    // >> 4 = 65.
    int bytes = 3;
    if (q[3] == kPad) bytes = 2;
    if (q[2] == kPad) --bytes;
    unsigned c = q[2] == kPad ? 0 : q[2];
    unsigned d = q[3] == kPad ? 0 : q[3];
    unsigned char b[3] = {static_cast<unsigned char>(q[0] << 2 | q[1] >> 4),
                          static_cast<unsigned char>(q[1] << 4 | c >> 2),
                          static_cast<unsigned char>(c << 6 | d)};
    for (int k = 0; k < bytes; ++k) dst[written++] = b[k];
  }
  dst[written] = 0;
  *out = buf;
  return static_cast<int>(written);
}

}  // extern "C"
