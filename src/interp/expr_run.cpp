// The expression runner: operators applied strictly left to right as they are met, each by
// calling its prefix operator command; variables are read and brackets run at every evaluation.
#include "interp/expressions.h"

#include "interp/command_kit.h"
#include "interp/commands_table.h"
#include "interp/core_hooks.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/expr_parsed.h"
#include "interp/number_words.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/source_marker.h"
#include "support/strsearch.h"

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorim::infix {

namespace {

enum class Kind : uint8_t { Written, Bracket, Computed };

struct Value {
  std::string text;
  Kind kind = Kind::Computed;
  const Step* written = nullptr;  // the text is this step's, not copied (see text_of)
  bool has_int = false;           // the text is a short plain decimal of value `number`
  bool int_only = false;          // the text is `number` as write_int gives it, not written yet
  int64_t number = 0;
};

// The value's text: the step's, or the number written out when it was not yet.
const std::string& text_of(Value& v) {
  if (v.int_only) {
    char text[kIntTextSize];
    v.text.assign(text, write_int(text, v.number));
    v.int_only = false;
  }
  return v.written ? v.written->text : v.text;
}

// The value's own text, copied from its step when it had none.
std::string& materialize(Value& v) {
  text_of(v);
  if (v.written) {
    v.text = v.written->text;
    v.written = nullptr;
  }
  return v.text;
}

// The value of a short plain decimal operand.
bool int_of(Value& v, int64_t& n) {
  if (v.has_int) {
    n = v.number;
    return true;
  }
  return small_decimal(text_of(v).c_str(), n);
}

// Whether a short plain decimal reads back as write_int writes its value (no leading zero, no
// "-0"), so the number alone stands for it.
bool canonical_decimal(const char* text) {
  const char* digits = text + (text[0] == '-');
  return digits[0] != '0' || (digits[1] == 0 && digits == text);
}

// The start of a text a number could be written as.
bool number_start(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Operand stacks kept between evaluations, one per evaluation in progress, so that a warm
// evaluation allocates none.
class StackPool {
 public:
  using Stack = std::vector<Value>;
  std::unique_ptr<Stack> take() {
    if (free_.empty()) return std::make_unique<Stack>();
    std::unique_ptr<Stack> stack = std::move(free_.back());
    free_.pop_back();
    return stack;
  }
  void give(std::unique_ptr<Stack> stack) {
    if (free_.size() >= kKept || stack->capacity() > kLargest) return;
    stack->clear();
    free_.push_back(std::move(stack));
  }

 private:
  static constexpr size_t kKept = 16;
  static constexpr size_t kLargest = 1024;
  std::vector<std::unique_ptr<Stack>> free_;
};

StackPool& stack_pool() {
  static StackPool pool;
  return pool;
}

// zorimGetVar of the operand's name, searched again only after the frame or what frames list
// changed. Only a plain variable is read from the record: a link is refreshed by its lookup.
zorimVar* find_variable(zorimInterpreter* interp, const Step& step) {
  FoundVariable& found = step.variable;
  const zorimCallFrame* frame = interp->callframe;
  const uint64_t epoch = frame_listing_epoch();
  if (frame && found.frame == frame && found.epoch == epoch) return found.var;
  zorimVar* var = zorimGetVar(interp, step.name.c_str(), -1);
  if (frame == interp->callframe) found = FoundVariable{frame, epoch, var};
  return var;
}

// The operator's command, found again only after any table changed.
const FoundOperator& operator_command(zorimInterpreter* interp, const Step& step) {
  FoundOperator& found = step.found;
  const uint64_t generation = command_table_generation();
  if (found.interp != interp || found.generation != generation) {
    found.entry = zorimGetCommand(interp, step.text.c_str());
    found.quick = found.entry ? quick_op_for(found.entry->handler, step.text.c_str()) : QuickOp::None;
    found.interp = interp;
    found.generation = generation;
  }
  return found;
}

// Whether a debugging switch or a trace watches calls: then every operator is called.
bool calls_watched(const zorimInterpreter* interp) {
  const Switches& sw = switches();
  return interp->trace_on || sw.stacktrace || sw.single_step;
}

// The integer code's operators found again, all of them, after any table changed.
void find_operators(zorimInterpreter* interp, IntegerCode& code) {
  code.all_quick = true;
  for (IntegerCode::Op& op : code.ops) {
    if (op.kind != IntegerCode::Apply) continue;
    op.quick = operator_command(interp, *op.step).quick;
    if (op.quick == QuickOp::None) code.all_quick = false;
  }
  for (IntegerCode::Triple& triple : code.triples) triple.quick = code.ops[triple.op].quick;
  code.interp = interp;
  code.generation = command_table_generation();
}

// The integer code's variables as find_variable finds them: searched again, all of them, only
// after the frame or what frames list changed.
[[gnu::always_inline]] inline void find_variables(zorimInterpreter* interp, IntegerCode& code) {
  const zorimCallFrame* frame = interp->callframe;
  const uint64_t epoch = frame_listing_epoch();
  if (frame && code.frame == frame && code.epoch == epoch) return;
  for (IntegerCode::Source& source : code.variables) source.var = zorimGetVar(interp, source.step->name.c_str(), -1);
  if (frame == interp->callframe) {
    code.frame = frame;
    code.epoch = epoch;
  } else {
    code.frame = nullptr;
  }
}

// The digits the integer code last wrote as a result, with their value: the usual next reader is
// the same expression reading the variable `set` stored them in, which then compares instead of
// parsing.
struct WrittenInt {
  int64_t value = 0;
  size_t length = 0;  // 0: none
  char text[kIntTextSize] = {};
};
WrittenInt g_written;

// A plain record's text as a short plain decimal: the number kept beside it, else read (and kept
// for the next reader).
bool variable_int(zorimVar* var, int64_t& number, bool checked) {
  if (checked ? kept_int(var, number) : record_int(var, number)) return true;
  const char* text = var->val;
  if (!text) return false;
  // The recorded length says the text holds no fewer bytes than are compared.
  VarNode* node = node_of(var);
  if (g_written.length && node->text_block == text && node->text_length == g_written.length &&
      std::memcmp(text, g_written.text, g_written.length) == 0) {
    // The recorded text is write_int's digits of the number: kept as remember_int keeps it.
    number = g_written.value;
    keep_int(node, number);
    return true;
  }
  if (!small_decimal(text, number)) return false;
  remember_int(var, number);
  return true;
}

// The general walk over short plain decimals, where every operator has its short cut: the same
// values, the same count of commands run and the same last result (every walk ends with an
// operator, so the last operator's value is the value), without the operand stack of texts.
// False, with nothing changed but lookups, when the values or the shape ask for the general walk.
bool integer_run(zorimInterpreter* interp, const Parsed& parsed, int64_t& out, bool numbers_checked = false) {
  if (numeric_names_listed()) return false;  // each walk's value would be looked up
  IntegerCode& code = parsed.integer;
  // The table cannot change while the code runs (no command runs): one look covers every operator.
  if (code.interp != interp || code.generation != command_table_generation()) find_operators(interp, code);
  if (!code.all_quick) return false;
  find_variables(interp, code);
  int64_t* numbers = code.numbers.data();
  for (size_t k = 0; k < code.variables.size(); ++k) {
    // Only a plain variable is read from the record: a link is refreshed by its lookup.
    zorimVar* var = code.variables[k].var;
    if (!var || var->type != ZORIM_VAR_AUTO || var->parent || !variable_int(var, numbers[k], numbers_checked))
      return false;
  }
  // Short decimals cannot overflow a sum, a difference or a remainder; products wrap as the
  // commands' own do.
  for (const IntegerCode::Triple& t : code.triples) {
    if (!quick_apply(t.quick, numbers[t.left], numbers[t.right], numbers[t.to])) return false;
  }
  out = numbers[code.triples.back().to];
  return true;
}

class Runner {
 public:
  Runner(zorimInterpreter* interp, const Parsed& parsed)
      : interp_(interp), parsed_(parsed) {}
  ~Runner() {
    if (owned_stack_) stack_pool().give(std::move(owned_stack_));
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs the brackets in order; a failing one ends the evaluation with its code.
  int run_brackets() {
    results_.reserve(parsed_.brackets.size());
    for (const std::string& command : parsed_.brackets) {
      const int code = zorimEval(interp_, command.c_str(), 0, 0);
      interp_->last_subst_code = code;
      if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_CONTINUE) {
        zorimReportError(interp_, "expr@%li: Code %i (%s) returned from sub-expression '%s'\r\n",
                         static_cast<long>(source_line_marker), code, zorimReturnCodeName(interp_, code),
                         command.c_str());
        return code;
      }
      results_.emplace_back(interp_->result ? interp_->result : "");
    }
    return ZORIM_OK;
  }

  // Whether run() left its value as the result, written as the value's text.
  bool value_in_result() const { return in_result_; }

  // zorimEvalInfix over the parsed text: a value, or none with `error` set (0 when the walk gave
  // nothing without failing).
  std::optional<Value> run(int& error) {
    error = 0;
    if (parsed_.copy.empty()) {
      zorimReportError(interp_, "expr: Empty expression\r\n");
      error = 1;
      return std::nullopt;
    }
    if (parsed_.too_complex) {
      zorimReportError(interp_, "expr: Expression too complex\r\n");
      error = 1;
      return std::nullopt;
    }
    if (!parsed_.integer.ops.empty() && !calls_watched(interp_)) {
      int64_t value;
      if (integer_run(interp_, parsed_, value)) {
        interp_->commands_run += parsed_.integer.applies;
        interp_->result_kind = 0;
        Value v;
        v.has_int = true;
        v.number = value;
        char text[kIntTextSize];
        v.text.assign(text, write_int(text, value));
        set_result_text(interp_, v.text.data(), v.text.size());
        in_result_ = true;
        return v;
      }
    }
    std::optional<Value> v = run_walk(0, error);
    settle();
    return v;
  }

 private:
  // A written operand as an operator or a function receives it: "{}" is the empty word, a
  // double-quoted one loses its quotes, and `$` variables are substituted as one word.
  bool resolve(Value& v, int& error) {
    if (v.kind != Kind::Written) return true;
    v.kind = Kind::Computed;
    if (const Step* step = v.written) {
      if (step->operand == Operand::Integer) {  // the text stands as it is written
        v.has_int = true;
        v.number = step->number;
        return true;
      }
      if (step->operand == Operand::Variable) {
        // The word substitution's own reading of a plain variable, without the name copied.
        zorimVar* var = find_variable(interp_, *step);
        if (var && var->type == ZORIM_VAR_AUTO && !var->parent) {
          const char* value = var->val ? var->val : "";
          v.written = nullptr;
          v.has_int = small_decimal(value, v.number);
          v.int_only = v.has_int && canonical_decimal(value);
          if (!v.int_only) v.text.assign(value);
          return true;
        }
      }
    }
    settle();  // the substitution may run commands
    std::string& t = materialize(v);
    if (t.size() == 2 && t[0] == '{' && t[1] == '}') {
      t.clear();
      return true;
    }
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (t.find('$') == std::string::npos) return true;
    std::string out;
    if (substitute_word_vars(interp_, t, out) != ZORIM_OK) {
      error = ZORIM_ERROR;
      return false;
    }
    t = std::move(out);
    return true;
  }

  // The short cut's value becomes the result when anything might look at it (a command, a report,
  // the caller): between operators it is kept as a number.
  void settle() {
    if (!result_pending_) return;
    result_pending_ = false;
    char text[kIntTextSize];
    set_result_text(interp_, text, write_int(text, pending_result_));
  }

  // Runs the operator command with the operands on top of the stack.
  bool apply(const Step& step, size_t base, int& error, bool unary = false) {
    const std::string& op = step.text;
    const int arity = step.arity;
    if (op.size() == 1 && op[0] == ',') return true;
    const size_t take = unary ? 1 : static_cast<size_t>(arity);
    const size_t first = stack_->size() - take;
    for (size_t k = first; k < stack_->size(); ++k)
      if (!resolve((*stack_)[k], error)) return false;
    const FoundOperator& found = operator_command(interp_, step);
    const zorimCmd* entry = found.entry;
    if (!entry) {
      settle();
      zorimReportError(interp_, "expr: Unhandled operator '%s' arity '%i'\r\n", op.c_str(), zorimOperatorArity(op.c_str()));
      error = 3;
      return false;
    }
    char word[4] = {};
    std::memcpy(word, op.data(), op.size() < 3 ? op.size() : 3);
    // Two short decimals under the built-in arithmetic: the command's own answer without the
    // call, when no debugging switch watches calls.
    int64_t x, y, r;
    if (found.quick != QuickOp::None && !unary && take == 2 && !interp_->trace_on && int_of((*stack_)[first], x) &&
        int_of((*stack_)[first + 1], y) && quick_apply(found.quick, x, y, r)) {
      const Switches& sw = switches();
      if (!sw.stacktrace && !sw.single_step) {
        ++interp_->commands_run;
        interp_->result_kind = 0;
        result_pending_ = true;
        pending_result_ = r;
        stack_->resize(first + 1);
        Value& v = (*stack_)[first];
        v.written = nullptr;
        v.kind = Kind::Computed;
        v.has_int = true;
        v.int_only = true;
        v.number = r;
        return true;
      }
    }
    settle();
    char zero[] = "0";
    char* argv[4] = {word, nullptr, nullptr, nullptr};
    int argc = 1;
    if (unary) argv[argc++] = zero;
    for (size_t k = first; k < stack_->size(); ++k) argv[argc++] = materialize((*stack_)[k]).data();
    const int code = run_handler(interp_, *entry, argc, argv);
    realize_result(interp_);
    if (code == ZORIM_ERROR || code == ZORIM_EXIT || code == ZORIM_STOP) {
      error = code;
      return false;
    }
    stack_->resize(first);
    (void)base;
    stack_->push_back(Value{interp_->result ? interp_->result : "", Kind::Computed});
    return true;
  }

  std::optional<Value> call(const Step& step, int& error) {
    std::string args[2];
    for (int k = 0; k < step.arg_count; ++k) {
      std::optional<Value> v;
      int arg_error = 0;
      if (step.args[k] >= 0) v = run_walk(static_cast<uint32_t>(step.args[k]), arg_error);
      if (v && !resolve(*v, arg_error)) v.reset();
      settle();
      if (!v) {
        zorimReportError(interp_, "Error: Improper argument for function %s(%s,%s)\r\n", step.text.c_str(),
                         k == 0 ? "" : args[0].c_str(), "");
        return Value{"0.000000000000000", Kind::Computed};
      }
      args[k] = std::move(materialize(*v));
    }
    auto result = apply_function(interp_, step.text, std::span<const std::string>(args, step.arg_count));
    if (!result) {
      error = ZORIM_ERROR;
      return std::nullopt;
    }
    return Value{std::move(*result), Kind::Computed};
  }

  std::optional<Value> choose(const Step& step, size_t base, int& error) {
    Value cond = std::move(stack_->back());
    stack_->pop_back();
    settle();
    if (!resolve(cond, error)) return std::nullopt;
    const bool yes = dec_to_int32(text_of(cond).c_str(), nullptr) != 0;
    const Branch& b = parsed_.branches[step.index + (yes ? 0 : 1)];
    stack_->resize(base);
    if (b.form == Branch::Bracket) return Value{results_[b.index], Kind::Computed};
    if (b.form == Branch::Dollar) {
      Value v{b.text, Kind::Written};
      if (!resolve(v, error)) return std::nullopt;
      return v;
    }
    int code = zorimEval(interp_, b.text.c_str(), 0, 0);
    error = code == ZORIM_RETURN ? 0 : code;
    return Value{interp_->result ? interp_->result : "", Kind::Computed};
  }

  bool missing_operand(const std::string& op, int arity, int& error) {
    settle();
    if (older_command_set()) {
      zorimReportError(interp_, arity == 1 ? "expr: Missing operand at '%s' (arity %li)\r\n"
                                           : "expr: Missing operand(s) at '%s' (arity %li)\r\n",
                       op.c_str(), static_cast<long>(arity));
    } else {
      zorimReportError(interp_, "expr@%li: Missing operand at '%s' (arity %li)\r\n",
                       static_cast<long>(source_line_marker), op.c_str(), static_cast<long>(arity));
    }
    error = 4;
    return false;
  }

  std::optional<Value> run_walk(uint32_t index, int& error) {
    const Walk& walk = parsed_.walks[index];
    if (!stack_) {
      owned_stack_ = stack_pool().take();
      stack_ = owned_stack_.get();
    }
    const size_t base = stack_->size();
    struct Unwind {
      std::vector<Value>& stack;
      size_t base;
      ~Unwind() { stack.resize(base); }
    } unwind{*stack_, base};
    const Step* pending = nullptr;
    for (const Step& step : walk.steps) {
      switch (step.op) {
        case Step::PushWritten:
          stack_->push_back(Value{{}, Kind::Written, &step});
          break;
        case Step::PushBracket:
          stack_->push_back(Value{results_[step.index], Kind::Bracket});
          break;
        case Step::PushGroup: {
          std::optional<Value> v = run_walk(step.index, error);
          if (!v) {
            if (!error) error = ZORIM_ERROR;
            return std::nullopt;
          }
          stack_->push_back(std::move(*v));
          break;
        }
        case Step::PushCall: {
          std::optional<Value> v = call(step, error);
          if (!v) return std::nullopt;
          stack_->push_back(std::move(*v));
          break;
        }
        case Step::SetOperator:
          pending = &step;
          continue;
        case Step::Choice:
          return choose(step, base, error);
        case Step::Clear:
          return std::nullopt;
        case Step::Fail:
          settle();
          if (step.text == "empty") {
            zorimReportError(interp_, "expr: Empty expression\r\n");
            error = 1;
          } else {
            zorimReportError(interp_, "expr: Unhandled operator '%s' arity '%i'\r\n", step.text.c_str(), step.arity);
            error = 3;
          }
          return std::nullopt;
      }
      if (pending && pending->arity <= 2 && stack_->size() - base >= static_cast<size_t>(pending->arity)) {
        if (!apply(*pending, base, error)) return std::nullopt;
        pending = nullptr;
      }
    }
    if (pending) {
      const size_t have = stack_->size() - base;
      const std::string& op = pending->text;
      if (pending->arity <= 2 && have >= static_cast<size_t>(pending->arity)) {
        if (!apply(*pending, base, error)) return std::nullopt;
      } else if (!older_command_set() && have == 1 && (op == "+" || op == "-")) {
        if (!apply(*pending, base, error, true)) return std::nullopt;
      } else {
        missing_operand(op, pending->arity, error);
        return std::nullopt;
      }
    }
    if (stack_->size() == base) return std::nullopt;
    // A lone name gives its variable's value; a bracket's result is never looked up, nor is a
    // number's text while no variable has such a name.
    Value& top = stack_->back();
    const bool unnamed = top.kind == Kind::Bracket || (top.has_int && !numeric_names_listed());
    const std::string& name = unnamed ? top.text : text_of(top);
    if (!unnamed && !name.empty() && (!number_start(name[0]) || numeric_names_listed())) {
      zorimVar* var = zorimGetVar(interp_, name.c_str(), -1);
      if (var && var->val && *var->val) top = Value{var->val, Kind::Computed};
    }
    if (stack_->size() - base == 1) return std::move(stack_->back());
    Value joined;
    for (size_t k = base; k < stack_->size(); ++k) {
      if (k > base) joined.text += ' ';
      joined.text += text_of((*stack_)[k]);
    }
    return joined;
  }

  zorimInterpreter* interp_;
  const Parsed& parsed_;
  std::vector<std::string> results_;
  bool result_pending_ = false;
  int64_t pending_result_ = 0;
  bool in_result_ = false;
  std::unique_ptr<StackPool::Stack> owned_stack_;  // taken by the first general walk
  StackPool::Stack* stack_ = nullptr;
};

char* heap_value(std::optional<Value> v) { return v ? heap_copy(text_of(*v)) : nullptr; }

}  // namespace

}  // namespace zorim::infix

namespace zorim {

namespace infix {
namespace {

// eval_expression on a parsed text.
int eval_parsed(zorimInterpreter* interp, const Parsed& parsed, ExpressionValue& value, bool prepass,
                int16_t* aop_code) {
  if (prepass) {
    *aop_code = parsed.aop_code;
    if (parsed.aop_code != 0) return ZORIM_ERROR;
    if (parsed.prepared_empty) return ZORIM_OK;
  }
  Runner runner(interp, parsed);
  if (const int code = runner.run_brackets(); code != ZORIM_OK) return code;
  if (parsed.balance != 0) {
    const Switches& sw = switches();
    if (sw.verbose || sw.debug)
      console_printf("expr: bracket mismatch: '%s' - %i too many %s", parsed.copy.c_str(),
                     parsed.balance < 0 ? -parsed.balance : parsed.balance, parsed.balance > 0 ? "(\n" : ")\n");
    return ZORIM_ERROR;
  }
  int error = 0;
  std::optional<Value> v = runner.run(error);
  if (v) {
    value.text.swap(materialize(*v));
    value.has = true;
    value.in_result = runner.value_in_result();
  }
  if (error) interp->last_subst_code = ZORIM_ERROR;
  else if (interp->last_subst_code == ZORIM_OK && !value.has) interp->last_subst_code = ZORIM_ERROR;
  return interp->last_subst_code;
}

// A text of integers throughout, with nothing watching calls, evaluated as the general walk
// would and its value made the result; false, with nothing changed but lookups, otherwise.
bool integer_result(zorimInterpreter* interp, const Parsed& parsed, bool numbers_checked) {
  if (!parsed.integer.alone || calls_watched(interp)) return false;
  int64_t value;
  if (!integer_run(interp, parsed, value, numbers_checked)) return false;
  interp->commands_run += parsed.integer.applies;
  interp->result_kind = 0;
  WrittenInt& w = g_written;
  w.value = value;
  const size_t length = write_int(w.text, value);
  set_result_text(interp, w.text, length);
  // Only digits small_decimal reads stand for their number.
  w.length = length - (value < 0) <= 18 ? length : 0;
  return true;
}

}  // namespace
}  // namespace infix

bool integer_expression(zorimInterpreter* interp, WordKeep& keep, bool numbers_checked) {
  const infix::Parsed* parsed = infix::kept_only(keep);
  return parsed && infix::integer_result(interp, *parsed, numbers_checked);
}

// Shared by `expr` (with the pre-pass) and conditions (without).
int eval_expression(zorimInterpreter* interp, const char* text, ExpressionValue& value, bool prepass,
                    int16_t* aop_code) {
  value.has = false;
  value.in_result = false;
  if (!interp) return ZORIM_ERROR;
  if (!text || !*text) return interp->last_subst_code;
  try {
    const infix::HeldParsed parsed(prepass ? infix::Mode::Expr : infix::Mode::Condition, text);
    return infix::eval_parsed(interp, *parsed, value, prepass, aop_code);
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalExpression", e.what());
    return ZORIM_ERROR;
  }
}

int eval_kept_expression(zorimInterpreter* interp, WordKeep& keep, const char* text, ExpressionValue& value,
                         int16_t* aop_code) {
  value.has = false;
  value.in_result = false;
  try {
    infix::ParsedRef held;
    const infix::Parsed& parsed = infix::kept_parsed(keep, text, held);
    if (!held) held = keep.expression;  // whatever the evaluation runs, the parsed form lives through it
    return infix::eval_parsed(interp, parsed, value, true, aop_code);
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalExpression", e.what());
    return ZORIM_ERROR;
  }
}

}  // namespace zorim

extern "C" {

using zorim::heap_copy;

int zorimEvalExpression(zorimInterpreter* interp, const char* text, char** value) {
  if (!value) return ZORIM_ERROR;
  zorim::ExpressionValue v;
  const int code = zorim::eval_expression(interp, text, v, false, nullptr);
  *value = v.has ? heap_copy(v.text) : nullptr;
  return code;
}

char* zorimEvalInfix(zorimInterpreter* interp, char** cursor, int* error) {
  int local = 0;
  if (!error) error = &local;
  *error = 0;
  if (!interp || !cursor || !*cursor) return nullptr;
  const char* text = *cursor;
  *cursor += std::strlen(text);
  try {
    const zorim::infix::HeldParsed parsed(zorim::infix::Mode::Infix, text);
    zorim::infix::Runner runner(interp, *parsed);
    return zorim::infix::heap_value(runner.run(*error));
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalInfix", e.what());
    *error = ZORIM_ERROR;
    return nullptr;
  }
}

char* zorimEvalFunction(zorimInterpreter* interp, const char* name, char** cursor) {
  if (!interp || !cursor || !*cursor || !name || !*name) return nullptr;
  char* p = *cursor;
  while (zorim::infix::is_blank(*p)) ++p;
  if (*p != '(') {
    zorimReportError(interp, "Syntax error in '%s'\r\n", name);
    return nullptr;
  }
  const int close = match_bracket(p, '(', ')');
  if (close <= 0) {
    const zorim::Switches& sw = zorim::switches();
    if (sw.verbose || sw.debug) {
      console_printf("Expression in function '%s' '%s' has ", name, p);
      if (close == -1) console_printf("too many (");
      else if (close == -3) console_printf("an empty string");
      else console_printf("an unknown error (%i)", close);
      console_printf("\r\n");
    }
    return nullptr;
  }
  *cursor = p + close - 1;
  std::string list(p + 1, static_cast<size_t>(close - 2));
  size_t comma = std::string::npos;
  for (size_t j = 0, depth = 0; j < list.size(); ++j) {
    if (list[j] == '(') ++depth;
    else if (list[j] == ')' && depth) --depth;
    else if (list[j] == ',' && depth == 0) {
      comma = j;
      break;
    }
  }
  std::string parts[2] = {list.substr(0, comma), comma == std::string::npos ? std::string() : list.substr(comma + 1)};
  const int count = comma != std::string::npos ? 2 : (list.empty() ? 0 : 1);
  std::string args[2];
  for (int k = 0; k < count; ++k) {
    char* value = nullptr;
    if (!parts[k].empty()) {
      char* at = parts[k].data();
      value = zorimEvalInfix(interp, &at, nullptr);
    }
    if (!value) {
      zorimReportError(interp, "Error: Improper argument for function %s(%s,%s)\r\n", name, args[0].c_str(), "");
      return heap_copy("0.000000000000000");
    }
    args[k] = value;
    std::free(value);
  }
  try {
    auto result = zorim::apply_function(interp, name, std::span<const std::string>(args, static_cast<size_t>(count)));
    return result ? heap_copy(*result) : nullptr;
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalFunction", e.what());
    return nullptr;
  }
}

}  // extern "C"
