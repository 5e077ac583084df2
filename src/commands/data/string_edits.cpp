// In-place edits of string variables: same-length overwrites (`mid`, `setl`, `setr`, `setc`),
// trims (`trim`, `trimprefix`, `trimsuffix`), `replacechar` and `chomp`. Every edit goes through
// TextEdit, so links and array elements see the new value and `size` follows its length.
#include "commands/data/string_edits.h"

#include "commands/data/string_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/messages.h"
#include "interp/var_edit.h"
#include "interp/var_store.h"
#include "support/console.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using zorim::Case;
using zorim::EditState;
using zorim::TextEdit;
using zorim::Words;
namespace msg = zorim::msg;
namespace strings = zorim::strings;

// Reports why the variable of word 1 cannot be edited, as `set` would refuse it; true when it can.
bool editable(Words& w, const TextEdit& var, const char* missing_format) {
  // Only the Ready state lets the edit go ahead; every other state is reported and gives false.
  if (var.state() == EditState::Ready) return true;
  // A missing variable uses the caller's own format. Any other non-ready state is reported as a
  // type that cannot be handled, naming the variable's type.
  if (var.state() == EditState::Missing) w.fail(missing_format, w.name(), w[1]);
  else w.fail(msg::kTypeNotHandled, w.name(), var.type_name(), w[1]);
  return false;
}

// Overwrites `n` bytes of the value at `offset` with the start of `text` and stores it.
void overwrite(TextEdit& var, size_t offset, const char* text, size_t n) {
  // With nothing to write, the value is neither touched nor stored again.
  if (n == 0) return;
  // The bytes are overwritten inside the variable's buffer. Committing the unchanged length stores
  // the edited value so that links and elements see it.
  std::memmove(var.data() + offset, text, n);
  var.commit(var.length());
}

// Compares exactly n bytes, so the caller must make sure both sides hold that many. With nocase,
// each byte pair is compared after lower_char.
bool same_bytes(const char* a, const char* b, size_t n, bool nocase) {
  if (!nocase) return std::memcmp(a, b, n) == 0;
  for (size_t i = 0; i < n; ++i)
    if (lower_char(a[i]) != lower_char(b[i])) return false;
  return true;
}

// Sets the result text to "0" before reporting, and returns whatever fail returns.
int32_t element_failure(Words& w) {
  strings::result_text(w.interp(), "0");
  return w.fail("%s: Error processing array element '%s'\r\n", w.name(), w[1]);
}

// `trimprefix` / `trimsuffix`: the prefix's length, or the length left after the suffix, when the
// value had it (and lost it); "0" otherwise. An empty suffix gives the value's length.
int32_t trim_affix(zorimInterpreter* interp, int32_t argc, char** argv, bool suffix) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  TextEdit var(interp, w[1]);
  if (!editable(w, var, "%s: %s not found\r\n")) return ZORIM_ERROR;
  // Only words from index 3 onward are searched for "-nocase".
  const bool nocase = w.find("-nocase", Case::Exact, 3) != 0;
  const size_t n = std::strlen(w[2]), length = var.length();
  // An empty suffix always matches, so the value's length is reported and nothing is committed.
  if (suffix && n == 0) {
    zorim::set_result_int(interp, static_cast<int64_t>(length));
    return ZORIM_OK;
  }
  // The offset where a suffix would start. The min keeps it from wrapping when the affix is longer
  // than the value; for example, length 5 and n 2 give 3. A prefix always starts at 0.
  const size_t at = suffix ? length - std::min(n, length) : 0;
  // An empty prefix, or an affix longer than the value, gives 0 without any comparison.
  if (n == 0 || n > length || !same_bytes(var.data() + at, w[2], n, nocase)) {
    zorim::set_result_int(interp, 0);
    return ZORIM_OK;
  }
  // For a prefix, the remaining bytes move to the front. With "foobar" and prefix "foo", "bar" is
  // kept and the result is 3; with suffix "bar", the result is 6 - 3 = 3.
  if (!suffix) std::memmove(var.data(), var.data() + n, length - n);
  var.commit(length - n);
  zorim::set_result_int(interp, static_cast<int64_t>(suffix ? length - n : n));
  return ZORIM_OK;
}

}  // namespace

namespace {

// mid var text pos ?max?
int32_t zorimCommandMid(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  TextEdit var(interp, w[1]);
  if (var.state() == EditState::Missing) return w.fail(msg::kVariableNotFound, w.name(), w[1]);
  // Any state other than missing or ready, such as a constant, ends up here. The wording depends
  // on which command set is active.
  if (!var.ready()) {
    // Printed, not reported: ::errorMsg keeps what it held.
    console_printf(zorim::older_command_set() ? "%s: Cannot assign to variable %s of type %s\n"
                                              : "%s: Can't assign to variable %s of type %s\r\n",
                   w.name(), w[1], var.type_name());
    return ZORIM_ERROR;
  }
  // The position is 1-based, and anything below 1 is raised to 1.
  const int64_t pos = std::max<int32_t>(w.int32_or(3, 1), 1);
  const auto length = static_cast<int64_t>(var.length());
  // A position equal to the length is allowed and can write only the last byte.
  if (length < pos)
    return w.fail("%s: Bounds error. Insert position %lld in string length %lld\r\n", w.name(),
                  static_cast<long long>(pos), static_cast<long long>(length));
  // Caps the write at the bytes left from pos. For example, length 10 and pos 8 leave room for at
  // most 3 bytes.
  int64_t n = std::min<int64_t>(static_cast<int64_t>(std::strlen(w[2])), length - pos + 1);
  // A max of zero or below makes n non-positive, so nothing is written and the result is 0.
  if (w.has(4)) n = std::min<int64_t>(n, w.int32_or(4, 0));
  if (n <= 0) {
    zorim::set_result_int(interp, 0);
    return ZORIM_OK;
  }
  overwrite(var, static_cast<size_t>(pos - 1), w[2], static_cast<size_t>(n));
  zorim::set_result_int(interp, n);
  return ZORIM_OK;
}

// setl var text
int32_t zorimCommandSetL(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  TextEdit var(interp, w[1]);
  if (!editable(w, var, msg::kVariableNotFound)) return ZORIM_ERROR;
  // Unlike setr and setc, an empty target is an error here.
  if (var.length() == 0) return w.fail("%s: Target string is empty\r\n", w.name());
  const size_t n = std::strlen(w[2]);
  overwrite(var, 0, w[2], std::min(n, var.length()));
  // The result is the full text length, not the number of bytes written. For example, "abc" with
  // "hello" becomes "hel" and the result is 5.
  zorim::set_result_int(interp, static_cast<int64_t>(n));
  return ZORIM_OK;
}

// setr var text
int32_t zorimCommandSetR(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  TextEdit var(interp, w[1]);
  if (!editable(w, var, msg::kVariableNotFound)) return ZORIM_ERROR;
  const size_t length = var.length(), n = std::strlen(w[2]);
  const size_t written = std::min(n, length);  // a longer text gives its first characters
  // Right-aligns the write. With "abcde" and "xy", the offset is 3 and the value becomes "abcxy".
  overwrite(var, length - written, w[2], written);
  zorim::set_result_int(interp, static_cast<int64_t>(written));
  return ZORIM_OK;
}

// setc cset var text ?max?
int32_t zorimCommandSetC(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  TextEdit var(interp, w[1]);
  if (!editable(w, var, msg::kVariableNotFound)) return ZORIM_ERROR;
  // A negative max is treated as 0, which means no cap.
  const int64_t max = std::max<int32_t>(w.int32_or(3, 0), 0);
  int64_t n = static_cast<int64_t>(std::strlen(w[2]));
  if (max > 0) n = std::min(n, max);
  const auto length = static_cast<int64_t>(var.length());
  if (length == 0) {
    zorim::set_result_int(interp, 0);
    return ZORIM_OK;
  }
  const int64_t written = std::min(n, length);
  // Centres the write, rounding the left gap down. For example, length 7 and 2 bytes give offset
  // 2, leaving 2 bytes on the left and 3 on the right.
  overwrite(var, static_cast<size_t>((length - written) / 2), w[2], static_cast<size_t>(written));
  // The result is the capped text length, which can exceed the bytes actually written.
  zorim::set_result_int(interp, n);
  return ZORIM_OK;
}

// trim text ?set? ?-var?
int32_t zorimCommandTrim(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // Word 2 gives the trim set only when it is present and non-empty; otherwise the whitespace set
  // is used.
  const zorim::text::CharSet set(w.has(2) && *w[2] ? std::string_view(w[2]) : strings::kWhiteSet);
  // Without "-var", word 1 is the text itself, trimmed at both ends, and no variable is touched.
  if (!w.find("-var", Case::Exact, 2)) {
    strings::result_text(interp, strings::trim_view(w[1], set, true, true));
    return ZORIM_OK;
  }
  TextEdit var(interp, w[1]);
  if (!editable(w, var, msg::kVariableNotFound)) return ZORIM_ERROR;
  if (!var.has_value()) return ZORIM_ERROR;
  // The trimmed span is kept at the start of the buffer, and the length returned for it is what
  // gets committed.
  const size_t length = strings::keep_part(var.data(), strings::trim_view(var.view(), set, true, true));
  var.commit(length);
  // The result is the new value of the variable.
  strings::result_text(interp, var.data());
  return ZORIM_OK;
}

// trimprefix var prefix ?-nocase?
int32_t zorimCommandTrimPrefix(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return trim_affix(interp, argc, argv, false);
}

// trimsuffix var suffix ?-nocase?
int32_t zorimCommandTrimSuffix(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return trim_affix(interp, argc, argv, true);
}

// replacechar var char newchar ?-mask?
int32_t zorimCommandReplaceChar(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  const char* name = w[1];
  // A '(' in the name marks an array element, which is looked up through its array.
  const char* open = std::strchr(name, '(');
  std::string key;
  zorimVar* array = nullptr;
  if (open) {
    array = zorimArrayFindVar(interp, name);
    if (!array) return w.fail(msg::kNotFound, w.name(), name);
    const int close_at = match_bracket(open, '(', ')');
    if (close_at <= 2) return element_failure(w);  // no ')' or an empty subscript
    key.assign(open + 1, static_cast<size_t>(close_at) - 2);
  }
  // An element is edited through its array and key; a plain name goes through the interpreter's
  // lookup.
  TextEdit var = open ? TextEdit(array, key.c_str()) : TextEdit(interp, name);
  switch (var.state()) {
    case EditState::Ready:
      break;
    case EditState::Missing:
      if (open) return element_failure(w);
      return w.fail(msg::kNotFound, w.name(), name);
    case EditState::Constant:
      return w.fail(msg::kTypeNotHandled, w.name(), "const", name);
    case EditState::OtherType:
      // A whole array named without a subscript is an element that cannot be processed.
      if (zorim::var_target(var.var())->type == ZORIM_VAR_ARRAY) return element_failure(w);
      return w.fail("%s: Variable '%s' is not a string\r\n", w.name(), name);
  }
  // Without "-mask", only the first character of word 2 is matched; with it, every character is.
  // An empty word 2 matches nothing.
  const std::string_view chars = w.is(4, "-mask") ? std::string_view(w[2]) : std::string_view(w[2], *w[2] ? 1 : 0);
  const zorim::text::CharSet matching(chars);
  // An empty replacement word gives a zero byte, which deletes the matches instead of replacing
  // them.
  const char replacement = w[3][0];
  char* text = var.data();
  const size_t length = var.length();
  size_t kept = 0, hits = 0;
  // Compacts the value in place. Since kept never exceeds i, writes never overtake reads. For
  // example, "a-b-c" with "-" and an empty replacement gives "abc" and 2 hits.
  for (size_t i = 0; i < length; ++i) {
    if (!matching.has(text[i])) {
      text[kept++] = text[i];
    } else {
      ++hits;
      if (replacement) text[kept++] = replacement;
    }
  }
  // The value is stored only when something matched.
  if (hits) var.commit(kept);
  zorim::set_result_int(interp, static_cast<int64_t>(hits));
  return ZORIM_OK;
}

// chomp var ?n? ?-leave?
int32_t zorimCommandChomp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // An n of 0, the default, picks the first separator-delimited token; a positive n takes that
  // many leading bytes.
  const int64_t n = w.int32_or(2, 0);
  const bool leave = w.find("-leave", Case::Exact, 2) != 0;
  TextEdit var(interp, w[1]);
  // The result is cleared first, so a failure or an empty value leaves it empty.
  strings::result_text(interp, "");
  if (!var.ready()) return w.fail("%s: Variable '%s' is invalid\r\n", w.name(), w[1]);
  const std::string_view value = var.view();
  if (value.empty()) return ZORIM_OK;
  size_t from = 0, to = value.size();
  // For example, with "  ab cd", from becomes 2 and to becomes 4. The result is "ab" and the
  // variable keeps " cd".
  if (n == 0) {
    const zorim::text::CharSet separators("\r\n\t ");
    while (from < to && separators.has(value[from])) ++from;
    size_t end = from;
    while (end < to && !separators.has(value[end])) ++end;
    to = end;
  } else if (n > 0) {
    to = std::min<size_t>(static_cast<size_t>(n), value.size());
  }
  strings::result_text(interp, value.substr(from, to - from));
  if (leave) return ZORIM_OK;
  // The leading separators and the token go; the separator after the token stays.
  const size_t rest = value.size() - to;
  std::memmove(var.data(), var.data() + to, rest);
  var.commit(rest);
  return ZORIM_OK;
}

}  // namespace

namespace zorim {

namespace {

// setc and cset share one handler; the flags choose which command set registers each name.
constexpr CommandEntry kStringEditCommands[] = {
    {"mid", zorimCommandMid},
    {"setl", zorimCommandSetL},
    {"setr", zorimCommandSetR},
    {"setc", zorimCommandSetC, kCurrentSet},
    {"cset", zorimCommandSetC, kOlderSets},
    {"trim", zorimCommandTrim},
    {"trimprefix", zorimCommandTrimPrefix},
    {"trimsuffix", zorimCommandTrimSuffix},
    {"replacechar", zorimCommandReplaceChar},
    {"chomp", zorimCommandChomp},
};

}  // namespace

void register_string_edit_commands(CommandBatch& batch) { batch.add(kStringEditCommands); }

}  // namespace zorim
