// List access and editing: list, args, llength, lcount, is_list, lindex, lrange, lreplace,
// lreverse, lset, lappend, lassign, lmap, lrand, join, split, list_to_array and array_to_list.
// Lists are plain text: each command splits its list anew and writes new text in one pass.
#include "commands/data/lists.h"

#include "commands/data/container_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/quick_call.h"
#include "interp/core_hooks.h"
#include "interp/eval_internal.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/commands/procedures.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/hash_table.h"
#include "support/numtext.h"
#include "support/random.h"
#include "support/strsearch.h"
#include "support/textscan.h"
#include "support/tokenise.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorim {

namespace {

constexpr const char* kQuotedLineEnd = "%s: List element in quotes followed by \"\\r\\n\" instead of space\r\n";

// Elements [first, last] of `v` (SplitItems or ElementTexts) as list items, one blank between them.
template <class Elements>
void append_range(ListTextBuilder& out, const Elements& v, int64_t first, int64_t last) {
  using Index = decltype(v.size());
  for (int64_t i = first; i <= last && i < static_cast<int64_t>(v.size()); ++i) {
    if (i > first) out.text() += ' ';
    out.item(v[static_cast<Index>(i)]);
  }
}

void set_list_result(zorimInterpreter* interp, const std::string& text) { set_result_copy(interp, std::string_view(text)); }

bool starts_with_end(const char* word, Case match) {
  return match == Case::Exact ? std::strncmp(word, "end", 3) == 0 : strnicmp_ascii(word, "end", 3) == 0;
}

// The result as it was before a helper that sets it (set's writer) ran: "result unchanged".
class KeepResult {
 public:
  explicit KeepResult(zorimInterpreter* interp)
      : interp_(interp), saved_((settle_result(interp), interp->result)), length_(interp->result_length) {
    interp->result = nullptr;
  }
  ~KeepResult() {
    std::free(interp_->result);
    interp_->result = saved_;
    interp_->result_length = length_;
  }
  KeepResult(const KeepResult&) = delete;
  KeepResult& operator=(const KeepResult&) = delete;

 private:
  zorimInterpreter* interp_;
  char* saved_;
  int32_t length_;
};

// ---- Variables the editing commands write: a plain name, a link or `name(key)` ----

bool names_element(const char* name) { return std::strchr(name, '(') != nullptr; }

// The variable a name stands for and its text. `var` is the record (for an element, the array);
// `found` tells whether the variable (or element) exists.
struct Target {
  zorimVar* var = nullptr;
  bool found = false;
  bool constant = false;
  int32_t type = ZORIM_VAR_AUTO;  // the type shown in messages
  const char* value = "";  // the variable's own text: read it before anything is written
};

Target find_target(zorimInterpreter* interp, char** argv, int index) {
  const char* name = argv[index];
  Target t;
  if (names_element(name)) {
    t.var = zorimArrayFindVar(interp, name);
    if (t.var) {
      zorimVar* owner = var_target(t.var);
      t.constant = t.var->is_constant || owner->is_constant;
      t.type = owner->type == ZORIM_VAR_ARRAY ? ZORIM_VAR_AUTO : owner->type;
    }
    char* text = nullptr;
    if (zorimArrayGetRef(interp, name, &text, 0)) {
      t.found = true;
      if (text) t.value = text;
    }
    return t;
  }
  t.var = word_var(interp, argv, index);
  if (!t.var) return t;
  t.found = true;
  zorimVar* target = var_target(t.var);
  t.constant = t.var->is_constant || target->is_constant;
  // An element link stands for one element: its text is the variable.
  if (!(t.var->subscript && t.var->parent)) t.type = t.var->type != ZORIM_VAR_AUTO ? t.var->type : target->type;
  if (t.var->is_pointer || target->is_pointer) t.type = ZORIM_VAR_POINTER;
  if (t.var->val) t.value = t.var->val;
  return t;
}

// Writes as `set` does (links to their target, elements into their array); the result becomes
// the value.
int32_t write_target(zorimInterpreter* interp, const char* name, const std::string& value) {
  return zorimSetVarRef(interp, name, value.c_str(), 1) == 0 ? ZORIM_OK : ZORIM_ERROR;
}

// ---- list, args, llength, lcount, is_list ----

// list args ?word ...?
// The words are written as zorimJoinList writes them, in a block kept from call to call, and the
// text goes into the result's own block.
int32_t zorimCommandList(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  KeptListText out;
  for (int32_t i = 1; i < argc; ++i) {
    if (i > 1) out->text() += ' ';
    out->word(argv[i] ? argv[i] : "", i == 1);
  }
  set_list_result(interp, out->finish());
  return ZORIM_OK;
}

// The number of elements in `list`, the text of `record` when that is not null: from the record's
// element index when it has one.
int64_t element_count(zorimVar* record, const char* list) {
  const ElementTexts* indexed = record_list_elements(record);
  return indexed ? static_cast<int64_t>(indexed->size()) : zorimListElements(list, nullptr, nullptr, 1, 1);
}

// llength list
int32_t zorimCommandLLength(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return guarded(w, {GuardStyle::kMemoryKind}, [&] {
    set_result_int(interp, element_count(word_record(argv, 1), argv[1]));
    return ZORIM_OK;
  });
}

std::string_view without_trailing_space(std::string_view text) {
  while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
  return text;
}

// lcount list ?-var?
int32_t zorimCommandLCount(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  return guarded(w, {GuardStyle::kMemoryKind}, [&]() -> int32_t {
    std::string text;
    if (w.find("-var", Case::Exact, 2)) {
      zorimVar* var = zorimGetVar(interp, argv[1], -1);
      if (!var) return w.fail("%s: Value not found\r\n", argv[0]);
      const std::string_view value = var->val ? var->val : "";
      text = without_trailing_space(value);
      // The counted variable loses its trailing white space; a constant is only counted.
      const bool constant = var->is_constant || var_target(var)->is_constant;
      if (text.size() != value.size() && !constant && var_target(var)->type == ZORIM_VAR_AUTO) {
        KeepResult keep(interp);
        zorimSetVarRef(interp, argv[1], text.c_str(), 0);
      }
    } else {
      text = without_trailing_space(argv[1]);
    }
    set_result_int(interp, zorimSplitArgs(text.c_str(), nullptr, 1, 0));
    return ZORIM_OK;
  });
}

// is_list text
int32_t zorimCommandIsList(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  const int32_t code = zorimCommandLCount(interp, argc, argv, nullptr);
  const bool list = code == ZORIM_OK && interp->result && dec_to_int64(interp->result, nullptr) > 0;
  set_result_copy(interp, list ? "1" : "0");
  return ZORIM_OK;
}

// ---- lindex ----

// One level of braces off: what lies between the first "{" and the last brace after it, when
// that last brace is a "}".
std::string strip_one_brace_level(std::string_view text) {
  const size_t open = text.find('{');
  if (open == std::string_view::npos) return std::string(text);
  const size_t last = text.find_last_of("{}");
  if (last == open || text[last] != '}') return std::string(text);
  return std::string(text.substr(open + 1, last - open - 1));
}

// Digits, signs and at most one ".".
bool is_index_number(std::string_view word) {
  int dots = 0;
  for (char c : word) {
    if (c == '.' && ++dots <= 1) continue;
    if (!(c >= '0' && c <= '9') && c != '+' && c != '-') return false;
  }
  return true;
}

int32_t lindex_end(Words& w, const char* list, const char* word) {
  if (plain_list_text(list)) {
    // The count matters only for an end word reaching past the first element: the walk back
    // stops at the first element in any case.
    const int64_t back = word[3] == '-' ? std::max(dec_to_int32(word + 4, nullptr), 0) : 0;
    std::string_view element;
    if (!plain_element_from_end(list, back, element)) {
      set_result_copy(w.interp(), "");
      return ZORIM_ERROR;
    }
    set_result_copy(w.interp(), element);
    return ZORIM_OK;
  }
  int quoted_eol = 0;
  std::string element;
  const int count = list_element_at(list, -1, element, &quoted_eol);
  if (quoted_eol) {
    set_result_copy(w.interp(), "0");
    return w.fail(kQuotedLineEnd, w.name());
  }
  if (count == 0) {
    set_result_copy(w.interp(), "");
    return ZORIM_ERROR;
  }
  int64_t index = count - 1;
  if (word[3] == '-') {
    const int64_t back = dec_to_int32(word + 4, nullptr);
    if (back >= count) index = 0;
    else if (back > 0) index -= back;
  }
  list_element_copy(list, index, element);
  set_list_result(w.interp(), element);
  return ZORIM_OK;
}

int32_t lindex_walk(Words& w) {
  zorimInterpreter* interp = w.interp();
  const char* list = w[1];
  std::string held;            // an element the walk went into
  const char* current = list;  // the text the walk is at: the list word or `held`
  bool has_current = true;
  for (int32_t k = 2; k < w.count(); ++k) {
    SplitItems path;
    int quoted_eol = 0;
    path.adopt(zorimListElements(w[k], path.holder(), &quoted_eol, 0, 1));
    if (quoted_eol) {
      set_result_copy(interp, "0");
      return w.fail(kQuotedLineEnd, w.name());
    }
    if (path.size() == 0) {
      current = list;
      has_current = true;
      break;
    }
    if (!is_index_number(path[0])) {
      set_result_copy(interp, "");
      return ZORIM_ERROR;
    }
    for (int i = 0; i < path.size() && has_current; ++i) {
      const int32_t index = dec_to_int32(std::string(path[i]).c_str(), nullptr);
      // Only whether there is more than one element and whether `index` is one of them matter.
      const int count = list_count_upto(current, std::max<int64_t>(int64_t{index} + 1, 2), &quoted_eol);
      if (quoted_eol) {
        set_result_copy(interp, "0");
        return w.fail(kQuotedLineEnd, w.name());
      }
      if (count <= 1) {
        held = strip_one_brace_level(current);
        current = held.c_str();
        break;
      }
      if (index < 0 || index >= count) {
        has_current = false;
        break;
      }
      std::string element;
      list_element_copy(current, index, element);
      held = std::move(element);
      current = held.c_str();
    }
  }
  set_result_copy(interp, has_current ? current : "");
  return ZORIM_OK;
}

bool lset_known_element(zorimVar* record, size_t index, std::string_view& element);

// `lindex $list N` as lindex_walk would answer it, through the list's element index or a walk
// that copies nothing; false when the word is not a plain number or the text needs the full walk.
// `lindex list index` of a plain decimal index (or a counter's kept number, `counter`) into `list`,
// the text of `record` when given: the element as the result; false, with nothing changed, when the
// handler's walk must read it.
bool lindex_at(zorimInterpreter* interp, zorimVar* record, const char* list, zorimVar* counter, const char* word) {
  size_t index = 0;
  // A counter's number kept beside its text stands for digits with no sign or leading zero.
  if (int64_t number; counter && record_int(counter, number) && number >= 0 && number < 1000000000) {
    index = static_cast<size_t>(number);
  } else {
    size_t digits = 0;
    for (unsigned d; (d = static_cast<unsigned char>(word[digits]) - unsigned{'0'}) <= 9; ++digits) index = index * 10 + d;
    if (digits == 0 || digits > 9 || word[digits]) return false;
  }
  // A list `lset` writes in place: the element from where it keeps the elements' starts.
  std::string_view element;
  if (lset_known_element(record, index, element)) {
    set_result_text(interp, element.data(), element.size());
    return true;
  }
  // One element or none: the walk takes a brace level off.
  if (const ElementTexts* items = record_list_elements(record); items && items->size() > 1) {
    if (index < items->size()) set_result_text(interp, (*items)[index], items->length(index));
    else set_result_text(interp, "", 0);
    return true;
  }
  // Else the text is read up to that element, which is written straight from it.
  int64_t count = 0;
  if (!list_element_span(list, static_cast<int64_t>(index), element, count) || count <= 1) return false;
  set_result_text(interp, element.data(), element.size());
  return true;
}

bool lindex_indexed(Words& w) {
  return lindex_at(w.interp(), word_record(w.argv(), 1), w[1], word_record(w.argv(), 2), w[2]);
}

// lindex list ?index ...?
int32_t zorimCommandLIndex(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  if (argc == 2) {
    set_result_copy(interp, argv[1]);
    return ZORIM_OK;
  }
  return guarded(w, {GuardStyle::kException, "lindex"}, [&]() -> int32_t {
    if (argc == 3 && lindex_indexed(w)) return ZORIM_OK;
    if (starts_with_end(argv[2], Case::Any)) return lindex_end(w, argv[1], argv[2]);
    return lindex_walk(w);
  });
}

// ---- lrange, lreplace, lreverse ----

// Whether the word splitter reads `text` as the runs of bytes between blanks and line ends, as
// next_plain_run cuts them: no quote, brace, backslash or TAB in it.
bool plain_word_text(const char* text) { return !std::strpbrk(text, "\"{\\\t"); }

// The result: up to `count` elements of plain list text from `p` on as list items, one blank
// apart; the text's own bytes when they are just that.
void set_plain_runs_result(zorimInterpreter* interp, const char* p, int64_t count) {
  std::string_view run;
  const char* start = nullptr;
  const char* end = p;
  for (const char* q = p; count > 0 && next_plain_run(q, run); --count) {
    if (!start) start = run.data();
    end = run.data() + run.size();
  }
  if (!start) {
    set_result_text(interp, "", 0);
    return;
  }
  const std::string_view runs(start, static_cast<size_t>(end - start));
  if (written_as_they_stand(runs, true)) {
    set_result_copy(interp, runs);
    return;
  }
  KeptListText out;
  for (const char* q = start; q < end && next_plain_run(q, run);) {
    if (!out->text().empty()) out->text() += ' ';
    out->word(run, out->text().empty());
  }
  set_list_result(interp, out->finish());
}

// lrange list first last
int32_t zorimCommandLRange(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  const int64_t first = w.int32_or(2, 0);
  if (!*argv[1]) {
    set_result_copy(interp, "{}");
    return ZORIM_OK;
  }
  // The list variable's element index where this splitter would cut the text alike; else plain
  // text read as its runs, no further than the range's end; else the words split here.
  bool plain = false;
  const ElementTexts* indexed = word_list_elements(argv, 1, &plain);
  if (!plain) indexed = nullptr;
  const bool runs = !indexed && plain_word_text(argv[1]);
  SplitItems v;
  if (!indexed && !runs) v.adopt(zorimSplitArgs(argv[1], v.holder(), 0, 0));
  const bool end_word = starts_with_end(argv[3], Case::Exact);
  int64_t last = end_word ? 0 : w.int32_or(3, 0);
  // For runs: the elements counted (all of them for an end word, else up to `last`) and where
  // element `first` starts.
  const char* from = nullptr;
  int64_t count = indexed ? static_cast<int64_t>(indexed->size()) : v.size();
  if (runs) {
    const char* p = argv[1];
    count = 0;
    for (std::string_view run; (end_word || count <= last) && next_plain_run(p, run); ++count)
      if (count == first) from = run.data();
  }
  if (end_word && argv[3][3] == '-') {
    const int64_t back = dec_to_int32(argv[3] + 4, nullptr);
    last = back >= count ? 0 : count - back - 1;
  } else if (end_word) {
    last = count - 1;
  }
  if (first < 0 || last >= count) {
    return w.fail("%s: Invalid range value in %li %li\r\n", argv[0], static_cast<long>(first), static_cast<long>(last));
  }
  if (first <= last && runs) {
    set_plain_runs_result(interp, from, last - first + 1);
    return ZORIM_OK;
  }
  KeptListText out;
  if (first <= last && indexed) append_range(*out, *indexed, first, last);
  else if (first <= last) append_range(*out, v, first, last);
  set_list_result(interp, out->finish());
  return ZORIM_OK;
}

// An end word against the top index `top`: "end" (any case) is top, "end-N" top-N (0 when N is
// above top), any other word beginning "end" 0; other words are numbers.
int64_t lreplace_index(const char* word, int64_t top) {
  if (!starts_with_end(word, Case::Any)) return dec_to_int32(word, nullptr);
  if (!word[3]) return top;
  if (word[3] == '-' && word[4]) {
    const int64_t back = dec_to_int32(word + 4, nullptr);
    return back > top ? 0 : top - back;
  }
  return 0;
}

// lreplace list first last ?element ...?
int32_t zorimCommandLReplace(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  SplitItems v;
  v.adopt(zorimSplitArgs(argv[1], v.holder(), 0, 0));
  const int64_t count = v.size();
  const int64_t first = std::max<int64_t>(lreplace_index(argv[2], count - 1), 0);
  const int64_t last = lreplace_index(argv[3], count - 1);
  // The elements before `first`, the new ones and those after `last`, one blank between any two.
  ListTextBuilder out;
  auto add = [&out](const char* element) {
    if (!out.text().empty()) out.text() += ' ';
    out.item(element);
  };
  if (!*argv[1]) {
    if (first != 0) return w.fail("%s: List doesn't contain element %li\r\n", argv[0], static_cast<long>(first));
  } else if (last < first || count == 0) {
    if (last < first) return w.fail("%s: Error, start index > end index\r\n", argv[0]);
    return w.fail("%s: Failed to process arguments\r\n", argv[0]);
  }
  for (int64_t i = 0; i < std::min(first, count); ++i) add(v[static_cast<int>(i)]);
  for (int32_t i = 4; i < argc; ++i) add(argv[i]);
  for (int64_t i = last + 1; i < count; ++i) add(v[static_cast<int>(i)]);
  set_list_result(interp, out.finish());
  return ZORIM_OK;
}

// lreverse list
int32_t zorimCommandLReverse(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  SplitItems v;
  v.adopt(zorimSplitArgs(argv[1], v.holder(), 0, 0));
  ListTextBuilder out;
  for (int i = v.size() - 1; i >= 0; --i) {
    out.item(v[i]);
    if (i > 0) out.text() += ' ';
  }
  set_list_result(interp, out.finish());
  return ZORIM_OK;
}

// ---- lset ----

enum class LsetFailure { None, Inner, Last };

// The elements of one level of an `lset` path: as the list splitter reads them, empty ones kept,
// so every index means what `lindex` and `llength` make of it.
int lset_elements(const char* text, char*** out) { return zorimListElements(text, out, nullptr, out == nullptr, 1); }

// Replaces the element at `path` of `text` by `element`, one level after another without
// recursion: each level's elements are kept until the levels below are rebuilt.
LsetFailure lset_walk(const std::string& text, const std::vector<int64_t>& path, const char* element,
                      std::string& out) {
  std::vector<SplitItems> levels(path.size());
  std::string level_text = text;
  for (size_t k = 0; k < path.size(); ++k) {
    SplitItems& v = levels[k];
    v.adopt(lset_elements(level_text.c_str(), v.holder()));
    if (path[k] >= v.size()) return k + 1 < path.size() ? LsetFailure::Inner : LsetFailure::Last;
    if (k + 1 < path.size()) level_text = v[static_cast<int>(path[k])];
  }
  // An empty element is stored empty: the joiner writes it as "{}".
  std::string replacement = element;
  for (size_t k = path.size(); k-- > 0;) {
    SplitItems& v = levels[k];
    char*& slot = v.data()[path[k]];
    HeapText old(slot);
    slot = replacement.empty() ? nullptr : heap_copy(replacement);
    if (!slot && !replacement.empty()) throw std::bad_alloc();
    HeapText joined(zorimJoinList(v.data(), v.size(), 0));
    replacement = joined ? joined.get() : "";
  }
  out = std::move(replacement);
  return LsetFailure::None;
}

zorimVar* plain_list_record(zorimInterpreter* interp, char** argv, zorimVar*& named);

// The record a list write through `named` (what a plain name finds, links not followed) changes
// in place: `named` itself when plain (no element, constant, pointer or type), or the target of a
// plain link (see written_through); else null.
zorimVar* list_write_target(zorimInterpreter* interp, zorimVar* named) {
  if (!named || named->subscript || named->is_pointer || named->is_constant || named->type != ZORIM_VAR_AUTO)
    return nullptr;
  return written_through(interp, named);
}
int32_t zorimCommandLSet(zorimInterpreter* interp, int32_t argc, char** argv, void*);

// An index word as `lset` reads one alone: a count of decimal digits, or "end" less one: false
// for any other form (the general path reads it).
bool lset_index_word(const char* word, bool& from_end, int64_t& number) {
  from_end = std::strncmp(word, "end", 3) == 0;
  if (from_end) {
    word += 3;
    number = 0;
    if (!*word) return true;
    if (*word++ != '-') return false;
  }
  const char* p = word;
  number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) number = number * 10 + (*p - '0');
  // Leading zeros and long numbers are left to the general reading.
  return p > word && !*p && p - word < 10 && (*word != '0' || p - word == 1);
}

// Where each element of a plain list text starts, for the record `lset` wrote in place last: a
// loop of writes finds its element without reading the text again. It serves while the record's
// text is the one it was made for (any other write gives the record a new version).
struct ElementStarts {
  IndexedText key;
  std::vector<size_t> starts;
  bool first_bare = false;  // the first element was found to be written bare (bare_list_word)
};
ElementStarts g_lset_starts;

// Element `index` of `record`'s text ("" past the last) from the starts `lset` keeps, while they
// stand for that text and it has more than one element (one alone reads otherwise): a loop that
// writes one element and reads another reads no text for either. False when they do not stand.
bool lset_known_element(zorimVar* record, size_t index, std::string_view& element) {
  const ElementStarts& known = g_lset_starts;
  if (!record || known.key.var != record || record->type != ZORIM_VAR_AUTO || known.starts.size() < 2 ||
      !known.key.holds(record, value_length(record)))
    return false;
  const std::vector<size_t>& starts = known.starts;
  if (index >= starts.size()) {
    element = {};
    return true;
  }
  const size_t end = index + 1 < starts.size() ? starts[index + 1] - 1 : known.key.length;
  element = std::string_view(record->val + starts[index], end - starts[index]);
  return true;
}

// The starts of the elements of `text` when it is bare words apart by single blanks, as a rebuild
// writes every word after the first; false otherwise.
bool plain_element_starts(const char* text, size_t length, std::vector<size_t>& starts) {
  starts.clear();
  if (length == 0 || text[0] == ' ' || text[length - 1] == ' ') return false;
  starts.push_back(0);
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (text[i + 1] == ' ') return false;
      starts.push_back(i + 1);
    } else if (!kBareChars[static_cast<unsigned char>(c)] || c == 0) {  // a zero: bytes stored whole
      return false;
    }
  }
  return true;
}

// `lset name index value` with a bare value on `var`, a plain record whose text is bare words apart
// by single blanks, which the name finds as `named` (a link, for a link; see plain_list_record):
// the text a rebuild writes is that text with the one element swapped, so only that element's
// bytes change. `value` must not lie in the record's text. The result is lent as the handler
// lends it (`dispatched`), or as a quick answer does. False (nothing done) when the general path
// must run.
bool lset_replace(zorimInterpreter* interp, zorimVar* named, zorimVar* var, const char* index_word, const char* value,
                  bool dispatched) {
  bool from_end;
  int64_t number;
  if (!lset_index_word(index_word, from_end, number)) return false;
  size_t value_size;
  if (!writes_bare(value, value_size)) return false;
  if (!var || !var->val) return false;
  const char* text = var->val;
  const size_t length = value_length(var);
  ElementStarts& known = g_lset_starts;
  if (!known.key.holds(var, length)) {
    known.key = {};
    known.first_bare = false;
    if (!plain_element_starts(text, length, known.starts)) return false;
    known.key = IndexedText::of(var, length);
  }
  std::vector<size_t>& starts = known.starts;
  const auto count = static_cast<int64_t>(starts.size());
  if (number >= count) return false;
  if (from_end) number = count - 1 - number;
  const auto at = static_cast<size_t>(number);
  const size_t start = starts[at];
  const size_t end = at + 1 < starts.size() ? starts[at + 1] - 1 : length;
  // The first word is written bare only where no reader would take it otherwise (the one standing
  // is looked at once while the starts serve).
  if (at == 0 || !known.first_bare) {
    const std::string_view first = at == 0 ? std::string_view(value, value_size)
                                           : std::string_view(text, (starts.size() > 1 ? starts[1] - 1 : length));
    if (!bare_list_word(first, true)) return false;
  }
  if (result_is_lent(interp)) result_field(interp);  // replaced below in any case: a lent text stays with its variable
  known.key = {};
  if (!replace_in_value(var, start, end - start, std::string_view(value, value_size))) return false;
  const size_t new_length = length - (end - start) + value_size;
  if (new_length != length) {
    for (size_t i = at + 1; i < starts.size(); ++i) starts[i] = starts[i] + new_length - length;
  }
  known.key = IndexedText::of(var, new_length);
  known.first_bare = true;
  if (named != var) link_written(named);
  if (dispatched) lend_result(interp, var, guarded_handler<zorimCommandLSet>);
  else lend_text(interp, var);
  return true;
}

bool lset_in_place(zorimInterpreter* interp, char** argv) {
  zorimVar* named = nullptr;
  zorimVar* var = plain_list_record(interp, argv, named);
  return var && lset_replace(interp, named, var, argv[2], argv[3], true);
}

// The longest value lset's quick answer copies before it writes.
constexpr size_t kQuickLsetValue = 64;

// The record's text is its own: a plain record of any kind but a field or dictionary.
bool own_text(const zorimVar* var) { return !var->parent && var->type == ZORIM_VAR_AUTO; }

// Whether `text` lies outside a record's block (its text, or a result the record lends), where a
// write of the record's text leaves it as it is.
bool apart_from_block(zorimVar* var, const char* text) {
  if (!var->val) return true;
  const VarNode* node = node_of(var);
  const size_t room = std::max<size_t>(value_length(var) + 1, node->text_block == var->val ? node->text_capacity : 0);
  const std::less_equal<const char*> at_or_before;
  return !at_or_before(var->val, text) || at_or_before(var->val + room, text);
}

// The write lset_replace makes in place through `named` (see list_write_target), of a value copied
// first where it may lie in the record's block (the record's own text or the result lent from it).
bool lset_copied(zorimInterpreter* interp, zorimVar* named, const char* index, const char* text, size_t length) {
  zorimVar* var = list_write_target(interp, named);
  char value[kQuickLsetValue];
  if (!var || length >= sizeof value) return false;
  if (std::memchr(text, 0, length)) return false;
  if (text[length] == 0 && apart_from_block(var, text)) return lset_replace(interp, named, var, index, text, false);
  std::memcpy(value, text, length);
  value[length] = 0;
  return lset_replace(interp, named, var, index, value, false);
}

// `lset name index value` bound: the record the name finds, and the index and the value as a
// bound answer reads them again (the value may be a bracket's result).
struct LsetMemo {
  zorimVar* named;
  BoundWords<2> words;
};

bool lset_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  const LsetMemo& m = memo_as<LsetMemo>(memo);
  std::string_view index, value;
  if (!m.words.read(interp, 0, index) || !m.words.read(interp, 1, value) ||
      !lset_copied(interp, m.named, index.data(), value.data(), value.size()))
    return false;
  code = ZORIM_OK;
  return true;
}

// lset name index value: the write lset_replace makes in place, from the words.
bool lset_quick(QuickCall& call) {
  if (call.argc != 4 || call.words[1].element || names_element(call.words[1].text)) return false;
  zorimVar* named = quick_named(call, 1);
  const QuickWord& index = call.words[2];
  const QuickWord& w = call.words[3];
  if (!named || !lset_copied(call.interp, named, index.text, w.text, w.length)) return false;
  LsetMemo m{named, {}};
  if (!index.bracket && m.words.take(index) && m.words.take(w)) {
    memo_as<LsetMemo>(call.memo) = m;
    call.bind(lset_bound);
  }
  return true;
}

// lset var ?index ...? value
int32_t zorimCommandLSet(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc == 4 && lset_in_place(interp, argv)) return ZORIM_OK;
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const char* name = argv[1];
  const Target target = find_target(interp, argv, 1);
  if (target.var && (target.constant || target.type != ZORIM_VAR_AUTO)) {
    return w.fail("%s: Variable '%s' type %s not handled\r\n", argv[0], name,
                  target.constant ? "const" : zorimTypeName(target.type));
  }
  if (argc == 3) return write_target(interp, name, argv[2]);
  if (!*argv[2]) return write_target(interp, name, argv[3]);
  std::string index_text = argv[2];
  for (int32_t i = 3; i < argc - 1; ++i) index_text.append(" ").append(argv[i]);
  const char* element = argv[argc - 1];

  std::vector<int64_t> path;
  if (!starts_with_end(index_text.c_str(), Case::Exact)) {
    SplitItems pieces;
    pieces.adopt(zorimSplitQuotedWords(index_text.c_str(), pieces.holder(), 0));
    for (int i = 0; i < pieces.size(); ++i) path.push_back(dec_to_int32(std::string(pieces[i]).c_str(), nullptr));
  } else {
    const int64_t count = lset_elements(target.value, nullptr);
    const char* rest = index_text.c_str() + 3;
    int64_t back = 0;
    if (*rest == '-') back = dec_to_int32(rest + 1, nullptr);
    if ((*rest && *rest != '-') || back < 0 || (*rest && back >= count))
      return w.fail("%s: Invalid end argument\r\n", argv[0]);
    path.push_back(count - 1 - back);
  }
  if (path.empty()) return write_target(interp, name, element);
  for (int64_t index : path) {
    if (index < 0) return w.fail("%s: Invalid index value %li\r\n", argv[0], static_cast<long>(index + 1));
  }
  std::string rebuilt;
  switch (lset_walk(target.value, path, element, rebuilt)) {
    case LsetFailure::Inner:
      set_result_copy(interp, "");
      return w.fail("%s: Element index > total list count\r\n", argv[0]);
    case LsetFailure::Last:
      set_result_copy(interp, "");
      return w.fail("%s: Element index value >= list element count\r\n", argv[0]);
    case LsetFailure::None:
      break;
  }
  return write_target(interp, name, rebuilt);
}

// ---- lappend, lassign ----

int32_t zorimCommandLAppend(zorimInterpreter* interp, int32_t argc, char** argv, void*);

// The record `lappend name value` grows in place: a plain variable (no element, constant, pointer
// or type) named by a plain name, or the target of a plain link (see written_through); else null.
// `named`: the record the name finds (the link, for a link).
zorimVar* plain_list_record(zorimInterpreter* interp, char** argv, zorimVar*& named) {
  if (names_element(argv[1])) return nullptr;
  named = word_var_unread(interp, argv, 1);
  return list_write_target(interp, named);
}

// `lappend name value` onto a plain record, for a short value. False when the general path must run.
bool lappend_short(zorimInterpreter* interp, char** argv) {
  const char* value = argv[2];
  // A counter's text with its number beside it is plain digits: nothing to escape or brace.
  zorimVar* counter = word_record(argv, 2);
  int64_t number;
  const bool digits = counter && record_int(counter, number);
  const size_t length = digits ? node_of(counter)->text_length : std::strlen(value);
  if (length >= kShortElement) return false;
  zorimVar* named = nullptr;
  zorimVar* var = plain_list_record(interp, argv, named);
  if (!var) return false;
  if (result_is_lent(interp)) result_field(interp);  // replaced below in any case: a lent text stays with its variable
  if (!append_element(var, value, length, digits)) return false;  // the handler reports it
  if (named != var) link_written(named);
  lend_result(interp, var, guarded_handler<zorimCommandLAppend>);
  return true;
}

// lappend var value ?value ...?
int32_t zorimCommandLAppend(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc == 3 && lappend_short(interp, argv)) return ZORIM_OK;
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const char* name = argv[1];
  // Through a plain link the target grows in place, as a plain variable does below.
  zorimVar* named = nullptr;
  zorimVar* grown = plain_list_record(interp, argv, named);
  Target target;
  if (grown && grown != named) {
    target.var = grown;
    target.found = true;
    if (grown->val) target.value = grown->val;
  } else {
    target = find_target(interp, argv, 1);
  }
  if (target.var && (target.constant || target.type != ZORIM_VAR_AUTO))
    return w.fail("lappend: Can't lappend to existing var type in %s\r\n", name);
  if (!target.found && !names_element(name)) {
    if (set_var(interp, name, "", -1) != 0) {
      if (switches().verbose || switches().debug)
        console_printf("lappend: variable '%s' does not exist%s", name, line_end());
      return ZORIM_ERROR;
    }
    target = find_target(interp, argv, 1);
  }
  zorimVar* var = target.var;
  // A plain variable grows in place; links and elements are written as `set` writes them.
  const bool in_place =
      var && target.found && !names_element(name) && !var->parent && !var->subscript && !var->is_pointer;
  const std::vector<std::string_view> values(argv + 2, argv + argc);
  if (!in_place) {
    std::string text = target.value;
    append_list_words(text, !text.empty(), values.data(), values.size());
    secure_list_text(text);
    return write_target(interp, name, text);
  }
  if (result_is_lent(interp)) result_field(interp);  // replaced below in any case: a lent text stays with its variable
  if (!append_list_elements(var, values.data(), values.size())) throw std::bad_alloc();
  if (var == grown && named != var) link_written(named);
  lend_result(interp, var, guarded_handler<zorimCommandLAppend>);
  return ZORIM_OK;
}

// Sets each name to its element ("{}" past the last), as set_var writes it. `name(i)` gives name
// i's text and its interned name (null: none); `element(i, number, is_number, limit)` gives
// element i, its text terminated and held apart from every variable, with `is_number` pointed at
// `number` when it is a number's write_int digits and `limit` at the last byte that may be read
// from it on. A name whose slot finds a plain record is written in place; the others as set_var
// writes them, with the result kept as it was.
int32_t assign_elements(zorimInterpreter* interp, int count, auto name_at, auto element) {
  int32_t code = ZORIM_OK;
  std::optional<KeepResult> keep;
  for (int i = 0; i < count; ++i) {
    int64_t number;
    const int64_t* is_number = nullptr;
    const char* limit = nullptr;
    const std::string_view value = element(i, number, is_number, limit);
    const auto [name, slot] = name_at(i);
    if (!names_element(name) && ElementVar(interp, name, slot).write_plain(value, is_number, limit)) continue;
    if (!keep) keep.emplace(interp);
    const int failed =
        names_element(name) ? zorimSetVarRef(interp, name, value.data(), 1) : set_var(interp, name, value.data(), -1);
    if (failed) code = ZORIM_ERROR;
  }
  return code;
}

constexpr std::string_view kMissing = "{}";  // what lassign writes for a name past the last element

// lassign of plain list text held at `text` (`length` bytes, terminated; written over as it is
// read) to `count` names: the elements are its runs, the rest (when there is any) the result.
int32_t assign_plain_text(zorimInterpreter* interp, char* text, size_t length, int count, auto name_at) {
  const char* p = text;
  const char* const end = text + length;
  const int32_t code =
      assign_elements(interp, count, name_at, [&](int, int64_t& number, const int64_t*& is_number, const char*& limit) {
        std::string_view run;
        const int found = next_plain_element(p, end, run, number);
        limit = found ? end : kMissing.data() + kMissing.size();
        if (!found) return kMissing;
        // Each run is terminated where it stands: the byte after it is a blank or the end, and
        // the next run is looked for past it.
        const_cast<char*>(run.data())[run.size()] = 0;
        if (run.data() + run.size() != end) ++p;
        if (found == 2) is_number = &number;
        return run;
      });
  if (std::string_view run; next_plain_run(p, run)) set_plain_runs_result(interp, run.data(), INT64_MAX);
  return code;
}

// Plain list text this short is held on the stack while lassign writes its elements.
constexpr size_t kHeldListText = 256;

// lassign list var ?var ...?
// Plain text is read as its runs, each element written straight from a copy of the text and the
// rest given as it stands; other text is split whole.
int32_t zorimCommandLAssign(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const int names = argc - 2;
  auto name_at = [argv](int i) { return std::pair{argv[i + 2], word_name(argv, i + 2)}; };
  KeptElements v;
  if (plain_list_text(argv[1])) {
    // The text is held whole first (the word may be the text of a variable written below): a
    // short one on the stack, a long one in a block kept from call to call.
    const size_t length = std::strlen(argv[1]);
    char held[kHeldListText];
    if (length < sizeof held) {
      std::memcpy(held, argv[1], length + 1);
      return assign_plain_text(interp, held, length, names, name_at);
    }
    v->clear();
    v->push_back({argv[1], length});
    return assign_plain_text(interp, const_cast<char*>((*v)[0]), length, names, name_at);
  }
  v->split(argv[1], true);
  const auto size = static_cast<int64_t>(v->size());
  const int32_t code = assign_elements(interp, names, name_at, [&](int i, int64_t& number, const int64_t*& is_number, const char*& limit) {
    if (i >= size) {
      limit = kMissing.data() + kMissing.size();
      return kMissing;
    }
    const std::string_view element((*v)[static_cast<size_t>(i)], v->length(static_cast<size_t>(i)));
    limit = (*v)[0] + v->bytes() - 1;
    if (written_int(element.data(), element.size(), number)) is_number = &number;
    return element;
  });
  if (size > names) {
    KeptListText rest;
    append_range(*rest, *v, names, size - 1);
    set_list_result(interp, rest->finish());
  }
  return code;
}

// ---- lmap ----

// lmap lambda list
// Each element goes through the lambda with `apply`; an error, `exit` or `stop` ends the map
// with that code and drops what was collected.
int32_t zorimCommandLMap(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  SplitItems v;
  v.adopt(zorimSplitArgs(argv[2], v.holder(), 0, 0));
  ListTextBuilder out;
  for (int i = 0; i < v.size(); ++i) {
    const std::string element(v[i]);
    const int32_t code = call_handler(interp, zorimCommandApply, WordVector{"apply", argv[1], element}, privdata);
    if (code == ZORIM_ERROR || code == ZORIM_EXIT || code == ZORIM_STOP) {
      if (older_command_set())
        w.fail("%s: Error %li calling [apply %s %s]\n", argv[0], static_cast<long>(interp->last_subst_code), argv[1],
               element.c_str());
      return code;
    }
    if (i > 0) out.text() += ' ';
    out.item(interp->result ? interp->result : "");
  }
  set_list_result(interp, v.size() == 0 ? std::string("{}") : out.finish());
  return ZORIM_OK;
}

// ---- lrand, join, split ----

// lrand list
int32_t zorimCommandLRand(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::string element;
  const int count = list_element_at(argv[1], -1, element, nullptr);
  const int index = mt_random_range(0, count - 1);
  if (count > 0) list_element_copy(argv[1], index, element);
  set_list_result(interp, element);
  return ZORIM_OK;
}

// Whether the text is one brace group: its first "{" is closed by its last character.
bool is_one_brace_group(std::string_view text) {
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i + 1 == text.size();
    }
  }
  return false;
}

// join list ?separator?
int32_t zorimCommandJoin(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const std::string_view separator = argc > 2 && *argv[2] ? argv[2] : " ";
  KeptListText joined;  // only for its block: the joined text is written as it stands
  std::string& out = joined->text();
  if (plain_word_text(argv[1])) {
    // Plain text: its runs, none of them a brace group, straight from the text.
    const char* p = argv[1];
    for (std::string_view run; next_plain_run(p, run);) {
      if (!out.empty()) out += separator;
      out += run;
    }
    set_list_result(interp, out);
    return ZORIM_OK;
  }
  SplitItems v;
  v.adopt(zorimSplitArgs(argv[1], v.holder(), 0, 0));
  auto put = [&out](std::string_view piece) { out += piece == "{}" ? std::string_view(" ") : piece; };
  for (int i = 0; i < v.size(); ++i) {
    if (i > 0) out += separator;
    const std::string_view element = v[i];
    // One level of nesting is flattened: a brace group into the words inside it. Any other
    // element, one that only starts with a brace included, is written as it stands.
    if (element == "{}" || !is_one_brace_group(element)) {
      put(element);
      continue;
    }
    const std::string inner(element.substr(1, element.size() - 2));
    SplitItems pieces;
    pieces.adopt(zorimSplitArgs(inner.c_str(), pieces.holder(), 0, 0));
    for (int j = 0; j < pieces.size(); ++j) {
      if (j > 0) out += separator;
      put(pieces[j]);
    }
  }
  set_list_result(interp, out);
  return ZORIM_OK;
}

// `split ... -array name`: the array must be new; each field goes in under its 0-based index.
bool split_array_is_new(Words& w, const char* name) {
  if (!zorimGetVar(w.interp(), name, -1)) return true;
  w.fail(msg::kArrayExists, "split", name);
  return false;
}

int32_t split_store(Words& w, const char* name, int64_t index, const char* field) {
  const std::string key = std::to_string(index);
  if (zorimArraySet(w.interp(), name, key.c_str(), field, 0, 0, 0) == 0) return ZORIM_OK;
  return w.fail(msg::kArraySetFailed, "split", name, key.c_str(), field);
}

int32_t split_chars(Words& w, const char* text, const char* array) {
  if (!*text) {
    set_result_copy(w.interp(), "");
    return ZORIM_OK;
  }
  if (array) {
    if (!split_array_is_new(w, array)) return ZORIM_ERROR;
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i) {
      const char one[2] = {text[i], 0};
      if (split_store(w, array, static_cast<int64_t>(i), one) != ZORIM_OK) return ZORIM_ERROR;
    }
    set_result_int(w.interp(), static_cast<int64_t>(n));
    return ZORIM_OK;
  }
  // Each character an element, written as `list` writes it.
  ListTextBuilder out;
  for (const char* p = text; *p; ++p) {
    if (p != text) out.text() += ' ';
    out.word(std::string_view(p, 1), p == text);
  }
  set_list_result(w.interp(), out.finish());
  return ZORIM_OK;
}

// `split text separators` into list text: the fields between any two separator characters read
// straight from the text (as split_by_char_set cuts them), written as `list` writes them. One
// field is the text itself; no text, no field (an error, as ever).
// When every field of `text` is written bare (not empty, nothing a reader acts on, the first not
// beginning with '#'): the text with each separator a blank, written in one pass into the
// result's block. False, the result's text then undefined, for any other text.
template <class IsSeparator>
bool split_bare(zorimInterpreter* interp, const char* text, IsSeparator is_separator) {
  const size_t n = std::strlen(text);
  char* out = result_space(interp, n, text);
  if (!out) return false;
  bool bare = text[0] != '#';
  bool after_separator = true;  // the text's start: a separator there ends an empty field
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool separator = is_separator(c);
    bare &= separator ? !after_separator : kBareChars[static_cast<unsigned char>(c)];
    after_separator = separator;
    out[i] = separator ? ' ' : c;
  }
  out[n] = 0;
  return bare && !after_separator;
}

int32_t split_by_set(zorimInterpreter* interp, const char* text, const char* separators) {
  if (!*text) return ZORIM_ERROR;
  if (separators[1] == 0 ? split_bare(interp, text, [one = separators[0]](char c) { return c == one; })
                         : split_bare(interp, text, [members = text::CharSet(separators)](char c) { return members.has(c); }))
    return ZORIM_OK;
  const text::CharSet members(separators);
  const char* p = text;
  while (*p && !members.has(*p)) ++p;
  if (!*p) {
    set_result_copy(interp, std::string_view(text, static_cast<size_t>(p - text)));
    return ZORIM_OK;
  }
  KeptListText out;
  for (const char* b = text;; b = ++p) {
    while (*p && !members.has(*p)) ++p;
    if (b != text) out->text() += ' ';
    out->word(std::string_view(b, static_cast<size_t>(p - b)), b == text);
    if (!*p) break;
  }
  set_list_result(interp, out->finish());
  return ZORIM_OK;
}

// split text ?separators? ?-literal? ?-array name?
int32_t zorimCommandSplit(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool literal = false;
  const char* array = nullptr;
  const char* separators = nullptr;
  for (int32_t i = 2; i < argc; ++i) {
    if (argv[i][0] != '-') {
      if (!separators) separators = argv[i];
    } else if (w.is(i, "-literal")) {
      literal = true;
    } else if (w.is(i, "-array", Case::Any) && i + 1 < argc) {
      array = argv[++i];
    } else if (!separators) {
      separators = argv[i];
    }
  }
  const char* text = argv[1];
  if (!separators && !array) {
    set_result_copy(interp, text);
    return ZORIM_OK;
  }
  if (!separators || !*separators) return split_chars(w, text, array);
  if (!literal && !array) return split_by_set(interp, text, separators);
  SplitItems fields;
  fields.adopt(literal ? split_string(text, fields.holder(), separators, 1)
                       : split_by_char_set(text, fields.holder(), separators));
  if (fields.size() == 0) {
    if (array) {
      if (!split_array_is_new(w, array) || split_store(w, array, 0, "") != ZORIM_OK) return ZORIM_ERROR;
    }
    return ZORIM_ERROR;
  }
  if (array) {
    if (!split_array_is_new(w, array)) return ZORIM_ERROR;
    for (int i = 0; i < fields.size(); ++i) {
      if (split_store(w, array, i, std::string(fields[i]).c_str()) != ZORIM_OK) return ZORIM_ERROR;
    }
    return ZORIM_OK;
  }
  if (fields.size() == 1) {
    set_result_copy(interp, std::string(fields[0]).c_str());
    return ZORIM_OK;
  }
  ListTextBuilder out;
  for (int i = 0; i < fields.size(); ++i) {
    if (i > 0) out.text() += ' ';
    out.item(fields[i]);
  }
  set_list_result(interp, out.finish());
  return ZORIM_OK;
}

// ---- list_to_array, array_to_list ----

// list_to_array list name ?start?
int32_t zorimCommandListToArray(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const int64_t start = std::max<int32_t>(w.int32_or(3, 0), 0);
  // The elements as `lindex` reads them, empty ones kept: element i is always stored at start+i.
  SplitItems v;
  v.adopt(zorimListElements(argv[1], v.holder(), nullptr, 0, 1));
  for (int i = 0; i < v.size(); ++i) {
    const std::string key = std::to_string(start + i);
    if (zorimArraySet(interp, argv[2], key.c_str(), std::string(v[i]).c_str(), 0, 0, 0) != 0) {
      set_result_copy(interp, "");
      return w.fail("%s: Failed to write %s(%li)\r\n", argv[0], argv[2], static_cast<long>(i));
    }
  }
  set_result_int(interp, v.size());
  return ZORIM_OK;
}

// array_to_list name ?var? ?-values?
int32_t zorimCommandArrayToList(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool values_only = false;
  const char* into = nullptr;
  for (int32_t i = 2; i < argc; ++i) {
    if (w.is(i, "-values")) values_only = true;
    else if (argv[i][0] != '-') into = argv[i];
  }
  const char* name = argv[1];
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (!var) return w.fail(msg::kArrayMissing, argv[0], name);
  zorimVar* array = var_target(var);
  if (array->type != ZORIM_VAR_ARRAY) return w.fail("%s: %s is not an array\r\n", argv[0], name);
  if (!array->table) return w.fail("%s: Array '%s' is empty\r\n", argv[0], name);
  char** keys = nullptr;
  char** values = nullptr;
  const int count = array->table->keys_values(&keys, &values);
  SplitItems key_holder, value_holder;
  *key_holder.holder() = keys;
  key_holder.adopt(count);
  *value_holder.holder() = values;
  value_holder.adopt(count);
  ListTextBuilder list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list.text() += ' ';
    if (values_only) {
      list.item(value_holder[i]);
      continue;
    }
    const char* pair[] = {key_holder[i], value_holder[i]};
    list.sublist(pair, 2);
  }
  std::string& out = list.finish();
  if (count == 0) out = "{}";
  set_list_result(interp, out);
  if (into && set_var(interp, into, out.c_str(), -1) != 0) {
    if (older_command_set()) return w.fail("%s: Failed to set variable %s\n", argv[0], into);
    return w.fail("%s: Failed to set variable '%s'\r\n", argv[0], into);
  }
  return ZORIM_OK;
}

// `lappend name value` of one short value onto a plain record, as lappend_short appends it; bound to
// the record and the value's literal or record.
struct AppendMemo {
  zorimVar* named;      // what the name finds (a link, for a link)
  zorimVar* var;        // the record grown
  zorimVar* source;     // the value's record, or null for the literal
  const char* literal;
  size_t length;
  // The names by which a plain record grown (no link) and the value's record are found again
  // where the command runs (see QuickCall::any_frame); null for none.
  const VarName* name;
  const VarName* source_name;
};

bool append_short(zorimInterpreter* interp, const AppendMemo& m, const char* value, size_t length, bool digits) {
  if (length >= kShortElement) return false;
  if (result_is_lent(interp)) result_field(interp);  // replaced below in any case: a lent text stays with its variable
  if (!append_element(m.var, value, length, digits)) return false;  // the handler reports it
  if (m.named != m.var) link_written(m.named);
  lend_text(interp, m.var);
  return true;
}

bool lappend_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  AppendMemo m = memo_as<AppendMemo>(memo);
  bool checked = false;
  if (m.name && !(m.named = m.var = bound_found(interp, m.var, m.name, checked))) return false;
  if (m.source && !(m.source = bound_record(interp, m.source, m.source_name, checked))) return false;
  if ((m.named != m.var && written_through(interp, m.named) != m.var) || !is_plain_record(m.var)) return false;
  int64_t number;
  const bool digits = m.source && record_int(m.source, number);
  static char empty[1] = {0};
  const char* value = m.source ? (m.source->val ? m.source->val : empty) : m.literal;
  const size_t length = !m.source ? m.length : digits ? node_of(m.source)->text_length : std::strlen(value);
  if (!append_short(interp, m, value, length, digits)) return false;
  code = ZORIM_OK;
  return true;
}

bool lappend_quick(QuickCall& call) {
  if (call.argc != 3 || names_element(call.words[1].text)) return false;
  zorimVar* named = quick_named(call, 1);
  zorimVar* var = list_write_target(call.interp, named);
  if (!var) return false;
  const QuickWord& w = call.words[2];
  int64_t number;
  const bool digits = w.var && record_int(w.var, number);
  AppendMemo& m = memo_as<AppendMemo>(call.memo);
  m = {named, var, w.var, w.var ? nullptr : w.text, w.length, named == var ? call.words[1].name : nullptr,
       w.var ? w.source : nullptr};
  if (!append_short(call.interp, m, w.text, w.length, digits)) return false;
  // A literal's text is the plan's own, kept while the script lives; a gathered text is not.
  if (w.var || w.keep) call.bind(lappend_bound);
  if (m.name && (!w.var || m.source_name)) call.any_frame();
  return true;
}

// lassign of plain list text to literal names, each found through its slot. The list word is
// held before anything is written (it may be the result); a list with elements past the names,
// whose rest the result then is, is left to the handler.
bool lassign_quick(QuickCall& call) {
  const int names = call.argc - 2;
  const QuickWord& list = call.words[1];
  if (names < 1 || !list.text || list.length >= kHeldListText || !plain_list_text(list.text)) return false;
  for (int k = 2; k < call.argc; ++k)
    if (!call.words[k].name) return false;
  char held[kHeldListText];
  std::memcpy(held, list.text, list.length + 1);
  const char* p = held;
  std::string_view run;
  for (int i = 0; i <= names; ++i)
    if (!next_plain_run(p, run)) break;
    else if (i == names) return false;
  auto name_at = [&call](int i) {
    const QuickWord& w = call.words[i + 2];
    return std::pair{w.text, w.element ? nullptr : w.name};
  };
  call.code = assign_plain_text(call.interp, held, list.length, names, name_at);
  return true;
}

// `lindex $name index` bound: the list's record and the index's record or literal.
struct IndexMemo {
  zorimVar* list;
  zorimVar* counter;    // null for the literal
  const char* literal;
  // The records' names, by which they are found again where the command runs (see
  // QuickCall::any_frame); null for a record that has none.
  const VarName* list_name;
  const VarName* counter_name;
};


bool lindex_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  const IndexMemo& m = memo_as<IndexMemo>(memo);
  static char empty[1] = {0};
  bool checked = false;
  zorimVar* list = bound_found(interp, m.list, m.list_name, checked);
  zorimVar* counter = m.counter ? bound_found(interp, m.counter, m.counter_name, checked) : nullptr;
  if (!list || !own_text(list) || (m.counter && (!counter || !own_text(counter)))) return false;
  const char* word = counter ? (counter->val ? counter->val : empty) : m.literal;
  if (!lindex_at(interp, list, list->val ? list->val : empty, counter, word)) return false;
  code = ZORIM_OK;
  return true;
}

// lindex $name index: one element of a plain variable's list by a plain decimal index.
bool lindex_quick(QuickCall& call) {
  if (call.argc != 3) return false;
  const QuickWord& list = call.words[1];
  const QuickWord& index = call.words[2];
  if (!list.var || !own_text(list.var) || (index.var && !own_text(index.var)) ||
      !lindex_at(call.interp, list.var, list.text, index.var, index.text))
    return false;
  // A literal's text is the plan's own, kept while the script lives; a gathered text is not.
  if (index.var || index.keep) {
    memo_as<IndexMemo>(call.memo) = {list.var, index.var, index.var ? nullptr : index.text, list.source,
                                     index.var ? index.source : nullptr};
    call.bind_pure(lindex_bound);
    if (list.source && (!index.var || index.source)) call.any_frame();
  }
  return true;
}

// The count of a plain record's list as the handler counts it, as the result; false, nothing
// written, when the handler must count it.
bool count_elements(zorimInterpreter* interp, zorimVar* var) {
  if (!own_text(var)) return false;
  static char empty[1] = {0};
  int64_t count;
  try {
    count = element_count(var, var->val ? var->val : empty);
  } catch (const std::bad_alloc&) {
    return false;
  }
  set_result_int(interp, count);
  return true;
}

// `llength $name` bound: the record and its name (see QuickCall::any_frame).
struct CountMemo {
  zorimVar* var;
  const VarName* name;
};

bool llength_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  const CountMemo& m = memo_as<CountMemo>(memo);
  bool checked = false;
  zorimVar* var = bound_found(interp, m.var, m.name, checked);
  if (!var || !count_elements(interp, var)) return false;
  code = ZORIM_OK;
  return true;
}

// llength $name: a plain variable's list counted.
bool llength_quick(QuickCall& call) {
  const QuickWord& w = call.words[1];
  if (call.argc != 2 || !w.var || !count_elements(call.interp, w.var)) return false;
  memo_as<CountMemo>(call.memo) = {w.var, w.source};
  call.bind_pure(llength_bound);
  if (w.source) call.any_frame();
  return true;
}

const CommandEntry kListCommands[] = {
    {"list", zorimCommandList},
    {"args", zorimCommandList},
    {"llength", zorimCommandLLength},
    {"lcount", zorimCommandLCount},
    {"is_list", zorimCommandIsList},
    {"lindex", zorimCommandLIndex},
    {"lrange", guarded_handler<zorimCommandLRange>},
    {"lreplace", guarded_handler<zorimCommandLReplace>},
    {"lreverse", guarded_handler<zorimCommandLReverse>},
    {"lset", guarded_handler<zorimCommandLSet>},
    {"lappend", guarded_handler<zorimCommandLAppend>},
    {"lassign", guarded_handler<zorimCommandLAssign>},
    {"lmap", guarded_handler<zorimCommandLMap>},
    {"lrand", guarded_handler<zorimCommandLRand>},
    {"join", guarded_handler<zorimCommandJoin>},
    {"split", guarded_handler<zorimCommandSplit>},
    {"list_to_array", guarded_handler<zorimCommandListToArray>},
    {"array_to_list", guarded_handler<zorimCommandArrayToList>},
};

}  // namespace

void register_list_commands(CommandBatch& batch) {
  batch.add(kListCommands);
  add_word_reader(zorimCommandLLength);
  add_word_reader(zorimCommandLIndex);
  add_word_reader(guarded_handler<zorimCommandLRange>);
  add_word_reader(zorimCommandList);
  add_word_reader(guarded_handler<zorimCommandJoin>);
  // The list word is copied before any variable is written; no word is edited in place.
  mark_words(guarded_handler<zorimCommandLAssign>, WordMark::kLiterals);
  // Every word is read before the variable is written (a new one is made empty first).
  share_words_with(guarded_handler<zorimCommandLAppend>);
  answer_quickly(guarded_handler<zorimCommandLAppend>, lappend_quick);
  answer_quickly(guarded_handler<zorimCommandLAssign>, lassign_quick);
  answer_quickly(zorimCommandLIndex, lindex_quick);
  answer_quickly(zorimCommandLLength, llength_quick);
  answer_quickly(guarded_handler<zorimCommandLSet>, lset_quick);
}

}  // namespace zorim
