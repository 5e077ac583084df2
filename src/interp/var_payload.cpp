// Container payloads of variable records.
#include "interp/var_payload.h"

#include "support/hash_table.h"
#include "support/kv_list.h"
#include "support/stack.h"

namespace zorim {

void release_var_payload(zorimVar* var) {
  // A null record is accepted and left alone, as is a link, whose fields this call does not touch.
  if (!var || var->parent) return;
  delete var->table;
  delete var->stack;
  delete var->list;
  // Clearing the fields makes a second call harmless, since deleting a null pointer does nothing.
  var->table = nullptr;
  var->stack = nullptr;
  var->list = nullptr;
}

}  // namespace zorim
