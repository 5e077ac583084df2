// The preprocessor's compile pass over the first pass's output.
#pragma once

#include "interp/zorim.h"

#include <functional>

namespace zorim::pp {

struct Inputs {
  zorimInterpreter* caller = nullptr;          // the interpreter the reports reach
  std::function<zorimInterpreter*()> fold;     // where constant forms are folded (made on demand)
  kv_list* macros = nullptr;                   // operands that name a macro take its value
  bool in_quotes = false;                      // the first pass ended inside double quotes
  long line_count = 0;
};

// `calc` groups become prefix commands and `expr` groups get the operator pre-pass: a new heap
// text, or null after a report (`status` -13 when the pre-pass refused a group).
char* compile_expressions(const char* text, const Inputs& in, int& status);

}  // namespace zorim::pp
