// The programs of a counting loop (its condition, its body, a `for`'s next step) run pass after
// pass with their leading integer steps (see run_step) checked once for as long as nothing but
// such steps runs: the command table, the hooks, the variables' records and the nesting limits
// then stay as they were checked, and only the numbers, the result and the command count move.
#pragma once

#include "interp/eval_internal.h"
#include "interp/number_words.h"
#include "interp/zorim.h"

#include <cstdint>

namespace zorim {

// One leading step of a program, as checked: its operands and the counter it writes.
struct StepOp {
  QuickOp op = QuickOp::None;  // None: a counter
  int8_t count_by = 0;         // a counter's direction
  zorimVar* counter = nullptr;
  zorimVar* vars[2] = {};      // an operand read from its record (null: the literal below)
  int64_t literals[2] = {};
};

// What a loop keeps for one of its programs: its leading steps as last checked.
struct StepSegment {
  static constexpr uint32_t kOps = 6;
  uint32_t checked = 0;  // the runner's round they were checked in (0: never)
  uint32_t count = 0;
  bool whole = false;    // the program is these steps and nothing else
  StepOp ops[kOps];
};

class StepPasses {
 public:
  explicit StepPasses(zorimInterpreter* interp) : interp_(interp) {}
  ~StepPasses() { settle(); }
  StepPasses(const StepPasses&) = delete;
  StepPasses& operator=(const StepPasses&) = delete;

  // Runs `program` as eval_program(interp, program, false, false) runs it. When it ran as steps
  // alone, *stepped is set and *value is the integer its result reads as.
  int run(const ProgramRef& program, StepSegment& segment, bool* stepped = nullptr, int64_t* value = nullptr);
  // Writes the result the last steps left, before anything else can look at it, and forgets the
  // checks: whatever runs next may change what they stand on.
  void leave() {
    settle();
    ++round_;
  }

 private:
  enum class Pending : uint8_t { None, Number, Truth, Counter };
  bool check(const Program& program, StepSegment& segment);
  void settle();

  zorimInterpreter* interp_;
  uint32_t round_ = 1;
  Pending pending_ = Pending::None;
  int64_t value_ = 0;           // the last step's value
  zorimVar* written_ = nullptr;  // Counter: the record whose text is the result
};

}  // namespace zorim
