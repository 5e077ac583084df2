// Registration of the built-in command set: the shape of a command family's table and the batch
// that zorimRegisterCoreCommands fills from every family before registering it in one pass.
#pragma once

#include "interp/commands_table.h"
#include "interp/zorim.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zorim {

// The command sets an entry of a family's table belongs to.
enum CommandSetMask : uint8_t {
  kCurrentSet = 1,
  kOlderSet = 2,
  kDemohostSet = 4,
  kOlderSets = kOlderSet | kDemohostSet,
  kEverySet = kCurrentSet | kOlderSets,
  kUnlessNoExit = 8,  // left out when the host registers without `exit`
};

// One line of a family's table: the command word, its handler and the sets that have it.
struct CommandEntry {
  const char* name;
  zorimHandler handler;
  uint8_t sets = kEverySet;
};

// Collects the chosen set's entries from the family tables, in registration order.
class CoreCommandBatch {
 public:
  CoreCommandBatch(int command_set, bool no_exit);
  void add(std::span<const CommandEntry> table);
  int command_set() const { return command_set_; }
  const std::vector<NewCommand>& entries() const { return entries_; }

 private:
  int command_set_;
  uint8_t wanted_;
  bool no_exit_;
  std::vector<NewCommand> entries_;
};

}  // namespace zorim
