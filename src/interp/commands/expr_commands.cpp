// The expression commands: `expr` (pre-pass, then the evaluator), `calc` (decomposed into prefix
// commands, then run), and `arity` and `funct` over the function table.
#include "interp/expressions.h"

#include "interp/command_kit.h"
#include "interp/quick_call.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/messages.h"
#include "interp/commands/operators.h"
#include "interp/commands_table.h"
#include "interp/core_hooks.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "support/heapstr.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zorim {

namespace {

// The pre-pass in place on a std::string: its code.
int16_t prepass(std::string& text) {
  char* heap = heap_copy(text);
  if (!heap) return 2;
  const int16_t code = aop(&heap);
  text.assign(heap);
  std::free(heap);
  return code;
}

// `calc` under the name of `expr` shows the prefix form of its words with "-explain".
int32_t explain(zorimInterpreter* interp, int32_t argc, char** argv) {
  Words w(interp, argc, argv);
  if (argc < 2 || strcasecmp(argv[argc - 1], "-explain") != 0) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  std::string text;
  for (int32_t i = 1; i < argc - 1; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
  // The older sets' pre-pass cannot fail: its code is not looked at there.
  const int16_t code = older_command_set() ? 0 : prepass(text);
  if (older_command_set()) prepass(text);
  if (code == 1) return w.fail("%s: Improper combination of + or -\r\n", argv[0]);
  if (code != 0) return w.fail(msg::kDecomposeFailed, argv[0], text.c_str());
  char* prefix = nullptr;
  {
    NoFolding off;
    if (DecomposeExpression(text.c_str(), &prefix, nullptr) != 0) prefix = nullptr;
  }
  HeapText keep(prefix);
  set_result_copy(interp, prefix && *prefix ? prefix : "");
  return prefix && *prefix ? ZORIM_OK : ZORIM_ERROR;
}

// expr word ?word ...?
int32_t zorimCommandExpr(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  const char* word = operation_word(argv[0]);
  if (word[0] == 'c' && std::strcmp(word, "calc") == 0) return explain(interp, argc, argv);
  interp->last_subst_code = 0;
  // A literal word keeps its parsed form; integers throughout are then evaluated on numbers.
  WordKeep* keep = argc == 2 && *argv[1] ? word_keep(argv, 1) : nullptr;
  if (keep && integer_expression(interp, *keep)) return ZORIM_OK;
  // The usual call has one word: it is the text as it stands.
  std::string joined;
  const char* text = argv[1];
  if (argc > 2 || !*argv[1]) {
    for (int32_t i = 1; i < argc; ++i) {
      if (i > 1) joined += ' ';
      joined += *argv[i] ? argv[i] : "{}";
    }
    text = joined.c_str();
  }
  // The outermost call's value buffer is kept from one call to the next; nested calls (from the
  // expression's brackets) use their own.
  static ExpressionValue kept;
  static bool kept_busy = false;
  ExpressionValue local;
  const bool use_kept = !kept_busy;
  ExpressionValue& v = use_kept ? kept : local;
  kept_busy = true;
  struct Release {
    ExpressionValue& v;
    bool use_kept;
    ~Release() {
      v.has = false;
      v.text.clear();
      if (use_kept) kept_busy = false;
    }
  } release{v, use_kept};
  int16_t aop_code = 0;
  const int code = keep ? eval_kept_expression(interp, *keep, text, v, &aop_code)
                        : eval_expression(interp, text, v, true, &aop_code);
  if (aop_code == 1) return w.fail(msg::kImproperSigns, argv[0], text);
  if (aop_code == 2) return ZORIM_ERROR;  // nested too deeply: reported by the pre-pass
  if (aop_code != 0) return w.fail(msg::kDecomposeFailed, argv[0], text);
  if (code == ZORIM_OK && !v.has) {  // the pre-pass left nothing
    set_result_text(interp, "", 0);
    return ZORIM_OK;
  }
  if ((code == ZORIM_OK || code == ZORIM_RETURN) && v.has) {
    if (!v.text.empty() && !v.in_result) set_result_text(interp, v.text.data(), v.text.size());
    return code;
  }
  set_result_copy(interp, "Error found in expr. Check expression arguments");
  return ZORIM_ERROR;
}

// `expr {...}` of a literal word the handler parsed before into integer code: its value from that
// code, as the handler gives it; bound to the word's keep-slot, which the script holds. The records
// its variables name are the same while it stays bound: their numbers are checked against their
// texts once per round (see core_round).
struct ExprMemo {
  WordKeep* keep;
  uint64_t round;  // the round they were last checked in
};

bool expr_bound(zorimInterpreter* interp, QuickMemo& memo, int& code) {
  ExprMemo& m = memo_as<ExprMemo>(memo);
  const uint64_t round = core_round();
  interp->last_subst_code = 0;
  if (!integer_expression(interp, *m.keep, m.round == round)) return false;
  m.round = round;
  code = ZORIM_OK;
  return true;
}

bool expr_quick(QuickCall& call) {
  WordKeep* keep = call.argc == 2 && call.words[1].length ? call.words[1].keep : nullptr;
  const char* word = operation_word(call.words[0].text);
  if (!keep || (word[0] == 'c' && std::strcmp(word, "calc") == 0)) return false;
  call.interp->last_subst_code = 0;
  if (!integer_expression(call.interp, *keep)) return false;
  memo_as<ExprMemo>(call.memo) = {keep, core_round()};  // its numbers were checked just now
  call.bind(expr_bound);
  return true;
}

// A prefix form that is one bracketed command runs as that command.
std::string_view without_outer_brackets(std::string_view prefix) {
  if (prefix.size() < 2 || prefix.front() != '[') return prefix;
  int depth = 0;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (prefix[i] == '[') ++depth;
    else if (prefix[i] == ']' && --depth == 0) {
      std::string_view rest = prefix.substr(i + 1);
      if (rest.find_first_not_of(" \t") != std::string_view::npos) return prefix;
      return prefix.substr(1, i - 1);
    }
  }
  return prefix;
}

// calc word ?word ...?
int32_t zorimCommandCalc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (argc < 2) return ZORIM_OK;
  std::string text;
  for (int32_t i = 1; i < argc; ++i) text += argv[i];
  std::replace(text.begin(), text.end(), ',', ' ');
  const std::string written = text;
  const int16_t code = prepass(text);
  if (code == 1) return w.fail("%s: (Runtime) Improper combination of + or - in '%s'\r\n", argv[0], written.c_str());
  char* prefix = nullptr;
  const bool decomposed = code == 0 && DecomposeExpression(text.c_str(), &prefix, nullptr) == 0;
  HeapText keep(prefix);
  const std::string script(prefix ? without_outer_brackets(prefix) : std::string_view());
  if (!decomposed || !prefix_runs_no_value(prefix ? prefix : ""))
    return w.fail("%s: (Runtime) Failed to decompose expression '%s'\r\n", argv[0], written.c_str());
  if (!script.empty()) zorimEval(interp, script.c_str(), 0, 0);
  return ZORIM_OK;
}

// arity name
int32_t zorimCommandArity(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_result_int(interp, zorimIsFunction(argv[1]) ? zorimFunctionArity(argv[1]) : -1);
  return ZORIM_OK;
}

// funct name ?arg ...?
// Each word is one argument: a name of a variable with a value stands for that value.
int32_t zorimCommandFunct(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  if (zorimFunctionArity(argv[1]) < 0) return w.fail("%s: %s is not a funct\r\n", argv[0], argv[1]);
  std::string args[2];
  const int32_t count = argc - 2 > 2 ? 2 : argc - 2;
  for (int32_t k = 0; k < count; ++k) {
    const char* word = argv[k + 2];
    zorimVar* var = *word ? zorimGetVar(interp, word, -1) : nullptr;
    args[k] = var && var->val && *var->val ? var->val : word;
  }
  auto value = apply_function(interp, argv[1], std::span<const std::string>(args, static_cast<size_t>(count)));
  set_result_copy(interp, value ? value->c_str() : "");
  return value ? ZORIM_OK : ZORIM_ERROR;
}

constexpr CommandEntry kExpressionCommands[] = {
    {"expr", zorimCommandExpr},
    {"calc", zorimCommandCalc, kCurrentSet},
    {"arity", zorimCommandArity},
    {"funct", zorimCommandFunct},
};

}  // namespace

void register_expression_commands(CommandBatch& batch) {
  // `expr` copies its words into the parsed form before anything runs, edits none, and reads its
  // text afterwards only when nothing ran: no copies of its words.
  share_words_with(zorimCommandExpr);
  answer_quickly(zorimCommandExpr, expr_quick);
  batch.add(kExpressionCommands);
}

}  // namespace zorim
