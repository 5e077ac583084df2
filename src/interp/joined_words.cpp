// `set name "$name..."` run where the variable's text stands.
#include "interp/joined_words.h"

#include "interp/core_hooks.h"
#include "interp/var_store.h"

#include <string>

namespace zorim {

namespace {
// Shorter texts are copied whole as the planned command copies them: the saving would not pay
// for the checks.
constexpr size_t kExtendedInPlace = 256;
}  // namespace

bool extend_in_place(zorimInterpreter* interp, const Program& program, PlannedCommand& command, Outcome& outcome) {
  Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + command.words;
  zorimCmd* entry = planned_entry(interp, command, reuse.literals.data() + word[0].literal);
  const zorimHandler set = core_hooks().set;
  if (!set || !entry || entry->handler != set || hooks_armed(interp)) return false;
  const PlannedWord* pieces = reuse.joined.data() + word[2].literal;
  const uint32_t at = own_piece(pieces, word[2].pieces);
  const VarHint& hint = reuse.hints[pieces[at].token].var;
  if (!hint_holds(interp, hint)) return false;
  zorimVar* var = hint.var;
  if (var->type != ZORIM_VAR_AUTO || var->subscript || var->is_constant || var->is_pointer || !var->val ||
      value_length(var) < kExtendedInPlace)
    return false;
  // The rest is read whole before the text changes: a piece may be the variable itself.
  thread_local std::string rest;
  rest.clear();
  for (uint32_t p = at + 1; p < word[2].pieces; ++p) {
    const PlannedWord& w = pieces[p];
    if (w.type <= PT_STR) {
      rest.append(program.text + w.start, w.length);
      continue;
    }
    const VarHint& piece_hint = reuse.hints[w.token].var;
    if (!hint_holds(interp, piece_hint)) return false;
    const zorimVar* source = piece_hint.var;
    if (source->type == ZORIM_VAR_FIELD || source->type == ZORIM_VAR_DICTIONARY) return false;
    if (source->val) rest.append(source->val, value_length(piece_hint.var));
  }
  // What dispatch_entry and set_from_word do around the write.
  ++interp->commands_run;
  const HandlerCall call;
  const DispatchedHandler dispatched(set);
  if (!append_to_value(var, rest)) {
    --interp->commands_run;
    return false;
  }
  if (VarNode* node = node_of(var); node->extra) node->extra->stored_val = nullptr;
  lend_result(interp, var, set);
  outcome = {true, ZORIM_OK};
  return true;
}

}  // namespace zorim
