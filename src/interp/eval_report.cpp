// The evaluator's own reports: a parse error and a variable that could not be read, each
// quoting the script around the token (never reading outside the script text).
#include "interp/eval_internal.h"
#include "interp/report.h"
#include "interp/switches.h"

#include <cstdio>
#include <string>

namespace zorim {

namespace {

constexpr size_t kContextBefore = 30;
constexpr size_t kContextAfter = 31;
constexpr size_t kParseMessageLimit = 256;

long frame_level(const zorimInterpreter* interp) {
  return interp->callframe ? static_cast<long>(interp->callframe->level) : 0L;
}

std::string_view text_before(const Program& program, uint32_t at) {
  size_t from = at > kContextBefore ? at - kContextBefore : 0;
  return program.view().substr(from, at - from);
}

// Line ends shown as blanks; for plain names a run of white space shows as one blank.
std::string shown_before(const Program& program, uint32_t at, bool collapse) {
  std::string out;
  for (char c : text_before(program, at)) {
    bool space = c == '\r' || c == '\n' || (collapse && (c == ' ' || c == '\t'));
    if (space && collapse && !out.empty() && out.back() == ' ') continue;
    out += space ? ' ' : c;
  }
  return out;
}

// The token and what follows it, up to a blank, TAB or double quote.
std::string_view token_onwards(const Program& program, uint32_t at) {
  std::string_view rest = program.view().substr(at, kContextAfter);
  size_t stop = rest.find_first_of(std::string_view("\t \"\0", 4));
  return stop == std::string_view::npos ? rest : rest.substr(0, stop);
}

}  // namespace

// The quote starts up to 30 characters before the token and takes 30 characters from there, so
// it may run on past the token.
void report_parse_error(zorimInterpreter* interp, const Program& program, const Token& token) {
  const size_t from = token.start > kContextBefore ? token.start - kContextBefore : 0;
  const std::string context(program.view().substr(from, kContextBefore));
  char message[kParseMessageLimit + 1];
  std::snprintf(message, sizeof message, "eval: Parse error near term:\r\n'%-.30s'...", context.c_str());
  zorimSetErrorKind(interp, ZORIM_ERRKIND_SYNTAX, message);
}

void report_no_reference(zorimInterpreter* interp, int check, std::string_view token) {
  zorimReportError(interp, "(%li) eval: No variable reference to '%s' at level %li\r\n", static_cast<long>(check),
                   std::string(token).c_str(), frame_level(interp));
}

void report_missing_variable(zorimInterpreter* interp, int check, const Program& program, const Token& token,
                             std::string_view name, bool plain) {
  const long marker = switches().expand_marker;
  const std::string shown_name(name);
  if (!marker || plain) {
    std::string quoted = shown_before(program, token.start, plain);
    quoted += token_onwards(program, token.start);
    quoted += "'\r\n";
    if (marker) quoted += "Check for problematic {*} operator\r\n";
    zorimReportError(interp, "(%li) eval: No variable '%s' at level %li near term:\r\n'%s", static_cast<long>(check),
                     shown_name.c_str(), frame_level(interp), quoted.c_str());
    return;
  }
  zorimReportError(interp,
                   "(%li) eval: No variable '%s' at level %li near term:'%-.30s'...\r\n\tPossible problem {*} was "
                   "found after line %li\r\n",
                   static_cast<long>(check), shown_name.c_str(), frame_level(interp),
                   std::string(text_before(program, token.start)).c_str(), marker);
}

}  // namespace zorim
