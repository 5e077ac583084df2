// The `string` ensemble: 25 subcommands in a fixed order with two word-count checkpoints. Many
// work on a variable's value in place when their last word is "-var".
#include "commands/data/string_ensemble.h"

#include "commands/data/string_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/commands_table.h"
#include "interp/messages.h"
#include "interp/var_edit.h"
#include "support/heapstr.h"

#include <algorithm>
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

// What a subcommand works on: the word after the subcommand, or, when the command has at least
// `var_words` words and its last word is exactly "-var", the value of the text variable that word
// names. Any other variable (or none) leaves the word itself as the text.
class Subject {
 public:
  explicit Subject(const Words& w, int32_t var_words = 4) : word_(w[2]) {
    if (w.count() >= var_words && w.last_is("-var")) {
      var_.emplace(w.interp(), w[2]);
      if (!var_->readable()) var_.reset();
    }
  }
  bool is_var() const { return var_.has_value(); }
  bool has_value() const { return !var_ || var_->has_value(); }
  // The text, read no further than its terminator.
  const char* text() const { return var_ ? (var_->has_value() ? var_->data() : "") : word_; }
  std::string_view view() const { return var_ ? var_->view() : std::string_view(word_); }
  TextEdit& var() { return *var_; }

 private:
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

auto lower_all = [](char* text, size_t n) {
  strings::lower_in_place(text, n);
  return n;
};

auto upper_all = [](char* text, size_t n) {
  strings::upper_in_place(text, n);
  return n;
};

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A trim of the chosen ends by `set`.
auto trimmer(std::string_view set_chars, bool left, bool right) {
  return [set = zorim::text::CharSet(set_chars), left, right](char* text, size_t n) {
    return strings::keep_part(text, strings::trim_view(std::string_view(text, n), set, left, right));
  };
}

void set_truth(zorimInterpreter* interp, bool value) { strings::result_text(interp, value ? "1" : "0"); }

int32_t string_tolower(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (w.is(2, "-var") && w.has(3)) {
    // `string tolower -var name`: the fourth word names the variable; without one "-var" is the text.
    TextEdit var(interp, w[3]);
    if (var.readable()) {
      if (!var.ready()) return invalid(w);
      if (var.has_value()) var.commit(lower_all(var.data(), var.length()));
      strings::result_text(interp, var.has_value() ? var.data() : "");
      return ZORIM_OK;
    }
  }
  Subject word(w, INT32_MAX);  // no "-var" last here: `string tolower AbC -var` lowers AbC
  return edit_subject(w, word, false, lower_all);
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
  return edit_subject(w, subject, false, upper_all);
}

int32_t string_length(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  if (!subject.has_value()) return ZORIM_ERROR;  // no message: the Part's silent failure
  zorim::set_result_int(interp, static_cast<int64_t>(subject.view().size()));
  return ZORIM_OK;
}

int32_t string_trim(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Subject subject(w);
  // In `string trim name -var` the set is the characters of "-var" themselves.
  const std::string_view set = w.has(3) && *w[3] ? std::string_view(w[3]) : " ";
  return edit_subject(w, subject, true, trimmer(set, true, true));
}

// `trimleft` and `trimright`: one blank with three words, else the fourth word, whatever it is.
int32_t trim_one_end(zorimInterpreter* interp, int32_t argc, char** argv, bool left) {
  Words w(interp, argc, argv);
  Subject subject(w);
  const std::string_view set = w.count() == 3 ? " " : w[3];
  return edit_subject(w, subject, true, trimmer(set, left, !left));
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
  return edit_subject(w, subject, true, [](char* text, size_t n) {
    std::reverse(text, text + n);
    return n;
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
  const int64_t pos = w.int32_or(3, 0);
  if (!subject.has_value() || pos < 0) return invalid(w);
  const char* text = subject.text();
  // Reads no further than the position asked.
  if (std::memchr(text, 0, static_cast<size_t>(pos) + 1) != nullptr) return invalid(w);
  strings::result_text(interp, std::string_view(text + pos, 1));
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

int32_t string_range(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int64_t first = w.int32_or(3, 0);
  if (first < 0) return w.fail(msg::kInvalidArgumentWord, w.name(), w[3]);
  const std::string_view text(w[2]);
  const auto length = static_cast<int64_t>(text.size());
  int64_t last = length - 1;  // "end", in any case; the below-0 test is for number words
  if (!w.is(4, "end", Case::Any)) {
    last = w.int32_or(4, 0);
    if (last < 0) return w.fail(msg::kInvalidArgumentWord, w.name(), w[4]);
    last = std::min(last, length - 1);
  }
  const bool inside = first <= last && first < length;
  strings::result_text(interp, inside ? text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1))
                                        : std::string_view());
  return ZORIM_OK;
}

// Whether n bytes of `word` name a subcommand that only reads its words when no word is "-var":
// it looks up, writes no variable, runs no script and edits no word in place. Others (toarray,
// to_wchar, map, a row added later) may write a variable whose text is one of the words.
bool reader_name(const char* word, size_t n) {
  auto is = [&](std::string_view name) { return name.size() == n && std::memcmp(name.data(), word, n) == 0; };
  switch (n) {
    case 4: return is("trim") || is("left") || is("mids");
    case 5: return is("equal") || is("index") || is("range") || is("slice") || is("match") || is("right");
    case 6: return is("length") || is("repeat");
    case 7: return is("tolower") || is("isempty") || is("toupper") || is("totitle") || is("reverse") || is("replace");
    case 8: return is("trimleft") || is("is_alpha") || is("is_alnum") || is("initcaps");
    case 9: return is("trimright");
    default: return false;
  }
}

bool reads_words_only(int32_t argc, char** argv) {
  if (argc < 2) return true;  // no subcommand: the ensemble only reports
  for (int32_t i = 2; i < argc; ++i)
    if (argv[i][0] == '-' && stricmp_ascii(argv[i], "-var") == 0) return false;
  const char* word = argv[1];
  char folded[9];  // the longest such name has nine bytes
  size_t n = 0;
  while (word[n]) {
    if (n == sizeof folded) return false;
    ++n;
  }
  if (reader_name(word, n)) return true;
  for (size_t i = 0; i < n; ++i) folded[i] = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] + 32) : word[i];
  return reader_name(folded, n);  // the ensemble ignores ASCII case
}

}  // namespace

// string subcommand text ?word ...?
static int32_t zorimCommandString(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return zorim::string_ensemble().run(interp, argc, argv, 3);
}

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
  mark_words(zorimCommandString, WordMark::kShares, reads_words_only);
  batch.add(kStringEnsembleCommands);
}

}  // namespace zorim
