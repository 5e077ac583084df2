// The predefined variables of a fresh interpreter, the console title naming the running script,
// and the help box the programs show for /?.
#include "interp/startup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "interp/arrays.h"
#include "interp/list_text.h"
#include "interp/switches.h"
#include "platform/account.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "support/account_rights.h"
#include "support/console.h"
#include "support/dates.h"

// Definitions of the shared command-line state that startup.h declares; the prompt template starts
// as the default text, and the host text starts empty.
int zorimScriptRunning = 0;
char zorimPromptTemplate[ZORIM_PROMPT_TEMPLATE_SIZE] = ZORIM_PROMPT_TEMPLATE_DEFAULT;
char zorimHostText[ZORIM_HOST_TEXT_SIZE] = "";

namespace {

// A login name longer than this gives an empty string, so the title shows no name at all rather
// than a cut one.
constexpr size_t kTitleUserLimit = 25;
// Counted in UTF-8 characters by first_chars, not in bytes.
constexpr size_t kTitlePathChars = 80;

// A heap text owned for one scope.
struct HeapText {
  // Owned heap text, freed when the scope ends; null is allowed.
  char* p;
  explicit HeapText(char* text) : p(text) {}
  ~HeapText() { std::free(p); }
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;
  // An escape that returned null publishes an empty value instead of failing.
  const char* c_str() const { return p ? p : ""; }
};

int make_const(zorimInterpreter* interp, const char* name, const char* value, int overwrite = 0) {
  return zorimCreateConst(interp, name, value, 1, overwrite);
}

// Fills a protected, case-insensitive array and then makes it constant.
int seal_array(zorimInterpreter* interp, const char* name) {
  zorimVarNocaseOn(interp, name);
  return zorimVarConstOn(interp, name);
}

// Example: count 3 with list {host, "a.zs", "x"} gives argv0 "a.zs", argc "2", argv(0) "a.zs" and
// argv(1) "x", so the program path is element 0. The return value is the code of the last store
// made.
int publish_arguments(zorimInterpreter* interp, int count, char** list) {
  int code = 0;
  std::string exe = zplat::fs_exe_path(nullptr);
  if (!exe.empty()) {
    HeapText escaped(zorimEscapeText(exe.c_str()));
    code = make_const(interp, "exe_name", escaped.c_str());
  }
  // Without a program path, argc is "0", argv0 is "" and no argv array is made.
  bool have_path = count >= 2 && list;
  code = make_const(interp, "argv0", have_path && list[1] ? list[1] : "");
  code = make_const(interp, "argc", have_path ? std::to_string(count - 1).c_str() : "0");
  if (!have_path) return code;
  for (int i = 1; i < count; ++i) {
    HeapText escaped(zorimEscapeText(list[i] ? list[i] : ""));
    code = zorimArraySet(interp, "argv", std::to_string(i - 1).c_str(), escaped.c_str(), 0, 1, 1);
  }
  // Made case-insensitive and constant only after the last element is stored.
  seal_array(interp, "argv");
  return code;
}

int publish_environment(zorimInterpreter* interp) {
  char** entries = zplat::environment_entries();
  if (!entries) return 0;
  int32_t n = 0;
  while (entries[n] && n < INT32_MAX) ++n;
  zorimArrayReserve(interp, "env", n);
  int code = 0;
  std::string key;
  for (char** e = entries; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq || eq == *e) continue;  // no name before the first '='
    key.assign(*e, static_cast<size_t>(eq - *e));
    HeapText escaped(zorimEscapeText(eq + 1));
    code = zorimArraySet(interp, "env", key.c_str(), escaped.c_str(), 0, 1, 1);
  }
  // The array exists only if some entry was stored, so an environment of skipped entries leaves no
  // env to seal.
  if (zorimVarExists(interp, "env")) seal_array(interp, "env");
  return code;
}

std::string build_date_text() {
  HeapText date(convert_build_date(__DATE__));
  return std::string(date.c_str()) + "@" + __TIME__;
}

// The first `chars` UTF-8 characters of text (a continuation byte never starts one).
std::string_view first_chars(std::string_view text, size_t chars) {
  // Example: "héllo" with chars 2 counts 'h' and the lead byte of 'é', skips its continuation
  // byte, stops at 'l' and returns "hé" (3 bytes).
  size_t i = 0, seen = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == chars) break;
    ++seen;
  }
  return text.substr(0, i);
}

}  // namespace

namespace zorim {

std::string user_name_within(size_t limit) {
  std::string name = zplat::login_name();
  return name.size() <= limit ? name : std::string();
}

}  // namespace zorim

extern "C" {

// Fails with 1 when there is no interpreter or frame. Arguments and the environment are published
// before the built-in constants.
int zorimSetPredefinedVars(zorimInterpreter* interp, int count, char** list) {
  if (!interp || !interp->callframe) return 1;
  publish_arguments(interp, count, list);
  publish_environment(interp);
  make_const(interp, "tcl_precision", "2");
  make_const(interp, "tcl_version", "1.26");
  const std::string& config = zorim::switches().config_path;
  if (!config.empty()) {
    HeapText escaped(zorimEscapeText(config.c_str()));
    make_const(interp, "tcl_config", escaped.c_str());
  }
  make_const(interp, "tcl_threaded", "0");
  // The only constant made with overwrite set.
  make_const(interp, "tcl_cli", "0", 1);
  make_const(interp, "tcl_date", build_date_text().c_str());
  make_const(interp, "win64", zplat::system_is_64bit() ? "True" : "False");
  make_const(interp, "NAN", "-1.#IND00000000000");
  make_const(interp, "pi", "3.14159265358979323");
  make_const(interp, "qbf", "The quick brown fox jumps over the lazy dog");
  make_const(interp, "eof", "-1");
  make_const(interp, "true", "1");
  make_const(interp, "false", "0");
  // These two are plain variables stored through set_var, not constants.
  set_var(interp, "autoexec_ran", "0", -1);
  return set_var(interp, "tcl_cgi", "0", -1);
}

void zorimSetConsoleTitle(const char* script_path) {
  std::string title = "Zorim";
  if (is_process_elevated()) {
    title += " [Elevated]";
  } else {
    title += ' ';
    if (is_user_admin())
      title += " [Administrator]";
    else
      title += zorim::user_name_within(kTitleUserLimit);
  }
  title += " - ";
  // The path is cut after 80 UTF-8 characters, never in the middle of one.
  if (script_path && *script_path)
    title += first_chars(script_path, kTitlePathChars);
  else
    title += "<No file>";
  console_set_title(title.c_str());
}

void zorimShowHelpAndExit(char** lines, int count, int header_colour, int text_colour, int16_t paged,
                          int16_t header) {
  console_set_attr(text_colour);
  page_lines(lines, count, header_colour, 0, paged, header, nullptr, 0);
  console_set_product_title();
  // The output is flushed before exit so the paged text and title reach the console; this call
  // never returns.
  console_flush();
  std::exit(0);
}

}  // extern "C"
