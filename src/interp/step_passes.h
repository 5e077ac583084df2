// The programs of a counting loop (its condition, its body, a `for`'s next step) run pass after
// pass with their leading integer steps (see run_step and set_from_expression) checked once for
// as long as nothing but such steps runs: the command table, the hooks, the variables' records and
// the nesting limits then stay as they were checked, and only the numbers, the result and the
// command count move.
// After anything else ran, the checks are made again against what they stood on.
#pragma once

#include "interp/eval_dispatch.h"
#include "interp/eval_internal.h"
#include "interp/expressions.h"
#include "interp/number_words.h"
#include "interp/value_store.h"
#include "interp/zorim.h"

#include <cstdint>

namespace zorim {

// An operator command in brackets inside a step's word (`[% [* $i 7919] N]`), as checked: its
// operands are literals, records' numbers or the values of the ones before it.
struct NestedStep {
  QuickOp op;
  uint8_t earlier;  // bit j: operand j is the value of the nested step that literals[j] numbers
  zorimVar* vars[2];
  int64_t literals[2];
  const zorimCmd* entry;
  zorimHandler handler;
  uint64_t stamps[2];
};

// One step of a program, as checked: its operands and the counter it writes. Left unset when made:
// whoever fills one in sets what its kind reads.
struct StepOp {
  QuickOp op;      // None: a counter, `set counter [expr {...}]` (count_by 0), or an append
  int8_t count_by;  // a counter's direction
  // `lappend counter word` of one short element: the word is the text of vars[0], the value of the
  // segment's nested steps from nested_from (the last of them gives it), or `text`.
  bool appends;
  bool sets;  // `set counter text` of the literal `text`, short
  // `set name($index) [...]`: the element of arrays[0] that vars[0]'s text names takes the value of
  // the segment's nested steps from nested_from.
  bool stores;
  // An operator or counter with an element operand: its own op and count_by are kept below, so
  // that the other steps' paths never look at elements.
  bool reads;
  // `dict set name key value` of one key into the dictionary arrays[0]: the key is the text of
  // vars[0] or keys[0], the value the text of vars[1], the value of the segment's nested steps
  // from nested_from, or `text`.
  bool dict_sets;
  QuickOp reads_op;
  int8_t reads_count_by;
  uint8_t nested_from;
  uint8_t nested_count;
  uint32_t length;
  const char* text;
  zorimVar* counter;
  const infix::Parsed* parsed;  // a `set`'s integer code
  // The entry and handler of the command a bracket runs, as checked: a set's `expr`, the `dict` of
  // a dictionary step.
  const zorimCmd* inner_entry;
  zorimHandler inner_handler;
  zorimVar* vars[2];  // an operand read from its record (null: the literal below)
  int64_t literals[2];
  // Operand j is the element of arrays[j] (null: none) whose key is the text of vars[j]; or, with
  // bit j of `dictionaries`, `[dict get $name key]` of the dictionary arrays[j], its key the text of
  // vars[j] or keys[j]. A `dict set` step's dictionary is arrays[0] with bit 0.
  zorimVar* arrays[2];
  const char* keys[2];
  uint8_t dictionaries;
  // What the check stood on: the command's table entry and handler, and each record's listing.
  const zorimCmd* entry;
  zorimHandler handler;
  uint64_t stamps[3];  // the counter's, then the operands'
  uint64_t array_stamps[2];
};

// What a loop keeps for one of its programs: its steps as last checked, leading ones or, when the
// program starts with other commands, the trailing ones that follow those.
struct StepSegment {
  static constexpr uint32_t kOps = 6;
  uint32_t checked = 0;   // the runner's round they were checked in (0: never)
  uint32_t from = 0;      // the plan index of the first (0: leading steps)
  uint32_t count = 0;     // 0: none found at the last check
  bool whole = false;     // the steps run to the program's end
  bool none = false;      // the program's plan starts with no step shape: never leading ones
  uint64_t snapshot = 0;  // the runner's snapshot of the state the check stood on
  static constexpr uint64_t kNoSnapshot = UINT64_MAX;  // none: the steps are found again
  bool program_running = false;
  // Passes whose leading append could not run as a step (a link, a long word): after a few, the
  // program runs as one that starts with other commands.
  // The same holds for a leading element step (an element missing, not a number).
  static constexpr uint8_t kAppendMisses = 3;
  uint8_t append_misses = 0;
  // The first command's word named no counter or operator when the table was at this generation
  // (0: not known) and the entry had this handler.
  uint64_t other_generation = 0;
  const zorimCmd* other_entry = nullptr;
  zorimHandler other_handler = nullptr;
  StepOp ops[kOps];
  static constexpr uint32_t kNested = 8;
  uint32_t nested_count = 0;
  NestedStep nested[kNested];
};

// The longest key or value word a `dict set` step takes: the pair stays with the runner until its
// result is written.
inline constexpr size_t kShortPairWord = 32;

// What checked steps stand on beside their own commands and records: the same again means the
// same steps on the same records, within the same nesting limits (the stack below the loop is
// where it was).
struct StepState {
  uint64_t generation = 0;
  const zorimCallFrame* frame = nullptr;
  uint64_t shadow = 0;
  int32_t depth = 0;
  int32_t depth_limit = 0;
  size_t running_bytes = 0;
  size_t running_bytes_limit = 0;
  size_t stack_reserve = 0;
  bool operator==(const StepState&) const = default;
};

class StepPasses {
 public:
  explicit StepPasses(zorimInterpreter* interp) : interp_(interp) {}
  ~StepPasses() { settle(); }
  StepPasses(const StepPasses&) = delete;
  StepPasses& operator=(const StepPasses&) = delete;

  // Runs `program` as eval_program(interp, program, false, false) runs it. When it ran as steps
  // alone, *stepped is set and *value is the integer its result reads as.
  [[gnu::always_inline]] inline int run(const ProgramRef& program, StepSegment& segment, bool* stepped = nullptr,
                                        int64_t* value = nullptr);
  // Writes the result the last steps left, before anything else can look at it, and forgets the
  // checks: whatever runs next may change what they stand on.
  void leave() {
    settle();
    ++round_;
  }
  // Before the loop itself writes `var`'s text in place, changing nothing else the checks stand
  // on: a result the last step left as that text is written first.
  void before_write(const zorimVar* var) {
    if (pending_ == Pending::Counter && written_ == var) settle();
  }
  // Moves on whenever the checks are forgotten: the same round again means only steps ran since.
  uint32_t round() const { return round_; }

 private:
  // Pair: the pair a `dict set` step wrote, kept in pair_key_ and pair_value_.
  enum class Pending : uint8_t { None, Number, Truth, Counter, Lent, Pair };
  // The segment's leading steps found and checked anew; false when the program starts with none.
  bool check(const Program& program, StepSegment& segment);
  // The steps from the segment's `from` found and checked anew.
  bool find_steps(const Program& program, StepSegment& segment);
  // The state now, as a snapshot: true when it is the one taken last.
  bool same_state();
  // Where the trailing steps of a program that starts with other commands begin (0: none).
  uint32_t trailing_start(const Program& program);
  // Whether a command may be one of those trailing steps now: an operator or counter, a `lappend`
  // or a literal `set` (the step's own check decides the rest).
  bool trailing_step(Program::Reuse& reuse, PlannedCommand& c);
  // run() for a segment of trailing steps: the commands before them through the evaluator.
  int run_trailing(const ProgramRef& program, StepSegment& segment, bool* stepped, int64_t* value);
  // The segment's steps checked against what their last check stood on.
  bool recheck(const Program& program, StepSegment& segment);
  // Runs the checked steps in order up to the first that cannot answer: the number run.
  [[gnu::always_inline]] inline uint32_t apply(const StepSegment& segment);
  // An append step's write, as its handler makes it; false, with nothing written, when the handler
  // must run.
  bool append(const StepSegment& segment, const StepOp& op);
  // A set step's write, as its handler makes it; false, with nothing written, when the handler must
  // run.
  bool set_text(const StepOp& op);
  // A store step's write of its element, as `set` makes it; false, with nothing written, when the
  // handler must run.
  bool store(const StepSegment& segment, const StepOp& op);
  // A `dict set` step's write, as its handler makes it but for the result, which waits in the
  // pair; false, with nothing written, when the handler must run.
  bool dict_set(const StepSegment& segment, const StepOp& op);
  // Operand j of a step now (see step_operand, element_operand and dict_operand).
  bool operand(const StepOp& op, int j, int64_t& value);
  // A reading step's value or count, as apply makes the others'; false when the handler must run.
  bool read_step(const StepOp& op);
  // The program from its command `k` on (0: the whole of it) through the evaluator.
  int evaluate(const ProgramRef& program, uint32_t k);
  // run() when the segment's steps are found anew.
  int run_checked(const ProgramRef& program, StepSegment& segment, bool* stepped, int64_t* value);
  void settle();
  // What a run that ended with its steps tells a caller who reads the value: a number, or a text
  // (an append's) written as the result.
  void give_stepped(bool* stepped, int64_t* value) {
    if (pending_ >= Pending::Lent) {  // Lent or Pair
      settle();
      return;
    }
    *stepped = true;
    *value = value_;
  }

  zorimInterpreter* interp_;
  uint32_t round_ = 1;
  uint32_t state_round_ = 0;  // the round the snapshot was last found current in
  uint64_t snapshot_ = 0;     // counts the snapshots taken
  StepState state_;
  Pending pending_ = Pending::None;
  bool zero_length_ = false;  // the pending result's evaluation started with result_length 0
  int64_t value_ = 0;           // the last step's value
  zorimVar* written_ = nullptr;  // Counter, Lent: the record whose text is the result
  char pair_key_[kShortPairWord + 1] = {};
  char pair_value_[kShortPairWord + 1] = {};
};

// A step's operand now: its literal, or the number its record keeps (false when none stands). The
// steps' records are checked (check_kept_int) when their steps are (see check_step_numbers).
[[gnu::always_inline]] inline bool step_operand(const zorimVar* var, int64_t literal, int64_t& value) {
  if (!var) {
    value = literal;
    return true;
  }
  return var->val && kept_int(var, value);
}
// The numbers kept beside a step's records (an expression's too) checked against their texts, and
// the length of the list an append grows, as the step is checked.
inline void check_step_numbers(zorimInterpreter* interp, const StepOp& op) {
  if (op.appends) value_length(op.counter);
  if (op.parsed) check_expression_numbers(interp, *op.parsed);
  check_kept_int(op.counter);
  check_kept_int(op.vars[0]);
  check_kept_int(op.vars[1]);
}
inline void check_nested_numbers(const NestedStep& step) {
  check_kept_int(step.vars[0]);
  check_kept_int(step.vars[1]);
}
// An element operand now: the element its index's kept number names, read as a short plain decimal
// as the handlers read it (false when it is missing or no such number).
bool element_operand(zorimVar* array, zorimVar* index, int64_t& value);
// A dictionary operand now: the value `dict get` reads for the key (the text of `key_var`, or
// `key`), read as a short plain decimal (false when it is missing or no such number).
bool dict_operand(zorimVar* dict, zorimVar* key_var, const char* key, int64_t& value);
inline bool dictionary_operand(const StepOp& op, int j) { return (op.dictionaries >> j) & 1; }
// Whether a step's first command reads or writes an element or a dictionary or grows a list: such
// a step may fail pass after pass on what its check cannot see.
inline bool may_miss(const StepOp& op) { return op.appends || op.stores || op.reads || op.dict_sets; }

// A counter's next value: its step of +1 or -1 times the delta, wrapping as the handler wraps.
inline int64_t counted(int8_t count_by, int64_t current, int64_t delta) {
  const uint64_t step = count_by < 0 ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
  return static_cast<int64_t>(static_cast<uint64_t>(current) + step);
}

inline uint32_t StepPasses::apply(const StepSegment& segment) {
  uint32_t k = 0;
  for (; k < segment.count; ++k) {
    const StepOp& op = segment.ops[k];
    int64_t a = 0, b = 0;
    if (op.op != QuickOp::None) {
      if (!step_operand(op.vars[0], op.literals[0], a) || !step_operand(op.vars[1], op.literals[1], b) ||
          !quick_apply(op.op, a, b, value_))
        break;
      pending_ = op.op >= QuickOp::Less ? Pending::Truth : Pending::Number;
    } else if (op.count_by != 0) {
      zorimVar* var = op.counter;
      if (!var->val || !kept_int(var, a) || !step_operand(op.vars[1], op.literals[1], b)) break;
      const int64_t next = counted(op.count_by, a, b);
      if (!count_in_place(var, next)) break;
      pending_ = Pending::Counter;
      written_ = var;
      value_ = next;
    } else if (op.appends || op.sets) {
      if (!(op.appends ? append(segment, op) : set_text(op))) break;
      pending_ = Pending::Lent;
      written_ = op.counter;
    } else if (op.stores) {
      if (!store(segment, op)) break;
    } else if (op.reads) {
      if (!read_step(op)) break;
    } else if (op.dict_sets) {
      if (!dict_set(segment, op)) break;
      pending_ = Pending::Pair;
    } else {
      int64_t next;
      if (!set_expression_value(interp_, *op.parsed, op.counter, next, true)) break;
      pending_ = Pending::Counter;
      written_ = op.counter;
      value_ = next;
    }
    ++interp_->commands_run;
  }
  return k;
}

inline int StepPasses::run(const ProgramRef& program, StepSegment& segment, bool* stepped, int64_t* value) {
  if (segment.from) return run_trailing(program, segment, stepped, value);
  if (segment.checked != round_ && !(segment.count && recheck(*program, segment)))
    return run_checked(program, segment, stepped, value);
  zero_length_ = true;  // as eval_program leaves it before leading steps
  const uint32_t k = apply(segment);
  if (k != segment.count || !segment.whole) {
    if (k == 0 && may_miss(segment.ops[0]) && ++segment.append_misses >= StepSegment::kAppendMisses) segment.count = 0;
    return evaluate(program, k);
  }
  if (stepped) give_stepped(stepped, value);
  return ZORIM_OK;
}

}  // namespace zorim
