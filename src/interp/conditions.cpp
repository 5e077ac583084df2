// Conditions: a script run with the evaluator, its result the value tested.
#include "interp/conditions.h"

#include <cstring>

namespace zorim {

int zorimTextIsZero(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p)
    if (*p != '+' && *p != '-' && *p != '.' && *p != '0') return 0;
  return 1;
}

Condition::Condition(const char* text) : text_(text) {}

int32_t Condition::run(zorimInterpreter* interp) {
  if (!program_) program_ = program_for_text(text_, std::strlen(text_));
  const int32_t code = eval_program(interp, program_, false, false);
  value_ = interp->result;
  return code;
}

}  // namespace zorim
