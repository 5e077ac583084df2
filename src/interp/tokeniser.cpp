// Script tokeniser: word, brace, bracket and variable scans over a text bounded by `left`.
// Every scan stops at the end of the text; nothing is allocated.
#include "interp/tokeniser.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "support/work_count.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Name characters are ASCII only: a byte of 0x80 or above ends a name.
bool is_name_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_';
}

const char* text_end(const zorimParser* p) { return p->cursor + p->left; }

// The bytes a plain word's scan must look at; every other byte is skipped by skip_plain.
constexpr auto kWordStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'\\', ' ', '\t', '\r', '\n', ';', '"', '$', '['}) stops[c] = true;
  return stops;
}();

// Whether any of the 32 bytes at q may be one of kWordStops, tested side by side with few steps:
// every stop passes, and so do the other bytes up to '$'.
bool maybe_stop_in_32(const char* q) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  Bytes a, b;
  std::memcpy(&a, q, sizeof a);
  std::memcpy(&b, q + 16, sizeof b);
  auto hits = [](Bytes v) {
    const Bytes from_bracket = v - static_cast<unsigned char>('[');  // '[' and '\\' come to 0 and 1
    return (v <= '$') | (v == ';') | (from_bracket <= 1);
  };
  const auto hit = hits(a) | hits(b);
  uint64_t half[2];
  std::memcpy(half, &hit, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The first byte from q on that a word's scan must look at (or end): a long word is passed over
// 32 bytes a step.
const char* skip_plain(const char* q, const char* end) {
  for (; end - q >= 32; q += 32) {
    if (!maybe_stop_in_32(q)) continue;
    for (const char* b = q; b < q + 32; ++b)
      if (kWordStops[static_cast<unsigned char>(*b)]) return b;
  }
  while (q < end && !kWordStops[static_cast<unsigned char>(*q)]) ++q;
  return q;
}

void move_to(zorimParser* p, const char* to) {
  p->left -= static_cast<int32_t>(to - p->cursor);
  p->cursor = to;
}

// A token from start up to (not including) end.
int emit(zorimParser* p, const char* start, const char* end, int type) {
  p->token_start = start;
  p->token_end = end - 1;
  p->token_type = type;
  return 0;
}

int end_of_text(zorimParser* p) {
  int type = (p->token_type == PT_EOL || p->token_type == PT_EOF) ? PT_EOF : PT_EOL;
  return emit(p, p->cursor, p->cursor, type);
}

int scan_separator(zorimParser* p) {
  const char* s = p->cursor;
  const char* end = text_end(p);
  bool line_end = p->token_type == PT_EOL;
  const char* q = s;
  for (; q < end && is_blank(*q); ++q)
    if (*q == '\r' || *q == '\n') line_end = true;
  move_to(p, q);
  return emit(p, s, q, line_end ? PT_EOL : PT_SEP);
}

int scan_end_of_command(zorimParser* p) {
  const char* s = p->cursor;
  const char* end = text_end(p);
  const char* q = s;
  while (q < end && (is_blank(*q) || *q == ';')) ++q;
  move_to(p, q);
  return emit(p, s, q, PT_EOL);
}

void skip_comment(zorimParser* p) {
  const char* end = text_end(p);
  const void* lf = std::memchr(p->cursor, '\n', static_cast<size_t>(end - p->cursor));
  move_to(p, lf ? static_cast<const char*>(lf) : end);
}

}  // namespace

// Brace token, cursor on '{': literal text up to the matching '}', or the {*} marker.
static int zorimScanBrace(zorimParser* p) {
  const char* end = text_end(p);
  const char* s = p->cursor + 1;
  if (end - s >= 2 && s[0] == '*' && s[1] == '}') {
    const char* after = s + 2;
    if (after < end && (*after == ' ' || *after == '\t')) {
      p->token_start = s;
      p->token_end = after - 1;
      move_to(p, after);
      return 1;
    }
    move_to(p, after);
    return emit(p, after, after, PT_EXPAND);
  }
  int depth = 1;
  bool quoted = false;
  const char* q = s;
  while (q < end) {
    char c = *q;
    if (c == '\\') {
      q += (q + 1 < end) ? 2 : 1;  // a final backslash ends the token
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '{') {
      ++depth;
    } else if (!quoted && c == '}' && --depth == 0) {
      move_to(p, q + 1);
      return emit(p, s, q, PT_STR);
    }
    ++q;
  }
  move_to(p, end);
  return emit(p, s, end, PT_STR);
}

// Command token, cursor on '[': text up to the matching ']'. Quotes shield braces, not brackets.
static int zorimScanBracket(zorimParser* p) {
  const char* end = text_end(p);
  const char* s = p->cursor + 1;
  int depth = 1, braces = 0;
  bool quoted = false;
  const char* q = s;
  while (q < end) {
    char c = *q;
    if (c == '\\') {
      q += (q + 1 < end) ? 2 : 1;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '{') {
      ++braces;
    } else if (!quoted && c == '}') {
      if (braces > 0) --braces;
    } else if (braces == 0 && c == '[') {
      ++depth;
    } else if (braces == 0 && c == ']' && --depth == 0) {
      move_to(p, q + 1);
      return emit(p, s, q, PT_CMD);
    }
    ++q;
  }
  move_to(p, end);
  return emit(p, s, end, PT_CMD);
}

// Offset just past the last ')' of the text, found once per parser (stored plus one, so that a
// zeroed record means "not looked yet").
static int32_t paren_limit(zorimParser* p) {
  if (p->paren_limit <= 0) {
    const char* q = text_end(p);
    while (q > p->text && q[-1] != ')') --q;
    zorim::count_work(static_cast<size_t>(text_end(p) - q));
    p->paren_limit = static_cast<int32_t>(q - p->text) + 1;
  }
  return p->paren_limit - 1;
}

// Records a parenthesised subscript at the cursor when its matching ')' exists. The walk is
// bounded by `left`, not by a terminator: the parser's text may end before its NUL.
static void scan_subscript(zorimParser* p) {
  if (p->cursor - p->text >= paren_limit(p)) return;  // no ')' anywhere after this
  const char* end = text_end(p);
  const char* close = p->cursor;
  if (p->paren_match) {
    const int32_t at = p->paren_match[p->cursor - p->text];
    if (at < 0) return;
    close = p->text + at;
  } else {
    for (int depth = 0; close < end; ++close) {
      if (*close == '(') ++depth;
      else if (*close == ')' && --depth == 0) break;
    }
    zorim::count_work(static_cast<size_t>(close - p->cursor));
    if (close >= end) {
      ++p->unmatched_scans;
      return;
    }
  }
  p->has_subscript = 1;
  p->subscript_start = p->cursor + 1;
  p->subscript_end = close;
  p->subscript_length = static_cast<int32_t>(close - p->subscript_start);
  move_to(p, close + 1);
}

// Variable token, cursor on '$'.
static int zorimScanVariable(zorimParser* p) {
  const char* end = text_end(p);
  p->has_subscript = 0;
  const char* dollar = p->cursor;
  const char* s = dollar + 1;
  const char* q = s;
  while (q < end && *q == '$') ++q;
  if (q < end && (*q == '(' || *q == ')')) {
    p->token_start = s;
    p->token_end = q;
    move_to(p, q + 1);
    return 1;
  }
  const char* name = q;
  if (end - q >= 2 && q[0] == ':' && q[1] == ':') q += 2;
  for (;;) {
    if (q < end && *q == '{') {
      int depth = 0;
      for (; q < end; ++q) {
        if (*q == '{') ++depth;
        else if (*q == '}' && --depth == 0) break;
      }
      if (q >= end) {
        p->token_start = s;
        p->token_end = end - 1;
        move_to(p, end);
        return 1;
      }
      move_to(p, q + 1);
      return emit(p, s, q + 1, PT_VAR);
    }
    if (q < end && is_name_char(*q)) {
      ++q;
    } else if (end - q >= 2 && q[0] == ':' && q[1] == ':') {
      q += 2;
    } else {
      break;
    }
  }
  if (q == name) {
    // No name: the dollars are literal text.
    move_to(p, q);
    return emit(p, dollar, q, PT_STR);
  }
  move_to(p, q);
  emit(p, s, q, PT_VAR);
  if (q < end && *q == '(') scan_subscript(p);
  return 0;
}

// Word token: a plain or quoted piece, or a brace token at a word start.
static int zorimScanWord(zorimParser* p) {
  const char* end = text_end(p);
  int prev = p->token_type;
  bool word_start = prev == PT_ESC || prev == PT_STR || prev == PT_SEP || prev == PT_EOL || prev == PT_EXPAND;
  if (word_start && *p->cursor == '{') return zorimScanBrace(p);
  if (word_start && *p->cursor == '"') {
    p->in_quote = 1;
    move_to(p, p->cursor + 1);
  }
  const char* s = p->cursor;
  const char* q = s;
  while (q < end) {
    if (!kWordStops[static_cast<unsigned char>(*q)]) {
      q = skip_plain(q + 1, end);
      continue;
    }
    char c = *q;
    if (c == '\\' && q + 1 < end) {
      char next = q[1];
      if (!p->in_quote) {
        q += 2;
        // An escaped blank also takes the character after it unexamined, when there is one.
        if (next == ' ' && q < end) ++q;
        continue;
      }
      if (std::strchr(" \"$()[\\]{}", next)) {
        q += 2;
        continue;
      }
    }
    if (!p->in_quote && (is_blank(c) || c == ';')) break;
    if (c == '"') {
      if (p->in_quote) {
        const char* token_end = (q + 1 < end && q[1] == ')') ? q + 1 : q;
        p->in_quote = 0;
        move_to(p, q + 1);
        return emit(p, s, token_end, PT_ESC);
      }
      p->in_quote = 1;
    } else if ((c == '$' || c == '[') && !(q + 1 < end && q[1] == '"')) {
      break;
    }
    ++q;
  }
  move_to(p, q);
  return emit(p, s, q, PT_ESC);
}

extern "C" int zorimParserInit(zorimParser* parser, const char* text) {
  if (!parser) return 1;
  *parser = zorimParser{};  // no token, no subscript, outside quotes
  const size_t length = text ? std::strlen(text) : 0;
  if (length >= INT32_MAX) return 1;  // offsets are 32-bit: refused whole, never cut short
  parser->text = text;
  parser->cursor = text;
  parser->left = static_cast<int32_t>(length);
  parser->token_type = PT_EOL;
  return 0;
}

extern "C" int zorimNextToken(zorimParser* p) {
  if (!p) return 1;
  for (;;) {
    if (!p->cursor) {
      p->token_start = p->token_end = nullptr;
      p->token_type = PT_EOF;
      return 0;
    }
    if (p->left <= 0) return end_of_text(p);
    char c = *p->cursor;
    if (!p->in_quote && (c == ' ' || c == '\t' || c == '\r')) return scan_separator(p);
    if (!p->in_quote && (c == '\n' || c == ';')) return scan_end_of_command(p);
    if (c == '#' && p->token_type == PT_EOL) {
      skip_comment(p);
      continue;
    }
    if (c == '$') return zorimScanVariable(p);
    if (c == '[') return zorimScanBracket(p);
    return zorimScanWord(p);
  }
}

extern "C" const char* zorimTokenTypeName(int type) {
  static const char* const names[] = {"PT_ESC", "PT_STR",  "PT_CMD",    "PT_VAR",    "PT_SEP",    "PT_EOL",
                                      "PT_EOF", "PT_FLOAT", "PT_NONE", "PT_EXPAND", "PT_UNKNOWN"};
  if (type < 0 || type >= static_cast<int>(sizeof names / sizeof names[0])) return "PT_UNKNOWN";
  return names[type];
}
