// Repeating: for, foreach, array_foreach, while, do, loop and floop, and break and continue.
// Loops parse their scripts once and run the parsed forms on every pass.
#include "interp/commands/loops.h"

#include "interp/command_kit.h"
#include "interp/commands/conditions.h"
#include "interp/eval.h"
#include "interp/eval_guard.h"
#include "interp/eval_internal.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "interp/var_slots.h"
#include "interp/word_facts.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/hash_table.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kInvalidIncrement = "%s: Invalid increment 0\r\n";

// A script argument of a loop, parsed on its first run.
class Script {
 public:
  // `keep`: the text's keep-slot as a literal word, when it is one (see word_keep).
  explicit Script(const char* text, zorim::WordKeep* keep = nullptr) : text_(text), keep_(keep) {}
  int32_t run(zorimInterpreter* interp) {
    if (!program_) program_ = zorim::kept_script(keep_, text_);
    return zorim::eval_program(interp, program_, false, false);
  }
  // run() as one of the programs of `loop`'s passes (see run_pass).
  int32_t run(zorimInterpreter* interp, zorim::LoopPasses& loop) {
    if (!program_) program_ = zorim::kept_script(keep_, text_);
    return zorim::run_pass(interp, program_, loop, pass_);
  }

 private:
  const char* text_;
  zorim::WordKeep* keep_;
  zorim::ProgramRef program_;
  zorim::PassProgram pass_;
};

// A list split once, empty elements kept, in one block; a copy of the variable's element index
// when there is one (the body may change the variable).
std::unique_ptr<zorim::ElementTexts> split_list(const char* text, const zorim::ElementTexts* indexed = nullptr) {
  if (indexed) return std::make_unique<zorim::ElementTexts>(*indexed);
  auto items = std::make_unique<zorim::ElementTexts>();
  items->split(text, true);
  return items;
}

// What a loop does after its body gave `code`: go on, or end with the code it answers.
struct After {
  bool go_on;
  int32_t code;
};
After after_body(int32_t code) {
  if (code == ZORIM_OK || code == ZORIM_CONTINUE) return {true, ZORIM_OK};
  if (code == ZORIM_BREAK) return {false, ZORIM_OK};
  return {false, code};
}

// for init test next body
int32_t zorimCommandFor(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.exactly(5)) return w.wrong_count();
  using zorim::word_keep;
  zorim::Condition test(*argv[2] ? argv[2] : "1", *argv[2] ? word_keep(argv, 2) : nullptr);
  Script next(argv[3], word_keep(argv, 3)), body(argv[4], word_keep(argv, 4));
  if (zorim::eval_kept(interp, word_keep(argv, 1), argv[1]) != ZORIM_OK)
    return w.fail("for: Failed to initialise for {%s}\r\n", argv[1]);
  zorim::LoopPasses passes;
  for (;;) {
    const After after = after_body(body.run(interp, passes));
    if (!after.go_on) return after.code;
    if (next.run(interp, passes) != ZORIM_OK) return w.fail("for: Error processing arg 3 (%s)\r\n", argv[3]);
    const int32_t code = test.run(interp, &passes);
    if (code != ZORIM_OK) return code;
    const char* tested = test.value();
    if (test.by_expression() ? tested && zorim::tested_number(tested) == 0
                             : zorim::tested_number(tested ? tested : "") == 0)
      return ZORIM_OK;
  }
}

// `foreach name list body` over plain list text.
int32_t foreach_plain(zorimInterpreter* interp, const char* name, size_t name_length, const char* list,
                      const char* body_text, zorim::WordKeep* body_keep) {
  zorim::ElementVar var(interp, name, zorim::var_name({name, name_length}));
  Script body(body_text, body_keep);
  const char* at = list;
  const char* const end = list + std::strlen(list);
  std::string_view element;
  int64_t number = 0;
  zorim::LoopPasses passes;
  for (int found; (found = zorim::next_plain_element(at, end, element, number)) != 0;) {
    if (!var.write(element, found == 2 ? &number : nullptr, end)) return ZORIM_ERROR;
    passes.unbound += var.general_writes;  // a record made or reached otherwise: the checks again
    var.general_writes = 0;
    const After after = after_body(body.run(interp, passes));
    if (!after.go_on) return after.code;
  }
  return ZORIM_OK;
}

// foreach vars list ?vars list ...? body
int32_t zorimCommandForeach(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (argc > 1 && stricmp_ascii(argv[argc - 1], "-tail") == 0) --argc;  // a word that changes nothing
  zorim::WordKeep* const body_keep = zorim::word_keep(argv, argc - 1);
  if (argc < 4) return w.wrong_count();
  const int32_t words = argc - 2;
  if (words % 2 != 0) {
    console_printf("%s requires matching pairs of lvalue and rvalue (%i found)%s", argv[0], static_cast<int>(words),
                   zorim::line_end());
    return ZORIM_ERROR;
  }
  // One name over plain list text: the elements are read from the word as the body runs (the
  // word stays as it is while this command runs), none copied but into the variable.
  if (argc == 4 && zorim::plain_list_text(argv[2])) {
    const std::unique_ptr<zorim::ElementTexts> names = split_list(argv[1]);
    if (names->size() == 1) return foreach_plain(interp, (*names)[0], names->length(0), argv[2], argv[3], body_keep);
  }
  struct Pair {
    zorim::ElementTexts* names;
    zorim::ElementTexts* values;
    size_t position = 0;
  };
  std::vector<std::unique_ptr<zorim::ElementTexts>> lists;
  std::vector<Pair> pairs;
  // Each pair needs ceil(values / names) passes of its own; the longest one sets the count, so
  // no value is lost whatever the order of the pairs.
  int64_t passes = 0;
  for (int32_t i = 1; i < argc - 1; i += 2) {
    lists.push_back(split_list(argv[i]));
    zorim::ElementTexts* names = lists.back().get();
    lists.push_back(split_list(argv[i + 1], zorim::word_list_elements(argv, i + 1)));
    zorim::ElementTexts* values = lists.back().get();
    pairs.push_back(Pair{names, values});
    const auto name_count = static_cast<int64_t>(names->size());
    const auto value_count = static_cast<int64_t>(values->size());
    if (name_count > 0) passes = std::max(passes, (value_count + name_count - 1) / name_count);
  }
  // Each name's record as found last.
  std::vector<zorim::ElementVar> vars;
  for (const Pair& pair : pairs)
    for (size_t k = 0; k < pair.names->size(); ++k)
      vars.emplace_back(interp, (*pair.names)[k], zorim::var_name({(*pair.names)[k], pair.names->length(k)}));
  Script body(argv[argc - 1], body_keep);
  for (int64_t pass = 0; pass < passes; ++pass) {
    zorim::ElementVar* var = vars.data();
    for (Pair& pair : pairs) {
      for (size_t k = 0; k < pair.names->size(); ++k, ++var) {
        const size_t at = pair.position++;
        const std::string_view value(pair.values->text_or_empty(at), at < pair.values->size() ? pair.values->length(at) : 0);
        int64_t number;
        if (!var->write(value, zorim::written_int(value.data(), value.size(), number) ? &number : nullptr,
                        value.data() + value.size()))
          return ZORIM_ERROR;
      }
    }
    const After after = after_body(body.run(interp));
    if (!after.go_on) return after.code;
  }
  return ZORIM_OK;
}

// array_foreach array valueVar ?keyVar? body
int32_t zorimCommandArrayForeach(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  const char* value_name = argv[2];
  const char* key_name = argc == 5 ? argv[3] : nullptr;
  if (zorimGetVar(interp, value_name, -1))
    return w.fail("%s: Value iterator '%s' already exists\r\n", argv[0], value_name);
  if (key_name && zorimGetVar(interp, key_name, -1))
    return w.fail("%s: Subscript iterator '%s' already exists\r\n", argv[0], key_name);
  // The array as it stands now; the body may have removed it by the next pass.
  auto table_of = [&]() -> hash_table* {
    zorimVar* var = zorimGetVar(interp, argv[1], -1);
    zorimVar* target = var ? zorim::var_target(var) : nullptr;
    return target && target->type == ZORIM_VAR_ARRAY ? target->table : nullptr;
  };
  zorimVar* var = zorimGetVar(interp, argv[1], -1);
  if (!var || zorim::var_target(var)->type != ZORIM_VAR_ARRAY)
    return w.fail("%s: '%s' is not an array\r\n", argv[0], argv[1]);
  hash_table* table = table_of();
  if (!table) return w.fail(zorim::msg::kArrayMissing, argv[0], argv[1]);
  int32_t code = ZORIM_ERROR;  // no pass run
  code = zorim::guarded(w, {zorim::GuardStyle::kException}, [&] {
    // A snapshot of the keys in table order: the body may add, remove or unset.
    int count = 0;
    zorim::SplitItems keys;
    *keys.holder() = table->keys(&count);
    keys.adopt(count);
    Script body(argv[argc - 1]);
    for (int i = 0; i < keys.size(); ++i) {
      hash_table* live = table_of();
      char* value = nullptr;
      if (!live || !live->get(keys[i], &value) || !value) continue;
      if (set_var(interp, value_name, value, -1) != 0) break;
      if (key_name && set_var(interp, key_name, keys[i], -1) != 0) break;
      code = body.run(interp);
      if (code == ZORIM_OK || code == ZORIM_CONTINUE || code == ZORIM_DEFINED) continue;
      if (code == ZORIM_BREAK) code = ZORIM_OK;
      break;
    }
    return code;
  });
  zorimUnsetVar(interp, value_name);
  if (key_name) zorimUnsetVar(interp, key_name);
  return code;
}

// while cond body
int32_t zorimCommandWhile(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  zorim::Condition test(argv[1], zorim::word_keep(argv, 1));
  Script body(argv[2], zorim::word_keep(argv, 2));
  zorim::LoopPasses passes;
  for (;;) {
    const int32_t code = test.run(interp, &passes);
    if (code == ZORIM_ERROR || code == ZORIM_EXIT || code == ZORIM_STOP) return code;
    const char* tested = test.value();
    if (test.by_expression() ? tested && zorim::tested_number(tested) == 0 : zorim::zorimTextIsZero(tested))
      return ZORIM_OK;
    const After after = after_body(body.run(interp, passes));
    if (!after.go_on) return after.code;
  }
}

// do body ?while|until? cond
// do while|until cond body
int32_t zorimCommandDo(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const char* body_text = argv[1];
  const char* test_text = argv[2];
  bool until = false;
  if (argc == 4 && (stricmp_ascii(argv[1], "while") == 0 || stricmp_ascii(argv[1], "until") == 0)) {
    until = stricmp_ascii(argv[1], "until") == 0;
    test_text = argv[2];
    body_text = argv[3];
  } else if (argc == 4) {
    until = std::strcmp(argv[2], "until") == 0;
    test_text = argv[3];
  }
  Script body(body_text);
  zorim::Condition test(test_text);
  zorim::LoopPasses passes;
  for (;;) {
    int32_t code = body.run(interp, passes);
    if (code == ZORIM_ERROR || code == ZORIM_RETURN || code == ZORIM_EXIT || code == ZORIM_STOP) return code;
    if (code == ZORIM_BREAK || code == ZORIM_GOTO) return ZORIM_OK;
    if (code == ZORIM_CONTINUE) continue;
    code = test.run(interp, &passes);
    if (code == ZORIM_ERROR || code == ZORIM_EXIT || code == ZORIM_STOP) {
      zorim::set_result_copy(interp, "0");
      return code;
    }
    const char* tested = test.value();
    const bool ended = until ? tested && zorim::tested_number(tested) != 0
                             : !tested || zorim::tested_number(tested) == 0;
    if (ended) break;
    if (code == ZORIM_RETURN || code == ZORIM_BREAK || code == ZORIM_GOTO) {
      if (test.by_expression()) zorim::set_result_copy(interp, tested);
      return ZORIM_OK;
    }
  }
  zorim::set_result_copy(interp, "1");
  return ZORIM_OK;
}

// The counting forms of loop: from 0 towards `count` by `step`.
int32_t count_loop(zorimInterpreter* interp, int64_t count, int64_t step, const char* body_text) {
  Script body(body_text);
  zorim::LoopPasses passes;
  for (int64_t counter = 0; step > 0 ? counter < count : counter > count;) {
    const After after = after_body(body.run(interp, passes));
    if (!after.go_on) return after.code;
    if (__builtin_add_overflow(counter, step, &counter)) break;
  }
  return ZORIM_OK;
}

// loop count ?step? body
// loop var from to ?step? body
int32_t zorimCommandLoop(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  if (argc == 3) return count_loop(interp, w.int64_or(1, 0), 1, argv[2]);
  if (argc == 4) {
    // A step of 0 would count down without ever moving: no pass runs.
    const int64_t step = w.int64_or(2, 0);
    return step == 0 ? ZORIM_OK : count_loop(interp, w.int64_or(1, 0), step, argv[3]);
  }
  const char* name = argv[1];
  const int64_t from = w.int64_or(2, 0), to = w.int64_or(3, 0);
  int64_t step = argc >= 6 ? w.int64_or(4, 1) : 1;
  if (from > to) step = -1;
  else if (step == 0) return w.fail(kInvalidIncrement, argv[0]);
  Script body(argv[argc - 1]);
  int32_t set_code = ZORIM_OK;
  char text[32];
  for (int64_t counter = from;;) {
    std::snprintf(text, sizeof text, "%" PRId64, counter);
    set_code = set_var(interp, name, text, -1);
    if (step > 0 ? counter >= to : counter <= to) break;
    const int32_t code = body.run(interp);
    if (zorimVar* var = zorimGetVar(interp, name, -1)) counter = dec_to_int64(var->val ? var->val : "", nullptr);
    const After after = after_body(code);
    if (!after.go_on) return after.code;
    if (__builtin_add_overflow(counter, step, &counter)) break;
  }
  return set_code;
}

// floop var from to ?step? body
int32_t zorimCommandFloop(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(5)) return w.wrong_count();
  const char* name = argv[1];
  const double from = text_to_real(argv[2], nullptr), to = text_to_real(argv[3], nullptr);
  double step = argc >= 6 ? text_to_real(argv[4], nullptr) : 1.0;
  if (from > to) step = -1.0;
  else if (step == 0.0) return w.fail(kInvalidIncrement, argv[0]);
  Script body(argv[argc - 1]);
  char text[400];
  for (double value = from; step > 0 ? value < to : value > to;) {
    std::snprintf(text, sizeof text, "%.15f", value);
    if (set_var(interp, name, text, -1) != 0) return ZORIM_ERROR;
    const int32_t code = body.run(interp);
    if (zorimVar* var = zorimGetVar(interp, name, -1)) value = text_to_real(var->val ? var->val : "", nullptr);
    const After after = after_body(code);
    if (!after.go_on) return after.code;
    const double next = value + step;
    if (next == value) break;  // a step too small to move the value would never end
    value = next;
  }
  return ZORIM_OK;
}

// break continue
int32_t zorimCommandBreak(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.exactly(1)) return w.wrong_count();
  const char* word = std::strncmp(argv[0], "::", 2) == 0 ? argv[0] + 2 : argv[0];
  return std::strcmp(word, "continue") == 0 ? ZORIM_CONTINUE : ZORIM_BREAK;
}

const zorim::CommandEntry kLoopCommands[] = {
    {"for", zorimCommandFor},     {"foreach", zorimCommandForeach}, {"array_foreach", zorimCommandArrayForeach},
    {"while", zorimCommandWhile}, {"do", zorimCommandDo},           {"loop", zorimCommandLoop},
    {"floop", zorimCommandFloop}, {"break", zorimCommandBreak},     {"continue", zorimCommandBreak},
};

}  // namespace

void zorim::register_loop_commands(CommandBatch& batch) { batch.add(kLoopCommands); }
