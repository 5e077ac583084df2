// Tokenisers into string vectors (one counting pass, one allocation, one filling pass) and the
// comparators of the string-vector sort.
#include "support/tokenise.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/textscan.h"
#include "support/heapstr.h"
#include "support/strsearch.h"

using zorim::text::CharSet;
using zorim::text::Finder;

namespace {

inline bool empty(const char* s) { return !s || !*s; }

// A field handed out by a walker: a null item, or the chars [begin, end) of the text, of which the
// CSV walker drops quotes, CR and LF.
struct Field {
  const char* begin;
  const char* end;
  bool null_item;
};

bool csv_dropped(char c) { return c == '"' || c == '\r' || c == '\n'; }

char* copy_field(const Field& f, bool csv) {
  size_t n = 0;
  if (csv) {
    for (const char* p = f.begin; p < f.end; ++p) n += !csv_dropped(*p);
  } else {
    n = static_cast<size_t>(f.end - f.begin);
  }
  char* s = static_cast<char*>(std::malloc(n + 1));
  if (!s) return nullptr;
  if (csv) {
    char* w = s;
    for (const char* p = f.begin; p < f.end; ++p)
      if (!csv_dropped(*p)) *w++ = *p;
  } else {
    std::memcpy(s, f.begin, n);
  }
  s[n] = 0;
  return s;
}

// Runs the walker twice: once to count, once to fill a vector of exactly that many items.
template <typename Walker>
int collect(char*** holder, Walker walk, bool csv = false) {
  if (!holder) return 0;
  int count = 0;
  walk([&count](const Field&) { ++count; });
  if (count == 0) return 0;
  char** items = nullptr;
  if (!string_vector_alloc(&items, count, 0)) return 0;
  int i = 0;
  bool failed = false;
  walk([&](const Field& f) {
    if (failed || f.null_item) {
      ++i;
      return;
    }
    if (!(items[i++] = copy_field(f, csv))) failed = true;
  });
  if (failed) {
    string_vector_free(&items, count);
    return 0;
  }
  *holder = items;
  return count;
}

// Fields between runs of set chars; with lead_null a leading run yields a null first item.
template <typename Emit>
void walk_runs(const char* text, const CharSet& set, bool lead_null, Emit&& emit) {
  const char* p = text;
  if (set.has(*p)) {
    if (lead_null) emit(Field{p, p, true});
    while (set.has(*p)) ++p;
  }
  while (*p) {
    const char* b = p;
    while (*p && !set.has(*p)) ++p;
    emit(Field{b, p, false});
    while (set.has(*p)) ++p;
  }
}

// Fields between occurrences of delimiter; empty ones kept (as "") only with keep_empty and never
// after the last delimiter.
template <typename Emit>
void walk_delimited(const char* text, const char* delimiter, bool nocase, bool keep_empty, Emit&& emit) {
  size_t dlen = std::strlen(delimiter);
  Finder finder(delimiter, dlen, nocase);
  const char* p = text;
  for (;;) {
    const char* at = finder.next(p);
    if (!at) break;
    if (at > p || keep_empty) emit(Field{p, at, false});
    p = at + dlen;
  }
  if (*p) emit(Field{p, p + std::strlen(p), false});
}

int compare_bytes(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }

const char* item(const void* slot) { return *static_cast<char* const*>(slot); }

}  // namespace

extern "C" {

int first_set_char_pos(const char* text, const char* set) { return chrpos_any(text, set); }

int split_at_chars(const char* text, char*** holder, const char* set) {
  if (empty(text) || !set) return 0;
  CharSet members(set);
  return collect(holder, [&](auto&& emit) { walk_runs(text, members, true, emit); });
}

int split_by_char_set(const char* text, char*** holder, const char* set) {
  if (empty(text) || !set) return 0;
  CharSet members(set);
  return collect(holder, [&](auto&& emit) {
    const char* b = text;
    for (const char* p = text;; ++p) {
      if (*p && !members.has(*p)) continue;
      emit(Field{b, p, p == b});
      if (!*p) break;
      b = p + 1;
    }
  });
}

int split_string(const char* text, char*** holder, const char* delimiter, int keep_empty) {
  if (empty(text) || empty(delimiter)) return 0;
  return collect(holder, [&](auto&& emit) { walk_delimited(text, delimiter, false, keep_empty != 0, emit); });
}

int split_string_nocase(const char* text, char*** holder, const char* delimiter) {
  if (empty(text) || empty(delimiter)) return 0;
  return collect(holder, [&](auto&& emit) { walk_delimited(text, delimiter, true, false, emit); });
}

int strtok_to_array(const char* text, char*** holder, const char* set) {
  if (empty(text) || !set) return 0;
  CharSet members(set);
  return collect(holder, [&](auto&& emit) { walk_runs(text, members, false, emit); });
}

int split_csv_fields(const char* text, char*** holder, int limit, int keep_empty) {
  if (!holder || *holder || !text) return 0;
  return collect(
      holder,
      [&](auto&& emit) {
        int stored = 0;
        bool quoted = false;
        bool in_record = false;  // a char other than CR and LF since the last line end
        const char* b = text;
        // Emits the field [b, e) when it holds a kept char, or, keeping empty fields, when it
        // belongs to a record (empty lines and the second char of CR LF make none); false once
        // the limit is reached.
        auto finish = [&](const char* e) {
          bool kept = false;
          for (const char* p = b; p < e && !kept; ++p) kept = !csv_dropped(*p);
          if (kept || (keep_empty && in_record)) {
            emit(Field{b, e, false});
            ++stored;
          }
          return limit <= 0 || stored < limit;
        };
        for (const char* p = text;; ++p) {
          if (*p == '"') quoted = !quoted;
          bool ends = !*p || (!quoted && (*p == ',' || *p == '\r' || *p == '\n'));
          if (*p && *p != '\r' && *p != '\n') in_record = true;
          if (!ends) continue;
          if (!finish(p) || !*p) break;
          if (*p != ',') in_record = false;
          b = p + 1;
        }
      },
      true);
}

int split_csv_line(const char* text, char*** holder, const char* separators, int limit) {
  (void)separators;  // always comma, CR and LF
  return split_csv_fields(text, holder, limit, 0);
}

int qsort_cmp_str(const void* a, const void* b) { return compare_bytes(item(a), item(b)); }

int qsort_cmp_str_desc(const void* a, const void* b) { return compare_bytes(item(b), item(a)); }

int qsort_cmp_stri(const void* a, const void* b) { return stricmp_ascii(item(a), item(b)); }

int qsort_cmp_stri_desc(const void* a, const void* b) { return stricmp_ascii(item(b), item(a)); }

int qsort_cmp_double(const void* a, const void* b) {
  double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  bool nx = std::isnan(x), ny = std::isnan(y);
  if (nx || ny) return static_cast<int>(nx) - static_cast<int>(ny);
  return (x > y) - (x < y);
}

void sort_string_array(char** array, int count, short order, short nocase) {
  if (!array || count < 2) return;
  int (*cmp)(const void*, const void*) = nullptr;
  if (order == 1) cmp = nocase ? qsort_cmp_stri : qsort_cmp_str;
  else cmp = nocase ? qsort_cmp_stri_desc : qsort_cmp_str_desc;
  std::qsort(array, static_cast<size_t>(count), sizeof(char*), cmp);
}

}  // extern "C"
