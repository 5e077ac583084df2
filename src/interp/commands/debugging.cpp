// Debugging aids and option switches: `option` sets, saves, restores, resets and lists the switches;
// `autoexec`, `debug`, `trace` and `watch` drive the evaluator's trace, watch and message switches.
#include "interp/commands/debugging.h"

#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/var_store.h"
#include "support/config.h"
#include "support/console.h"
#include "support/heapstr.h"
#include "support/strsearch.h"

#include <cstdio>
#include <cstring>

namespace zorim {

namespace {

constexpr int kWatchColour = 0x05;  // magenta

// Reads one boolean key of section "Config"; false (target untouched) when there is none.
bool read_config(const char* key, int32_t& target) {
  // With no config path set, nothing is read and the target keeps its value.
  const std::string& path = switches().config_path;
  int32_t value = 0;
  if (path.empty() || !ini_get_bool(path.c_str(), "Config", key, &value)) return false;
  target = value;
  return true;
}

template <typename T>
bool read_config_into(const char* key, T& target) {
  int32_t value = 0;
  if (!read_config(key, value)) return false;
  // The int32 read is narrowed to the switch's own type.
  target = static_cast<T>(value);
  return true;
}

// Echo counts as on only when both echo and verbose are set. set_echo always moves them together,
// but reset reads them from separate keys, so they can differ.
bool echo_on() {
  const Switches& sw = switches();
  return sw.echo && sw.verbose;
}

void set_echo(bool on) {
  switches().echo = on ? 1 : 0;
  switches().verbose = on ? 1 : 0;
}

// The seven switches are snapshotted on the first option call. A pop before any push then restores
// those starting values.
void fill_saved_once() {
  Switches& sw = switches();
  if (sw.saved_filled) return;
  sw.saved = Switches::Saved{sw.autoexec, sw.echo, sw.escape, sw.expression, sw.preprocessor, sw.stacktrace,
                             sw.breakpoint};
  sw.saved_filled = true;
}

const char* on_off(bool on) { return on ? "on" : "off"; }

void print_option_listing() {
  const Switches& sw = switches();
  console_printf("Option Settings:\r\n\r\n");
  console_printf("Subcommand    Arg  Comment\r\n");
  console_printf("---------------------------------------------------------------------------\n");
  console_printf("autoexec      %3s: Autoexec unknown (disables CLI C-like escapes if ON)\r\n", on_off(sw.autoexec));
  console_printf("echo          %3s: Echo command and error results\r\n", on_off(echo_on()));
  console_printf("escape        %3s: C-like escapes. (Disabled in CLI by autoexec ON)\r\n", on_off(sw.escape));
  // The expression field is inverted: 0 means flow control uses the expression engine, and that is
  // shown as "on".
  console_printf("expression    %3s: Flow control uses %s\r\n", on_off(sw.expression == 0),
                 sw.expression ? "[eval]" : "[expr]");
  console_printf("preprocessor  %3s: Macro preprocessor\r\n", on_off(sw.preprocessor));
  console_printf("stacktrace    %3s: Debug stack trace\r\n", on_off(sw.stacktrace));
  console_printf("breakpoint    %3s: Debugging Breakpoints\r\n", on_off(sw.breakpoint));
}

// The words after an option's name.
struct OptionWords {
  bool on = false, off = false, push = false, pop = false, reset = false;

  // Every word from the third on is read, and unknown ones are ignored. Example: `option echo push
  // off` saves echo and then turns it off.
  OptionWords(const Words& w) {
    for (int32_t i = 2; i < w.count(); ++i) {
      switch (w.which(i, {"on", "off", "push", "pop", "reset"}, Case::Any)) {
        case 0: on = true; break;
        case 1: off = true; break;
        case 2: push = true; break;
        case 3: pop = true; break;
        case 4: reset = true; break;
        default: break;
      }
    }
  }

  // push/pop of one switch and its slot; pop only when push is not also given.
  template <typename T>
  void save_or_restore(T& value, int32_t& slot) const {
    // If both push and pop are given, only push happens.
    if (push) slot = value;
    else if (pop) value = static_cast<T>(slot);
  }
  // on/off of a plain switch (`on` wins).
  template <typename T>
  void apply(T& value) const {
    if (on) value = 1;
    else if (off) value = 0;
  }
};

// The order must match the names in option_named, since the index found there is cast straight to
// Option.
enum class Option { autoexec, echo, escape, expression, preprocessor, stacktrace, breakpoint, unknown };

Option option_named(const Words& w) {
  const int index = w.which(1, {"autoexec", "echo", "escape", "expression", "preprocessor", "stacktrace",
                                "breakpoint"}, Case::Any);
  return index < 0 ? Option::unknown : static_cast<Option>(index);
}

bool option_state(Option option) {
  const Switches& sw = switches();
  switch (option) {
    case Option::autoexec: return sw.autoexec != 0;
    case Option::echo: return echo_on();
    case Option::escape: return sw.escape != 0;
    case Option::expression: return sw.expression == 0;
    case Option::preprocessor: return sw.preprocessor != 0;
    case Option::stacktrace: return sw.stacktrace != 0;
    case Option::breakpoint: return sw.breakpoint != 0;
    case Option::unknown: break;
  }
  return false;
}

// For most switches, reset only rereads the config and skips push/pop/on/off. For preprocessor and
// breakpoint, on/off still applies after a reset.
void change_option(Option option, const OptionWords& words) {
  Switches& sw = switches();
  Switches::Saved& slot = sw.saved;
  switch (option) {
    case Option::autoexec:
      if (words.reset) {
        read_config_into("AutoExec", sw.autoexec);
        break;
      }
      words.save_or_restore(sw.autoexec, slot.autoexec);
      words.apply(sw.autoexec);
      break;
    case Option::echo:
      if (words.reset) {
        read_config_into("ConsoleEcho", sw.echo);
        read_config_into("Verbose", sw.verbose);
        break;
      }
      words.save_or_restore(sw.echo, slot.echo);
      // push/pop save and restore echo alone, while on/off set echo and verbose together.
      if (words.on) set_echo(true);
      else if (words.off) set_echo(false);
      break;
    case Option::escape:
      if (words.reset) {
        read_config_into("BackslashEscapes", sw.escape);
        // Escape turned on, by reset or by `on`, forces autoexec off. Turning escape off leaves
        // autoexec as it is.
        if (sw.escape) sw.autoexec = 0;
        break;
      }
      words.save_or_restore(sw.escape, slot.escape);
      if (words.on) {
        sw.escape = 1;
        sw.autoexec = 0;
      } else if (words.off) {
        sw.escape = 0;
      }
      break;
    case Option::expression: {
      if (words.reset) {
        int32_t uses_expression = 0;
        // A true FlowControlUsesExpression stores 0, the inverted "on". A missing key leaves the
        // field unchanged.
        if (read_config("FlowControlUsesExpression", uses_expression)) sw.expression = uses_expression ? 0 : 1;
        break;
      }
      words.save_or_restore(sw.expression, slot.expression);
      if (words.on) sw.expression = 0;
      else if (words.off) sw.expression = 1;
      break;
    }
    case Option::preprocessor:
      if (words.reset) read_config_into("EnablePreprocessor", sw.preprocessor);
      else words.save_or_restore(sw.preprocessor, slot.preprocessor);
      words.apply(sw.preprocessor);
      break;
    case Option::stacktrace:
      if (words.reset) {
        read_config_into("StackTrace", sw.stacktrace);
        break;
      }
      words.save_or_restore(sw.stacktrace, slot.stacktrace);
      words.apply(sw.stacktrace);
      break;
    case Option::breakpoint:
      // Reset sets breakpoint on without reading any config key.
      if (words.reset) sw.breakpoint = 1;
      else words.save_or_restore(sw.breakpoint, slot.breakpoint);
      words.apply(sw.breakpoint);
      // Whenever breakpoint ends up on after any words, even unrecognised ones, echo, verbose and
      // stacktrace are switched on too.
      if (sw.breakpoint) {
        set_echo(true);
        sw.stacktrace = 1;
      }
      break;
    case Option::unknown:
      break;
  }
}

// A name list of the interpreter record (trace or watch names).
struct NameList {
  // The fields are references into the interpreter record, so every change lands there directly. A
  // NameList must not outlive the interpreter.
  int16_t& on;
  char**& names;
  int32_t& count;

  bool holds(const char* name) const {
    for (int32_t i = 0; i < count; ++i)
      if (names[i] && std::strcmp(names[i], name) == 0) return true;
    return false;
  }
  void add(const char* name) {
    on = 1;
    char* words[] = {const_cast<char*>(name)};
    // string_vector_append returns the new count. Adding always turns the list's switch on.
    count = string_vector_append(&names, count, words, 1, 0);
  }
  // "*" empties the list; an emptied list is freed and switched off.
  void remove(const char* name) {
    // A local int is used because string_vector_remove takes an int pointer and count is int32_t.
    int n = count;
    if (std::strcmp(name, "*") == 0) {
      string_vector_free(&names, count);
      n = 0;
    } else {
      string_vector_remove(&names, &n, name, 0);
    }
    count = n;
    // Once a list reaches zero names, its pointer is cleared and its switch turned off.
    if (count == 0) {
      names = nullptr;
      on = 0;
    }
  }
  void print(const char* kind, const char* none) const {
    if (count == 0) {
      console_printf("%s", none);
      return;
    }
    // Null entries are printed as empty text.
    for (int32_t i = 0; i < count; ++i) console_printf("%s %i: '%s'\r\n", kind, static_cast<int>(i), names[i] ? names[i] : "");
  }
};

NameList trace_list(zorimInterpreter* interp) { return {interp->trace_on, interp->trace_names, interp->trace_count}; }
NameList watch_list(zorimInterpreter* interp) { return {interp->watch_on, interp->watch_names, interp->watch_count}; }

// `watch trace pattern ?-nocase? ?-value? ?-halt? ?-line text?`
int32_t watch_trace(zorimInterpreter* interp, Words& w) {
  const char* pattern = w[2];
  bool nocase = false, by_value = false, halt = false;
  const char* line = nullptr;
  // Options are read from the fourth word. -line takes the next word and is ignored when nothing
  // follows it. Unknown words are skipped.
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w.is(i, "-nocase")) nocase = true;
    else if (w.is(i, "-value")) by_value = true;
    else if (w.is(i, "-halt")) halt = true;
    else if (w.is(i, "-line") && w.has(i + 1)) line = w[++i];
  }
  // Without a call frame there are no variables to show, and the command succeeds quietly.
  if (!interp->callframe) return ZORIM_OK;
  for (zorimVar* var = interp->callframe->vars; var; var = var->next) {
    zorim::link_catch_up(var);  // a write through a link leaves its copy to the next reader
    const char* name = var->name ? var->name : "";
    const char* value = var->val ? var->val : "";
    // The pattern is matched against the name, or against the value with -value. It ignores case
    // only with -nocase.
    if (!wildcard_match(by_value ? value : name, pattern, nocase ? 1 : 0)) continue;
    // An empty value is shown as "<empty>". The shown text is cut to 70 characters with -line, and
    // to 60 otherwise.
    const char* shown = *value ? value : "<empty>";
    console_set_attr(kWatchColour);
    if (line) console_printf("%s: Line %s: '%s' -> '%.70s'", w.name(), line, name, shown);
    else console_printf("%s: '%s' -> '%.60s'...", w.name(), name, shown);
    // -halt stops at the first match, leaving the remaining variables unchecked. The result is the
    // matched name or value, and the code is ZORIM_STOP.
    if (halt) {
      console_printf(" (* Break *)\r\n");
      console_reset_colour();
      set_result_copy(interp, by_value ? value : name);
      return ZORIM_STOP;
    }
    console_reset_colour();
    console_printf("\r\n");
  }
  return ZORIM_OK;
}

// option ?name ?on|off|push|pop|reset ...??
int32_t zorimCommandOption(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // The snapshot is taken before any change, so the first call's values become the restore point.
  fill_saved_once();
  console_open(0);
  if (w.count() < 2) {
    print_option_listing();
    return ZORIM_OK;
  }
  const Option option = option_named(w);
  if (option == Option::unknown) {
    // The message is reported and also becomes the result.
    char text[1100];
    // snprintf truncates a message that would overflow the buffer.
    std::snprintf(text, sizeof text, msg::kUnknownOption, w.name(), w[1]);
    w.fail("%s", text);
    set_result_copy(interp, text);
    return ZORIM_ERROR;
  }
  // With setting words the result is left unchanged. A bare `option name` sets the result to "ON"
  // or "OFF" instead.
  if (w.count() > 2) change_option(option, OptionWords(w));
  if (w.count() == 2) set_result_copy(interp, option_state(option) ? "ON" : "OFF");
  return ZORIM_OK;
}

// autoexec ?on|off?
int32_t zorimCommandAutoexec(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Switches& sw = switches();
  // Any word count other than two prints the state instead of failing.
  if (!w.exactly(2)) {
    console_printf("Autoexec is %s", sw.autoexec ? "ON\r\n" : "OFF\r\n");
    return ZORIM_OK;
  }
  // Only "ON", in any case, turns autoexec on. Any other word turns it off and rereads
  // BackslashEscapes, since escape and autoexec exclude each other.
  if (w.is(1, "ON", Case::Any)) {
    sw.autoexec = 1;
  } else {
    sw.autoexec = 0;
    read_config_into("BackslashEscapes", sw.escape);
  }
  return ZORIM_OK;
}

// debug ?on? ?off? ?-quiet?
// debug print ?text?
int32_t zorimCommandDebug(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  Switches& sw = switches();
  bool quiet = false;
  // Every word is scanned, in any order, so `debug print on` also sets debug.
  for (int32_t i = 1; i < w.count(); ++i) {
    switch (w.which(i, {"-quiet", "ON", "OFF"}, Case::Any)) {
      case 0: quiet = true; break;
      case 1: sw.debug = 1; break;
      case 2: sw.debug = 0; break;
      default: break;
    }
  }
  if (w.is(1, "print", Case::Any)) {
    // With ndebug set, print writes nothing at all.
    if (sw.ndebug) return ZORIM_OK;
    if (w.has(2)) {
      // Escapes are undone in place in argv[2] when the escape switch is on.
      if (sw.escape) zorimUnescape(argv[2]);
      SafeWriteFile(argv[2]);
    }
    SafeWriteFile("\r\n");
    return ZORIM_OK;
  }
  set_result_copy(interp, sw.debug ? "1" : "0");
  if (!quiet) console_printf("Debug is %s", sw.debug ? "ON\r\n" : "OFF\r\n");
  return ZORIM_OK;
}

// trace add name | trace remove name | trace list
int32_t zorimCommandTrace(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  NameList traces = trace_list(interp);
  // list needs only two words, while add and remove need a name.
  if (w.at_least(2) && w.is(1, "list", Case::Any)) {
    traces.print("trace", "No traces registered\r\n");
    return ZORIM_OK;
  }
  if (!w.at_least(3)) return w.wrong_count();
  switch (w.which(1, {"add", "remove"}, Case::Any)) {
    case 0:
      // Adding a name already present, by exact comparison, changes nothing.
      if (!traces.holds(w[2])) traces.add(w[2]);
      break;
    case 1:
      // "*" clears every trace.
      traces.remove(w[2]);
      break;
    default:
      // An unknown verb is reported, but the command still returns ZORIM_OK.
      zorimReportError(interp, "%s: Use trace add or trace remove\r\n", w.name());
      break;
  }
  return ZORIM_OK;
}

// watch add|remove name | watch list|on|off | watch trace pattern ?-nocase? ?-value? ?-halt? ?-line text?
int32_t zorimCommandWatch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  NameList watches = watch_list(interp);
  switch (w.which(1, {"list", "on", "off", "trace", "add", "remove"}, Case::Any)) {
    case 0:
      watches.print("watch", "No watches registered\r\n");
      return ZORIM_OK;
    case 1:
      interp->watch_on = 1;
      return ZORIM_OK;
    case 2:
      interp->watch_on = 0;
      return ZORIM_OK;
    case 3:
      if (!w.at_least(3)) return w.wrong_count();
      return watch_trace(interp, w);
    case 4: {
      if (!w.at_least(3)) return w.wrong_count();
      // add turns watching on even when nothing new is added. Example: with "count" listed, `watch
      // add c*` adds nothing, because the new word is matched case-sensitively as a pattern
      // against each listed name.
      interp->watch_on = 1;
      for (int32_t i = 0; i < watches.count; ++i)
        if (watches.names[i] && wildcard_match(watches.names[i], w[2], 0)) return ZORIM_OK;
      watches.add(w[2]);
      return ZORIM_OK;
    }
    case 5:
      if (!w.at_least(3)) return w.wrong_count();
      watches.remove(w[2]);
      return ZORIM_OK;
    // An unknown subcommand does nothing and succeeds.
    default:
      return ZORIM_OK;
  }
}

// Each entry pairs a command name with its handler. register_debugging_commands adds them all in
// one batch.
const CommandEntry kDebuggingCommands[] = {
    {"option", zorimCommandOption},
    {"autoexec", zorimCommandAutoexec},
    {"debug", zorimCommandDebug},
    {"trace", zorimCommandTrace},
    {"watch", zorimCommandWatch},
};

}  // namespace

void register_debugging_commands(CommandBatch& batch) { batch.add(kDebuggingCommands); }

}  // namespace zorim
