// Shared pieces of the container families: table listings, item texts and result variables.
#include "commands/data/container_text.h"

#include "interp/messages.h"
#include "interp/report.h"
#include "interp/var_store.h"
#include "support/hash_table.h"
#include "support/heapstr.h"

#include <cstring>

namespace zorim {

int32_t LoopBody::run(zorimInterpreter* interp) {
  // The text is parsed only on the first run; later runs reuse the held program, so a loop parses
  // its body once however many times it goes round.
  if (!program_) program_ = program_for_text(text_.c_str(), text_.size());
  return eval_program(interp, program_, false, false);
}

TableListing::TableListing(hash_table& table) {
  // A count of zero or less is stored as 0, so size() and the destructor's frees see an empty
  // listing.
  count_ = table.keys_values(&keys_, &values_);
  if (count_ <= 0) count_ = 0;
}

TableListing::~TableListing() {
  string_vector_free(&keys_, count_);
  string_vector_free(&values_, count_);
}

int32_t write_result_var(Words& w, const char* name, const char* value, bool report) {
  zorimInterpreter* interp = w.interp();
  // Names with '(' are array elements, so they skip these checks and go straight to the setter.
  if (!std::strchr(name, '(')) {
    if (zorimVar* var = zorimGetVar(interp, name, -1); var && !var_target_gone(var)) {
      zorimVar* target = var_target(var);
      zorimVar* holder = value_holder(var);
      const bool typed = holder->type != ZORIM_VAR_AUTO || holder->is_pointer;
      // With report off, a refusal returns ZORIM_ERROR with nothing written, so the caller can
      // word its own message.
      if (!report && (typed || target->is_constant || var->is_constant)) return ZORIM_ERROR;
      if (target->is_constant || var->is_constant) return w.fail("%s: Can't assign to const '%s'\r\n", w.name(), name);
      if (typed)
        return w.fail(msg::kVariableTypeNotHandled, w.name(), name, zorimTypeName(holder->type));
    }
  }
  // The setter's 0 becomes ZORIM_OK, and anything else becomes ZORIM_ERROR.
  return zorimSetVarRef(interp, name, value, report ? 1 : 0) == 0 ? ZORIM_OK : ZORIM_ERROR;
}

}  // namespace zorim
