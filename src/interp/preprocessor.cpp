// The macro preprocessor's driver and pass: the first pass, the hand-over of its text, the
// report, and the checks that turn the report into a result and its messages.
#include "interp/preprocessor.h"

#include "interp/macro_table.h"
#include "interp/preprocessor_compile.h"
#include "interp/preprocessor_pass.h"
#include "interp/switches.h"
#include "support/console.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Starts empty; source and load store the running script's path here, and every unit shares this
// one buffer.
char zorimScriptPath[ZORIM_SCRIPT_PATH_SIZE] = "";

namespace {

using zorim::pp::format_text;
using zorim::pp::print_message;

// Puts back on every way out what the call changes: the current interpreter (the scratch one
// becomes current while it runs) and autoexec, which is off so a directive's words never start
// programs by accident.
class CallState {
 public:
  // The member initialisers read the current interpreter and autoexec before the body clears
  // autoexec, so the destructor puts back the caller's values and not the cleared one.
  CallState() : interp_(_pglobal_interp), autoexec_(zorim::switches().autoexec) { zorim::switches().autoexec = 0; }
  ~CallState() {
    _pglobal_interp = interp_;
    zorim::switches().autoexec = autoexec_;
  }
  CallState(const CallState&) = delete;
  CallState& operator=(const CallState&) = delete;
  zorimInterpreter* caller() const { return interp_; }

 private:
  zorimInterpreter* interp_;
  int16_t autoexec_;
};

// Leading and trailing TAB, CR, LF and blanks go, in place.
void trim_text(char* text) {
  // Trailing blanks are dropped first, so the leading scan stops at the new end. For example, "
  // ab \n" gives n = 4 and start = 2, and "ab" is moved to the front. An all-blank text ends up as
  // "".
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t n = std::strlen(text);
  while (n > 0 && space(text[n - 1])) --n;
  size_t start = 0;
  while (start < n && space(text[start])) ++start;
  std::memmove(text, text + start, n - start);
  text[n - start] = '\0';
}

// Writes only through a non-null field and casts to that field's type, so the flag values fit the
// int16_t fields.
template <typename T, typename V>
void put(T* field, V value) {
  if (field) *field = static_cast<T>(value);
}

}  // namespace

extern "C" {

char* zorimPreprocessPass(char** script, zorimPreprocessReport* report, int16_t evaluate) {
  // A null pointer or a null string returns null, and nothing is changed or reported.
  if (!script || !*script) return nullptr;
  CallState state;
  zorim::MacroTable macros;
  zorim::pp::ScratchInterp scratch;  // released before CallState puts the current interpreter back
  zorim::pp::FirstPass pass(*script, evaluate != 0, macros, scratch);
  const zorim::pp::WalkEnd end = pass.walk();

  char* text = nullptr;
  // If calloc fails, text stays null and *script is kept as it was.
  if (pass.status == -11) {
    // Nothing of a text whose comment never ends may run.
    text = static_cast<char*>(std::calloc(1, 1));
    if (text) {
      std::free(*script);
      *script = text;
    }
  } else if (end != zorim::pp::WalkEnd::kNoText) {
    // Ownership of the first pass's output moves here; it is freed below once the compiled copy
    // exists.
    text = pass.detach_output();
    if (text) {
      // The expression groups ([calc ...], [expr ...]) are compiled between the first pass and
      // the hand-over.
      zorim::pp::Inputs inputs{state.caller(), [&scratch] { return scratch.get(); }, &macros.list(), pass.in_quotes,
                               pass.line};
      // This returns null after its own report, or with status set to -13. Then text is null,
      // *script keeps the original script, and the caller sees a null result.
      char* compiled = zorim::pp::compile_expressions(text, inputs, pass.status);
      std::free(text);
      text = compiled;
    }
    if (text) {
      // Trimming comes after compiling, so blanks that the compile step adds at either end are
      // dropped as well.
      trim_text(text);
      std::free(*script);
      *script = text;
    }
  }

  if (report) {
    put(report->brace_balance, pass.brace_open - pass.brace_close);
    put(report->bracket_balance, pass.bracket_open - pass.bracket_close);
    put(report->paren_balance, pass.paren_open - pass.paren_close);
    put(report->quote_count, pass.quote_count);
    put(report->if_depth, pass.if_depth);
    // After every brace is closed, the stack is empty and the line of the last matched opening is
    // reported instead.
    put(report->open_brace_line, pass.brace_lines.empty() ? pass.last_popped_brace_line : pass.brace_lines.back());
    put(report->close_brace_line, pass.close_brace_line);
    put(report->open_bracket_line, pass.open_bracket_line);
    put(report->close_bracket_line, pass.close_bracket_line);
    put(report->directive_line, pass.directive_line);
    put(report->line_count, pass.line);
    put(report->error_line, pass.error_line);
    put(report->bad_escape, pass.bad_escape ? 1 : 0);
    put(report->status, pass.status);
    put(report->error_recorded, pass.error_recorded ? 1 : 0);
  }
  return text;
}

int zorimPreprocess(char** script, const char* /*caller*/, int16_t evaluate, int16_t /*reserved*/) {
  // -10 when there is no string at all. An empty string returns 0 without running the pass.
  if (!script || !*script) return -10;
  if (!**script) return 0;
  int32_t brace = 0, bracket = 0, paren = 0, quotes = 0, if_depth = 0, open_brace = 0, close_brace = 0,
          open_bracket = 0, close_bracket = 0, directive = 0, lines = 0, error_line = 0, status = 0;
  int16_t bad_escape = 0, error_recorded = 0;
  zorimPreprocessReport report{&brace, &bracket, &paren, &quotes, &if_depth, &open_brace, &close_brace,
                               &open_bracket, &close_bracket, &directive, &lines, &error_line, &bad_escape,
                               &status, &error_recorded};
  const char* text = zorimPreprocessPass(script, &report, evaluate);
  // These three statuses are returned as they are, with no message printed here.
  if (status == -11 || status == -12 || status == -13) return status;
  console_reset_colour();

  // Any one of these marks failure. quotes & 1 catches an odd count, for example 3 quote marks
  // gives 1.
  const bool failed = error_recorded || if_depth != 0 || bad_escape || (quotes & 1) || brace || bracket || paren || !text;
  if (!failed) {
    size_t n = std::strlen(*script);
    // The length is clamped to the int range, so a text longer than 0x7FFFFFFF bytes still reports
    // a positive value.
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
  }
  // This message shows error_line plus one. near_line below prints the same count without adding
  // one.
  if (error_recorded) print_message(format_text("Preprocessor error near line %li", static_cast<long>(error_line) + 1));
  auto near_line = [&] {
    if (error_recorded) print_message(format_text("Error: Near line %li", static_cast<long>(error_line)));
  };
  // The checks run in a fixed order and the first match returns. A text with an open #if and
  // unbalanced braces gets only -1 and the #if messages.
  if (if_depth > 0) {
    print_message(format_text("Error: %s near line: %li", "#if(def) without matching #endif, or nested #if(def)",
                              static_cast<long>(directive)));
    print_message("       Did you intend a macro '#if' or the comment '# if' ?");
    return -1;
  }
  if (if_depth < 0) {
    print_message(format_text("Error: %s near line: %li", "Unexpected #endif", static_cast<long>(directive)));
    return -2;
  }
  if (bad_escape) {
    print_message(format_text("Error: %s near line %li", "Invalid Hex or Octal escape sequence", static_cast<long>(lines) + 1));
    return -3;
  }
  if (quotes & 1) {
    print_message(format_text("Error: %s (%li)", "Mismatched double quotes", static_cast<long>(quotes)));
    return -4;
  }
  if (brace) {
    near_line();
    // A negative balance means more closings than openings. For example, brace = -2 prints "2 too
    // many } braces".
    print_message(format_text("Error: %i too many %c braces", brace < 0 ? -brace : brace, brace < 0 ? '}' : '{'));
    print_message(format_text("Error: Open brace started at line %li, last closing brace at %li", static_cast<long>(open_brace),
                              static_cast<long>(close_brace)));
    return -5;
  }
  if (bracket) {
    near_line();
    if (bracket < 0)
      print_message(format_text("Error: %i too many '%c' brackets. Missing '%c' bracket(s) near line %li", -bracket, ']', '[',
                                static_cast<long>(close_bracket)));
    else
      print_message(format_text("Error: %i too many '%c' brackets. Missing '%c' bracket(s) near line %li", bracket, '[', ']',
                                static_cast<long>(open_bracket)));
    return -6;
  }
  if (paren) {
    near_line();
    print_message(format_text("Error: %i too many %c brackets", paren < 0 ? -paren : paren, paren < 0 ? ')' : '('));
    return -7;
  }
  // Reached only when every balance check passed. A missing text gives -8, and a text with an
  // error recorded gives -9, after the message printed earlier.
  if (!text) return -8;
  print_message(format_text("%s near line %i", "Unhandled error", static_cast<int>(error_line)));
  return -9;
}

char* zorimMacroSubstWords(char** text, kv_list* macros) {
  // Needs a non-empty text and a table. Otherwise nothing is allocated and *text stays as it is.
  if (!text || !*text || !**text || !macros) return nullptr;
  std::string result = zorim::subst_macro_words(*text, [macros](std::string_view word) -> const char* {
    std::string key(word);
    kv_node* node = macros->find(key.c_str());
    // Only entries whose low six tag bits equal KV_TEXT supply a value. Any other entry, or a
    // missing key, gives null.
    return node && (node->value_tag & 0x3F) == KV_TEXT ? reinterpret_cast<const char*>(node->value) : nullptr;
  });
  char* copy = zorim::heap_copy(result);
  if (!copy) return nullptr;
  // The old string is freed and the returned pointer is the one now stored in *text, so the caller
  // owns a single string.
  std::free(*text);
  *text = copy;
  return copy;
}

}  // extern "C"
