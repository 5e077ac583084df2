// Inside the macro preprocessor: the first pass over the raw text (comments, directives, macro
// substitution, escapes, balance counts) and the scratch interpreter that #if and #exec run in.
#pragma once

#include "interp/macro_table.h"
#include "interp/zorim.h"
#include "support/buffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorim::pp {

// printf into a std::string; script text only ever goes in as an argument.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints text and the command set's line end on standard output through the console layer.
void print_message(const std::string& text);

// Made at the first #if or #exec; registers the command set already chosen, so the messages'
// line end stays as it is.
class ScratchInterp {
 public:
  ScratchInterp() = default;
  ~ScratchInterp();
  ScratchInterp(const ScratchInterp&) = delete;
  ScratchInterp& operator=(const ScratchInterp&) = delete;
  zorimInterpreter* get();

 private:
  zorimInterpreter record_{};
  bool made_ = false;
};

// How the walk ended: through the whole text, stopped early (the output so far is kept), or with
// no text at all (the caller's text stays).
enum class WalkEnd { kFinished, kStopped, kNoText };

class FirstPass {
 public:
  FirstPass(std::string_view text, bool evaluate, MacroTable& macros, ScratchInterp& scratch);
  WalkEnd walk();
  // The output as a heap string; the pass keeps nothing.
  char* detach_output() { return out_.detach(); }

  // The counters the report gives.
  long line = 0;  // line feeds consumed
  bool in_quotes = false;
  long quote_count = 0;
  long brace_open = 0, brace_close = 0, bracket_open = 0, bracket_close = 0, paren_open = 0, paren_close = 0;
  long depth = 0, if_depth = 0;
  long open_bracket_line = 0, close_bracket_line = 0, close_brace_line = 0, directive_line = 0;
  long last_popped_brace_line = 0;
  std::vector<long> brace_lines;  // lines of the braces still open
  long error_line = 0;
  bool error_recorded = false;
  bool bad_escape = false;
  int status = 0;  // 0, -11 (a comment without its end), -12 (#exit) or -13

 private:
  enum class Step { kNext, kStop, kNoText };

  char at(size_t k) const { return p_ + k < end_ ? p_[k] : '\0'; }
  bool starts_nocase(const char* p, std::string_view word) const;
  void emit(char c);
  void emit_text(std::string_view text);
  void record_error();
  void drop_line();
  const char* line_end_from(const char* p) const;
  void set_line_macro();
  std::string subst_words(std::string_view text) const;

  bool skip_comment();
  bool drop_blank_run();
  bool substitute_macro();
  Step conditional_marker();
  void join_lines();
  Step escape();
  Step plain_char();
  Step directive();
  void define(const char* p);
  void undefine(const char* p);
  void if_defined(const char* p, bool wanted);
  Step echo(const char* p);
  Step evaluated(const char* p, bool is_if);
  void deflist();
  std::string builtin_text(int which, bool for_define, bool& has_text) const;

  const char* begin_;
  const char* end_;
  const char* p_;
  bool evaluate_;
  MacroTable& macros_;
  ScratchInterp& scratch_;
  Buffer out_{32768};
  int last_ = -1;  // last emitted char; -1 before the first
  bool skipping_ = false;
  // Look-ahead results kept so that long runs are read once: blanks known to stay, and the end
  // of the current macro candidate.
  const char* kept_blanks_end_ = nullptr;
  const char* candidate_end_ = nullptr;
  bool no_candidate_end_ = false;
  long line_in_table_ = -1;
};

}  // namespace zorim::pp
