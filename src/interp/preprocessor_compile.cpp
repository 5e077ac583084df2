// The preprocessor's compile pass: `[calc ...]` groups become their prefix commands (folded to a
// value when constant) and `[expr ...]` groups get the operator pre-pass, once, as the script is
// loaded.
#include "interp/preprocessor_compile.h"

#include "interp/command_kit.h"
#include "interp/expressions.h"
#include "interp/report.h"
#include "support/heapstr.h"
#include "support/strsearch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace zorim::pp {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// One braced group making up the whole text loses its braces.
bool strip_braces(std::string_view& s) {
  if (s.size() < 2 || s.front() != '{') return false;
  const int m = match_bracket_or_zero(std::string(s).c_str(), '{', '}');
  if (m != static_cast<int>(s.size())) return false;
  s = s.substr(1, s.size() - 2);
  return true;
}

class Compiler {
 public:
  Compiler(const Inputs& in, int& status) : in_(in), status_(status) {}

  bool run(std::string_view text, std::string& out) {
    out.reserve(text.size());
    char last = 0;
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (last != '\\' && (c == '[' || (c == '{' && !in_.in_quotes))) {
        size_t word = i + 1;
        while (word < text.size() && is_blank(text[word])) ++word;
        std::string_view rest = text.substr(word);
        const bool calc = rest.size() > 4 && rest.substr(0, 4) == "calc" && is_blank(rest[4]);
        const bool expr = rest.size() > 4 && rest.substr(0, 4) == "expr" && is_blank(rest[4]);
        if (calc || expr) {
          const char close = c == '[' ? ']' : '}';
          // The text is the first pass's whole output, NUL-terminated: no copy per group.
          const int m = match_bracket_or_zero(text.data() + i, c, close);
          if (m <= 0) return bad_expression(rest);
          std::string_view inside = text.substr(i + 1, static_cast<size_t>(m) - 2);
          out += c;
          if (!(calc ? compile_calc(inside, rest, out) : compile_expr(inside, rest, out))) return false;
          out += close;
          last = close;
          i += static_cast<size_t>(m);
          continue;
        }
      }
      out += c;
      last = c;
      ++i;
    }
    return true;
  }

 private:
  bool bad_expression(std::string_view from_word) {
    const std::string near(from_word.substr(0, 50));
    if (older_command_set())
      zorimReportError(in_.caller, "Bad preprocessor expression at line %li, near '%-.50s'\r\n", in_.line_count + 1,
                       near.c_str());
    else
      zorimReportError(in_.caller, "%s: Bad expression at line %li, near '%-.50s'\r\n", "Preprocessor",
                       in_.line_count + 1, near.c_str());
    return false;
  }

  // The pre-pass over a group's inside; false after its report.
  bool prepass(std::string& text, std::string_view from_word) {
    char* heap = heap_copy(text);
    if (!heap) return false;
    const int16_t code = aop(&heap);
    text.assign(heap);
    std::free(heap);
    if (code == 0 || older_command_set()) return true;
    (void)from_word;
    zorimReportError(in_.caller, code == 1 ? "%s: Improper combination of + or - in '%s'\r\n"
                                           : "%s: Failed to decompose expression '%s'\r\n",
                     "Preprocessor", text.c_str());
    status_ = -13;
    return false;
  }

  bool compile_calc(std::string_view inside, std::string_view from_word, std::string& out) {
    std::string_view body = trimmed(inside);
    body.remove_prefix(4);
    body = trimmed(body);
    // The ':' of `a ? b : c` is marked so that the decomposition keeps `?` waiting for its else;
    // '$::x' and a leading '::' stay names.
    std::string text(body);
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] == ':' && k > 0 && text[k - 1] != '$' && text[k - 1] != ':') text[k] = '\x05';
    }
    std::string_view view(text);
    strip_braces(view);
    if (view.size() >= 8 && stricmp_ascii(std::string(view.substr(view.size() - 8)).c_str(), "-explain") == 0)
      view.remove_suffix(8);
    std::string expression(view);
    if (expression.empty() || expression == "\"\"" || expression == "{}") {
      out += "expr {}";
      return true;
    }
    if (!prepass(expression, from_word)) return false;
    std::string prefix;
    zorimInterpreter* fold = in_.fold ? in_.fold() : nullptr;
    _pglobal_interp = in_.caller;
    if (!decompose_expression(expression, prefix, in_.macros, fold, in_.caller)) return bad_expression(from_word);
    if (!prefix_runs_no_value(prefix)) return bad_expression(from_word);
    while (!prefix.empty() && is_blank(prefix.back())) prefix.pop_back();
    if (prefix.size() >= 2 && prefix.front() == '[' && prefix.back() == ']') prefix = prefix.substr(1, prefix.size() - 2);
    out += prefix;
    return true;
  }

  // `expr` keeps its words' braces, so what a variable holds never becomes expression text.
  bool compile_expr(std::string_view inside, std::string_view from_word, std::string& out) {
    out += "expr ";
    std::string_view body = trimmed(inside);
    body.remove_prefix(4);
    body = trimmed(body);
    const bool braced = strip_braces(body);
    if (body.empty()) {
      out += "{}";
      return true;
    }
    std::string expression(body);
    if (!prepass(expression, from_word)) return false;
    if (braced) out += '{';
    out += expression;
    if (braced) out += '}';
    return true;
  }

  const Inputs& in_;
  int& status_;
};

}  // namespace

char* compile_expressions(const char* text, const Inputs& in, int& status) {
  if (!text) return nullptr;
  // Reports reach the interpreter that asked for the preprocessing.
  zorimInterpreter* const current = _pglobal_interp;
  struct Restore {
    zorimInterpreter* interp;
    ~Restore() { _pglobal_interp = interp; }
  } restore{current};
  _pglobal_interp = in.caller;
  std::string out;
  if (!Compiler(in, status).run(text, out)) return nullptr;
  return heap_copy(out);
}

}  // namespace zorim::pp
