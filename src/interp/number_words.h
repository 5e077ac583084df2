// Number words shared by the expression engine and the operator commands: operand reading, digits
// written without allocation, and the two-decimal shortcut for the built-in operators.
#pragma once

#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zorim {

// Integer reading of an operand: "0x", "0b", "0o", "&h", "&b" (any case) choose the base; any
// other "&" reads 0 and sets *unknown_type (when given); else decimal, wrapping past 64 bits.
int64_t read_operand_int(const char* text, bool* unknown_type = nullptr);

// Number texts written without allocation into `out` (at least kRealTextSize bytes for reals);
// each returns the length written.
constexpr size_t kIntTextSize = 24;
constexpr size_t kRealTextSize = 400;
size_t write_int(char* out, int64_t value);
size_t write_uint(char* out, uint64_t value);
// Two digits for each value below 100, "00" to "99".
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// write_int with the one- and two-digit values written where it is called: the usual truth
// values, remainders and counts of a loop.
[[gnu::always_inline]] inline size_t write_short_int(char* out, int64_t value) {
  const auto u = static_cast<uint64_t>(value);
  if (u < 10) {
    out[0] = static_cast<char>('0' + u);
    out[1] = 0;
    return 1;
  }
  if (u < 100) {
    std::memcpy(out, kDigitPairs + 2 * u, 2);
    out[2] = 0;
    return 2;
  }
  return write_int(out, value);
}
// "%.15f", or "inf", "-inf", "nan" unpadded.
size_t write_real(char* out, double value);

// A short plain decimal ("-"? and 1 to 18 digits): what loops and counters pass. Reading it by
// the general rules gives the same value; it is no real text and its number kind is integer.
// `stop`, when given, gets where the scan of digits ended, whatever the answer (a caller measures
// the text from there).
[[gnu::always_inline]] inline bool small_decimal(const char* text, int64_t& value, const char** stop = nullptr) {
  const char* start = text + (text[0] == '-');
  const char* p = start;
  uint64_t v = 0;
  // Counters have a few digits: one step each, the bound checked once at the end.
  for (unsigned d; (d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') <= 9 && p - start <= 18; ++p)
    v = v * 10 + d;
  if (stop) *stop = p;
  if (*p || p == start || p - start > 18) return false;
  value = text[0] == '-' ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// What an arithmetic or relational command gives for two short plain decimals, when its answer
// can be had without the call: the operation its word names under the built-in handler.
enum class QuickOp : uint8_t { None, Add, Subtract, Multiply, Divide, Remainder, Less, LessEq, Greater, GreaterEq, Equal, NotEqual, And, Or };
// The value (relations give 1 or 0); false when the command itself must answer (a zero divisor,
// the one quotient that overflows).
// Sums, differences and products wrap, as the commands' own arithmetic does: an operand may be a
// kept number of any size.
[[gnu::always_inline]] inline bool quick_apply(QuickOp op, int64_t x, int64_t y, int64_t& r) {
  switch (op) {
    case QuickOp::Add: r = static_cast<int64_t>(static_cast<uint64_t>(x) + static_cast<uint64_t>(y)); return true;
    case QuickOp::Subtract: r = static_cast<int64_t>(static_cast<uint64_t>(x) - static_cast<uint64_t>(y)); return true;
    case QuickOp::Multiply: r = static_cast<int64_t>(static_cast<uint64_t>(x) * static_cast<uint64_t>(y)); return true;
    case QuickOp::Divide:
      if (y == 0 || (y == -1 && x == INT64_MIN)) return false;  // the command reports both
      r = x / y;
      return true;
    case QuickOp::Remainder:
      if (y == 0 || (y == -1 && x == INT64_MIN)) return false;
      r = x % y;
      return true;
    case QuickOp::Less: r = x < y; return true;
    case QuickOp::LessEq: r = x <= y; return true;
    case QuickOp::Greater: r = x > y; return true;
    case QuickOp::GreaterEq: r = x >= y; return true;
    case QuickOp::Equal: r = x == y; return true;
    case QuickOp::NotEqual: r = x != y; return true;
    case QuickOp::And: r = x != 0 && y != 0; return true;
    case QuickOp::Or: r = x != 0 || y != 0; return true;
    case QuickOp::None: break;
  }
  return false;
}

// "<", "<=", ">", ">=", "==", "!=".
bool is_relation(const char* op);

// The command word without a leading "::": what chooses a multi-name handler's operation.
inline const char* operation_word(const char* word) {
  return word[0] == ':' && word[1] == ':' ? word + 2 : word;
}

}  // namespace zorim
