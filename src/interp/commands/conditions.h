// Conditions of if, for, while and do: scripts run with the evaluator while the `expression`
// option is off, expression source handed to the expression engine while it is on; and the
// zero test of their results.
#pragma once

#include "interp/eval_internal.h"
#include "interp/step_passes.h"
#include "interp/switches.h"
#include "interp/zorim.h"
#include "support/heapstr.h"

#include <cstdint>

namespace zorim {

// 1 when every character is "+", "-", "." or "0" (the empty text too); 0 for null or any other.
int zorimTextIsZero(const char* text);

// A condition, parsed once so that a loop does not look its text up on every pass. The option
// is read on every run: a body may turn it.
class Condition {
 public:
  // `keep`: the text's keep-slot as a literal word, when it is one (see word_keep).
  explicit Condition(const char* text, WordKeep* keep = nullptr) : text_(text), keep_(keep) {}
  // Runs it: its code. The tested text is then value(): the script's result, or the engine's
  // value (null when it gave none).
  int32_t run(zorimInterpreter* interp);
  // run() for a loop's condition, its leading steps run through `steps` with `segment` as its
  // record there: when the steps were the whole script, the value is their integer (stepped()).
  [[gnu::always_inline]] int32_t run(zorimInterpreter* interp, StepPasses& steps, StepSegment& segment) {
    stepped_ = false;
    if (switches().expression == 0) {
      steps.leave();
      return run(interp);
    }
    by_expression_ = false;
    if (!program_) program_ = kept_script(keep_, text_);
    const int32_t code = steps.run(program_, segment, &stepped_, &number_);
    if (!stepped_) realize_result(interp);
    value_ = stepped_ ? nullptr : interp->result;
    return code;
  }
  // The tested text (null after a stepped run).
  const char* value() const { return value_; }
  // Whether the last run's value is the integer number() rather than a text.
  bool stepped() const { return stepped_; }
  int64_t number() const { return number_; }
  // Whether the last run went through the expression engine.
  bool by_expression() const { return by_expression_; }

 private:
  const char* text_;
  WordKeep* keep_;
  ProgramRef program_;
  HeapText owned_;
  const char* value_ = nullptr;
  int64_t number_ = 0;
  bool by_expression_ = false;
  bool stepped_ = false;
};

}  // namespace zorim
