// Command names: alias, rename, undef, clearprocs and is_active. Any entry may be renamed or
// removed, built-in commands included; the running procedure and its callers may not.
#include "interp/commands/command_names.h"

#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/commands_table.h"
#include "interp/messages.h"
#include "interp/commands/procedures.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "support/strsearch.h"

#include <cstring>
#include <string>
#include <vector>

namespace zorim {

namespace {

// True only for "-nocomplain" in any letter case. undef and clearprocs test just the last word
// with it, so there the switch counts only at the end of the line.
bool is_nocomplain(const char* word) { return stricmp_ascii(word, "-nocomplain") == 0; }

// Names of the entries (procedures only when asked) that match the pattern, ignoring case. Taken
// before any removal, since each one shifts the table.
std::vector<std::string> matching_names(const zorimInterpreter* interp, const char* pattern, bool procs_only) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < interp->command_count; ++i) {
    const zorimCmd& entry = interp->commands[i];
    if (procs_only && !entry.isproc) continue;
    if (wildcard_match(entry.name, pattern, 1)) names.emplace_back(entry.name);
  }
  return names;
}

// The refusal for the running procedure (1) or a caller's (2), with the command's own verb.
int32_t refuse_active(Words& w, int active, const char* verb, const char* name) {
  // `active` is what zorimIsActiveProc gave: 1 picks the running-procedure wording, and any other
  // nonzero value picks the caller wording.
  if (active == 1) return w.fail("%s: Can't %s the active proc '%s'\r\n", w.name(), verb, name);
  return w.fail("%s: Can't %s active proc's parent: '%s'\r\n", w.name(), verb, name);
}

// The message becomes the result and is also reported. The verb is fixed as "undef" because undef
// and undef_glob are its only callers.
int32_t unregister_failed(zorimInterpreter* interp, const char* name) {
  std::string text = "undef: Error unregistering proc '";
  text += name;
  text += '\'';
  set_result_copy(interp, text);
  zorimReportError(interp, "%s\n", text.c_str());
  return ZORIM_ERROR;
}

// With complaints on, the first active or unremovable match stops the loop with an error. Names
// removed before it stay removed, and the result is not the list. With -nocomplain such names are
// skipped. On success the result is the list of removed names in table order, and an empty list
// when nothing matched.
int32_t undef_glob(Words& w, const char* pattern, bool procs_only, bool complain) {
  zorimInterpreter* interp = w.interp();
  // An empty pattern is refused rather than matching nothing.
  if (!*pattern) return w.fail("%s: -glob requires a filter argument\r\n", w.name());
  ListTextBuilder removed;
  for (const std::string& name : matching_names(interp, pattern, procs_only)) {
    if (const int active = zorimIsActiveProc(interp, name.c_str())) {
      if (complain) return refuse_active(w, active, "undef", name.c_str());
      continue;
    }
    if (!zorimRemoveCommand(interp, name.c_str())) {
      if (complain) return unregister_failed(interp, name.c_str());
      continue;
    }
    // The separator is added by hand before every item after the first.
    if (!removed.text().empty()) removed.text() += ' ';
    removed.item(name.c_str());
  }
  set_result_copy(interp, removed.finish());
  return ZORIM_OK;
}

}  // namespace

}  // namespace zorim

// rename old new ?-nocomplain?
static int32_t zorimCommandRename(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // The active check comes first, so no word, -nocomplain included, gets past it.
  if (const int active = zorimIsActiveProc(interp, argv[1])) return zorim::refuse_active(w, active, "rename", argv[1]);
  // -nocomplain may stand anywhere from the fourth word on, in any case.
  const bool complain = !w.find("-nocomplain", zorim::Case::Any, 3);
  const bool old_exists = zorimGetCommand(interp, argv[1]) != nullptr;
  // An empty new name never counts as existing, so `rename foo ""` takes the removal branch.
  const bool new_exists = *argv[2] && zorimGetCommand(interp, argv[2]) != nullptr;
  // Example: with foo defined and bar not, `rename foo bar` renames it, and `rename foo ""`
  // removes foo. Each success gives the result "1".
  if (old_exists && !new_exists) {
    const bool done = *argv[2] ? zorim::rename_command(interp, argv[1], argv[2])
                               : zorimRemoveCommand(interp, argv[1]) != 0;
    if (done) {
      zorim::set_result_copy(interp, "1");
      return ZORIM_OK;
    }
  }
  // Every failure gives the result "0" and ZORIM_ERROR, even with -nocomplain. The switch and the
  // verbose/debug switches only decide whether a message is printed.
  const auto& sw = zorim::switches();
  if (complain && (sw.verbose || sw.debug)) {
    // Any failure other than a taken new name is reported as the old name not found. That includes
    // a failed rename of a name that does exist.
    if (old_exists && new_exists)
      zorimReportError(interp, "%s: Command '%s' already exists\r\n", argv[0], argv[2]);
    else
      zorimReportError(interp, zorim::msg::kCommandNotFound, argv[0], argv[1]);
  }
  zorim::set_result_copy(interp, "0");
  return ZORIM_ERROR;
}

// undef name ?name ...? ?-nocomplain?
// undef -glob pattern ?-proc? ?-nocomplain?
int32_t zorimCommandUndef(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  int32_t end = argc;
  // Only the final word can be -nocomplain. `end` then excludes it so it is not taken as a name.
  const bool complain = !zorim::is_nocomplain(argv[argc - 1]);
  if (!complain) --end;
  // The first "-glob" with a word after it selects pattern mode. Example: `undef -proc -glob t*
  // -nocomplain` gives end=4, pattern "t*" and procs_only true. Any other words are ignored. A
  // trailing "-glob" falls through as a plain name.
  for (int32_t i = 1; i + 1 < end; ++i) {
    if (std::strcmp(argv[i], "-glob") != 0) continue;
    bool procs_only = false;
    for (int32_t j = 1; j < end; ++j) procs_only = procs_only || std::strcmp(argv[j], "-proc") == 0;
    return zorim::undef_glob(w, argv[i + 1], procs_only, complain);
  }
  // Names are removed in order. With complaints on, the first active or failed one stops the
  // command. Without them, such names are skipped. The result is left untouched.
  for (int32_t i = 1; i < end; ++i) {
    if (const int active = zorimIsActiveProc(interp, argv[i])) {
      if (complain) return zorim::refuse_active(w, active, "undef", argv[i]);
      continue;
    }
    if (!zorimRemoveCommand(interp, argv[i]) && complain) return zorim::unregister_failed(interp, argv[i]);
  }
  return ZORIM_OK;
}

namespace {

// alias newname existing
int32_t zorimCommandAlias(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // Checked in order: the target must exist, the new name must be free, and the target must have a
  // handler.
  const zorimCmd* existing = zorimGetCommand(interp, argv[2]);
  if (!existing) return w.fail(zorim::msg::kCommandNotFound, "alias", argv[2]);
  if (zorimGetCommand(interp, argv[1])) return w.fail("alias: Alias '%s' already exists\r\n", argv[1]);
  if (!existing->handler) return w.fail("%s: Error retrieving '%s'\r\n", "alias", argv[2]);
  // Copied out first: registering moves the table's entries.
  const zorimCmd entry = *existing;
  // The alias gets the same handler, privdata and isproc flag, so both names call the same code.
  if (zorimRegisterCommand(interp, argv[1], entry.handler, entry.privdata, entry.isproc) != ZORIM_OK)
    return w.fail("alias: Failed to register '%s' as alias for '%s'\r\n", argv[1], argv[2]);
  return ZORIM_OK;
}

// clearprocs ?pattern? ?-nocomplain?
int32_t zorimCommandClearProcs(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // -nocomplain is recognised only as the last word.
  const bool nocomplain = argc > 1 && zorim::is_nocomplain(argv[argc - 1]);
  // Example: `clearprocs` and `clearprocs -nocomplain` use "*", and `clearprocs t* -nocomplain`
  // uses "t*".
  const char* pattern = argc > 1 && !(nocomplain && argc == 2) ? argv[1] : "*";
  int64_t removed = 0;
  for (const std::string& name : zorim::matching_names(interp, pattern, true)) {
    // Each procedure is removed by calling rename with an empty new name. rename's
    // active-procedure refusal therefore applies, and the result counts only the removals that
    // succeeded.
    zorim::WordVector words{"rename", name, ""};
    if (nocomplain) words.push("-nocomplain");
    if (zorim::call_handler(interp, zorimCommandRename, std::move(words)) == ZORIM_OK) ++removed;
  }
  zorim::set_result_int(interp, removed);
  return ZORIM_OK;
}

// is_active name
int32_t zorimCommandIsActive(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  // The result is 0 for a name that is not active. It is 1 for the running procedure and another
  // nonzero value for a caller.
  zorim::set_result_int(interp, zorimIsActiveProc(interp, argv[1]));
  return ZORIM_OK;
}

// Each entry pairs a command name with its handler. register_command_name_commands adds them all
// in one batch.
const zorim::CommandEntry kCommandNameCommands[] = {
    {"alias", zorimCommandAlias},           {"rename", zorimCommandRename},       {"undef", zorimCommandUndef},
    {"clearprocs", zorimCommandClearProcs}, {"is_active", zorimCommandIsActive},
};

}  // namespace

void zorim::register_command_name_commands(CommandBatch& batch) { batch.add(kCommandNameCommands); }
