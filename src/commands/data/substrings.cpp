// Substrings and fill texts in the manner of BASIC: measuring and picking (`len`, `index`,
// `lastchar`, `.`, `left`, `right`, `mids`), building (`makestr`, `tab`, `concat`), unwrapping,
// case changes and cutting decimals (`trunc`).
#include "commands/data/substrings.h"

#include "commands/data/string_ensemble.h"
#include "commands/data/string_text.h"
#include "interp/command_kit.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "interp/var_edit.h"
#include "support/heapstr.h"
#include "support/numtext.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

using zorim::Case;
using zorim::TextEdit;
using zorim::Words;
namespace strings = zorim::strings;

// The value of the text variable `name` (constants read too); null when there is none or it has
// no value.
const char* variable_text(zorimInterpreter* interp, const char* name) {
  TextEdit var(interp, name);
  return var.readable() ? var.data() : nullptr;
}

// The same as a text of known length (its data null when there is none).
std::string_view variable_view(zorimInterpreter* interp, const char* name) {
  TextEdit var(interp, name);
  return var.readable() && var.has_value() ? var.view() : std::string_view();
}

// What `left` and `right` cut: the text word, or with four words or more only an auto variable's
// value named by the text word with "-var" last; otherwise "". `limit`: the text need not be read
// further when its length is not known.
std::string_view cut_source(const Words& w, size_t limit = SIZE_MAX) {
  if (w.count() == 3) return {w[1], w.length_within(1, limit)};
  if (!w.last_is("-var")) return {};
  return variable_view(w.interp(), w[1]);
}

// `trunc` takes a sign, digits and at most one point, or any integer text.
bool is_decimal_number(const char* word) {
  const char* p = word;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false, point = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits = true;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits || is_integer_text(word);
}

void set_case_result(zorimInterpreter* interp, const char* word, bool upper) {
  std::string text(word);
  if (upper) strings::upper_in_place(text.data(), text.size());
  else strings::lower_in_place(text.data(), text.size());
  strings::result_text(interp, text.c_str());
}

}  // namespace

namespace {

// len text
int32_t zorimCommandLen(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::set_result_int(interp, static_cast<int64_t>(w.length(1)));
  return ZORIM_OK;
}

// index text pos ?-var?
int32_t zorimCommandIndex(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  return zorim::guarded(w, {zorim::GuardStyle::kException, "zorimCommandIndex"}, [&] {
    const char* text = w[1];
    const int64_t pos = std::max<int32_t>(w.int32_or(2, 0), 0);
    // The position is checked against a known length, or the text read no further than it.
    int64_t length = -1;
    if (w.find("-var", Case::Exact, 3)) {
      TextEdit var(interp, w[1]);
      if (var.readable()) {
        text = var.has_value() ? var.data() : "";
        length = static_cast<int64_t>(var.has_value() ? var.length() : 0);
      }
    }
    if (length < 0) length = static_cast<int64_t>(w.length_within(1, static_cast<size_t>(pos) + 1));
    const bool inside = length > pos;
    strings::result_text(interp, inside ? std::string_view(text + pos, 1) : std::string_view());
    return ZORIM_OK;
  });
}

// lastchar text
int32_t zorimCommandLastChar(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const std::string_view text(w[1], w.length(1));
  strings::result_text(interp, text.empty() ? text : text.substr(text.size() - 1));
  return ZORIM_OK;
}

// . text ?-var?
int32_t zorimCommandDot(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* text = w[1];
  if (w.is(2, "-var")) {
    if (const char* value = variable_text(interp, w[1])) text = value;
  }
  strings::result_text(interp, std::string_view(text, *text ? 1 : 0));
  return ZORIM_OK;
}

// left text n ?-var?
int32_t zorimCommandLeft(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const int64_t want = std::max<int64_t>(w.int32_or(2, 0), 0);
  const std::string_view text = cut_source(w, static_cast<size_t>(want));
  strings::result_text(interp, text.substr(0, static_cast<size_t>(std::min<int64_t>(want, text.size()))));
  return ZORIM_OK;
}

// right text n ?-var?
int32_t zorimCommandRight(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const std::string_view value = cut_source(w);
  const int64_t n = std::clamp<int64_t>(w.int32_or(2, 0), 0, static_cast<int64_t>(value.size()));
  strings::result_text(interp, value.substr(value.size() - static_cast<size_t>(n)));
  return ZORIM_OK;
}

// mids text start ?count? ?-var?
int32_t zorimCommandMids(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int32_t words = argc;
  const char* text = w[1];
  int64_t length = -1;  // not known yet
  if (w.last_is("-var")) {
    --words;
    TextEdit var(interp, w[1]);
    text = var.readable() ? var.data() : nullptr;
    if (text) length = static_cast<int64_t>(var.length());
  }
  if (words < 3) return w.wrong_count();
  if (!text || !*text) return w.fail(zorim::msg::kSubInvalidArgument, w.name(), w[1]);
  if (length < 0) length = static_cast<int64_t>(w.length(1));
  const int64_t start = w.int32_or(2, 0);
  const int64_t available = length - start + 1;
  int64_t count = words >= 4 ? w.int32_or(3, 0) : available;
  count = std::clamp<int64_t>(count, 0, std::max<int64_t>(available, 0));
  const int64_t offset = start == 0 ? 0 : start - 1;  // a start of 0 acts as 1
  if (start < 0 || offset > length - 1)
    return w.fail("%s: Start position %lld is < 1 or > string length of %lld\r\n", w.name(),
                  static_cast<long long>(offset + 1), static_cast<long long>(length));
  count = std::min(count, length - offset);  // a start of 0 counts one more than the text holds
  strings::result_text(interp, std::string_view(text + offset, static_cast<size_t>(count)));
  return ZORIM_OK;
}

// makestr n ?fill? ?var?
int32_t zorimCommandMakeStr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const int64_t n = std::max<int32_t>(w.int32_or(1, 1), 1);
  char fill = ' ';
  if (w.has(2) && !w.is(2, "--")) fill = w.is(2, "NUL", Case::Any) ? '\0' : w[2][0];
  char* text = strings::fill_text(n, fill);
  if (!text) return w.fail(zorim::msg::kUnexpectedError, w.name());
  if (!w.has(3)) {
    strings::take_result(interp, text);
    return ZORIM_OK;
  }
  // Into a variable: the result says nothing of the value (the previous command's result is gone).
  strings::result_text(interp, "");
  TextEdit var(interp, w[3]);
  int32_t code = ZORIM_OK;
  if (var.state() == zorim::EditState::Missing) {
    code = set_var(interp, w[3], text, -1);
  } else if (!var.ready()) {
    code = ZORIM_ERROR;
  } else {
    // The older sets keep the fill text only up to its first zero byte.
    const std::string_view bytes(text, zorim::older_command_set() ? std::strlen(text) : static_cast<size_t>(n));
    if (zorim::store_bytes(interp, w[3], bytes) != zorim::StoreResult::Stored)
      code = w.fail(zorim::msg::kUnexpectedError, w.name());
  }
  std::free(text);
  return code;
}

// tab ?n?
int32_t zorimCommandTab(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  char* text = strings::fill_text(std::max<int32_t>(w.int32_or(1, 1), 1), ' ');
  if (!text) return w.fail(zorim::msg::kUnexpectedError, w.name());
  strings::take_result(interp, text);
  return ZORIM_OK;
}

// concat ?word ...?
int32_t zorimCommandConcat(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::text::CharSet blanks(" \t");
  size_t total = 0;
  for (int32_t i = 1; i < argc; ++i) total += strings::trim_view(argv[i], blanks, true, true).size() + 1;
  std::string joined;
  joined.reserve(total);
  for (int32_t i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += strings::trim_view(argv[i], blanks, true, true);
  }
  strings::result_text(interp, joined.c_str());
  return ZORIM_OK;
}

// unwrap text
int32_t zorimCommandUnwrap(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::string_view text = strings::trim_view(w[1], zorim::text::CharSet(" \t"), true, true);
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
  strings::result_text(interp, text);
  return ZORIM_OK;
}

// tolower text
int32_t zorimCommandToLower(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_case_result(interp, w[1], false);
  return ZORIM_OK;
}

// toupper text
int32_t zorimCommandToUpper(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_case_result(interp, w[1], true);
  return ZORIM_OK;
}

// trunc real digits
int32_t zorimCommandTrunc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const std::string_view word(w[1]);
  if (!is_decimal_number(w[1])) return w.fail(zorim::msg::kExpectedReal, w.name(), w[1]);
  const size_t point = word.find('.');
  if (point == std::string_view::npos) {
    strings::result_text(interp, word);
    return ZORIM_OK;
  }
  const auto digits = static_cast<size_t>(std::max<int32_t>(w.int32_or(2, 0), 0));
  strings::result_text(interp, word.substr(0, point + 1 + std::min(digits, word.size() - point - 1)));
  return ZORIM_OK;
}

}  // namespace

namespace zorim {

namespace {

constexpr CommandEntry kSubstringCommands[] = {
    {"len", zorimCommandLen},
    {"index", zorimCommandIndex},
    {"lastchar", zorimCommandLastChar},
    {".", zorimCommandDot},
    {"left", zorimCommandLeft},
    {"right", zorimCommandRight},
    {"mids", zorimCommandMids},
    {"makestr", zorimCommandMakeStr},
    {"tab", zorimCommandTab},
    {"concat", zorimCommandConcat},
    {"unwrap", zorimCommandUnwrap},
    {"tolower", zorimCommandToLower},
    {"toupper", zorimCommandToUpper},
    {"trunc", zorimCommandTrunc, kCurrentSet},
};

}  // namespace

void register_substring_commands(CommandBatch& batch) {
  batch.add(kSubstringCommands);
  // `string left|mids|right` are these commands, given the words from the subcommand on.
  Ensemble& ensemble = string_ensemble();
  ensemble.attach("left", zorimCommandLeft, true);
  ensemble.attach("mids", zorimCommandMids, true);
  ensemble.attach("right", zorimCommandRight, true);
}

}  // namespace zorim
