// Conditions of if, for, while and do: scripts run with the evaluator while the `expression`
// option is off, expression source handed to the expression engine while it is on; and the
// zero test of their results.
#pragma once

#include "interp/eval_guard.h"
#include "interp/eval_internal.h"
#include "interp/switches.h"
#include "interp/zorim.h"
#include "support/heapstr.h"
#include "support/numtext.h"

#include <cstdint>

namespace zorim {

// 1 when every character is "+", "-", "." or "0" (the empty text too); 0 for null or any other.
int zorimTextIsZero(const char* text);
// dec_to_int32 of a tested text, a one-digit text (what the operators leave) read without the
// general parse.
inline int32_t tested_number(const char* text) {
  if (text[0] >= '0' && text[0] <= '9' && text[1] == 0) return text[0] - '0';
  return dec_to_int32(text, nullptr);
}

// A condition, parsed once so that a loop does not look its text up on every pass. The option
// is read on every run: a body may turn it.
class Condition {
 public:
  // `keep`: the text's keep-slot as a literal word, when it is one (see word_keep).
  explicit Condition(const char* text, WordKeep* keep = nullptr) : text_(text), keep_(keep) {}
  // Runs it: its code. The tested text is then value(): the script's result, or the engine's
  // value (null when it gave none). `loop`: the loop whose condition it is (see run_pass).
  int32_t run(zorimInterpreter* interp, LoopPasses* loop = nullptr);
  // The tested text.
  const char* value() const { return value_; }
  // Whether the last run went through the expression engine.
  bool by_expression() const { return by_expression_; }

 private:
  const char* text_;
  WordKeep* keep_;
  ProgramRef program_;
  PassProgram pass_;
  HeapText owned_;
  const char* value_ = nullptr;
  bool by_expression_ = false;
};

}  // namespace zorim
