// Conditions: a script run with the evaluator, its result the value tested; or, under
// `option expression on`, expression source whose value the engine gives.
#include "interp/commands/conditions.h"

#include "interp/expressions.h"
#include "interp/switches.h"
#include "interp/value_store.h"

#include <cstring>

namespace zorim {

int zorimTextIsZero(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p; ++p)
    if (*p != '+' && *p != '-' && *p != '.' && *p != '0') return 0;
  return 1;
}

int32_t Condition::run(zorimInterpreter* interp, LoopPasses* loop) {
  by_expression_ = switches().expression == 0;
  if (by_expression_) {
    if (loop) ++loop->unbound;  // the engine may run anything
    char* value = nullptr;
    const int32_t code = zorimEvalExpression(interp, text_, &value);
    owned_.reset(value);
    value_ = value;
    return code;
  }
  if (!program_) program_ = kept_script(keep_, text_);
  const int32_t code = loop ? run_pass(interp, program_, *loop, pass_) : eval_program(interp, program_, false, false);
  realize_result(interp);
  value_ = interp->result;
  return code;
}

}  // namespace zorim
