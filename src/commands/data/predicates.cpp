// Predicates: yes/no questions about numbers, texts, variables and commands, answered "1" or "0".
#include "commands/data/predicates.h"

#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/messages.h"
#include "interp/var_store.h"
#include "support/hash_table.h"
#include "support/numtext.h"
#include "support/stack.h"
#include "support/strsearch.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;

// Every predicate answers through this, with the text "1" or "0".
void set_truth(zorimInterpreter* interp, bool yes) { set_result_copy(interp, yes ? "1" : "0"); }

// The ASCII classes of the C library's "C" locale; bytes above 127 belong to none.
bool in_class(const char* name, unsigned char c, bool& known) {
  // known stays true unless no class name matches, which lets the caller tell an unknown command
  // name from a character outside the class.
  known = true;
  const bool upper = c >= 'A' && c <= 'Z';
  const bool lower = c >= 'a' && c <= 'z';
  const bool digit = c >= '0' && c <= '9';
  if (std::strcmp(name, "is_alpha") == 0) return upper || lower;
  if (std::strcmp(name, "is_alnum") == 0) return upper || lower || digit;
  if (std::strcmp(name, "is_digit") == 0) return digit;
  if (std::strcmp(name, "is_lower") == 0) return lower;
  if (std::strcmp(name, "is_upper") == 0) return upper;
  // A space or a control character from 9 to 13, that is tab, line feed, vertical tab, form feed
  // or carriage return.
  if (std::strcmp(name, "is_space") == 0) return c == ' ' || (c >= '\t' && c <= '\r');
  // Any printable character from 33 to 126 that is neither a letter nor a digit.
  if (std::strcmp(name, "is_punct") == 0) return c > ' ' && c < 127 && !upper && !lower && !digit;
  if (std::strcmp(name, "is_xdigit") == 0) return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  known = false;
  return false;
}

// A variable without a table counts as empty.
bool table_empty(const zorimVar* var) { return !var->table || var->table->count() == 0; }

}  // namespace

// is_mod a b ?script?
static int32_t zorimCommandIsMod(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const int64_t a = dec_to_int64(w[1], nullptr);
  const int64_t b = dec_to_int64(w[2], nullptr);
  // A divisor of -1 divides everything (and INT64_MIN % -1 would trap).
  const bool divisible = b != 0 && (b == -1 || a % b == 0);
  // The script runs only when a divides by b. The result is then the evaluation's return code, not
  // the script's result, and the command itself still returns OK.
  if (!w.has(3) || !divisible) {
    set_truth(interp, divisible);
    return ZORIM_OK;
  }
  const std::string script(w[3]);
  const int code = zorimEval(interp, script.c_str(), 0, 0);
  zorim::set_result_int(interp, code);
  return ZORIM_OK;
}

// is_empty name
static int32_t zorimCommandIsEmpty(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* name = w[1];
  // An empty name is answered as empty without any lookup.
  if (!*name) {
    set_truth(interp, true);
    return ZORIM_OK;
  }
  // An element reference answers 1 only when the element exists and has no text, so a missing
  // element answers 0, whereas a missing plain variable answers 1.
  if (std::strchr(name, '(')) {
    char* value = nullptr;
    const bool found = zorimArrayGetRef(interp, name, &value, 0) != 0;
    set_truth(interp, found && (!value || !*value));
    return ZORIM_OK;
  }
  // Arrays and dictionaries are judged by their table, and stacks by their item count, both
  // through the target a link leads to; any other type is judged by the text of the named variable
  // itself.
  zorimVar* var = zorimGetVar(interp, name, -1);
  bool empty = true;
  if (var) {
    const zorimVar* target = zorim::var_target(var);
    if (target->type == ZORIM_VAR_ARRAY || target->type == ZORIM_VAR_DICTIONARY) empty = table_empty(target);
    else if (target->type == ZORIM_VAR_STACK && target->stack) empty = target->stack->count() == 0;
    else empty = !var->val || !*var->val;
  }
  set_truth(interp, empty);
  return ZORIM_OK;
}

// is_set name ?-nocase?
int32_t zorimCommandIsSet(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool nocase = false;
  std::string name;
  // Every word not starting with '-' is joined into the name, so "is_set a b" tests "ab". -nocase
  // matters only for element lookups.
  for (int32_t i = 1; i < argc; ++i) {
    if (w.is(i, "-nocase", Case::Any)) nocase = true;
    else if (w[i][0] != '-') name += w[i];
  }
  if (name.find('(') != std::string::npos) {
    char* value = nullptr;
    set_truth(interp, zorimArrayGetRef(interp, name.c_str(), &value, nocase ? 1 : 0) != 0);
  } else {
    set_truth(interp, zorimGetVar(interp, name.c_str(), -1) != nullptr);
  }
  return ZORIM_OK;
}

// is_const name
static int32_t zorimCommandIsConst(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Without a name word the answer is 0.
  zorimVar* var = w.has(1) ? zorimGetVar(interp, w[1], -1) : nullptr;
  set_truth(interp, var && var->is_constant);
  return ZORIM_OK;
}

// is_null text
static int32_t zorimCommandIsNull(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_truth(interp, !*w[1]);
  return ZORIM_OK;
}

// is_numeric text
static int32_t zorimCommandIsNumeric(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const std::string_view text(w[1]);
  // Only digits, '+', '-' and '.' are allowed, with at most one dot. Signs may stand anywhere, so
  // "1-2" and "." both answer 1, and an empty text answers 0.
  const bool numeric = !text.empty() && text.find_first_not_of("0123456789+-.") == std::string_view::npos &&
                       text.find('.') == text.rfind('.');
  set_truth(interp, numeric);
  return ZORIM_OK;
}

// is_proc name
static int32_t zorimCommandIsProc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const zorimCmd* command = zorimGetCommand(interp, w[1]);
  set_truth(interp, command && command->isproc);
  return ZORIM_OK;
}

// is_pointer name
static int32_t zorimCommandIsPointer(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // An empty name answers 0; a missing variable is an error here, unlike in is_const.
  if (!*w[1]) {
    set_truth(interp, false);
    return ZORIM_OK;
  }
  zorimVar* var = zorimGetVar(interp, w[1], -1);
  if (!var) return w.fail(zorim::msg::kVariableNotFound, w.name(), w[1]);
  set_truth(interp, var->is_pointer != 0);
  return ZORIM_OK;
}

// is_alpha is_alnum is_digit is_lower is_punct is_space is_upper is_xdigit text ?-var?
static int32_t zorimCommandIsClass(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* text = w[1];
  // With -var, word 1 names a variable whose text is tested. A type other than ZORIM_VAR_AUTO
  // returns an error without a message, and a missing variable tests as an empty text.
  if (w.is(2, "-var", Case::Any)) {
    zorimVar* var = zorimGetVar(interp, w[1], -1);
    if (var && var->type != ZORIM_VAR_AUTO) return ZORIM_ERROR;
    text = var && var->val ? var->val : "";
  }
  bool known = true;
  // An empty text answers 0, and the loop stops at the first character outside the class.
  bool all = *text != 0;
  for (const char* p = text; *p && all; ++p) all = in_class(w.name(), static_cast<unsigned char>(*p), known);
  // This call sets known even when the loop never ran, so an unknown command name is reported for
  // an empty text too.
  in_class(w.name(), 'a', known);
  if (!known) return w.fail("Unknown command %s\r\n", w.name());
  set_truth(interp, all);
  return ZORIM_OK;
}

namespace zorim {

namespace {

// All eight character-class names share one handler, which branches on the name it was called by.
const CommandEntry kPredicateCommands[] = {
    {"is_mod", zorimCommandIsMod},
    {"is_empty", zorimCommandIsEmpty},
    {"is_set", zorimCommandIsSet},
    {"is_const", zorimCommandIsConst},
    {"is_null", zorimCommandIsNull},
    {"is_numeric", zorimCommandIsNumeric},
    {"is_proc", zorimCommandIsProc},
    {"is_pointer", zorimCommandIsPointer},
    {"is_alpha", zorimCommandIsClass},
    {"is_alnum", zorimCommandIsClass},
    {"is_digit", zorimCommandIsClass},
    {"is_lower", zorimCommandIsClass},
    {"is_punct", zorimCommandIsClass},
    {"is_space", zorimCommandIsClass},
    {"is_upper", zorimCommandIsClass},
    {"is_xdigit", zorimCommandIsClass},
};

}  // namespace

void register_predicate_commands(CommandBatch& batch) { batch.add(kPredicateCommands); }

}  // namespace zorim
