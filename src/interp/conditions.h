// Conditions of if, for, while and do: run as scripts while the `expression` option is off, and
// the zero test of their results.
#pragma once

#include "interp/eval_internal.h"
#include "interp/zorim.h"

#include <cstdint>
#include <string>

namespace zorim {

// 1 when every character is "+", "-", "." or "0" (the empty text too); 0 for null or any other.
int zorimTextIsZero(const char* text);

// A condition, parsed once so that a loop does not look its text up on every pass.
class Condition {
 public:
  explicit Condition(const char* text);
  // Runs it: its code. The tested text is then value() (null when there is none).
  int32_t run(zorimInterpreter* interp);
  const char* value() const { return value_; }

 private:
  const char* text_;
  ProgramRef program_;
  const char* value_ = nullptr;
};

}  // namespace zorim
