// Integer steps: the commands a counting loop runs on every pass (`< $i N`, `incr i`, `- $n 1`),
// answered without the handler call while the built-in operator or counter handler holds the word
// and nothing else could tell the difference.
#include "interp/command_kit.h"
#include "interp/eval_dispatch.h"
#include "interp/eval_internal.h"
#include "interp/number_words.h"
#include "interp/value_store.h"

#include <cstring>

namespace zorim {

namespace {

// Word `k` as a short decimal: a literal read at planning, or the number a plain `$name`'s record
// keeps beside its text (whose digits the handler would read as the same number).
[[gnu::always_inline]] inline bool step_operand(zorimInterpreter* interp, const Program& program,
                                                const PlannedCommand& c, const PlannedWord* word, uint32_t k,
                                                int64_t& value) {
  if (c.number_words & (1u << k)) {
    value = c.numbers[k];
    return true;
  }
  const PlannedWord& w = word[k];
  if (!w.plain_var) return false;
  zorimVar* var = find_var(interp, {program.text + w.start, w.length}, program.reuse->hints[w.token].var);
  return var && !var->parent && var->type == ZORIM_VAR_AUTO && var->val && record_int(var, value);
}

// What dispatch does around any handler call that shows outside it.
inline void count_step(zorimInterpreter* interp) {
  ++interp->commands_run;
  detail::g_word_hints.argv = nullptr;  // as a dispatch leaves the word hints
}

}  // namespace

bool run_step(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  const Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  if (c.count < 2 || c.count > 3 || !planned_entry(interp, c, reuse.literals.data() + word[0].literal) ||
      debug_hooks_armed(interp))
    return false;
  // A lent result is not refused: the step replaces it, and replacing ends the loan without a copy
  // (a counter that is itself the lender settles first, as any write to it does).
  const PlannedCommand::Call& call = c.call;
  int64_t a, b = 1;
  if (call.op != QuickOp::None) {
    int64_t r;
    if (c.count != 3 || !step_operand(interp, program, c, word, 1, a) || !step_operand(interp, program, c, word, 2, b) ||
        !quick_apply(call.op, a, b, r))
      return false;
    count_step(interp);
    if (call.op >= QuickOp::Less) {  // a truth value
      if (char* block = result_in_place(interp, 1)) {
        block[0] = static_cast<char>('0' + r);
        block[1] = 0;
        return true;
      }
    }
    char text[kIntTextSize];
    set_result_text(interp, text, write_int(text, r));
    return true;
  }
  if (call.count_by == 0 || word[1].type > PT_STR || !c.literal_hints[1]) return false;
  zorimVar* var = find_var(interp, {program.text + word[1].start, word[1].length}, *c.literal_hints[1]);
  if (!var || var->parent || var->type != ZORIM_VAR_AUTO || !var->val || !record_int(var, a) ||
      (c.count == 3 && !step_operand(interp, program, c, word, 2, b)))
    return false;
  return count_into(interp, var, call.count_by, a, b);
}

bool count_into(zorimInterpreter* interp, zorimVar* var, int8_t count_by, int64_t a, int64_t b) {
  const uint64_t step = count_by < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  if (!write_int_value(var, static_cast<int64_t>(static_cast<uint64_t>(a) + step))) return false;
  count_step(interp);
  // The digits and their terminator fit in kIntTextSize bytes: copied whole when both blocks hold
  // as many.
  char* block;
  if (node_of(var)->text_capacity >= kIntTextSize && (block = result_in_place(interp, kIntTextSize - 1))) {
    std::memcpy(block, var->val, kIntTextSize);
    return true;
  }
  set_result_text(interp, var->val, static_cast<size_t>(var->size));
  return true;
}

}  // namespace zorim
