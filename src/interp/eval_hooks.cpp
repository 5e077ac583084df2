// The evaluator's debugging hooks: trace lines around traced commands, the call-trace entries
// the error reporter prints, and the single-step prompt with its watch lines.
#include "interp/core_hooks.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "support/console.h"
#include "support/stack.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zorim {

namespace {

constexpr int kExecColour = 0x0B;
constexpr int kReturnColour = 0x0D;
constexpr int kPromptColour = 0x68;
constexpr int kWordColour = 0x1F;
constexpr int kWatchValueColour = 0x3E;
constexpr int kOutOfScopeColour = 0x4F;
constexpr size_t kTraceWordLimit = 80;

// Ends a trace line: the colour is reset, the rest of the line cleared, then CR LF is written and
// the console flushed.
void end_console_line() {
  console_reset_colour();
  console_clear_eol(0);
  SafeWriteFile("\r\n");
  console_flush();
}

// Writes one line per watch slot and skips null names, so a null name list skips every slot. A
// name not found by zorimGetVar shows as out of scope. Names are cut to 30 characters.
void show_watches(zorimInterpreter* interp) {
  for (int32_t i = 0; i < interp->watch_count; ++i) {
    const char* name = interp->watch_names ? interp->watch_names[i] : nullptr;
    if (!name) continue;
    console_set_attr(kPromptColour);
    SafeWriteFile("Watch:");
    console_reset_colour();
    SafeWriteFile(" ");
    zorimVar* var = zorimGetVar(interp, name, -1);
    if (!var) {
      console_set_attr(kOutOfScopeColour);
      console_printf("'%s' is out of scope ", name);
    } else {
      const char* value = var->val ? var->val : "";
      console_set_attr(kWatchValueColour);
      console_printf("'%-.30s'->", name);
      // A value of up to 38 characters is shown whole. A 50-character value shows its first 34
      // characters and then "...".
      if (std::strlen(value) < 39)
        console_printf("'%-.38s'", value);
      else
        console_printf("'%-.34s'...", value);
    }
    console_reset_colour();
    SafeWriteFile("\r\n");
  }
}

// Watches are shown before the prompt, and only while watching is on. The prompt shows the
// commands run so far and the word about to run.
void show_prompt(zorimInterpreter* interp, const char* word) {
  if (interp->watch_on) show_watches(interp);
  console_set_attr(kPromptColour);
  console_printf("(%lu): Next ", static_cast<unsigned long>(interp->commands_run));
  console_set_attr(kWordColour);
  console_printf("[%s]", word);
  console_set_attr(kPromptColour);
  console_printf("  Info Next Trace Resume Vars Watch%s Quit ", interp->watch_on ? "(ON) " : "(OFF)");
  console_reset_colour();
  console_flush();
}

// Calls the registered vars handler as if the script ran `vars` with no arguments (argc 1, argv
// null-terminated). With no handler registered, nothing happens.
void run_vars_command(zorimInterpreter* interp) {
  const zorimHandler handler = core_hooks().vars;
  if (!handler) return;
  char name[] = "vars";
  char* words[] = {name, nullptr};
  handler(interp, 1, words, nullptr);
}

}  // namespace

// Returns false while tracing is off or the list is null. A "*" entry matches any word, and null
// entries are skipped.
bool traced(const zorimInterpreter* interp, const char* word) {
  if (!interp->trace_on || !interp->trace_names) return false;
  for (int32_t i = 0; i < interp->trace_count; ++i) {
    const char* name = interp->trace_names[i];
    if (name && (std::strcmp(name, "*") == 0 || std::strcmp(name, word) == 0)) return true;
  }
  return false;
}

// An empty or failed join shows as "{}". The joined text is freed here after printing.
void trace_before(zorimInterpreter* interp, uint32_t count, int argc, char** argv) {
  char* joined = nullptr;
  zorimJoinArgs(&joined, argc, argv);
  console_set_attr(kExecColour);
  console_printf("Exec %li (%d)> '%s'", static_cast<long>(count), static_cast<int>(interp->level),
                 joined && *joined ? joined : "{}");
  std::free(joined);
  end_console_line();
}

void trace_after(zorimInterpreter* interp, uint32_t count, const char* word) {
  console_set_attr(kReturnColour);
  console_printf("Retn %li (%d)> '%s' -> '%s'", static_cast<long>(count), static_cast<int>(interp->level), word,
                 interp->result ? interp->result : "{}");
  end_console_line();
}

// Builds "word {arg} {arg}", with the command word cut to 80 bytes. An argument of 80 bytes or
// more keeps its first 80 followed by "...". Returns false without pushing when there is no stack,
// it is full, or the push fails.
bool push_call_trace(int argc, char** argv) {
  std::string entry(argv[0], strnlen(argv[0], kTraceWordLimit));
  for (int i = 1; i < argc; ++i) {
    size_t n = std::strlen(argv[i]);
    entry += " {";
    if (n > kTraceWordLimit - 1) {
      entry.append(argv[i], kTraceWordLimit);
      entry += "...";
    } else {
      entry += argv[i];
    }
    entry += '}';
  }
  Stack* trace = call_trace_stack();
  return trace && trace->count() < trace->size() && trace->pushstr(entry.c_str()) >= 0;
}

// Frees the popped entry. An empty or absent stack is left alone.
void pop_call_trace() {
  Stack* trace = call_trace_stack();
  if (trace && !trace->is_empty()) std::free(trace->popstr());
}

// Prompts until a key decides, with upper case folded and the prompt line erased after each key. n
// or space runs the command, t reports the stack and runs, and r turns single-stepping off and
// runs. i, v and w act and then prompt again, as any other key does. Keys 3 and 27, q, or a failed
// read turn stepping off and return false.
bool step_prompt(zorimInterpreter* interp, const char* word) {
  bool run = true;
  for (;;) {
    show_prompt(interp, word);
    int key = console_read_key();
    if (key >= 'A' && key <= 'Z') key = std::tolower(key);
    SafeWriteFile("\r");
    console_clear_eol(0);
    SafeWriteFile("\r");
    if (key == 'n' || key == ' ') break;
    if (key == 't') {
      zorimReportError(interp, "stack:\r\n");
      break;
    }
    if (key == 'i') {
      zorimReportError(interp, "stack:\r\n");
      continue;
    }
    if (key == 'r') {
      switches().single_step = 0;
      break;
    }
    if (key == 'v') {
      run_vars_command(interp);
      continue;
    }
    if (key == 'w') {
      interp->watch_on = interp->watch_on ? 0 : 1;
      continue;
    }
    if (key == 3 || key == 27 || key == 'q' || key < 0) {
      switches().single_step = 0;
      run = false;
      break;
    }
  }
  console_reset_colour();
  return run;
}

}  // namespace zorim
