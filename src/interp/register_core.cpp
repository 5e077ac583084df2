// zorimRegisterCoreCommands: chooses the command set (and with it the messages' line end) and
// registers every family's commands of that set with one sort.
#include "interp/register_core.h"

#include "interp/errors_ends.h"
#include "interp/eval_internal.h"
#include "interp/switches.h"
#include "interp/var_commands.h"

namespace zorim {

namespace {

uint8_t mask_of_set(int command_set) {
  switch (command_set) {
    case ZORIM_COMMANDS_OLDER:
      return kOlderSet;
    case ZORIM_COMMANDS_OLDER_DEMOHOST:
      return kDemohostSet;
    default:
      return kCurrentSet;
  }
}

}  // namespace

CoreCommandBatch::CoreCommandBatch(int command_set, bool no_exit)
    : command_set_(command_set), wanted_(mask_of_set(command_set)), no_exit_(no_exit) {}

void CoreCommandBatch::add(std::span<const CommandEntry> table) {
  for (const CommandEntry& entry : table) {
    if (!(entry.sets & wanted_)) continue;
    if (no_exit_ && (entry.sets & kUnlessNoExit)) continue;
    entries_.push_back(NewCommand{entry.name, entry.handler, nullptr, 0});
  }
}

}  // namespace zorim

extern "C" int zorimRegisterCoreCommands(zorimInterpreter* interp, int16_t no_exit, int command_set) {
  if (!interp || command_set < ZORIM_COMMANDS_CURRENT || command_set > ZORIM_COMMANDS_OLDER_DEMOHOST)
    return ZORIM_ERROR;
  zorim::switches().command_set = command_set;
  zorim::CoreCommandBatch batch(command_set, no_exit != 0);
  // Each command family adds its table here, in registration order, as it is built:
  // the operator groups first, `exit` among the core's own commands.
  zorim::register_eval_commands(batch);
  zorim::register_variable_commands(batch);
  zorim::register_error_commands(batch);
  const auto& entries = batch.entries();
  zorim::register_commands(interp, entries.data(), entries.size(), nullptr);
  return ZORIM_OK;
}
