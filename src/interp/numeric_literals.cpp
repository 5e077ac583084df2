// The rewrite of base-prefixed integer literals (0x/&h, 0b/&b, 0o) into decimal, run over whole
// script texts after the macro preprocessor.
#include "interp/preprocessor.h"

#include "support/buffer.h"

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Characters that join a literal to the word around it: a literal needs none on either side,
// so 1920x1080, abc0x10, $a0x10 and 0x1.5 stay as they are.
bool joins_word(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '.';
}

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The literal at text (which holds at least one char): its decimal form and length, or false
// when the text there is no literal that can be rewritten.
bool read_literal(const char* text, char (&decimal)[32], size_t& length) {
  const char lead = text[0];
  const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(text[1])));
  int base = 0, shift = 0;
  if ((lead == '0' && kind == 'x') || (lead == '&' && kind == 'h')) {
    base = 16;
    shift = 4;
  } else if ((lead == '0' || lead == '&') && kind == 'b') {
    base = 2;
    shift = 1;
  } else if (lead == '0' && kind == 'o') {
    base = 8;
    shift = 3;
  } else {
    return false;
  }
  uint64_t value = 0;
  size_t i = 2;
  for (int d; (d = digit_value(text[i], base)) >= 0; ++i) {
    if (value > (UINT64_MAX >> shift)) return false;  // past 64 bits
    value = (value << shift) | static_cast<uint64_t>(d);
  }
  if (i == 2 || joins_word(text[i])) return false;
  if (base == 8)
    std::snprintf(decimal, sizeof decimal, "%" PRId64, static_cast<int64_t>(value));
  else
    std::snprintf(decimal, sizeof decimal, "%" PRIu64, value);
  length = i;
  return true;
}

}  // namespace

extern "C" int16_t zorimRewriteNumericLiterals(char** script) {
  if (!script || !*script) return 0;
  const char* text = *script;
  Buffer out;
  bool in_quotes = false;
  char previous = '\0';
  for (size_t i = 0; text[i];) {
    const char c = text[i];
    if (c == '\\' && text[i + 1] == '\\') {  // the pair leaves the previous character as it was
      out.addch('\\');
      out.addch('\\');
      i += 2;
      continue;
    }
    if (c == '"' && previous != '\\') in_quotes = !in_quotes;
    if (!in_quotes && (c == '0' || c == '&') && (i == 0 || !joins_word(text[i - 1]))) {
      char decimal[32];
      size_t length = 0;
      if (read_literal(text + i, decimal, length)) {
        out.addstr(decimal);
        previous = text[i + length - 1];
        i += length;
        continue;
      }
    }
    out.addch(c);
    previous = c;
    ++i;
  }
  char* result = out.detach();
  if (!result) return 0;
  std::free(*script);
  *script = result;
  return 1;
}
