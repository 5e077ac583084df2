// Container payloads of variable records.
#include "interp/var_payload.h"

namespace zorim {

void release_var_payload(zorimVar* var) {
  if (!var || var->parent) return;
  // Element tables, stacks and member lists are attached only by the container commands,
  // which register their release here when they are built in.
  var->table = nullptr;
  var->stack = nullptr;
  var->list = nullptr;
}

}  // namespace zorim
