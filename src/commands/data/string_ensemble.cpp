// The `string` ensemble: 25 subcommands in a fixed order with two word-count checkpoints. Many
// work on a variable's value in place when their last word is "-var".
#include "commands/data/string_ensemble.h"

#include "commands/data/string_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/commands_table.h"
#include "interp/messages.h"
#include "interp/quick_call.h"
#include "interp/var_edit.h"
#include "support/heapstr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

using zorim::Case;
using zorim::TextEdit;
using zorim::Words;
namespace msg = zorim::msg;
namespace strings = zorim::strings;

int32_t invalid(Words& w) { return w.fail(msg::kSubInvalidArgument, w.name(), w[1]); }

// Whether a word is exactly "-var".
bool is_var_word(const char* word) {
  return word[0] == '-' && word[1] == 'v' && word[2] == 'a' && word[3] == 'r' && !word[4];
}

// What a subcommand works on: the word after the subcommand, or, when the command has at least
// `var_words` words and its last word is exactly "-var", the value of the text variable that word
// names. Any other variable (or none) leaves the word itself as the text.
class Subject {
 public:
  explicit Subject(const Words& w, int32_t var_words = 4) : words_(w), word_(w[2]) {
    if (w.count() >= var_words && is_var_word(w[w.count() - 1])) {
      var_.emplace(w.interp(), w[2]);
      if (!var_->readable()) var_.reset();
    }
  }
  bool is_var() const { return var_.has_value(); }
  bool has_value() const { return !var_ || var_->has_value(); }
  // The text, read no further than its terminator.
  const char* text() const { return var_ ? (var_->has_value() ? var_->data() : "") : word_; }
  std::string_view view() const { return var_ ? var_->view() : std::string_view(word_, words_.length(2)); }
  // The text's length when it is below `limit`, else `limit`: the word is read no further than
  // that when its length is not known.
  size_t length_within(size_t limit) const {
    if (var_) return var_->has_value() ? std::min(var_->length(), limit) : 0;
    return std::min(words_.length_within(2, limit), limit);
  }
  TextEdit& var() { return *var_; }

 private:
  const Words& words_;
  const char* word_;
  std::optional<TextEdit> var_;
};

// Runs an edit `change(data, length) -> new length` (never longer) on the subject: a copy of the
// word, or the variable's value in place, passed on to its links. A constant, and a variable
// without a value when `needs_value`, are "invalid". The result is the edited text.
template <typename Change>
int32_t edit_subject(Words& w, Subject& subject, bool needs_value, Change change) {
  zorimInterpreter* interp = w.interp();
  if (!subject.is_var()) {
    const std::string_view word = subject.view();
    char* text = zorim::set_result_copy(interp, word);  // edited where it lies, in the result
    if (!text) return w.fail(msg::kUnexpectedError, w.name());
    text[change(text, word.size())] = 0;
    return ZORIM_OK;
  }
  TextEdit& var = subject.var();
  if (!var.ready() || (needs_value && !var.has_value())) return invalid(w);
  if (!var.has_value()) {
    strings::result_text(interp, "");
    return ZORIM_OK;
  }
  var.commit(change(var.data(), var.length()));
  strings::result_text(interp, var.data());
  return ZORIM_OK;
}

// A text with each byte mapped by `write(to, from, n)` (which edits in place when `to` is `from`)
// into the result: a bracket's result that is the result's own block is edited where it stands.
// False, the result unchanged, when memory is refused.
template <typename Write>
bool rewrite_into_result(zorimInterpreter* interp, std::string_view text, Write write) {
  char* out = text.data() == interp->result ? zorim::result_in_place(interp, text.size())
                                            : strings::result_space(interp, text.size(), text.data());
  if (!out) {
    out = zorim::set_result_copy(interp, text);  // the text lies in the result, or is lent by it
    if (!out) return false;
    text = std::string_view(out, text.size());
  }
  write(out, text.data(), text.size());
  out[text.size()] = 0;
  return true;
}

// edit_subject for an edit that keeps the length, which a word's text gets in one pass into the
// result: `write(to, from, n)` writes the edited n bytes of `from` to `to`, or edits in place when
// `to` is `from`.
template <typename Write>
int32_t rewrite_subject(Words& w, Subject& subject, bool needs_value, Write write) {
  if (subject.is_var()) {
    return edit_subject(w, subject, needs_value, [write](char* text, size_t n) {
      write(text, text, n);
      return n;
    });
  }
  if (!rewrite_into_result(w.interp(), subject.view(), write)) return w.fail(msg::kUnexpectedError, w.name());
  return ZORIM_OK;
}

auto lower_all = [](char* to, const char* from, size_t n) { strings::map_blocks<strings::lower_block>(to, from, n); };

auto upper_all = [](char* to, const char* from, size_t n) { strings::map_blocks<strings::upper_block>(to, from, n); };

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The part of `text` a trim of the chosen ends by `set` leaves. A one-byte set (the blank, most
// often) needs no table.
[[gnu::always_inline]] inline std::string_view trimmed(std::string_view text, std::string_view set_chars, bool left,
                                                       bool right) {
  if (set_chars.size() == 1) {
    const char c = set_chars[0];
    size_t first = 0, last = text.size();
    if (left)
      while (first < last && text[first] == c) ++first;
    if (right)
      while (last > first && text[last - 1] == c) --last;
    return text.substr(first, last - first);
  }
  return strings::trim_view(text, zorim::text::CharSet(set_chars), left, right);
}

// A trim of the chosen ends by `set`: a word's trimmed part is copied once into the result, a
// variable's value is trimmed in place.
int32_t trim_subject(Words& w, Subject& subject, std::string_view set, bool left, bool right) {
  if (!subject.is_var()) {
    if (!strings::result_text(w.interp(), trimmed(subject.view(), set, left, right)))
      return w.fail(msg::kUnexpectedError, w.name());
    return ZORIM_OK;
  }
  return edit_subject(w, subject, true, [set, left, right](char* text, size_t n) {
    return strings::keep_part(text, trimmed(std::string_view(text, n), set, left, right));
  });
}

void set_truth(zorimInterpreter* interp, bool value) { strings::result_text(interp, value ? "1" : "0"); }

int32_t string_tolower(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (w.has(3) && w[2][0] == '-' && w.is(2, "-var")) {
    // `string tolower -var name`: the fourth word names the variable; without one "-var" is the text.
    TextEdit var(interp, w[3]);
    if (var.readable()) {
      if (!var.ready()) return invalid(w);
      if (var.has_value()) {
        lower_all(var.data(), var.data(), var.length());
        var.commit(var.length());
      }
      strings::result_text(interp, var.has_value() ? var.data() : "");
      return ZORIM_OK;
    }
  }
  Subject word(w, INT32_MAX);  // no "-var" last here: `string tolower AbC -var` lowers AbC
  return rewrite_subject(w, word, false, lower_all);
}

int32_t string_isempty(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  set_truth(interp, !*subject.text());
  return ZORIM_OK;
}

int32_t string_toupper(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  return rewrite_subject(w, subject, false, upper_all);
}

int32_t string_length(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  if (!subject.has_value()) return ZORIM_ERROR;  // no message: the Part's silent failure
  strings::result_count(interp, subject.view().size());
  return ZORIM_OK;
}

int32_t string_trim(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  // In `string trim name -var` the set is the characters of "-var" themselves.
  const std::string_view set = w.has(3) && *w[3] ? std::string_view(w[3]) : " ";
  return trim_subject(w, subject, set, true, true);
}

// `trimleft` and `trimright`: one blank with three words, else the fourth word, whatever it is.
int32_t trim_one_end(zorimInterpreter* interp, int32_t argc, char** argv, bool left) {
  Words w(interp, argc, argv);
  Subject subject(w);
  const std::string_view set = w.count() == 3 ? " " : w[3];
  return trim_subject(w, subject, set, left, !left);
}

int32_t string_trimleft(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return trim_one_end(interp, argc, argv, true);
}

int32_t string_trimright(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return trim_one_end(interp, argc, argv, false);
}

int32_t string_totitle(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  return edit_subject(w, subject, true, [](char* text, size_t n) {
    strings::lower_in_place(text, n);
    size_t i = 0;
    while (i < n && is_white(text[i])) ++i;
    if (i < n) text[i] = upper_char(text[i]);
    return n;
  });
}

int32_t string_initcaps(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  return edit_subject(w, subject, true, [](char* text, size_t n) {
    strings::lower_in_place(text, n);
    if (n) text[0] = upper_char(text[0]);
    for (size_t i = 1; i + 1 < n; ++i)
      if (is_white(text[i]) || !is_letter(text[i])) text[i + 1] = upper_char(text[i + 1]);
    return n;
  });
}

int32_t string_is_alpha(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  set_truth(interp, is_all_alpha(Subject(w).text()) != 0);
  return ZORIM_OK;
}

int32_t string_is_alnum(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  set_truth(interp, is_all_alnum(Subject(w).text()) != 0);
  return ZORIM_OK;
}

// The FIRST character of the text, count times.
int32_t string_repeat(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int64_t count = std::max<int32_t>(w.int32_or(3, 1), 0);
  const char first = w[2][0];
  char* text = strings::fill_text(first ? count : 0, first);
  if (!text) return w.fail(msg::kUnexpectedError, w.name());
  strings::take_result(interp, text);
  return ZORIM_OK;
}

int32_t string_reverse(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  return rewrite_subject(w, subject, true, [](char* to, const char* from, size_t n) {
    if (to == from) strings::reverse_in_place(to, n);
    else strings::reverse_copy(to, from, n);
  });
}

int32_t string_equal(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w, 5);
  if (!subject.has_value()) return invalid(w);
  set_truth(interp, std::strcmp(subject.text(), w[3]) == 0);
  return ZORIM_OK;
}

int32_t string_index(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w, 5);
  const int64_t pos = w.has(3) ? strings::word_int32(w[3]) : 0;
  if (!subject.has_value() || pos < 0) return invalid(w);
  // The position is checked against the known length, or the text read no further than it.
  if (subject.length_within(static_cast<size_t>(pos) + 1) <= static_cast<size_t>(pos)) return invalid(w);
  strings::result_text(interp, std::string_view(subject.text() + pos, 1));
  return ZORIM_OK;
}

int32_t string_toarray(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const char* name = w[3];
  if (zorimGetVar(interp, name, -1)) return w.fail("%s %s: Array '%s' exists\r\n", w.name(), w[1], name);
  const std::string_view text(w[2]);
  if (text.empty()) {
    zorim::set_result_int(interp, 0);
    return ZORIM_ERROR;
  }
  int64_t stored = 0;
  std::string field;
  char key[24];
  for (size_t from = 0;;) {
    const size_t end = std::min(text.find('\n', from), text.size());
    field.assign(text.substr(from, end - from));
    std::snprintf(key, sizeof key, "%lld", static_cast<long long>(stored));
    const int code = zorimArraySet(interp, name, key, field.c_str(), 0, 0, 0);
    if (code != 0) {
      zorim::set_result_int(interp, stored);
      return code;
    }
    ++stored;
    if (end == text.size()) break;
    from = end + 1;
  }
  zorim::set_result_int(interp, stored);
  return ZORIM_OK;
}

int32_t string_replace(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // No wildcard replacement is defined: with "-glob" last the text comes back unchanged.
  if (w.count() >= 6 && w.last_is("-glob", Case::Any)) {
    strings::result_text(interp, w[2]);
    return ZORIM_OK;
  }
  char* text = zorim::heap_copy(std::string_view(w[2]));
  if (!text) return w.fail(msg::kUnexpectedError, w.name());
  replaces_all_dynamic(&text, w[3], w[4]);
  strings::take_result(interp, text);
  return ZORIM_OK;
}

// The part of `text` from `first` (at least 0) through `last` (through its end when `to_end`),
// empty when there is none.
std::string_view range_of(std::string_view text, int64_t first, bool to_end, int64_t last) {
  const auto length = static_cast<int64_t>(text.size());
  last = to_end ? length - 1 : std::min(last, length - 1);
  const bool inside = first <= last && first < length;
  return inside ? text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1)) : std::string_view();
}

int32_t string_range(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int64_t first = w.has(3) ? strings::word_int32(w[3]) : 0;
  if (first < 0) return w.fail(msg::kInvalidArgumentWord, w.name(), w[3]);
  int64_t last = 0;
  const bool to_end = w.has(4) && strings::is_end_word(w[4]);  // "end", in any case
  if (!to_end) {
    last = w.has(4) ? strings::word_int32(w[4]) : 0;
    if (last < 0) return w.fail(msg::kInvalidArgumentWord, w.name(), w[4]);  // number words only
  }
  // The text is read no further than the last position asked, unless its length is known.
  const std::string_view text(w[2], to_end ? w.length(2) : w.length_within(2, static_cast<size_t>(last) + 1));
  strings::result_text(interp, range_of(text, first, to_end, last));
  return ZORIM_OK;
}

// The first eight bytes of a name as one number, zero bytes after a shorter name.
consteval uint64_t head_of(std::string_view name) {
  uint64_t x = 0;
  for (size_t i = 0; i < name.size() && i < 8; ++i) x |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return x;
}

// The subcommands that only read their words when no word is "-var": they look up, write no
// variable, run no script and edit no word in place. Others (toarray, to_wchar, map, a row added
// later) may write a variable whose text is one of the words. Apart from "trimright", every name
// has at most eight bytes, and its head is found by one probe of a table of 32.
constexpr std::string_view kReaderNames[] = {
    "trim",    "left",    "mids",    "equal",   "index",   "range",    "slice",    "match",    "right",    "length",
    "repeat",  "tolower", "isempty", "toupper", "totitle", "reverse", "replace", "trimleft", "is_alpha", "is_alnum",
    "initcaps"};
constexpr uint64_t kReaderMultiplier = 0xe78bd13ffa44e00bULL;
constexpr size_t reader_slot(uint64_t head) { return static_cast<size_t>((head * kReaderMultiplier) >> 59); }
constexpr std::array<uint64_t, 32> kReaderHeads = [] {
  std::array<uint64_t, 32> heads{};
  for (std::string_view name : kReaderNames) {
    uint64_t x = 0;
    for (size_t i = 0; i < name.size(); ++i) x |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    if (heads[reader_slot(x)] != 0) throw "two names share a slot";
    heads[reader_slot(x)] = x;
  }
  return heads;
}();

// Whether `word` names, in any ASCII case, one of those subcommands.
bool reader_name(const char* word) {
  // Four bytes, then the length (names have four to nine), then the last four of the first eight:
  // no load passes the terminator.
  if (!word[0] || !word[1] || !word[2] || !word[3]) return false;
  size_t n = 4;
  while (n < 10 && word[n]) ++n;
  if (n > 9) return false;
  auto four = [](const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return uint64_t{v};
  };
  const size_t second = std::min<size_t>(n, 8) - 4;
  uint64_t x = four(word) | four(word + second) << (8 * second);
  if (n == 9) return strings::lower_block(x) == head_of("trimright") && (word[8] | 0x20) == 't';
  if (kReaderHeads[reader_slot(x)] == x) return true;  // written in lower case, as nearly always
  x = strings::lower_block(x);
  return kReaderHeads[reader_slot(x)] == x;
}

bool reads_words_only(int32_t argc, char** argv) {
  if (argc < 2) return true;  // no subcommand: the ensemble only reports
  for (int32_t i = 2; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] == '-' && (word[1] | 0x20) == 'v' && (word[2] | 0x20) == 'a' && (word[3] | 0x20) == 'r' && !word[4])
      return false;
  }
  return reader_name(argv[1]);
}

}  // namespace

// string subcommand text ?word ...?
// The table, set when the command is registered: the command never runs before.
static constinit const zorim::Ensemble* g_string_table = nullptr;

static int32_t zorimCommandString(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return g_string_table->run(interp, argc, argv, 3);
}

namespace {

// The subcommands answered from the words the executor has, each at its usual word count (no
// "-var" can be last there): given the words after the subcommand's name, the text first, each
// read to its terminator. False, nothing written, when the handler must answer.
using StringAnswer = bool (*)(zorimInterpreter* interp, const std::string_view* words);

bool answer_index(zorimInterpreter* interp, const std::string_view* words) {
  const int64_t pos = strings::word_int32(words[1].data());
  if (pos < 0 || static_cast<size_t>(pos) >= words[0].size()) return false;
  const char c = words[0][static_cast<size_t>(pos)];
  return strings::result_text(interp, std::string_view(&c, 1));
}

bool answer_range(zorimInterpreter* interp, const std::string_view* words) {
  const int64_t first = strings::word_int32(words[1].data());
  const bool to_end = strings::is_end_word(words[2].data());
  const int64_t last = to_end ? 0 : strings::word_int32(words[2].data());
  return first >= 0 && last >= 0 && strings::result_text(interp, range_of(words[0], first, to_end, last));
}

bool answer_equal(zorimInterpreter* interp, const std::string_view* words) {
  set_truth(interp, std::strcmp(words[0].data(), words[1].data()) == 0);
  return true;
}

bool answer_length(zorimInterpreter* interp, const std::string_view* words) {
  strings::result_count(interp, words[0].size());
  return true;
}

bool answer_upper(zorimInterpreter* interp, const std::string_view* words) {
  return rewrite_into_result(interp, words[0], upper_all);
}

bool answer_lower(zorimInterpreter* interp, const std::string_view* words) {
  return rewrite_into_result(interp, words[0], lower_all);
}

struct AnsweredRow {
  zorimHandler handler;
  StringAnswer answer;
  int words;  // the command's, the subcommand's name among them
};
constexpr AnsweredRow kAnswered[] = {
    {string_index, answer_index, 4},   {string_length, answer_length, 3}, {string_range, answer_range, 5},
    {string_equal, answer_equal, 4},   {string_toupper, answer_upper, 3}, {string_tolower, answer_lower, 3},
};

struct StringMemo {
  StringAnswer answer;
  zorim::BoundWords<3> words;  // from the text on
};

bool string_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const StringMemo& m = zorim::memo_as<StringMemo>(memo);
  std::string_view words[3];
  for (size_t k = 0; k < m.words.count; ++k)
    if (!m.words.read(interp, k, words[k])) return false;
  if (!m.answer(interp, words)) return false;
  code = ZORIM_OK;
  return true;
}

// `string` with a subcommand of kAnswered at its word count; anything else goes to the ensemble. A
// literal subcommand binds, with words that bind (see BoundWords).
bool string_quick(zorim::QuickCall& call) {
  if (call.argc < 3 || call.argc > 5) return false;
  const zorim::QuickWord* words = call.words;
  const zorimHandler handler = g_string_table->direct_handler(words[1].keep, words[1].text, call.argc, 3);
  const AnsweredRow* row = std::find_if(std::begin(kAnswered), std::end(kAnswered),
                                        [handler](const AnsweredRow& r) { return r.handler == handler; });
  if (row == std::end(kAnswered) || row->words != call.argc) return false;
  const auto count = static_cast<uint32_t>(call.argc - 2);
  std::string_view texts[3];
  for (uint32_t k = 0; k < count; ++k) texts[k] = words[k + 2].view();
  if (!row->answer(call.interp, texts)) return false;
  StringMemo m{row->answer, {}};
  bool binds = words[1].keep != nullptr;
  for (uint32_t k = 0; binds && k < count; ++k) binds = m.words.take(words[k + 2]);
  if (binds) {
    zorim::memo_as<StringMemo>(call.memo) = m;
    call.bind_pure(string_bound);
    if (m.words.anywhere) call.any_frame();
  }
  return true;
}

}  // namespace

namespace zorim {

Ensemble& string_ensemble() {
  // Rows without a handler belong to families that attach theirs when they register.
  static Ensemble ensemble(
      {
          {"tolower", string_tolower},
          {"isempty", string_isempty},
          {"toupper", string_toupper},
          {"length", string_length},
          {"trim", string_trim},
          {"trimleft", string_trimleft},
          {"trimright", string_trimright},
          {"totitle", string_totitle},
          {"initcaps", string_initcaps},
          {"is_alpha", string_is_alpha},
          {"is_alnum", string_is_alnum},
          {"repeat", string_repeat},
          {"reverse", string_reverse},
          {"equal", string_equal, 4},
          {"to_wchar"},
          {"slice"},
          {"index", string_index},
          {"left"},
          {"mids"},
          {"match"},
          {"right"},
          {"map"},
          {"toarray", string_toarray},
          {"replace", string_replace, 5},
          {"range", string_range},
      },
      Case::Any, msg::kUnhandledSubcommand);
  return ensemble;
}

namespace {

constexpr CommandEntry kStringEnsembleCommands[] = {
    {"string", zorimCommandString},
};

}  // namespace

void register_string_ensemble_commands(CommandBatch& batch) {
  // Calls that only read their words take the evaluator's own texts (a literal, a variable's
  // value); the others, which may write a variable whose text is one of the words, get copies.
  g_string_table = &string_ensemble();
  mark_words(zorimCommandString, WordMark::kShares, reads_words_only);
  answer_quickly(zorimCommandString, string_quick);
  batch.add(kStringEnsembleCommands);
}

}  // namespace zorim
