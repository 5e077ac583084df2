// Texts as a whole: multi-pair replacement (map), keeping or dropping set characters (filter,
// extract), the text between delimiters (content), fixed columns (slice), wrapping (wrap), and the
// comparisons match, cmp, sc and <=>.
#include "commands/data/string_layout.h"

#include "commands/data/string_ensemble.h"
#include "commands/data/string_text.h"
#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/switches.h"
#include "support/console.h"
#include "support/heapstr.h"
#include "support/strsearch.h"
#include "support/textscan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

using strings::kTextLimit;
using text::CharSet;

using strings::unexpected;

// Runs a handler body; a result that would not fit or memory refused ends in "Unexpected error".

bool fits(uint64_t n) { return n <= static_cast<uint64_t>(kTextLimit); }

// The variable a word names in the current scope when it holds a plain (auto) value.
zorimVar* auto_variable(zorimInterpreter* interp, const char* name) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  return var && var->type == ZORIM_VAR_AUTO ? var : nullptr;
}

const char* value_of(const zorimVar* var) { return var && var->val ? var->val : ""; }

// ---- map ----

struct Pair {
  std::string_view from, to;
};

// Replaces in one pass; at each position the pairs are tried in list order, replaced text is never
// looked at again. Pairs are indexed by first byte so a position tries only its candidates.
void apply_pairs(std::string_view source, const std::vector<Pair>& pairs, bool nocase, strings::HeapText& out) {
  out.reserve(source.size());
  if (pairs.size() == 1) {
    // One pair: a linear finder, whatever the key.
    const Pair& p = pairs[0];
    text::Finder finder(p.from.data(), p.from.size(), nocase);
    const char* at = source.data();
    const char* end = at + source.size();
    while (at < end) {
      const char* hit = finder.next(at);
      if (!hit) break;
      out.append(at, static_cast<size_t>(hit - at));
      out.append(p.to);
      at = hit + p.from.size();
    }
    out.append(at, static_cast<size_t>(end - at));
    return;
  }
  auto fold = [nocase](char c) {
    return nocase ? text::fold_lower(static_cast<unsigned char>(c)) : static_cast<unsigned char>(c);
  };
  std::array<std::vector<uint32_t>, 256> by_first;
  for (uint32_t i = 0; i < pairs.size(); ++i) by_first[fold(pairs[i].from[0])].push_back(i);
  auto matches = [&](size_t at, std::string_view key) {
    if (key.size() > source.size() - at) return false;
    if (!nocase) return source.compare(at, key.size(), key) == 0;
    for (size_t k = 0; k < key.size(); ++k)
      if (fold(source[at + k]) != fold(key[k])) return false;
    return true;
  };
  size_t at = 0;
  while (at < source.size()) {
    const Pair* hit = nullptr;
    for (uint32_t index : by_first[fold(source[at])]) {
      if (matches(at, pairs[index].from)) {
        hit = &pairs[index];
        break;
      }
    }
    if (hit) {
      out.append(hit->to);
      at += hit->from.size();
    } else {
      out.push(source[at++]);
    }
  }
}

int32_t map_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  const bool nocase = w.is(1, "-nocase", Case::Any);
  const char* pairs_text = w[nocase ? 2 : 1];
  const char* last = w[w.count() - 1];
  zorimVar* target = auto_variable(w.interp(), last);
  // Read where it lies: nothing changes it before the result is built.
  const std::string_view source = target ? value_of(target) : last;

  char** items = nullptr;
  const int count = zorimListElements(pairs_text, &items, nullptr, 0, 1);
  std::vector<std::string> elements;
  elements.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) elements.emplace_back(items[i] ? items[i] : "");
  string_vector_free(&items, count);
  if (count <= 0 || count % 2 != 0)
    return w.fail("%s: %s unpaired arglist: '%-.25s...' argcount: %i\r\n", w.name(), "Error", pairs_text, count);
  std::vector<Pair> pairs;
  pairs.reserve(elements.size() / 2);
  for (size_t i = 0; i < elements.size(); i += 2) {
    if (elements[i].empty())
      return w.fail("%s: %s list lvalue %i is empty: {}\r\n", w.name(), "Error", static_cast<int>(i));
    pairs.push_back({elements[i], elements[i + 1]});
  }
  strings::HeapText built;
  apply_pairs(source, pairs, nocase, built);
  if (!fits(built.size())) return unexpected(w);
  char* result = built.release();
  if (!result) throw std::bad_alloc();
  // The target is written as `set` writes: through links, and a constant is refused.
  if (target && zorimSetVarRef(w.interp(), last, result, 1) != ZORIM_OK) {
    std::free(result);
    return ZORIM_ERROR;
  }
  strings::take_result(w.interp(), result);
  return ZORIM_OK;
}

// ---- filter, extract ----

// The text a "-var" word stands for, or null after reporting a missing variable.
bool text_or_variable(Words& w, bool use_var, std::string& text) {
  if (!use_var) {
    text = w[1];
    return true;
  }
  zorimVar* var = zorimGetVar(w.interp(), w[1], -1);
  if (!var) {
    w.fail(msg::kVariableNotFound, w.name(), w[1]);
    return false;
  }
  text = value_of(var);
  return true;
}

int32_t filter_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  const bool exclude = w.find("-exclude", Case::Exact, 3) != 0;
  const bool nocase = w.find("-nocase", Case::Exact, 3) != 0;
  std::string text;
  if (!text_or_variable(w, w.find("-var", Case::Exact, 3) != 0, text)) return ZORIM_ERROR;
  const CharSet set(w[2], nocase);
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (set.has(c) != exclude) out.push_back(c);
  set_result_copy(w.interp(), out.c_str());
  return ZORIM_OK;
}

int32_t extract_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  bool use_var = false, nocase = false;
  int64_t offset = 0;
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w.is(i, "-var")) use_var = true;
    else if (w.is(i, "-nocase")) nocase = true;
    else if (w.is(i, "-offset") && w.has(i + 1)) offset = std::max(w.int32_or(++i, 0), 0);
  }
  const char* fallback = w.has(3) && w[3][0] != '-' ? w[3] : "";
  std::string text;
  if (!text_or_variable(w, use_var, text)) return ZORIM_ERROR;
  const CharSet set(w[2], nocase);
  size_t at = std::min(static_cast<size_t>(offset), text.size());
  const size_t start = at;
  while (at < text.size() && set.has(text[at])) ++at;
  const std::string run = text.substr(start, at - start);
  set_result_copy(w.interp(), run.empty() ? fallback : run.c_str());
  return ZORIM_OK;
}

// ---- content ----

int32_t content_words(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  const char* var_name = nullptr;
  for (int32_t i = 4; i + 1 < w.count(); ++i)
    if (w.is(i, "-var")) var_name = w[++i];
  std::string original = w[1];
  if (var_name) {
    zorimVar* var = zorimGetVar(w.interp(), var_name, -1);
    if (!var) return w.fail(msg::kVariableNotFound, w.name(), var_name);
    original = value_of(var);
  }
  // The failure result is the text as given: a variable keeps its value whatever happens.
  auto unchanged = [&] {
    set_result_copy(w.interp(), original.c_str());
    return ZORIM_OK;
  };
  std::string left = w[2], right = w[3], text = original;
  zorimUnescape(left.data());
  zorimUnescape(right.data());
  zorimUnescape(text.data());
  text.resize(std::strlen(text.c_str()));
  // An empty delimiter would match the terminator and search past it.
  if (left.empty() || !left[0] || right.empty() || !right[0]) return unchanged();
  if (text.size() <= 1) {
    set_result_copy(w.interp(), "");
    return ZORIM_OK;
  }
  const char open = left[0], close = right[0];
  const size_t first = text.find(open);
  if (first == std::string::npos) return unchanged();
  if (std::strchr("[]{}()", open)) {
    const int match = match_bracket(text.c_str() + first, open, close);
    if (match < 2) return unchanged();
    const size_t end = first + static_cast<size_t>(match) - 1;  // the matching close
    if (end <= first + 1) return unchanged();
    set_result_copy(w.interp(), text.substr(first + 1, end - first - 1).c_str());
    return ZORIM_OK;
  }
  const size_t end = text.find(close, first + 1);
  if (end == std::string::npos) return unchanged();
  set_result_copy(w.interp(), text.substr(first + 1, end - first - 1).c_str());
  return ZORIM_OK;
}

// ---- slice ----

// Adds a finished field, its trailing blanks dropped, as `list` writes an element, and a blank.
void add_field(ListTextBuilder& out, std::string& field) {
  while (!field.empty() && field.back() == ' ') field.pop_back();
  out.item(field.c_str());
  out.text() += ' ';
  field.clear();
}

int32_t slice_words(Words& w) {
  if (!w.at_least(2)) return w.wrong_count();
  std::vector<int32_t> stops;
  for (int32_t i = 2; i < w.count(); ++i) {
    const int32_t stop = w.int32_or(i, 0);
    if (!stops.empty() && stop < stops.back())
      return w.fail("%s: stop value %li out of sequence\r\n", w.name(), static_cast<long>(stop));
    stops.push_back(stop);
  }
  const std::string_view text = w[1];
  if (stops.empty()) {
    set_result_copy(w.interp(), w[1]);
    return ZORIM_OK;
  }
  ListTextBuilder out;
  std::string field;
  int64_t column = 1;
  size_t next = 0;
  for (char c : text) {
    if (c == '\n') {
      if (!field.empty()) add_field(out, field);
      next = 0;
      column = 1;
      continue;
    }
    if (c != '\r') {
      if (!(field.empty() && (c == ' ' || c == '\t'))) field.push_back(c);
      if (next < stops.size() && column == stops[next]) {
        add_field(out, field);
        ++next;
      }
    }
    ++column;
  }
  // A last line without a line end loses what follows its last stop.
  if (!field.empty() && next < stops.size()) add_field(out, field);
  std::string& fields = out.text();
  while (!fields.empty() && fields.back() == ' ') fields.pop_back();
  set_result_copy(w.interp(), out.finish());
  return ZORIM_OK;
}

// ---- wrap ----

struct WrapLayout {
  int64_t width = 80;
  int64_t indent = 0;
  std::string line_end = "\r\n";
  bool broken = false;  // the first break narrows the width by the indent
};

// A line end and the indent; after the first one the lines leave room for the indent.
void line_break(std::string& out, WrapLayout& layout) {
  out += layout.line_end;
  out.append(static_cast<size_t>(layout.indent), ' ');
  if (!layout.broken) {
    layout.broken = true;
    layout.width = std::max<int64_t>(1, layout.width - layout.indent);
  }
}

// Character mode: a break after every `width` characters; its size is known before building.
bool wrap_characters(std::string_view text, WrapLayout layout, std::string& out) {
  const uint64_t n = text.size();
  const uint64_t first = static_cast<uint64_t>(layout.width);
  const uint64_t rest = static_cast<uint64_t>(std::max<int64_t>(1, layout.width - layout.indent));
  const uint64_t breaks = n <= first ? 0 : 1 + (n - first - 1) / rest;
  if (!fits(n + breaks * (layout.line_end.size() + static_cast<uint64_t>(layout.indent)))) return false;
  out.reserve(static_cast<size_t>(n + breaks * (layout.line_end.size() + static_cast<uint64_t>(layout.indent))));
  int64_t written = 0;
  for (char c : text) {
    if (written == layout.width) {
      line_break(out, layout);
      written = 0;
    }
    out.push_back(c);
    ++written;
  }
  return true;
}

// Word mode: a full line breaks at its last blank or TAB (from its second character on).
bool wrap_words(std::string_view text, bool crlf, WrapLayout layout, std::string& out) {
  std::string line;
  int64_t count = 0;
  auto flush_room = [&](size_t more) { return fits(out.size() + line.size() + more); };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (count >= layout.width && count > 0) {
      if (!flush_room(layout.line_end.size() + static_cast<size_t>(layout.indent))) return false;
      size_t cut = line.size() > 1 ? line.find_last_of(" \t", line.size() - 1) : std::string::npos;
      if (cut == 0) cut = std::string::npos;
      if (cut != std::string::npos) {
        out.append(line, 0, cut);
        line_break(out, layout);
        const size_t keep = line.find_first_not_of(" \t", cut);
        line = keep == std::string::npos ? std::string() : line.substr(keep);
        count = static_cast<int64_t>(line.size());
      } else {
        out += line;
        line_break(out, layout);
        line.clear();
        count = 0;
      }
    }
    if (!flush_room(3)) return false;
    if (crlf && count < layout.width) {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') c = text[++i];
      if (c == '\n') {
        line += " \r\n";
        count = 0;
      } else if (c == '\r') {
        count = 0;
      } else {
        line.push_back(c);
        ++count;
      }
    } else if (!crlf && (c == '\r' || c == '\n')) {
      line.push_back(c);
      count = 0;
    } else {
      line.push_back(c);
      ++count;
    }
  }
  out += line;
  return true;
}

int32_t wrap_words_command(Words& w) {
  if (!w.at_least(2)) return w.wrong_count();
  WrapLayout layout;
  if (w.has(2) && w[2][0] != '-') layout.width = std::max(w.int32_or(2, 0), 1);
  if (w.has(3) && w[3][0] != '-') layout.line_end = w[3];
  bool word_mode = false, crlf = false;
  for (int32_t i = 2; i < w.count(); ++i) {
    if (w.is(i, "-wordwrap", Case::Any)) word_mode = true;
    else if (w.is(i, "-crlf", Case::Any)) crlf = true;
    else if (w.is(i, "-indent", Case::Any) && w.has(i + 1)) layout.indent = std::max(w.int32_or(++i, 0), 0);
  }
  if (layout.indent >= layout.width) return w.fail("%s: Error: Indent >= wrap width\r\n", w.name());
  std::string out;
  const bool built = word_mode ? wrap_words(w[1], crlf, layout, out) : wrap_characters(w[1], layout, out);
  if (!built) return unexpected(w);
  set_result_copy(w.interp(), out.c_str());
  return ZORIM_OK;
}

// ---- comparisons ----

int32_t match_words(Words& w) {
  int32_t pattern = 0;
  bool nocase = false;
  for (int32_t i = 1; i < w.count(); ++i) {
    if (!pattern && w[i][0] != '-') {
      pattern = i++;  // the word after the pattern is the text
      continue;
    }
    if (w.is(i, "-nocase", Case::Any)) nocase = true;
  }
  if (!w.at_least(3) || !pattern || !w.has(pattern + 1)) return w.wrong_count();
  set_result_copy(w.interp(), wildcard_match(w[pattern + 1], w[pattern], nocase ? 1 : 0) ? "1" : "0");
  return ZORIM_OK;
}

// Whether n bytes of `first` from `start` (0-based) equal the start of `second`; a compare that
// would run past the end of `first` is unequal.
bool equal_part(std::string_view first, size_t start, std::string_view second, size_t n, bool nocase) {
  if (start > first.size() || n > first.size() - start || n > second.size()) return false;
  if (!nocase) return first.compare(start, n, second.substr(0, n)) == 0;
  for (size_t i = 0; i < n; ++i)
    if (text::fold_lower(static_cast<unsigned char>(first[start + i])) !=
        text::fold_lower(static_cast<unsigned char>(second[i])))
      return false;
  return true;
}

int32_t cmp_words(Words& w) {
  const bool older = older_command_set();
  if (!w.at_least(older ? 4 : 3)) return w.wrong_count();
  bool nocase = false;
  std::vector<int32_t> numbers;  // the words that are not "-nocase": start, then length
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w.is(i, "-nocase", Case::Any)) nocase = true;
    else numbers.push_back(i);
  }
  const std::string_view a_word = w[1], b = w[2];
  size_t n = std::min(a_word.size(), b.size());
  int64_t start = 1;
  if (!numbers.empty()) {
    start = w.int32_or(numbers[0], 0);
    if (start <= 0) {
      set_result_copy(w.interp(), "0");
      if (older) return ZORIM_OK;  // a start before the text compares nothing
      return w.fail("%s: Bad start index %s\r\n", w.name(), w[numbers[0]]);
    }
  }
  if (numbers.size() > 1) {
    const int32_t length = w.int32_or(numbers[1], 0);
    if (length <= 0) {
      set_result_copy(w.interp(), "0");
      if (older) return ZORIM_OK;
      return w.fail("%s: Bad compare length %s\r\n", w.name(), w[numbers[1]]);
    }
    if (!older) n = static_cast<size_t>(length);
  }
  n = std::min(n, b.size());
  zorimVar* var = zorimGetVar(w.interp(), w[1], -1);
  const std::string first = var ? value_of(var) : w[1];
  const bool equal = equal_part(first, static_cast<size_t>(start - 1), b, n, nocase);
  set_result_copy(w.interp(), equal ? "1" : "0");
  return ZORIM_OK;
}

int32_t sc_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  // The older set accepts "-nocase" and still compares case-sensitively.
  const bool nocase = w.find("-nocase", Case::Exact, 3) != 0 && !older_command_set();
  const bool verbose = w.find("-verbose", Case::Exact, 3) != 0;
  const bool expand = w.find("-expand", Case::Exact, 3) != 0;
  const char* a = w[1];
  const char* b = w[2];
  const char* end = line_end();
  long at = 0;
  while (a[at] && b[at]) {
    const bool same = nocase ? text::fold_upper(static_cast<unsigned char>(a[at])) ==
                                   text::fold_upper(static_cast<unsigned char>(b[at]))
                             : a[at] == b[at];
    if (!same) break;
    ++at;
  }
  if (verbose) {
    if (a[at] && b[at]) {
      if (expand)
        console_printf("%s: Mismatch at char %li, '%.20s'... != '%20s'...%s", w.name(), at + 1, a + at, b + at, end);
      else
        console_printf("%s: Mismatch at char %li, '%c' != '%c'%s", w.name(), at + 1, a[at], b[at], end);
    } else if (!a[at] && !b[at]) {
      console_printf("%s: Strings match at length %li%s", w.name(), at, end);
    } else if (a[at]) {
      console_printf("%s: String length mismatch: lvalue > rvalue, remaining '%.30s'...%s", w.name(), a + at, end);
    } else {
      console_printf("%s: String length mismatch: lvalue < rvalue, remaining '%.30s'...%s", w.name(), b + at, end);
    }
  }
  set_result_int(w.interp(), !a[at] && !b[at] ? 0 : at + 1);
  return ZORIM_OK;
}

int32_t compare_words(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  const int c = std::strcmp(w[1], w[2]);  // unsigned byte order
  set_result_copy(w.interp(), c < 0 ? "-1" : c > 0 ? "1" : "0");
  return ZORIM_OK;
}

// filter text set ?-exclude? ?-var? ?-nocase?
int32_t zorimCommandFilter(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, filter_words);
}
// extract text set ?default? ?-var? ?-nocase? ?-offset n?
int32_t zorimCommandExtract(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, extract_words);
}
// content text left right ?-var name?
int32_t zorimCommandContent(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, content_words);
}
// wrap text ?width? ?lineend? ?-wordwrap? ?-crlf? ?-indent n?
int32_t zorimCommandWrap(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, wrap_words_command);
}
// cmp a b ?start? ?length? ?-nocase?
int32_t zorimCommandCmp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, cmp_words);
}
// sc a b ?-nocase? ?-verbose? ?-expand?
int32_t zorimCommandSc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, sc_words);
}
// <=> a b
int32_t zorimCommandCompare(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, compare_words);
}

}  // namespace

// map ?-nocase? {from to ...} text
static int32_t zorimCommandMap(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, map_words);
}
// slice text ?stop ...?
static int32_t zorimCommandSlice(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, slice_words);
}
// match ?-nocase? pattern text
static int32_t zorimCommandMatch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return guarded_words(interp, argc, argv, {}, match_words);
}

namespace {

constexpr CommandEntry kStringLayoutCommands[] = {
    {"map", zorimCommandMap},         {"filter", zorimCommandFilter}, {"extract", zorimCommandExtract},
    {"content", zorimCommandContent}, {"slice", zorimCommandSlice},   {"wrap", zorimCommandWrap},
    {"match", zorimCommandMatch},     {"cmp", zorimCommandCmp},       {"sc", zorimCommandSc},
    {"<=>", zorimCommandCompare},
};

}  // namespace

void register_string_layout_commands(CommandBatch& batch) {
  batch.add(kStringLayoutCommands);
  Ensemble& ensemble = string_ensemble();
  ensemble.attach("slice", zorimCommandSlice, true);
  ensemble.attach("match", zorimCommandMatch, true);
  ensemble.attach("map", zorimCommandMap, true);
}

}  // namespace zorim
