// The prefix operator commands (`+ $a 1`, `== $x 0`, `+= t 2`, `incr i`, `?`): the target form of
// the expression engine, and the operand readers the engine's functions share with them.
#pragma once

#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

class CommandBatch;
void register_operator_commands(CommandBatch& batch);

// Integer reading of an operand: "0x", "0b", "0o", "&h", "&b" (any case) choose the base; any
// other "&" reads 0 and sets *unknown_type (when given); else decimal, wrapping past 64 bits.
int64_t read_operand_int(const char* text, bool* unknown_type = nullptr);

// Number texts written without allocation into `out` (at least kRealTextSize bytes for reals);
// each returns the length written.
constexpr size_t kIntTextSize = 24;
constexpr size_t kRealTextSize = 400;
size_t write_int(char* out, int64_t value);
size_t write_uint(char* out, uint64_t value);
// "%.15f", or "inf", "-inf", "nan" unpadded.
size_t write_real(char* out, double value);

// What the arithmetic or relational command `word` (run by `handler`) gives for two short plain
// decimals, written into `out` (kIntTextSize bytes): false when that takes the command itself
// (another mode, a report, a wrapped product is fine).
bool quick_operation(zorimHandler handler, const char* word, const char* a, const char* b, char* out, size_t& n);

// The command word without a leading "::": what chooses a multi-name handler's operation.
inline const char* operation_word(const char* word) {
  return word[0] == ':' && word[1] == ':' ? word + 2 : word;
}

}  // namespace zorim
