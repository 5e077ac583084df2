// The error reporter, the exception reporter and the wrong-word-count routine. Every line goes
// through the console layer, so colours, text and the call trace come out in order on a pipe.
#include "interp/report.h"

#include "interp/core_hooks.h"
#include "interp/switches.h"
#include "support/console.h"
#include "support/console_writer.h"
#include "support/source_marker.h"
#include "support/stack.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zorim {

namespace {

constexpr size_t kReportLimit = 1024;  // characters kept of a message
constexpr size_t kPrintLimit = 10204;  // characters console_printf prints of one call
constexpr size_t kWordShown = 50;      // characters of a word in the wrong-count table
constexpr size_t kWordLong = 30;       // from this length a word is followed by "..."

constexpr int kBreakpointColour = 0x68;
constexpr int kErrorLabelColour = 0x4F;
constexpr int kTraceTopColour = 0x0E;
constexpr int kTraceColour = 0x06;
constexpr int kExceptionColour = 0x0C;

bool demohost_writer() { return switches().command_set == ZORIM_COMMANDS_OLDER_DEMOHOST; }

// Formats on the stack (a report may be about memory running out) and cuts where console_printf
// cuts.
void vprint(bool writer, const char* format, va_list ap) {
  char text[kPrintLimit + 1];
  if (std::vsnprintf(text, sizeof text, format, ap) <= 0) return;
  if (writer) Writes(text);
  else console_printf("%s", text);
}

void print(bool writer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void print(bool writer, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint(writer, format, ap);
  va_end(ap);
}

void report_exception(const char* name, const char* detail, bool writer) {
  const auto& sw = switches();
  if (!sw.verbose && !sw.debug) return;
  console_set_attr(kExceptionColour);
  if (name) print(writer, "\r\nException in '%s' at line %li", name, static_cast<long>(source_line_marker));
  if (detail && *detail) print(writer, " (%s)", detail);
  console_reset_colour();
  print(writer, "\r\n");
}

// Set while the reporters write the error variables: a report raised by those writes (say,
// ::errorMsg made an array) is printed but not stored again, so it cannot recurse.
bool g_storing = false;

class StoreGuard {
 public:
  StoreGuard() { g_storing = true; }
  ~StoreGuard() { g_storing = false; }
  StoreGuard(const StoreGuard&) = delete;
  StoreGuard& operator=(const StoreGuard&) = delete;
};

// Interpreter routines move the source-line marker as they run; a report leaves it where it was.
class SourceLineKeeper {
 public:
  SourceLineKeeper() : saved_(source_line_marker) {}
  ~SourceLineKeeper() { source_line_marker = saved_; }
  SourceLineKeeper(const SourceLineKeeper&) = delete;
  SourceLineKeeper& operator=(const SourceLineKeeper&) = delete;

 private:
  int32_t saved_;
};

// Writes one error variable. A reporter never fails visibly, not even without memory.
void store(zorimInterpreter* interp, const char* name, const char* text) {
  StoreGuard guard;
  try {
    set_var(interp, name, text, 0);
  } catch (...) {
  }
}

// The older command sets end their messages with "\n" alone; only the stored text shows it.
void store_message(zorimInterpreter* interp, char* message) {
  size_t n = std::strlen(message);
  if (std::strcmp(line_end(), "\n") == 0 && n >= 2 && message[n - 2] == '\r' && message[n - 1] == '\n') {
    message[n - 2] = '\n';
    message[n - 1] = 0;
    store(interp, "::errorMsg", message);
    message[n - 2] = '\r';
    message[n - 1] = '\n';
    return;
  }
  store(interp, "::errorMsg", message);
}

size_t trimmed_length(const char* text, const char* trailing) {
  size_t n = std::strlen(text);
  while (n > 0 && std::strchr(trailing, text[n - 1])) --n;
  return n;
}

void print_message(const char* message) {
  if (message[0] && message[std::strlen(message) - 1] == '\n') {
    console_printf("%.*s ", static_cast<int>(trimmed_length(message, "\r\n")), message);
    console_reset_colour();
    SafeWriteFile("\r\n");
  } else {
    console_printf("%s ", message);
    console_reset_colour();
  }
}

// The evaluator's call trace, innermost command first.
void print_call_trace() {
  SafeWriteFile("\r\n");
  Stack* trace = call_trace_stack();
  int count = trace ? trace->count() : 0;
  for (int i = count - 1; i >= 0; --i) {
    console_set_attr(i == count - 1 ? kTraceTopColour : kTraceColour);
    SafeWriteFile(i == count - 1 ? "   At:" : "   In:");
    console_reset_colour();
    const char* entry = static_cast<const char*>(trace->item(i));
    if (entry)
      console_printf(" %.*s", static_cast<int>(trimmed_length(entry, "\r\n\t ")), entry);
    else
      SafeWriteFile(" [???]");
    console_clear_eol(0);
    SafeWriteFile("\r\n");
  }
}

void print_report(const char* message) {
  const Switches& sw = switches();
  if (sw.single_step) {
    console_set_attr(kBreakpointColour);
    SafeWriteFile("Breakpoint ");
  } else if (sw.stacktrace) {
    console_set_attr(kErrorLabelColour);
    SafeWriteFile("Error: ");
  } else {
    console_reset_colour();
  }
  if (sw.verbose) print_message(message);
  if (sw.stacktrace) print_call_trace();
  console_reset_colour();
}

bool asks_for_help(const char* word) {
  return word && (std::strcmp(word, "/?") == 0 || strcasecmp(word, "--help") == 0);
}

}  // namespace

void host_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint(demohost_writer(), format, ap);
  va_end(ap);
}

void report_eval_exception(const char* detail) { report_exception("zorimEval", detail, demohost_writer()); }

}  // namespace zorim

extern "C" {

int zorimReportError(zorimInterpreter* interp, const char* format, ...) {
  if (!format || !*format) return 0;
  zorim::SourceLineKeeper keep_line;
  char message[zorim::kReportLimit + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);

  const bool nested = zorim::g_storing;
  if (interp && !nested) zorim::store_message(interp, message);
  auto& sw = zorim::switches();
  if (sw.quiet) {
    // A report raised by the store itself leaves the flag for the report that is being made.
    if (!nested) sw.quiet = 0;
    return 0;
  }
  if (sw.single_step || sw.debug || sw.verbose) zorim::print_report(message);
  return 0;
}

void zorimReportException(const char* name, const char* detail) { zorim::report_exception(name, detail, false); }

int32_t zorimWrongArgCount(zorimInterpreter* interp, int32_t argc, char** argv) {
  console_reset_colour();
  if (argc > 1 && argv && argv[0] && zorim::asks_for_help(argv[argc - 1]) && zorim::core_hooks().help) {
    char help_word[] = "help";
    char* words[] = {help_word, argv[0], nullptr};
    return zorim::core_hooks().help(interp, 2, words, nullptr);
  }
  if (argc < 1 || !argv) return ZORIM_ERROR;
  const char* command = argv[0] ? argv[0] : "";
  console_printf("Wrong number of args (%i) for '%.50s'\r\n\r\n", static_cast<int>(argc), command);
  SafeWriteFile("Arg\tValue\r\n");
  for (int32_t i = 0; i < argc; ++i) {
    const char* word = argv[i] ? argv[i] : "";
    const bool long_word = std::strlen(word) >= zorim::kWordLong;
    console_printf("%li:\t%-.*s%s\r\n", static_cast<long>(i), static_cast<int>(zorim::kWordShown), word,
                   long_word ? "..." : "");
  }
  console_printf("\r\nArguments may need enclosing [] {} or \"\". Try: help %s\r\n", command);
  if (interp && !zorim::g_storing) {
    zorim::store(interp, "::errorCode", "6");
    zorim::store(interp, "::errorMsg", "Wrong number of arguments");
  }
  return ZORIM_STOP;
}

}  // extern "C"
