// The interactive command line that `cli` and `interp` run and C hosts call.
#include "interp/command_line.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "interp/eval.h"
#include "interp/preprocessor.h"
#include "interp/startup.h"
#include "interp/switches.h"
#include "platform/fs.h"
#include "platform/terminal_keys.h"
#include "support/config.h"
#include "support/console.h"
#include "support/date_format.h"
#include "support/line_editor.h"

namespace {

// The length bound handed to user_name_within, for both the plain prompt and the $u escape.
constexpr size_t kUserLimit = 25;

// Compares bytes through tolower as unsigned char, so bytes above 127 never reach tolower as
// negative values. The caller keeps at no larger than text.size(), or the subtraction wraps.
bool key_at_nocase(std::string_view text, size_t at, std::string_view key) {
  if (text.size() - at < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(key[i])))
      return false;
  return true;
}

// Every occurrence of key, in any case, replaced in one pass: inserted text is not scanned again.
void replace_nocase(std::string& text, std::string_view key, std::string_view with) {
  if (text.size() < key.size()) return;
  std::string out;
  size_t copied = 0;
  // Only positions where a whole key still fits are tried: for "a$Sb" and key "$s", i=1 matches,
  // "a" and the replacement go out, and i jumps to 3.
  for (size_t i = 0; i + key.size() <= text.size();) {
    if (key_at_nocase(text, i, key)) {
      out.append(text, copied, i - copied).append(with);
      i += key.size();
      copied = i;
    } else {
      ++i;
    }
  }
  // With no match, copied stays 0 and text is left exactly as it was.
  if (copied == 0) return;
  out.append(text, copied, std::string::npos);
  text.swap(out);
}

// The date expander works on a heap char* that it may replace, so the text goes through a malloc'd
// copy and the pointer that comes back is freed here. If allocation fails, the text stays
// unexpanded.
void expand_date_words(std::string& text) {
  char* holder = static_cast<char*>(std::malloc(text.size() + 1));
  if (!holder) return;
  std::memcpy(holder, text.c_str(), text.size() + 1);
  expand_date_macros_now(&holder);
  if (holder) text.assign(holder);
  std::free(holder);
}

// A typed line that runs a script file: `source` after blanks, tabs, '[' and '{'.
bool starts_source(const char* line) {
  while (*line == ' ' || *line == '\t' || *line == '[' || *line == '{') ++line;
  // A separator must follow the word, so "sourcex" fails, and a bare "source" at the line end
  // meets '\0' and also fails; "[source a]" passes.
  if (std::strncmp(line, "source", 6) != 0) return false;
  char c = line[6];
  return c == ' ' || c == '\t' || c == ']' || c == '}';
}

// Looks for a backslash followed by t, backslash, quote or n; the loop only uses this to print a
// note while escapes are off.
bool holds_escape_pair(const char* line) {
  for (const char* p = std::strchr(line, '\\'); p; p = std::strchr(p + 1, '\\')) {
    char c = p[1];
    if (c == 't' || c == '\\' || c == '"' || c == 'n') return true;
  }
  return false;
}

// A non-empty template wins; otherwise user@host> needs both a user name and a host, else the
// fixed Zorim> is shown. Either way, a blank follows it.
void show_prompt(zorimInterpreter* interp, const char* host, const char* prompt_template) {
  std::string text;
  if (prompt_template && *prompt_template) {
    text = zorim::expand_prompt(interp, host, prompt_template);
  } else {
    std::string user = zorim::user_name_within(kUserLimit);
    if (!user.empty() && host && *host)
      text = user + "@" + host + ">";
    else
      text = "Zorim>";
  }
  console_reset_colour();
  console_printf("%s ", text.c_str());
}

// One typed line with its line end; false at the end of input.
bool read_line(std::string& line) {
  // Off a terminal, the console reader's heap line is copied and freed, and a null from it means
  // end of input.
  if (zplat::key_source_is_tty()) return zorim_edit_line(line);
  char* text = console_read_line();
  if (!text) return false;
  line.assign(text);
  std::free(text);
  return true;
}

void reset_error_vars(zorimInterpreter* interp) {
  set_var(interp, "errorCode", "0", -1);
  set_var(interp, "errorInfo", "", -1);
  set_var(interp, "errorLine", "0", -1);
  set_var(interp, "errorMsg", "", -1);
}

// Preprocesses a typed line in place; false when nothing is left to evaluate.
bool preprocess_line(char** text) {
  // With the preprocessor off, the line passes unchanged. A positive answer also rewrites numeric
  // literals, and a null or empty text afterwards leaves nothing to run.
  if (!zorim::switches().preprocessor) return true;
  int r = zorimPreprocess(text, "cli", 1, 1);
  if (r > 0) zorimRewriteNumericLiterals(text);
  return *text && **text;
}

}  // namespace

namespace zorim {

std::string expand_prompt(zorimInterpreter* interp, const char* host, const char* prompt_template) {
  std::string text(prompt_template ? prompt_template : "");
  if (text.size() >= ZORIM_PROMPT_TEMPLATE_SIZE) text.resize(ZORIM_PROMPT_TEMPLATE_SIZE - 1);
  // Escapes match in any case. $d and $t must come before expand_date_words, because they expand
  // into date words that it then replaces.
  replace_nocase(text, "$s", " ");
  replace_nocase(text, "$c", "(");
  replace_nocase(text, "$f", ")");
  replace_nocase(text, "$g", ">");
  replace_nocase(text, "$h", host ? host : "");
  replace_nocase(text, "$d", "$dd-$mm-$yyyy");
  replace_nocase(text, "$t", "$hh:$ii:$ss");
  expand_date_words(text);
  replace_nocase(text, "$k", std::to_string(interp ? interp->commands_run : 0));
  replace_nocase(text, "$l", "<");
  std::string folder = zplat::fs_getcwd();
  // An empty working folder leaves $p in the prompt as written.
  if (!folder.empty()) replace_nocase(text, "$p", folder);
  // "$n", the drive letter, never matches: no folder here starts with a letter and ':'.
  replace_nocase(text, "$u", user_name_within(kUserLimit));
  replace_nocase(text, "$_", "\n");
  return text;
}

// Skips blanks and one sign, then reads digits. The break once past INT32_MAX+1 keeps int64 from
// overflowing: "-2147483648" gives INT32_MIN exactly, while "99999999999" stops at ten digits and
// gives INT32_MAX.
int32_t leading_int32(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) break;  // saturated: later digits change nothing
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace zorim

// Each pass re-reads BackslashEscapes from the config file, forces escapes off under autoexec,
// then prompts, reads, preprocesses, evaluates and prints a [code:name] status line; the escape
// switch gets its entry value back on leaving.
extern "C" int zorimCommandLoop(zorimInterpreter* interp, const char* host, const char* prompt_template) {
  if (!interp) return 0;
  zorim::Switches& sw = zorim::switches();
  const int16_t escape_on_entry = sw.escape;
  int32_t last_number = 0;
  int code = 0;
  std::string line;
  for (;;) {
    zorimScriptRunning = 0;
    if (!sw.config_path.empty()) {
      int32_t value = 0;
      if (ini_get_bool(sw.config_path.c_str(), "Config", "BackslashEscapes", &value)) sw.escape = value ? 1 : 0;
    }
    if (sw.autoexec) sw.escape = 0;
    interp->last_subst_code = 0;

    show_prompt(interp, host, prompt_template);
    console_flush();
    std::fflush(stdout);
    zorimSetConsoleTitle(zorimScriptPath);
    if (!read_line(line)) break;

    // Preprocessing may replace the buffer, hence a heap copy; a failed allocation ends the loop
    // like end of input.
    char* text = static_cast<char*>(std::malloc(line.size() + 1));
    if (!text) break;
    std::memcpy(text, line.c_str(), line.size() + 1);
    if (preprocess_line(&text)) {
      if (!sw.escape && holds_escape_pair(text))
        console_printf("Note: Backslash escapes are disabled in the CLI with autoexec ON + escape OFF\n");
      reset_error_vars(interp);
      // zorimScriptRunning, cleared each pass, is set only for a line that starts a source
      // command.
      if (starts_source(text)) zorimScriptRunning = 1;
      code = zorimEval(interp, text, 0, 0);
      console_set_fore(7);
      if (sw.autoexec) sw.escape = 0;
      // An empty result keeps the previous number.
      if (interp->result && *interp->result) last_number = zorim::leading_int32(interp->result);
      // Exit frees the text and leaves without printing a status line.
      if (code == ZORIM_EXIT) {
        std::free(text);
        break;
      }
      if (sw.echo && interp->result && *interp->result) console_printf("%s\r\n", interp->result);
    }
    std::free(text);
    // A line that preprocessing emptied still prints a status line, showing the last evaluated
    // line's code (0 before any).
    console_printf("[%d:%s]\r\n", code, zorimReturnCodeName(interp, code));
  }
  sw.escape = escape_on_entry;
  console_flush();
  std::fflush(stdout);
  return last_number;
}
