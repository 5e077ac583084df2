// zorimRegisterCoreCommands: chooses the command set (and with it the messages' line end) and
// registers every family's commands of that set with one sort. The families' list is here, above
// them all; nothing below names a family.
#include "commands/data/array_commands.h"
#include "commands/data/dict_commands.h"
#include "commands/data/encoding.h"
#include "commands/data/stack_store.h"
#include "commands/data/structs.h"
#include "commands/data/format.h"
#include "commands/data/lists.h"
#include "commands/data/maths.h"
#include "commands/data/numbases.h"
#include "commands/data/predicates.h"
#include "commands/data/string_edits.h"
#include "commands/data/string_ensemble.h"
#include "commands/data/string_layout.h"
#include "commands/data/string_search.h"
#include "commands/data/substrings.h"
#include "commands/system/clock_cmds.h"
#include "commands/system/console_cmds.h"
#include "commands/system/date_cmds.h"
#include "commands/system/dialog_cmds.h"
#include "commands/system/file_cmd.h"
#include "commands/system/files_folders.h"
#include "commands/system/help.h"
#include "commands/system/http.h"
#include "commands/system/dir_listings.h"
#include "commands/system/older_cmds.h"
#include "commands/system/processes.h"
#include "commands/system/sysinfo_cmds.h"
#include "commands/system/introspect_cmds.h"
#include "commands/system/streams.h"
#include "commands/system/urlcode.h"
#include "interp/command_kit.h"
#include "interp/commands/choices.h"
#include "interp/commands/command_names.h"
#include "interp/commands/debugging.h"
#include "interp/commands/errors_ends.h"
#include "interp/commands/jumps.h"
#include "interp/commands/listings.h"
#include "interp/commands/loops.h"
#include "interp/commands/operators.h"
#include "interp/commands/procedures.h"
#include "interp/commands/script_commands.h"
#include "interp/commands/var_commands.h"
#include "interp/commands/var_management.h"
#include "interp/core_hooks.h"
#include "interp/eval_internal.h"
#include "interp/expressions.h"
#include "interp/plugin_loader.h"
#include "interp/switches.h"

namespace {

// In registration order: the operator groups first, `exit` among the core's own commands.
constexpr zorim::FamilyRegistrar kFamilies[] = {
    zorim::register_operator_commands,
    zorim::register_expression_commands,
    zorim::register_eval_commands,
    zorim::register_variable_commands,
    zorim::register_variable_management_commands,
    zorim::register_error_commands,
    zorim::register_procedure_commands,
    zorim::register_command_name_commands,
    zorim::register_jump_commands,
    zorim::register_choice_commands,
    zorim::register_loop_commands,
    zorim::register_script_commands,
    zorim::register_plugin_commands,
    zorim::register_debugging_commands,
    zorim::register_list_commands,
    zorim::register_list_search_commands,
    zorim::register_stream_commands,
    zorim::register_whole_file_commands,
    zorim::register_files_folders_commands,
    zorim::register_file_commands,
    zorim::register_listing_commands,
    zorim::register_process_commands,
    zorim::register_sysinfo_commands,
    zorim::register_introspect_commands,
    zorim::register_state_listing_commands,
    zorim::register_format_commands,
    zorim::register_number_base_commands,
    zorim::register_maths_commands,
    zorim::register_predicate_commands,
    zorim::register_date_commands,
    zorim::register_clock_commands,
    zorim::register_console_commands,
    zorim::register_dialog_commands,
    zorim::register_help_commands,
    zorim::register_http_commands,
    zorim::register_url_coding_commands,
    zorim::register_encoding_commands,
    zorim::register_string_ensemble_commands,
    zorim::register_substring_commands,
    zorim::register_string_edit_commands,
    zorim::register_string_layout_commands,
    zorim::register_string_search_commands,
    zorim::register_array_commands,
    zorim::register_dict_commands,
    zorim::register_struct_commands,
    zorim::register_stack_store_commands,
    zorim::register_older_commands,
};

}  // namespace

// Fails with ZORIM_ERROR before changing any state when interp is null or command_set lies outside
// the range from ZORIM_COMMANDS_CURRENT to ZORIM_COMMANDS_OLDER_DEMOHOST. Otherwise it gathers
// every family's entries and returns ZORIM_OK; no_exit counts as true for any nonzero value.
extern "C" int zorimRegisterCoreCommands(zorimInterpreter* interp, int16_t no_exit, int command_set) {
  if (!interp || command_set < ZORIM_COMMANDS_CURRENT || command_set > ZORIM_COMMANDS_OLDER_DEMOHOST)
    return ZORIM_ERROR;
  // The chosen set is written to the shared switches before the batch is built and before any
  // family runs, so anything that reads the set while commands are being added sees the new value.
  // A later call with another set overwrites it.
  zorim::switches().command_set = command_set;
  // The hook points back at this same function, so whoever calls it later goes through this same
  // path with its own interpreter, exit flag and set.
  zorim::core_hooks().register_all = zorimRegisterCoreCommands;  // for child and scratch interpreters
  // The batch holds the set and the exit flag for the registrars to consult while they add
  // entries. An entry can be tagged with a set, as the substrings family tags trunc with
  // kCurrentSet.
  zorim::CommandBatch batch(command_set, no_exit != 0);
  // Families run in the table's order, and each appends to the one batch. Some registrars do more
  // than append; the substrings family, for example, also attaches left, mids and right to the
  // string ensemble.
  for (zorim::FamilyRegistrar family : kFamilies) family(batch);
  const auto& entries = batch.entries();
  // Every family's commands reach the interpreter in this single call on the whole gathered list,
  // rather than in one call per family.
  zorim::register_commands(interp, entries.data(), entries.size(), nullptr);
  return ZORIM_OK;
}
