// The preprocessor's compile pass: every [calc ...] group becomes the prefix command form of the
// expression engine and every [expr ...] group gets the operator pre-pass, once, when the script
// is read instead of each time it runs.
#include "interp/preprocessor_pass.h"

#include "interp/command_kit.h"
#include "interp/expressions.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "support/strsearch.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace zorim::pp {

namespace {

constexpr const char* kCaller = "Preprocessor";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether the word at text starts a group of that kind: the word and a blank or TAB.
bool group_word(const char* text, const char* word) { return std::strncmp(text, word, 4) == 0 && is_blank(text[4]); }

// One braced group around the whole text goes.
void drop_outer_braces(std::string& s) {
  if (s.size() >= 2 && s.front() == '{' && match_bracket(s.c_str(), '{', '}') == static_cast<int>(s.size()))
    s = s.substr(1, s.size() - 2);
}

// The colon of 'a ? b : c' becomes byte 5, which the decomposition reads as the second half of
// "?"; '$::x' and a leading '::' stay names.
void mark_colons(std::string& s) {
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] == ':' && s[i - 1] != '$' && s[i - 1] != ':') s[i] = 5;
}

bool equals_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A form that draws random numbers must run each time: folding would fix its value for good.
bool calls_random(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto word_char = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!word_char(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && word_char(s[j])) ++j;
    std::string_view word = s.substr(i, j - i);
    if (equals_nocase(word, "rand") || equals_nocase(word, "rnd") || equals_nocase(word, "srand")) return true;
    i = j;
  }
  return false;
}

class Compiler {
 public:
  Compiler(const CompileContext& context) : ctx_(context), older_(older_command_set()) {}

  // Null after a report when a group cannot be compiled.
  bool run(const char* text, std::string& out) {
    out.reserve(std::strlen(text));
    char last = '\0';
    for (const char* p = text; *p;) {
      const char c = *p;
      if (last != '\\' && (c == '[' || (c == '{' && !ctx_.brackets_only))) {
        const char* word = p + 1;
        while (is_blank(*word)) ++word;
        const bool calc = group_word(word, "calc");
        if (calc || group_word(word, "expr")) {
          const char close = c == '[' ? ']' : '}';
          const int length = match_bracket(p, c, close);
          if (length <= 0) return bad_expression(word);
          std::string_view inside(p + 1, static_cast<size_t>(length - 2));
          std::string compiled;
          if (!(calc ? compile_calc(inside, word, compiled) : compile_expr(inside, compiled))) return false;
          out += c;
          out += compiled;
          out += close;
          last = close;
          p += length;
          continue;
        }
      }
      out += c;
      last = c;
      ++p;
    }
    return true;
  }

 private:
  bool bad_expression(const char* from) {
    if (older_)
      zorimReportError(ctx_.interp, "Bad preprocessor expression at line %li, near '%-.50s'\n", ctx_.line_number, from);
    else
      zorimReportError(ctx_.interp, "%s: Bad expression at line %li, near '%-.50s'\r\n", kCaller, ctx_.line_number, from);
    return false;
  }

  // The operator pre-pass over text; false after a report when it refuses the text.
  bool prepass(std::string& text, const char* word) {
    char* work = heap_copy(text);
    if (!work) return bad_expression(word);
    const int16_t code = aop(&work);
    if (code != 0 && !older_) {
      zorimReportError(ctx_.interp, code == 1 ? msg::kImproperSigns : msg::kDecomposeFailed, kCaller, text.c_str());
      std::free(work);
      *ctx_.status = -13;
      return false;
    }
    text = work;
    std::free(work);
    return true;
  }

  bool compile_calc(std::string_view group, const char* word, std::string& compiled) {
    std::string_view body = trim_blanks(group);
    body.remove_prefix(4);  // "calc"
    std::string inside(trim_blanks(body));
    mark_colons(inside);
    drop_outer_braces(inside);
    if (inside.size() >= 8 && strncasecmp(inside.c_str() + inside.size() - 8, "-explain", 8) == 0) {
      inside.resize(inside.size() - 8);
      inside = std::string(trim_blanks(inside));
    }
    if (inside.empty() || inside == "\"\"" || inside == "{}") {
      compiled = "expr {}";
      return true;
    }
    if (!prepass(inside, word)) return false;
    char* prefix = nullptr;
    const int16_t optimise = switches().optimise;
    if (calls_random(inside)) switches().optimise = 0;
    const int failed = DecomposeExpression(inside.c_str(), &prefix, ctx_.macros);
    switches().optimise = optimise;
    if (failed || !prefix) {
      std::free(prefix);
      return bad_expression(word);
    }
    compiled = prefix;
    std::free(prefix);
    while (!compiled.empty() && is_blank(compiled.back())) compiled.pop_back();
    if (compiled.size() >= 2 && compiled.front() == '[' &&
        match_bracket(compiled.c_str(), '[', ']') == static_cast<int>(compiled.size()))
      compiled = compiled.substr(1, compiled.size() - 2);
    return true;
  }

  // The braces of a braced expression stay: without them the words would be substituted before
  // `expr` sees them, and a variable's text would run as a command.
  bool compile_expr(std::string_view group, std::string& compiled) {
    std::string_view body = trim_blanks(group);
    const char* word = body.data();
    body.remove_prefix(4);  // "expr"
    std::string inside(trim_blanks(body));
    const bool braced = inside.size() >= 2 && inside.front() == '{' &&
                        match_bracket(inside.c_str(), '{', '}') == static_cast<int>(inside.size());
    if (braced) inside = inside.substr(1, inside.size() - 2);
    compiled = "expr ";
    if (inside.empty()) {
      compiled += "{}";
      return true;
    }
    if (!prepass(inside, word)) return false;
    compiled += braced ? "{" + inside + "}" : inside;
    return true;
  }

  const CompileContext& ctx_;
  bool older_;
};

}  // namespace

char* compile_expression_groups(const char* text, const CompileContext& context) {
  std::string out;
  Compiler compiler(context);
  if (!compiler.run(text, out)) return nullptr;
  return heap_copy(out);
}

}  // namespace zorim::pp
