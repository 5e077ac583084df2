// What the container families (arrays, dictionaries, stacks, the store) share: a table's entries in
// walk order, loop bodies and the setter their result variables go through.
#pragma once

#include "interp/command_kit.h"
#include "interp/eval_internal.h"

#include <string>

class hash_table;

namespace zorim {

// A table's keys and values in walk order, copied once and freed on every way out.
class TableListing {
 public:
  explicit TableListing(hash_table& table);
  ~TableListing();
  TableListing(const TableListing&) = delete;
  TableListing& operator=(const TableListing&) = delete;
  int size() const { return count_; }
  const char* key(int i) const { return keys_[i] ? keys_[i] : ""; }
  const char* value(int i) const { return values_[i] ? values_[i] : ""; }

 private:
  char** keys_ = nullptr;
  char** values_ = nullptr;
  int count_ = 0;
};

// A loop body, parsed on its first run.
class LoopBody {
 public:
  explicit LoopBody(const char* text) : text_(text) {}
  int32_t run(zorimInterpreter* interp);

 private:
  std::string text_;
  ProgramRef program_;
};

// What a walk over items does after its body gave `code` (the codes of `array_foreach`): 0, 4
// and 8 go on; 3 ends with 0; any other code ends with itself.
inline bool walk_goes_on(int32_t code) { return code == ZORIM_OK || code == ZORIM_CONTINUE || code == ZORIM_DEFINED; }
inline int32_t walk_end_code(int32_t code) { return code == ZORIM_BREAK ? ZORIM_OK : code; }

// Writes a command's result variable as the reference setter does (links pass it on, elements
// take it); constants and typed variables are refused with a report. Its code.
// With `report` off a refusal is silent and the caller reports its own message.
int32_t write_result_var(Words& w, const char* name, const char* value, bool report = true);

}  // namespace zorim
