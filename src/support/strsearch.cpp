// Search, char classes, counting, bracket matching and wildcard matching over NUL-terminated text.
#include "support/strsearch.h"

#include <cstdio>
#include <cstring>

#include "support/textscan.h"
#include "support/work_count.h"

using zorim::text::CharSet;
using zorim::text::Finder;
using zorim::text::fold_lower;
using zorim::text::fold_upper;

namespace {

// Keeps bytes above 127 from turning negative when passed on.
inline unsigned char uc(char c) { return static_cast<unsigned char>(c); }

inline bool empty(const char* s) { return !s || !*s; }

// Turns a match pointer into a 1-based position, 0 for none: text + 3 gives 4.
inline int pos_of(const char* text, const char* at) { return at ? static_cast<int>(at - text) + 1 : 0; }

int last_match(const char* text, const char* sub, bool nocase) {
  size_t n = std::strlen(sub);
  Finder finder(sub, n, nocase, true);
  return pos_of(text, finder.last(text, std::strlen(text)));
}

int last_in_set(const char* text, const CharSet& set) {
  // Keeps the latest match, so the whole text is always scanned.
  int found = 0;
  for (const char* p = text; *p; ++p)
    if (set.has(*p)) found = static_cast<int>(p - text) + 1;
  return found;
}

int first_in_set(const char* text, const CharSet& set) {
  for (const char* p = text; *p; ++p)
    if (set.has(*p)) return static_cast<int>(p - text) + 1;
  return 0;
}

// An empty text passes because the loop never runs; null fails.
bool all_of_class(const char* text, bool with_digits) {
  if (!text) return false;
  for (const char* p = text; *p; ++p) {
    unsigned char c = fold_lower(uc(*p));
    bool ok = (c >= 'a' && c <= 'z') || (with_digits && c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" {

int strpos(const char* text, const char* sub) {
  if (empty(text) || empty(sub)) return 0;
  return pos_of(text, std::strstr(text, sub));
}

int strpos_ci(const char* text, const char* sub) {
  if (empty(text) || empty(sub)) return 0;
  return pos_of(text, Finder(sub, std::strlen(sub), true).next(text));
}

int strrpos(const char* text, const char* sub) {
  if (empty(text) || empty(sub)) return 0;
  return last_match(text, sub, false);
}

int strrpos_ci(const char* text, const char* sub) {
  if (empty(text) || empty(sub)) return 0;
  return last_match(text, sub, true);
}

int chrpos(const char* text, char c) {
  if (empty(text) || !c) return 0;
  return pos_of(text, std::strchr(text, c));
}

// Compares both sides folded to upper case.
int chrpos_ci(const char* text, char c) {
  if (!text || !c) return 0;
  unsigned char want = fold_upper(uc(c));
  for (const char* p = text; *p; ++p)
    if (fold_upper(uc(*p)) == want) return static_cast<int>(p - text) + 1;
  return 0;
}

// Also finds nothing in an empty text, as strrchr returns null there.
int chrrpos(const char* text, char c) {
  if (!text || !c) return 0;
  return pos_of(text, std::strrchr(text, c));
}

int chrpos_any(const char* text, const char* set) {
  if (empty(text) || empty(set)) return 0;
  return first_in_set(text, CharSet(set));
}

int chrrpos_any(const char* text, const char* set) {
  if (!text || !set) return 0;
  return last_in_set(text, CharSet(set));
}

int chrpos_any_ci(const char* text, const char* set) {
  if (!text || !set) return 0;
  return first_in_set(text, CharSet(set, true));
}

int chrrpos_any_ci(const char* text, const char* set) {
  if (!text || !set) return 0;
  return last_in_set(text, CharSet(set, true));
}

char upper_char(char c) { return static_cast<char>(fold_upper(uc(c))); }

char lower_char(char c) { return static_cast<char>(fold_lower(uc(c))); }

// Only these four bytes count; vertical tab and form feed do not.
int is_space_char(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Only the first char is tested.
int is_operator_char(const char* text) {
  if (empty(text)) return 0;
  return std::strchr("+-/*%!~&|^<>?=", *text) != nullptr;
}

int is_all_alnum(const char* text) { return all_of_class(text, true); }

int is_all_alpha(const char* text) { return all_of_class(text, false); }

// Never reads past n bytes, so n caps the answer.
int strlen_max(const char* text, int n) {
  if (!text || n <= 0) return 0;
  return static_cast<int>(zorim::text::bounded_length(text, static_cast<size_t>(n)));
}

int count_char(const char* text, char c) {
  if (!text || !c) return 0;
  int n = 0;
  for (const char* p = text; *p; ++p) n += *p == c;
  return n;
}

int count_any(const char* text, const char* set) {
  if (!text || !set) return 0;
  CharSet members(set);
  // Only when the set holds a backslash does a doubled backslash count once: a, two backslashes, b
  // with set "\\" gives 1.
  bool backslash_rule = members.has('\\');
  int n = 0;
  for (const char* p = text; *p; ++p) {
    if (!members.has(*p)) continue;
    ++n;
    // An escaped backslash is one char of the text, not two.
    if (backslash_rule && *p == '\\' && p[1] == '\\') ++p;
  }
  return n;
}

int count_any_ci(const char* text, const char* set) {
  if (!text || !set) return 0;
  CharSet members(set, true);
  int n = 0;
  for (const char* p = text; *p; ++p) n += members.has(*p);
  return n;
}

// Only the first char of each of open_text and close_text is used; an empty one is never counted.
// "(()" gives 1. When open equals close, each char adds and removes one, for a net 0.
int bracket_balance(const char* text, const char* open_text, const char* close_text) {
  if (empty(text) || !open_text || !close_text) return 0;
  char open = *open_text, close = *close_text;
  int balance = 0;
  for (const char* p = text; *p; ++p) {
    if (open && *p == open) ++balance;
    if (close && *p == close) --balance;
  }
  return balance;
}

// Returns the position where depth first drops to 0 or below, -1 if it never does, and -3 for an
// empty text. A first char that is not open stops at once with 1. "(a(b))x" gives 6.
int match_bracket(const char* text, char open, char close) {
  if (empty(text)) return -3;
  int depth = 0;
  const char* p = text;
  for (; *p; ++p) {
    if (*p == open) ++depth;
    else if (*p == close) --depth;
    if (depth <= 0) break;
  }
  // The work counted is the number of chars scanned before the stop.
  zorim::count_work(static_cast<size_t>(p - text));
  return *p ? static_cast<int>(p - text) + 1 : -1;
}

// Needs depth to be exactly 0: a leading close goes to -1 and must be rebalanced before any
// answer. "x" gives 1.
int match_bracket_or_zero(const char* text, char open, char close) {
  if (!text) return 0;
  int depth = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == open) ++depth;
    else if (*p == close) --depth;
    if (depth == 0) return static_cast<int>(p - text) + 1;
  }
  return 0;
}

void print_char_run(char c, int n, int newline) {
  for (int i = 0; i < n; ++i) std::fputc(uc(c), stdout);
  if (newline) std::fputc('\n', stdout);
}

// n = -1 compares the whole texts.
int stricmp_ascii(const char* a, const char* b) { return strnicmp_ascii(a, b, -1); }

int strnicmp_ascii(const char* a, const char* b, int n) {
  if (!a) a = "";
  if (!b) b = "";
  // A negative n compares the whole texts.
  for (long long i = 0; n < 0 || i < n; ++i) {
    int ca = fold_lower(uc(a[i])), cb = fold_lower(uc(b[i]));
    // Difference of the lower-case codes: "a" against "B" gives -1.
    if (ca != cb) return ca - cb;
    if (!ca) break;
  }
  return 0;
}

// Greedy matching with one backtrack point. On a mismatch after a "*", that star absorbs one more
// char and the rest is retried. "abcbd" against "a*bd" matches after the star skips "bc".
int wildcard_match(const char* text, const char* pattern, int nocase) {
  if (!text || !pattern) return 0;
  auto same = [nocase](char p, char t) { return nocase ? fold_lower(uc(p)) == fold_lower(uc(t)) : p == t; };
  const char* t = text;
  const char* p = pattern;
  // One backtrack point: the pattern just after the latest "*" and where its run would resume.
  const char* star_p = nullptr;
  const char* star_t = nullptr;
  size_t steps = 0;
  bool mismatch = false;
  for (; *t; ++steps) {
    if (*p == '*') {
      while (*p == '*') ++p;
      star_p = p;
      star_t = t;
    } else if (*p && (*p == '?' || same(*p, *t))) {
      ++p;
      ++t;
    } else if (star_p) {
      p = star_p;
      t = ++star_t;
    } else {
      mismatch = true;
      break;
    }
  }
  zorim::count_work(steps);
  if (mismatch) return 0;
  while (*p == '*') ++p;
  return *p == 0;
}

}  // extern "C"
