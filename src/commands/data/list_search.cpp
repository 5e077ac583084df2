// List search and sort: lsearch, in, ni, lsort and the sort worker zorimSortList. Sorts are
// stable (equal elements keep their list order, descending too) and read each key once.
#include "commands/data/lists.h"

#include "commands/data/container_text.h"
#include "interp/command_kit.h"
#include "interp/eval_internal.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/quick_call.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "support/numtext.h"
#include "support/strsearch.h"
#include "support/tokenise.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <string>
#include <vector>

namespace zorim {

namespace {

enum class SortKind { Plain, Nocase, Integer, Real };

SortKind sort_kind(bool nocase, bool integer, bool real) {
  if (integer) return SortKind::Integer;
  if (real) return SortKind::Real;
  return nocase ? SortKind::Nocase : SortKind::Plain;
}

// Descending swaps the operands, so equal elements stay in list order either way.
template <typename T, typename Less>
void stable_sort_in(std::vector<T>& items, bool descending, Less less) {
  if (descending) std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return less(b, a); });
  else std::stable_sort(items.begin(), items.end(), less);
}

// Numeric sorts read each key once and sort the keys beside their texts.
template <typename Key, typename Read>
void sort_by_number(std::vector<const char*>& texts, bool descending, Read read) {
  std::vector<std::pair<Key, const char*>> items;
  items.reserve(texts.size());
  for (const char* t : texts) items.emplace_back(read(t), t);
  stable_sort_in(items, descending, [](const std::pair<Key, const char*>& a, const std::pair<Key, const char*>& b) {
    if constexpr (std::is_floating_point_v<Key>) return qsort_cmp_double(&a.first, &b.first) < 0;
    else return a.first < b.first;
  });
  for (size_t i = 0; i < items.size(); ++i) texts[i] = items[i].second;
}

// dec_to_int64 for the `length` bytes at `text`, with plain digits (no sign, blank or overflow)
// read in line.
int64_t integer_key(const char* text, size_t length) {
  uint64_t value = 0;
  const char* p = text;
  const char* const end = text + length;
  for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) value = value * 10 + d;
  if (p == end && length > 0 && length <= 18) return static_cast<int64_t>(value);
  return text[length] == 0 ? dec_to_int64(text, nullptr) : dec_to_int64(std::string(text, length).c_str(), nullptr);
}

// A key beside what it sorts; left unset when made, as the sort writes every one.
template <typename Payload>
struct Keyed {
  uint64_t key;
  Payload payload;
};

// A stable sort by integer key (`key` holds the int64 on entry): least significant byte first
// over the bytes in which the keys differ from the smallest, each pass keeping the order of equal
// bytes. Descending sorts by the distance from the largest key, so equal keys keep their list
// order there too.
template <typename Payload>
void radix_sort(std::unique_ptr<Keyed<Payload>[]>& items, size_t n, bool descending) {
  int64_t least = INT64_MAX, most = INT64_MIN;
  for (size_t i = 0; i < n; ++i) {
    const auto key = static_cast<int64_t>(items[i].key);
    least = std::min(least, key);
    most = std::max(most, key);
  }
  for (size_t i = 0; i < n; ++i) {
    uint64_t& key = items[i].key;
    key = descending ? static_cast<uint64_t>(most) - key : key - static_cast<uint64_t>(least);
  }
  const uint64_t span = static_cast<uint64_t>(most) - static_cast<uint64_t>(least);
  if (span == 0) return;
  auto spare = std::make_unique_for_overwrite<Keyed<Payload>[]>(n);
  // Wide digits once the list is long enough to pay for their counters.
  const unsigned width = n >= (size_t{1} << 14) ? 16 : 8;
  const uint64_t mask = (uint64_t{1} << width) - 1;
  std::vector<size_t> counts((size_t{1} << width) + 1);
  for (unsigned shift = 0; shift < 64 && (span >> shift) != 0; shift += width) {
    std::fill(counts.begin(), counts.end(), 0);
    for (size_t i = 0; i < n; ++i) ++counts[((items[i].key >> shift) & mask) + 1];
    for (size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
    for (size_t i = 0; i < n; ++i) spare[counts[(items[i].key >> shift) & mask]++] = items[i];
    items.swap(spare);
  }
}

void radix_sort_by_integer(std::vector<const char*>& texts, bool descending) {
  const size_t n = texts.size();
  auto items = std::make_unique_for_overwrite<Keyed<const char*>[]>(n);
  for (size_t i = 0; i < n; ++i) items[i] = {static_cast<uint64_t>(integer_key(texts[i], std::strlen(texts[i]))), texts[i]};
  radix_sort(items, n, descending);
  for (size_t i = 0; i < n; ++i) texts[i] = items[i].payload;
}

void sort_texts(std::vector<const char*>& texts, SortKind kind, bool descending) {
  if (texts.size() < 2) return;
  switch (kind) {
    case SortKind::Integer:
      radix_sort_by_integer(texts, descending);
      return;
    case SortKind::Real:
      sort_by_number<double>(texts, descending, [](const char* t) { return text_to_real(t, nullptr); });
      return;
    case SortKind::Nocase:
      stable_sort_in(texts, descending, [](const char* a, const char* b) { return stricmp_ascii(a, b) < 0; });
      return;
    case SortKind::Plain:
      stable_sort_in(texts, descending, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
      return;
  }
}

// ---- lsearch, in, ni ----

struct SearchOptions {
  bool exact = false;
  bool nocase = false;
  bool negate = false;
  bool all = false;
  bool inline_elements = false;
  bool sort = false;
  bool decreasing = false;
  const char* start = nullptr;
};

enum SearchOption { kGlob, kExact, kNocase, kNot, kAll, kInline, kStart, kSort, kDecreasing };

// Reads the option words from word 1 on and answers how many words they count: an unknown word
// that begins with "-" is passed over and counts none.
int32_t read_search_options(const Words& w, SearchOptions& o) {
  int32_t counted = 0;
  for (int32_t i = 1; i < w.count() && w[i][0] == '-'; ++i) {
    // The usual word as it is written, without the look through every option in any case.
    const int option = std::strcmp(w[i], "-exact") == 0 ? kExact : w.which(i,
                               {"-glob", "-exact", "-nocase", "-not", "-all", "-inline", "-start", "-sort",
                                "-decreasing", "-sorted", "-increasing", "-integer", "-real", "-ascii"},
                               Case::Any);
    if (option < 0 || (option == kStart && !w.has(i + 1))) continue;
    ++counted;
    switch (option) {
      case kExact: o.exact = true; break;
      case kNocase: o.nocase = true; break;
      case kNot: o.negate = true; break;
      case kAll: o.all = true; break;
      case kInline: o.inline_elements = true; break;
      case kSort: o.sort = true; break;
      case kDecreasing: o.decreasing = true; break;
      case kStart:
        o.start = w[++i];
        ++counted;
        break;
      default: break;
    }
  }
  return counted;
}

bool matches(const char* element, const char* pattern, const SearchOptions& o) {
  if (!o.exact) return wildcard_match(element, pattern, o.nocase ? 1 : 0) != 0;
  return (o.nocase ? stricmp_ascii(element, pattern) : std::strcmp(element, pattern)) == 0;
}

// Where `pattern` stands first among the elements of plain list text (-1: nowhere), compared
// exactly: read straight from the text, up to the match.
int64_t plain_position(const char* text, const char* pattern, bool nocase) {
  const size_t length = std::strlen(pattern);
  const char* p = text;
  int64_t at = 0;
  for (std::string_view run; next_plain_run(p, run); ++at) {
    if (run.size() != length) continue;
    if (nocase ? strnicmp_ascii(run.data(), pattern, static_cast<int>(length)) == 0
               : std::memcmp(run.data(), pattern, length) == 0)
      return at;
  }
  return -1;
}

// Where `pattern` stands first among the indexed elements of plain list text (-1: nowhere),
// compared exactly: lengths first, then (in case) the first bytes.
int64_t indexed_position(const ElementTexts& elements, std::string_view pattern, bool nocase) {
  const size_t length = pattern.size();
  const char first = length ? pattern[0] : 0;  // an element's terminator when it is empty
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements.length(i) != length) continue;
    const char* element = elements[i];
    if (nocase ? strnicmp_ascii(element, pattern.data(), static_cast<int>(length)) == 0
               : element[0] == first && std::memcmp(element, pattern.data(), length) == 0)
      return static_cast<int64_t>(i);
  }
  return -1;
}

int32_t search(Words& w) {
  zorimInterpreter* interp = w.interp();
  SearchOptions o;
  const int32_t list_at = 1 + read_search_options(w, o);
  if (w.count() != list_at + 2) return w.fail("%s: Missing or malformed argument\r\n", w.name());
  if (o.start && o.start[0] == '-') return w.fail("%s: %s argument -start '%s'\r\n", w.name(), "Invalid", o.start);
  const char* list = w[list_at];
  const char* pattern = w[list_at + 1];
  // The list variable's element index when it has one (a search reads every element: a short
  // list's index pays too), else the elements split here.
  bool plain = false;
  const ElementTexts* elements = word_list_elements(w.argv(), list_at, &plain, 1);
  const bool first_exact = o.exact && !o.sort && !o.all && !o.inline_elements && !o.start && !o.negate;
  if (elements && plain && first_exact) {
    set_result_int(interp, indexed_position(*elements, pattern, o.nocase));
    return ZORIM_OK;
  }
  if (!elements && first_exact && plain_list_text(list)) {
    set_result_int(interp, plain_position(list, pattern, o.nocase));
    return ZORIM_OK;
  }
  KeptElements kept;
  if (!elements) {
    kept->split(list, true);
    elements = &*kept;
  }
  const int size = static_cast<int>(elements->size());
  if (size == 0) {
    set_result_copy(interp, "-1");
    return ZORIM_OK;
  }
  const int start = std::min(std::max<int32_t>(o.start ? dec_to_int32(o.start, nullptr) : 0, 0), size - 1);
  const auto count = static_cast<size_t>(size - start);
  std::vector<const char*> sorted;
  if (o.sort) {
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i) sorted.push_back((*elements)[static_cast<size_t>(start) + i]);
    sort_texts(sorted, o.nocase ? SortKind::Nocase : SortKind::Plain, o.decreasing);
  }

  ListTextBuilder found;
  std::string& hits = found.text();
  for (size_t p = 0; p < count; ++p) {
    const char* element = o.sort ? sorted[p] : (*elements)[static_cast<size_t>(start) + p];
    if (matches(element, pattern, o) == o.negate) continue;
    if (!o.all) {
      if (o.inline_elements) set_result_copy(interp, *element ? element : "{}");
      else set_result_int(interp, static_cast<int64_t>(p) + start);
      return ZORIM_OK;
    }
    if (!hits.empty()) hits += ' ';
    if (o.inline_elements) found.item(element);
    else hits += std::to_string(static_cast<int64_t>(p) + start);
  }
  found.finish();
  set_result_copy(interp, o.all ? (hits.empty() ? "{}" : hits.c_str()) : "-1");
  return ZORIM_OK;
}

// `lsearch ?-exact? list pattern` as search answers it, from the list record's element index (the
// list word's record, or null for a literal list) or, for -exact, from plain list text read
// straight; false, nothing written, where the handler splits the text itself.
bool first_match(zorimInterpreter* interp, zorimVar* record, std::string_view list, const char* pattern, bool exact) {
  bool plain = false;
  const ElementTexts* elements = record ? record_list_elements(record, &plain, 1) : nullptr;
  int64_t at = -1;
  if (exact && elements && plain) {
    at = indexed_position(*elements, pattern, false);
  } else if (exact && !elements && plain_list_text(list.data())) {
    at = plain_position(list.data(), pattern, false);
  } else if (elements) {
    for (size_t i = 0; i < elements->size(); ++i) {
      if (exact ? std::strcmp((*elements)[i], pattern) == 0 : wildcard_match((*elements)[i], pattern, 0) != 0) {
        at = static_cast<int64_t>(i);
        break;
      }
    }
  } else {
    return false;
  }
  set_result_int(interp, at);
  return true;
}

// The list word as a record (kind 1) or a literal, and the pattern, as a bound answer reads them.
struct SearchMemo {
  BoundWords<2> words;
  bool exact;
};

bool search_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  const SearchMemo& m = memo_as<SearchMemo>(memo);
  std::string_view list, pattern;
  if (!m.words.read(interp, 0, list) || !m.words.read(interp, 1, pattern)) return false;
  zorimVar* record = nullptr;
  if (m.words.kind[0] == 1) {
    bool checked = false;
    record = bound_record(interp, static_cast<zorimVar*>(const_cast<void*>(m.words.at[0])), m.words.aux[0].name, checked);
  }
  if (!first_match(interp, record, list, pattern.data(), m.exact)) return false;
  code = ZORIM_OK;
  return true;
}

// lsearch ?-exact? list pattern: the first match's position, as search finds it (an option word
// is read as one only before a word that starts otherwise). Binds with a literal option and words
// that bind.
bool lsearch_quick(QuickCall& call) {
  const QuickWord* words = call.words;
  const bool exact = call.argc == 4 && words[1].view() == "-exact";
  if (!(call.argc == 3 || exact)) return false;
  const QuickWord& list = words[call.argc - 2];
  const QuickWord& pattern = words[call.argc - 1];
  if (!list.text || list.text[0] == '-' || !pattern.text) return false;
  if (!first_match(call.interp, list.var, list.view(), pattern.text, exact)) return false;
  SearchMemo m{{}, exact};
  if ((!exact || words[1].keep) && !list.bracket && m.words.take(list) && m.words.take(pattern)) {
    memo_as<SearchMemo>(call.memo) = m;
    call.bind_pure(search_bound);
    if (m.words.anywhere) call.any_frame();
  }
  return true;
}

// in ni list value ?-glob|-nocase?
int32_t zorimCommandIn(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  WordVector words{"lsearch"};
  if (w.is(3, "-glob") || w.is(3, "-nocase")) words.push(argv[3]);
  words.push(argv[1]);
  words.push(argv[2]);
  const int32_t code = call_handler(interp, zorimCommandLSearch, std::move(words));
  if (code != ZORIM_OK) {
    w.fail("%s: '%-.30s'... '%s'\r\n", argv[0], argv[1], argv[2]);
    return code;
  }
  const bool found = interp->result && std::strcmp(interp->result, "-1") != 0;
  const char* name = std::strncmp(argv[0], "::", 2) == 0 ? argv[0] + 2 : argv[0];
  const bool in = std::strcmp(name, "ni") != 0;
  set_result_copy(interp, found == in ? "1" : "0");
  return ZORIM_OK;
}

// ---- lsort ----

// lsort list ?-decreasing? ?-nocase? ?-integer? ?-real?
int32_t zorimCommandLSort(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool descending = false, nocase = false, integer = false, real = false;
  for (int32_t i = 2; i < argc; ++i) {
    switch (w.which(i, {"-descending", "-decreasing", "-nocase", "-integer", "-real"}, Case::Any)) {
      case 0:
      case 1: descending = true; break;
      case 2: nocase = true; break;
      case 3: integer = true; break;
      case 4: real = true; break;
      default: break;
    }
  }
  const zorimVar* var = zorimGetVar(interp, argv[1], -1);
  const char* list = var && var->val ? var->val : argv[1];
  char* sorted = nullptr;
  try {
    sorted = sort_list_text(list, descending, nocase, integer, real);
  } catch (const std::exception&) {
    sorted = nullptr;  // as the sort worker answers: no text
  }
  if (!sorted) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  std::free(*result_field(interp));
  interp->result = sorted;
  return ZORIM_OK;
}

const CommandEntry kListSearchCommands[] = {
    {"lsearch", zorimCommandLSearch},
    {"in", zorimCommandIn},
    {"ni", zorimCommandIn},
    {"lsort", zorimCommandLSort},
};

}  // namespace

void register_list_search_commands(CommandBatch& batch) {
  batch.add(kListSearchCommands);
  add_word_reader(zorimCommandLSearch);
  answer_quickly(zorimCommandLSearch, lsearch_quick);
  add_word_reader(zorimCommandLSort);
}

}  // namespace zorim

// lsearch ?options? list pattern
int32_t zorimCommandLSearch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  return zorim::guarded(w, {zorim::GuardStyle::kException, "zorimCommandLSearch"}, [&] { return zorim::search(w); });
}

namespace zorim {

namespace {

// The words one blank apart in a heap text, when each is written bare (see bare_list_word); else
// null.
char* join_bare_words(const std::vector<const char*>& words) {
  std::vector<size_t> lengths(words.size());
  size_t total = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    lengths[i] = std::strlen(words[i]);
    if (!bare_list_word({words[i], lengths[i]}, i == 0)) return nullptr;
    total += lengths[i] + 1;
  }
  char* text = static_cast<char*>(std::malloc(total + 1));
  if (!text) throw std::bad_alloc();
  char* at = text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) *at++ = ' ';
    std::memcpy(at, words[i], lengths[i]);
    at += lengths[i];
  }
  *at = 0;
  return text;
}

}  // namespace

namespace {

// An element of a list text: where it starts and how many bytes it has.
struct TextRun {
  uint32_t start;
  uint32_t length;
};

// `lsort -integer` of plain list text in which every element is written bare (nothing a reader
// acts on, no '#'): the keys are read straight from the text and the sorted elements copied once
// into a text sized once. Null when the text is not such a one.
char* sort_bare_integers(const char* text, bool descending) {
  const size_t length = std::strlen(text);
  if (length >= UINT32_MAX || !plain_list_text(text) || std::strpbrk(text, ";}[]$\\#")) return nullptr;
  size_t n = 0;
  each_plain_run(text, [&n](const char*, size_t) { ++n; });
  if (n == 0) return nullptr;
  auto items = std::make_unique_for_overwrite<Keyed<TextRun>[]>(n);
  size_t i = 0;
  each_plain_run(text, [&](const char* start, size_t bytes) {
    items[i++] = {static_cast<uint64_t>(integer_key(start, bytes)),
                  {static_cast<uint32_t>(start - text), static_cast<uint32_t>(bytes)}};
  });
  if (n > 1) radix_sort(items, n, descending);
  size_t total = n;  // a blank between elements and the terminator
  for (i = 0; i < n; ++i) total += items[i].payload.length;
  char* sorted = static_cast<char*>(std::malloc(total));
  if (!sorted) throw std::bad_alloc();
  char* at = sorted;
  for (i = 0; i < n; ++i) {
    if (i > 0) *at++ = ' ';
    std::memcpy(at, text + items[i].payload.start, items[i].payload.length);
    at += items[i].payload.length;
  }
  *at = 0;
  return sorted;
}

}  // namespace

char* sort_list_text(const char* text, bool descending, bool nocase, bool integer, bool real) {
  if (!text || !*text) return nullptr;
  if (integer)
    if (char* sorted = sort_bare_integers(text, descending)) return sorted;
  ElementTexts elements;
  elements.split(text, false);
  std::vector<const char*> texts;
  texts.reserve(elements.size());
  for (size_t i = 0; i < elements.size(); ++i)
    if (*elements[i]) texts.push_back(elements[i]);  // empty elements drop out
  if (texts.empty()) return nullptr;
  sort_texts(texts, sort_kind(nocase, integer, real), descending);
  if (char* bare = join_bare_words(texts)) return bare;
  ListTextBuilder out;
  out.text().reserve(elements.bytes() + 2 * elements.size());
  for (const char* t : texts) {
    if (!out.text().empty()) out.text() += ' ';
    out.item(t);
  }
  return heap_copy(out.finish());
}

}  // namespace zorim

char* zorimSortList(const char* text, short order, short nocase, short integer, short real) {
  try {
    return zorim::sort_list_text(text, order == 2, nocase, integer, real);
  } catch (const std::exception&) {
    return nullptr;
  }
}
