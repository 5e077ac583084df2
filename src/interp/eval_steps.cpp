// Integer steps: the commands a counting loop runs on every pass (`< $i N`, `incr i`, `- $n 1`),
// answered without the handler call while the built-in operator or counter handler holds the word
// and nothing else could tell the difference.
#include "interp/command_kit.h"
#include "interp/eval_dispatch.h"
#include "interp/eval_internal.h"
#include "interp/number_words.h"
#include "interp/step_passes.h"
#include "interp/value_store.h"

#include <cstring>

namespace zorim {

namespace {

// Where operand `k` (1 or 2) of a step comes from: a literal read at planning (`var` null), or
// the record of a plain `$name`, whose kept number the handler would read as the same value.
[[gnu::always_inline]] inline bool operand_source(zorimInterpreter* interp, const Program& program,
                                                  const PlannedCommand& c, const PlannedWord* word, uint32_t k,
                                                  zorimVar*& var, int64_t& literal) {
  var = nullptr;
  if (c.number_words & (1u << k)) {
    literal = c.numbers[k];
    return true;
  }
  const PlannedWord& w = word[k];
  if (!w.plain_var) return false;
  var = find_var(interp, {program.text + w.start, w.length}, program.reuse->hints[w.token].var);
  return var && !var->parent && var->type == ZORIM_VAR_AUTO;
}

// An operand's value now: false when its record keeps no number.
[[gnu::always_inline]] inline bool operand_value(const zorimVar* var, int64_t literal, int64_t& value) {
  if (!var) {
    value = literal;
    return true;
  }
  return var->val && record_int(var, value);
}

// The step a planned command makes now, its records found; false when its handler must run.
[[gnu::always_inline]] inline bool step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c,
                                           StepOp& op) {
  const Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  if (c.count < 2 || c.count > 3 || !planned_entry(interp, c, reuse.literals.data() + word[0].literal) ||
      debug_hooks_armed(interp))
    return false;
  op.op = c.call.op;
  op.count_by = c.call.count_by;
  if (op.op != QuickOp::None)
    return c.count == 3 && operand_source(interp, program, c, word, 1, op.vars[0], op.literals[0]) &&
           operand_source(interp, program, c, word, 2, op.vars[1], op.literals[1]);
  if (op.count_by == 0 || word[1].type > PT_STR || !c.literal_hints[1]) return false;
  zorimVar* var = find_var(interp, {program.text + word[1].start, word[1].length}, *c.literal_hints[1]);
  if (!var || var->parent || var->type != ZORIM_VAR_AUTO) return false;
  op.counter = var;
  if (c.count == 3) return operand_source(interp, program, c, word, 2, op.vars[1], op.literals[1]);
  op.vars[1] = nullptr;
  op.literals[1] = 1;
  return true;
}

// A counter's next value: its step of +1 or -1 times the delta, wrapping as the handler wraps.
inline int64_t counted(const StepOp& op, int64_t current, int64_t delta) {
  const uint64_t step = op.count_by < 0 ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
  return static_cast<int64_t>(static_cast<uint64_t>(current) + step);
}

// What dispatch does around any handler call that shows outside it.
inline void count_step(zorimInterpreter* interp) {
  ++interp->commands_run;
  detail::g_word_hints.argv = nullptr;  // as a dispatch leaves the word hints
}

// The result an operator step leaves: its value (`truth`: a relation's 1 or 0).
inline void give_value(zorimInterpreter* interp, bool truth, int64_t value) {
  if (truth) {
    if (char* block = result_in_place(interp, 1)) {
      block[0] = static_cast<char>('0' + value);
      block[1] = 0;
      return;
    }
  }
  char text[kIntTextSize];
  set_result_text(interp, text, write_int(text, value));
}

// The result a counter step leaves: the counter's new text.
inline void give_counter(zorimInterpreter* interp, zorimVar* var) {
  // The digits and their terminator fit in kIntTextSize bytes: copied whole when both blocks hold
  // as many.
  char* block;
  if (node_of(var)->text_capacity >= kIntTextSize && (block = result_in_place(interp, kIntTextSize - 1))) {
    std::memcpy(block, var->val, kIntTextSize);
    return;
  }
  set_result_text(interp, var->val, static_cast<size_t>(var->size));
}

}  // namespace

bool run_step(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  StepOp op;
  if (!step_of(interp, program, c, op)) return false;
  // A lent result is not refused: the step replaces it, and replacing ends the loan without a copy
  // (a counter that is itself the lender settles first, as any write to it does).
  int64_t a, b;
  if (op.op != QuickOp::None) {
    int64_t r;
    if (!operand_value(op.vars[0], op.literals[0], a) || !operand_value(op.vars[1], op.literals[1], b) ||
        !quick_apply(op.op, a, b, r))
      return false;
    count_step(interp);
    give_value(interp, op.op >= QuickOp::Less, r);
    return true;
  }
  zorimVar* var = op.counter;
  if (!var->val || !record_int(var, a) || !operand_value(op.vars[1], op.literals[1], b) ||
      !write_int_value(var, counted(op, a, b)))
    return false;
  count_step(interp);
  give_counter(interp, var);
  return true;
}

bool StepPasses::check(const Program& program, StepSegment& segment) {
  Program::Reuse* reuse = program.reuse.get();
  segment.count = 0;
  // A loan ends with the first step's result: those steps take run_step's way.
  if (!reuse || !quick_paths() || reuse->plan.empty() || result_is_lent(interp_) || !steps_may_run(program))
    return false;
  for (PlannedCommand& c : reuse->plan) {
    if (segment.count == StepSegment::kOps || !c.step_shaped) break;
    StepOp& op = segment.ops[segment.count];
    op = StepOp{};
    if (!step_of(interp_, program, c, op)) break;
    // A counter is written in place: a record that needs more than its own fields changed goes
    // through write_int_value.
    if (zorimVar* var = op.counter; var && (!is_plain_record(var) || !node_of(var)->listed ||
                                            write_needs_care(node_of(var))))
      break;
    ++segment.count;
  }
  if (segment.count == 0) return false;
  segment.whole = segment.count == reuse->plan.size();
  segment.checked = round_;
  detail::g_word_hints.argv = nullptr;  // as each step leaves the word hints
  return true;
}

int StepPasses::run(const ProgramRef& program, StepSegment& segment, bool* stepped, int64_t* value) {
  if (!program || program->length == 0) {
    if (stepped) settle();  // the caller reads the result
    return ZORIM_OK;
  }
  if (segment.checked != round_ && !check(*program, segment)) {
    leave();
    return eval_program(interp_, program, false, false);
  }
  uint32_t k = 0;
  for (; k < segment.count; ++k) {
    const StepOp& op = segment.ops[k];
    int64_t a, b;
    if (op.op != QuickOp::None) {
      if (!operand_value(op.vars[0], op.literals[0], a) || !operand_value(op.vars[1], op.literals[1], b) ||
          !quick_apply(op.op, a, b, value_))
        break;
      pending_ = op.op >= QuickOp::Less ? Pending::Truth : Pending::Number;
    } else {
      zorimVar* var = op.counter;
      const int64_t delta = op.literals[1];
      if (!var->val || !record_int(var, a) || (op.vars[1] && !operand_value(op.vars[1], delta, b))) break;
      const int64_t next = counted(op, a, op.vars[1] ? b : delta);
      if (!count_in_place(var, next)) break;
      pending_ = Pending::Counter;
      written_ = var;
      value_ = next;
    }
    ++interp_->commands_run;
  }
  if (k == segment.count && segment.whole) {
    if (stepped) {
      *stepped = true;
      *value = value_;
    }
    return ZORIM_OK;
  }
  leave();
  return k == 0 ? eval_program(interp_, program, false, false) : eval_after_steps(interp_, program, k);
}

void StepPasses::settle() {
  if (pending_ == Pending::None) return;
  interp_->result_length = 0;  // as the steps' evaluation started
  if (pending_ == Pending::Counter) give_counter(interp_, written_);
  else give_value(interp_, pending_ == Pending::Truth, value_);
  pending_ = Pending::None;
}

}  // namespace zorim
