// Integer steps: the commands a counting loop runs on every pass (`< $i N`, `incr i`, `- $n 1`),
// answered without the handler call while the built-in operator or counter handler holds the word
// and nothing else could tell the difference.
#include "interp/command_kit.h"
#include "interp/core_hooks.h"
#include "interp/eval_dispatch.h"
#include "interp/eval_internal.h"
#include "interp/number_words.h"
#include "interp/step_passes.h"
#include "interp/value_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zorim {

namespace {

// A record a step reads: its own text holds the value.
inline bool step_readable(const zorimVar* var) { return !var->parent && var->type == ZORIM_VAR_AUTO; }

// What a bracketed word's evaluations may stand on above the loop beside their programs' bytes.
constexpr size_t kNestingSlack = 32u << 10;

// What a program run as a step's bracket stands for against the nesting limits: its text twice
// and its tokens.
inline size_t step_bytes(const Program& program) {
  return 2 * program.length + program.tokens.capacity() * sizeof(Token);
}

// An array whose elements a step reads and writes in its table, as the light paths do: a plain
// array record of its own (no link, no constant, keys matched as written).
inline bool element_array(const zorimVar* var) {
  return !var->parent && var->type == ZORIM_VAR_ARRAY && var->table && !var->ignore_case && !var->is_constant &&
         !var->is_pointer;
}

// A word `$name($index)` of plain names.
inline bool element_operand_word(const Program& program, const PlannedWord& w) {
  if (w.type != PT_VAR || w.pieces || w.plain_var) return false;
  const Token& t = program.tokens[w.token];
  return element_shaped(program.text, t) && t.sub_length > 1 && program.text[t.sub_start] == '$';
}

// The records an element operand reads: its array and its index. The subscript is read without
// running it only with room to run it: steps then keep well within that room.
bool element_source(zorimInterpreter* interp, const Program& program, const PlannedWord& w, zorimVar*& index,
                    zorimVar*& array) {
  if (!element_operand_word(program, w) || !room_to_nest(kNestingSlack, kNestingSlack)) return false;
  const Token& t = program.tokens[w.token];
  TokenHint& hint = program.reuse->hints[w.token];
  index = find_var(interp, {program.text + t.sub_start + 1, static_cast<size_t>(t.sub_length) - 1}, hint.index);
  array = find_var(interp, program.token_text(t), hint.var);
  return index && step_readable(index) && array && element_array(array);
}

// A dictionary whose table a step reads or writes, as the handlers do: a plain dictionary record
// of its own (no link, constant or handed-out address).
inline bool dictionary_record(zorimVar* var) {
  if (var->parent || var->subscript || var->type != ZORIM_VAR_DICTIONARY || !var->table || var->is_constant ||
      var->is_pointer)
    return false;
  const VarNode* node = node_of(var);
  return node->listed && !(node->extra && (node->extra->value_number || node->extra->record_number));
}

// A key or value word of a dictionary step: a short literal (`text`) or a plain `$name` whose
// record's own text is the word (`var`).
bool pair_word(zorimInterpreter* interp, const Program& program, const PlannedWord& w, zorimVar*& var,
               const char*& text) {
  var = nullptr;
  text = nullptr;
  if (w.pieces) return false;
  if (w.type <= PT_STR) {
    text = program.reuse->literals.data() + w.literal;
    return std::strlen(text) <= kShortPairWord;
  }
  if (!w.plain_var) return false;
  var = find_var(interp, {program.text + w.start, w.length}, program.reuse->hints[w.token].var);
  return var && step_readable(var);
}

// Whether the `dict` entry is the built-in one and its subcommand words reach their rows.
inline bool dict_now(const zorimCmd* entry) {
  const CoreHooks& hooks = core_hooks();
  return entry && hooks.dictionary && entry->handler == hooks.dictionary && hooks.dict_rows();
}

// The kept program of bracket word `w`, parsed and planned now if need be (a step's bracket runs
// from the loop's first pass on), with one planned command; else null.
const Program* planned_bracket(const Program& program, const PlannedWord& w) {
  const ProgramRef& kept = program.brackets[static_cast<size_t>(program.tokens[w.token].sub_start)];
  if (!kept) program_for_bracket(program, w.token);
  if (!kept) return nullptr;  // not kept: parsed for each run
  plan_early(*kept);
  return kept->reuse->plan.size() == 1 ? kept.get() : nullptr;
}

// The kept program of bracket word `w` when it is `dict get $name key` of one key, the key a plain
// `$name` or a literal; else null.
const Program* dict_get_program(const Program& program, const PlannedWord& w) {
  if (w.type != PT_CMD || w.pieces || w.length == 0) return nullptr;
  const Program* kept = planned_bracket(program, w);
  if (!kept) return nullptr;
  const Program::Reuse& reuse = *kept->reuse;
  const PlannedCommand& c = reuse.plan[0];
  if (c.count != 4 || !c.literal_command) return nullptr;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  if (word[1].type > PT_STR || word[1].pieces || std::strcmp(reuse.literals.data() + word[1].literal, "get") != 0 ||
      !word[2].plain_var || word[2].pieces || word[3].pieces || !(word[3].plain_var || word[3].type <= PT_STR))
    return nullptr;
  return kept;
}

bool room_for_brackets(const Program& program, size_t held, uint32_t levels);

// Operand j of `op` as `[dict get $name key]` (see StepOp::dicts), its records found; false when the
// bracket must be evaluated.
bool dict_get_source(zorimInterpreter* interp, const Program& program, const PlannedWord& w, StepOp& op, int j) {
  const Program* inner = dict_get_program(program, w);
  if (!inner || !core_hooks().dict_value) return false;
  Program::Reuse& reuse = *inner->reuse;
  PlannedCommand& c = reuse.plan[0];
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + word[0].literal);
  if (!dict_now(entry) || (op.inner_entry && op.inner_entry != entry)) return false;
  zorimVar* dict = find_var(interp, {inner->text + word[2].start, word[2].length}, reuse.hints[word[2].token].var);
  if (!dict || !dictionary_record(dict) || !pair_word(interp, *inner, word[3], op.vars[j], op.keys[j]) ||
      !room_for_brackets(program, step_bytes(*inner), 1))
    return false;
  op.arrays[j] = dict;
  op.dictionaries |= static_cast<uint8_t>(1u << j);
  op.inner_entry = entry;
  return true;
}

// Where operand `k` (1 or 2) of a step comes from: a literal read at planning (`var` null), or
// the record of a plain `$name`, whose kept number the handler would read as the same value.
// `array`, when given, may take an element `$name($index)` (see element_source), and `reads` a
// `[dict get $name key]` (see dict_get_source).
[[gnu::always_inline]] inline bool operand_source(zorimInterpreter* interp, const Program& program,
                                                  const PlannedCommand& c, const PlannedWord* word, uint32_t k,
                                                  zorimVar*& var, int64_t& literal, zorimVar** array = nullptr,
                                                  StepOp* reads = nullptr) {
  var = nullptr;
  literal = c.numbers[k];  // read only when the word is a literal
  if (c.number_words & (1u << k)) return true;
  const PlannedWord& w = word[k];
  if (w.type == PT_CMD) return reads && dict_get_source(interp, program, w, *reads, static_cast<int>(k) - 1);
  if (!w.plain_var) return array && element_source(interp, program, w, var, *array);
  var = find_var(interp, {program.text + w.start, w.length}, program.reuse->hints[w.token].var);
  return var && !var->parent && var->type == ZORIM_VAR_AUTO;
}

// The step a planned command makes now, its records found; false when its handler must run.
// `elements`: an operand may be an element (see element_source), read into op.arrays.
[[gnu::always_inline]] inline bool step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c,
                                           StepOp& op, bool elements = false) {
  const Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  if (c.count < 2 || c.count > 3 || !planned_entry(interp, c, reuse.literals.data() + word[0].literal) ||
      debug_hooks_armed(interp))
    return false;
  op.op = c.call.op;
  op.count_by = c.call.count_by;
  StepOp* reads = elements ? &op : nullptr;
  if (op.op != QuickOp::None)
    return c.count == 3 &&
           operand_source(interp, program, c, word, 1, op.vars[0], op.literals[0], elements ? &op.arrays[0] : nullptr,
                          reads) &&
           operand_source(interp, program, c, word, 2, op.vars[1], op.literals[1], elements ? &op.arrays[1] : nullptr,
                          reads);
  if (op.count_by == 0 || word[1].type > PT_STR || !c.literal_hints[1]) return false;
  zorimVar* var = find_var(interp, {program.text + word[1].start, word[1].length}, *c.literal_hints[1]);
  if (!var || var->parent || var->type != ZORIM_VAR_AUTO) return false;
  op.counter = var;
  if (c.count == 3)
    return operand_source(interp, program, c, word, 2, op.vars[1], op.literals[1], elements ? &op.arrays[1] : nullptr,
                          reads);
  op.vars[1] = nullptr;
  op.literals[1] = 1;
  return true;
}

// The step `set name [expr {...}]` makes now (see set_expression_of).
inline bool set_step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c, StepOp& op) {
  SetExpression found;
  if (debug_hooks_armed(interp) || !set_expression_of(interp, program, c, found)) return false;
  op.op = QuickOp::None;
  op.count_by = 0;
  op.counter = found.var;
  op.parsed = found.parsed;
  op.inner_entry = found.expr_entry;
  return true;
}

// Where nested operator steps stand: their levels and the bytes their evaluations would hold.
struct Nesting {
  uint32_t levels = 0;
  size_t held = 0;
};

// The operator steps of bracket word `w` of `program` (`[% [* $i 7919] N]`), added to the segment's
// nested steps in the order their evaluations would run, the bracket's own last; false when any
// of them is no such step (a word the handler must see, another command, a full list).
bool nested_steps(zorimInterpreter* interp, const Program& program, const PlannedWord& w, StepSegment& segment,
                  Nesting& nesting, uint32_t level) {
  // A bracket that starts with a digit is a value, not a command.
  if (w.type != PT_CMD || w.pieces || w.length == 0 || (program.text[w.start] >= '0' && program.text[w.start] <= '9'))
    return false;
  const Program* kept = planned_bracket(program, w);
  if (!kept) return false;
  const Program& inner = *kept;
  Program::Reuse& reuse = *inner.reuse;
  PlannedCommand& c = reuse.plan[0];
  if (c.count != 3 || !c.literal_command) return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + word[0].literal);
  if (!entry || c.call.op == QuickOp::None) return false;
  NestedStep step;
  step.op = c.call.op;
  step.earlier = 0;
  for (uint32_t k = 1; k <= 2; ++k) {
    zorimVar*& var = step.vars[k - 1];
    int64_t& literal = step.literals[k - 1];
    if (word[k].type == PT_CMD) {
      if (!nested_steps(interp, inner, word[k], segment, nesting, level + 1)) return false;
      step.earlier |= static_cast<uint8_t>(1u << (k - 1));
      var = nullptr;
      literal = segment.nested_count - 1;
    } else if (!operand_source(interp, inner, c, word, k, var, literal)) {
      return false;
    }
  }
  if (segment.nested_count == StepSegment::kNested) return false;
  step.entry = entry;
  step.handler = entry->handler;
  for (int j = 0; j < 2; ++j) step.stamps[j] = step.vars[j] ? node_of(step.vars[j])->listing_stamp : 0;
  segment.nested[segment.nested_count++] = step;
  nesting.levels = std::max(nesting.levels, level);
  nesting.held += step_bytes(inner);
  return true;
}

// The record `lappend` grows in place as its step: a plain listed variable with no address handed
// out and no link's copy to forget.
inline bool appendable(zorimVar* var) {
  const VarNode* node = node_of(var);
  return is_plain_record(var) && node->listed && !(node->extra && (node->extra->value_number || node->extra->copied_from));
}

// The record a write step (`lappend`, `set`) named by the literal `name` writes: a plain listed
// variable (see appendable), else null. An element goes through its array, as the handlers write it.
zorimVar* written_record(zorimInterpreter* interp, const char* name, VarHint& hint) {
  if (std::strchr(name, '(')) return nullptr;
  zorimVar* var = find_var(interp, {name, std::strlen(name)}, hint);
  return var && appendable(var) ? var : nullptr;
}

// `lappend name word` in a shape its step may take: a literal name and a word that is a literal, a
// plain `$name` or a bracket.
inline bool append_shaped(const Program::Reuse& reuse, const PlannedCommand& c) {
  if (c.count != 3 || !c.literal_command || !c.literal_hints[1]) return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  return word[1].type <= PT_STR && !word[1].pieces && !word[2].pieces &&
         (word[2].type <= PT_STR || word[2].plain_var || word[2].type == PT_CMD);
}

// Whether an append-shaped command's word is the built-in `lappend` now.
inline bool appends_now(zorimInterpreter* interp, const Program::Reuse& reuse, PlannedCommand& c) {
  const zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + reuse.plan_words[c.words].literal);
  return entry && core_hooks().list_append && entry->handler == core_hooks().list_append;
}

bool bracket_steps(zorimInterpreter* interp, const Program& program, const PlannedWord& w, StepSegment& segment,
                   StepOp& op);

// The step `lappend name word` makes now, its records found; false when its handler must run.
bool append_step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c, StepSegment& segment,
                    StepOp& op) {
  Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  zorimVar* var = debug_hooks_armed(interp) ? nullptr
                                             : written_record(interp, reuse.literals.data() + word[1].literal,
                                                              *c.literal_hints[1]);
  if (!var) return false;
  op.op = QuickOp::None;
  op.count_by = 0;
  op.appends = true;
  op.counter = var;
  op.nested_from = static_cast<uint8_t>(segment.nested_count);
  op.nested_count = 0;
  op.text = nullptr;
  op.length = 0;
  const PlannedWord& w = word[2];
  if (w.type <= PT_STR) {
    op.text = reuse.literals.data() + w.literal;
    op.length = static_cast<uint32_t>(std::strlen(op.text));
    return op.length < kShortElement;
  }
  if (w.plain_var) {
    op.vars[0] = find_var(interp, {program.text + w.start, w.length}, reuse.hints[w.token].var);
    return op.vars[0] && step_readable(op.vars[0]);
  }
  return bracket_steps(interp, program, w, segment, op);
}

// The nested steps of a step's bracket word `w`, from op.nested_from on: false, none kept, when the
// bracket must be evaluated.
bool bracket_steps(zorimInterpreter* interp, const Program& program, const PlannedWord& w, StepSegment& segment,
                   StepOp& op) {
  Nesting nesting;
  const uint32_t before = segment.nested_count;
  op.nested_from = static_cast<uint8_t>(before);
  if (!nested_steps(interp, program, w, segment, nesting, 1)) {
    segment.nested_count = before;
    return false;
  }
  op.nested_count = static_cast<uint8_t>(segment.nested_count - before);
  if (!room_for_brackets(program, nesting.held, nesting.levels)) {
    segment.nested_count = before;
    return false;
  }
  return true;
}

// Near the nesting limits the brackets of a command of `program` are evaluated, and their
// evaluations decide. Run as a step, the command may stand the brackets' levels, the bytes `held`
// by their programs, its own program's and a few frames above where their evaluations would start.
bool room_for_brackets(const Program& program, size_t held, uint32_t levels) {
  held += step_bytes(program) + kNestingSlack;
  const EvalState& state = eval_state();
  return state.depth + static_cast<int64_t>(levels) + 1 <= state.depth_limit &&
         state.running_bytes + held <= state.running_bytes_limit && room_to_nest(held, kNestingSlack * levels);
}

// The longest literal a set step writes: `set` writes such a text into the record's own block.
constexpr size_t kShortSet = 64;

// The step `set name text` makes now, for a literal name and a short literal text: false when its
// handler must run.
bool set_text_step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c, StepOp& op) {
  Program::Reuse& reuse = *program.reuse;
  if (c.count != 3 || !c.is_set || !c.literal_hints[1] || !core_hooks().set || !interp->callframe ||
      debug_hooks_armed(interp))
    return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  if (word[1].type > PT_STR || word[2].type > PT_STR || word[1].pieces || word[2].pieces) return false;
  const zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + word[0].literal);
  if (!entry || entry->handler != core_hooks().set) return false;
  const char* name = reuse.literals.data() + word[1].literal;
  // `set -` writes nothing and an empty name is refused.
  zorimVar* var = name[0] && std::strcmp(name, "-") != 0 ? written_record(interp, name, *c.literal_hints[1]) : nullptr;
  if (!var) return false;
  op.op = QuickOp::None;
  op.count_by = 0;
  op.sets = true;
  op.counter = var;
  op.nested_count = 0;
  op.text = reuse.literals.data() + word[2].literal;
  op.length = static_cast<uint32_t>(std::strlen(op.text));
  return op.length <= kShortSet;
}

// `dict set name key value` of one key in a shape its step may take: a literal name, a key that is
// a plain `$name` or a literal, a value that is either or a bracket.
bool dict_set_shaped(const Program::Reuse& reuse, const PlannedCommand& c) {
  if (c.count != 5 || !c.literal_command || !c.literal_hints[2]) return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  return word[1].type <= PT_STR && !word[1].pieces &&
         std::strcmp(reuse.literals.data() + word[1].literal, "set") == 0 && !word[2].pieces && !word[3].pieces &&
         !word[4].pieces && (word[3].type <= PT_STR || word[3].plain_var) &&
         (word[4].type <= PT_STR || word[4].plain_var || word[4].type == PT_CMD);
}

// Whether a dict-set-shaped command's word is the built-in `dict` now.
inline bool dict_sets_now(zorimInterpreter* interp, const Program::Reuse& reuse, PlannedCommand& c) {
  return dict_now(planned_entry(interp, c, reuse.literals.data() + reuse.plan_words[c.words].literal));
}

// The step a dict-set-shaped command makes now, its records found; false when its handler must run.
bool dict_set_step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c, StepSegment& segment,
                      StepOp& op) {
  Program::Reuse& reuse = *program.reuse;
  if (!core_hooks().dict_write || !interp->callframe || debug_hooks_armed(interp) || !dict_sets_now(interp, reuse, c))
    return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const char* name = reuse.literals.data() + word[2].literal;
  if (std::strchr(name, '(')) return false;
  zorimVar* dict = find_var(interp, {name, std::strlen(name)}, *c.literal_hints[2]);
  if (!dict || !dictionary_record(dict)) return false;
  op.op = QuickOp::None;
  op.count_by = 0;
  op.dict_sets = true;
  op.arrays[0] = dict;
  op.dictionaries = 1;
  op.inner_entry = c.call.entry;
  op.nested_from = static_cast<uint8_t>(segment.nested_count);
  op.nested_count = 0;
  op.length = 0;
  if (!pair_word(interp, program, word[3], op.vars[0], op.keys[0])) return false;
  if (word[4].type == PT_CMD) {
    op.text = nullptr;
    return bracket_steps(interp, program, word[4], segment, op);
  }
  return pair_word(interp, program, word[4], op.vars[1], op.text);
}

// The longest array name a store step writes through: `set` builds name and key in a short buffer.
constexpr size_t kShortArrayName = 60;

// `set name($index) [...]` in a shape a store step may take: the name joined from `name(`, a plain
// `$index` and `)`, the value a bracket.
bool store_shaped(const Program& program, const PlannedCommand& c) {
  const Program::Reuse& reuse = *program.reuse;
  if (!c.is_set || c.count != 3) return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  if (word[1].pieces != 3 || word[2].type != PT_CMD || word[2].pieces) return false;
  const PlannedWord* piece = reuse.joined.data() + word[1].literal;
  const char* name = program.text + piece[0].start;
  const size_t n = piece[0].length;
  if (piece[0].type > PT_STR || n < 2 || n > kShortArrayName || name[n - 1] != '(' || !piece[1].plain_var ||
      piece[2].type > PT_STR || piece[2].length != 1 || program.text[piece[2].start] != ')')
    return false;
  for (size_t i = 0; i + 1 < n; ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_') return false;
  return true;
}

// The step a store-shaped command makes now, its records found; false when its handler must run.
bool store_step_of(zorimInterpreter* interp, const Program& program, PlannedCommand& c, StepSegment& segment,
                   StepOp& op) {
  Program::Reuse& reuse = *program.reuse;
  if (!core_hooks().set || !interp->callframe || debug_hooks_armed(interp)) return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + word[0].literal);
  if (!entry || entry->handler != core_hooks().set) return false;
  const PlannedWord* piece = reuse.joined.data() + word[1].literal;
  // The array through the hint of the name's first piece, as the light path finds it.
  zorimVar* array =
      find_var(interp, {program.text + piece[0].start, piece[0].length - 1}, reuse.hints[word[1].token].var);
  zorimVar* index = find_var(interp, {program.text + piece[1].start, piece[1].length}, reuse.hints[piece[1].token].var);
  if (!array || !element_array(array) || !index || !step_readable(index)) return false;
  op.op = QuickOp::None;
  op.count_by = 0;
  op.stores = true;
  op.arrays[0] = array;
  op.vars[0] = index;
  op.text = nullptr;
  op.length = 0;
  return bracket_steps(interp, program, word[2], segment, op);
}

// A step command whose operand is an element (`incr sum $a($i)`) or a dictionary's value
// (`incr sum [dict get $d $i]`), as far as its words tell.
bool reading_step_shaped(const Program& program, const PlannedCommand& c) {
  if (c.step_shaped || c.count != 3 || !c.literal_command) return false;
  const PlannedWord* word = program.reuse->plan_words.data() + c.words;
  auto operand = [&](uint32_t k) {
    return (c.number_words & (1u << k)) || word[k].plain_var || element_operand_word(program, word[k]) ||
           dict_get_program(program, word[k]);
  };
  return (word[1].type <= PT_STR || operand(1)) && operand(2);
}

// The value a step's nested steps give; false when any of them cannot answer.
bool nested_value(const StepSegment& segment, const StepOp& op, int64_t& value) {
  int64_t values[StepSegment::kNested];
  const uint32_t end = op.nested_from + op.nested_count;
  for (uint32_t k = op.nested_from; k < end; ++k) {
    const NestedStep& step = segment.nested[k];
    int64_t a, b;
    if (step.earlier & 1) a = values[step.literals[0]];
    else if (!step_operand(step.vars[0], step.literals[0], a)) return false;
    if (step.earlier & 2) b = values[step.literals[1]];
    else if (!step_operand(step.vars[1], step.literals[1], b)) return false;
    if (!quick_apply(step.op, a, b, values[k])) return false;
  }
  value = values[end - 1];
  return true;
}

// What the evaluations of `brackets` commands in a step's brackets leave.
inline void count_brackets(zorimInterpreter* interp, uint32_t brackets) {
  interp->commands_run += brackets;
  interp->last_subst_code = ZORIM_OK;
  interp->result_length = 0;
}

// The result an operator step leaves: its value (`truth`: a relation's 1 or 0).
inline void give_value(zorimInterpreter* interp, bool truth, int64_t value) {
  if (truth) {
    if (char* block = result_in_place(interp, 1)) {
      block[0] = static_cast<char>('0' + value);
      block[1] = 0;
      return;
    }
  }
  char text[kIntTextSize];
  set_result_text(interp, text, write_int(text, value));
}

// The result a counter step leaves: the counter's new text.
inline void give_counter(zorimInterpreter* interp, zorimVar* var) {
  // The digits and their terminator fit in kIntTextSize bytes: copied whole when both blocks hold
  // as many.
  char* block;
  if (node_of(var)->text_capacity >= kIntTextSize && (block = result_in_place(interp, kIntTextSize - 1))) {
    std::memcpy(block, var->val, kIntTextSize);
    return;
  }
  set_result_text(interp, var->val, static_cast<size_t>(var->size));
}

}  // namespace

bool run_step(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  StepOp op;
  op.counter = op.vars[0] = op.vars[1] = nullptr;
  if (!step_of(interp, program, c, op)) return false;
  // A lent result is not refused: the step replaces it, and replacing ends the loan without a copy
  // (a counter that is itself the lender settles first, as any write to it does).
  // One command alone: its records' numbers are checked as it runs.
  int64_t a = 0, b = 0;
  if (op.op != QuickOp::None) {
    int64_t r;
    check_kept_int(op.vars[0]);
    check_kept_int(op.vars[1]);
    if (!step_operand(op.vars[0], op.literals[0], a) || !step_operand(op.vars[1], op.literals[1], b) ||
        !quick_apply(op.op, a, b, r))
      return false;
    count_step(interp);
    give_value(interp, op.op >= QuickOp::Less, r);
    return true;
  }
  zorimVar* var = op.counter;
  check_kept_int(op.vars[1]);
  if (!var->val || !record_int(var, a) || !step_operand(op.vars[1], op.literals[1], b)) return false;
  return count_into(interp, var, op.count_by, a, b);
}

bool count_into(zorimInterpreter* interp, zorimVar* var, int8_t count_by, int64_t a, int64_t b) {
  const uint64_t step = count_by < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
  if (!write_int_value(var, static_cast<int64_t>(static_cast<uint64_t>(a) + step))) return false;
  count_step(interp);
  give_counter(interp, var);
  return true;
}

// A counter written in place: a record that needs more than its own fields changed goes through
// write_int_value.
inline bool step_writable(zorimVar* var) {
  return is_plain_record(var) && node_of(var)->listed && !write_needs_care(node_of(var));
}

bool StepPasses::same_state() {
  if (state_round_ == round_) return true;
  const EvalState& st = eval_state();
  const StepState now{command_table_generation(), interp_->callframe, frame_shadow_epoch(), st.depth,
                      st.depth_limit, st.running_bytes, st.running_bytes_limit, st.stack_reserve};
  state_round_ = round_;
  if (now == state_) return true;
  state_ = now;
  ++snapshot_;
  return false;
}

bool StepPasses::find_steps(const Program& program, StepSegment& segment) {
  Program::Reuse& reuse = *program.reuse;
  segment.count = 0;
  // A lent result may stand while the steps run: the first of them replaces it when the result is
  // written, and the lender itself is no counter they write (see step_writable).
  if (!quick_paths() || !steps_may_run(program)) return false;
  segment.nested_count = 0;
  for (size_t at = segment.from; at < reuse.plan.size() && segment.count < StepSegment::kOps; ++at) {
    PlannedCommand& c = reuse.plan[at];
    StepOp& op = segment.ops[segment.count];
    op.counter = op.vars[0] = op.vars[1] = op.arrays[0] = op.arrays[1] = nullptr;
    op.keys[0] = op.keys[1] = nullptr;
    op.dictionaries = 0;
    op.inner_entry = nullptr;
    op.parsed = nullptr;
    op.appends = op.sets = op.stores = op.reads = op.dict_sets = false;
    if (store_shaped(program, c)) {
      if (!store_step_of(interp_, program, c, segment, op)) break;
    } else if (dict_set_shaped(reuse, c)) {
      if (!dict_set_step_of(interp_, program, c, segment, op)) break;
    } else if (append_shaped(reuse, c) && appends_now(interp_, reuse, c)) {
      if (!append_step_of(interp_, program, c, segment, op)) break;
    } else if (c.is_set && !c.sets_from_bracket) {
      if (!set_text_step_of(interp_, program, c, op)) break;
    } else if (c.sets_from_bracket) {
      if (!set_step_of(interp_, program, c, op)) break;
    } else if (!(c.step_shaped || reading_step_shaped(program, c)) || !step_of(interp_, program, c, op, true)) {
      break;
    }
    if (op.counter && !op.appends && !op.sets && !step_writable(op.counter)) break;
    if (!op.dict_sets && (op.arrays[0] || op.arrays[1])) {
      op.reads = true;
      op.reads_op = op.op;
      op.reads_count_by = op.count_by;
      op.op = QuickOp::None;
      op.count_by = 0;
    }
    op.entry = c.call.entry;
    op.handler = c.call.handler;
    op.stamps[0] = op.counter ? node_of(op.counter)->listing_stamp : 0;
    for (int j = 0; j < 2; ++j) {
      op.stamps[1 + j] = op.vars[j] ? node_of(op.vars[j])->listing_stamp : 0;
      op.array_stamps[j] = op.arrays[j] ? node_of(op.arrays[j])->listing_stamp : 0;
    }
    op.inner_handler = op.inner_entry ? op.inner_entry->handler : nullptr;
    check_step_numbers(interp_, op);
    ++segment.count;
  }
  for (uint32_t k = 0; k < segment.nested_count; ++k) check_nested_numbers(segment.nested[k]);
  if (segment.count == 0) return false;
  segment.whole = segment.from + segment.count == reuse.plan.size();
  same_state();
  segment.snapshot = snapshot_;
  segment.program_running = program.running != 0;
  segment.checked = round_;
  detail::g_word_hints.argv = nullptr;  // as each step leaves the word hints
  return true;
}

bool StepPasses::check(const Program& program, StepSegment& segment) {
  Program::Reuse* reuse = program.reuse.get();
  segment.count = 0;
  if (!reuse) return false;
  // The plan never changes: a program that does not start with a step-shaped command never will.
  // A command of append shape is taken for one only while its word is `lappend`.
  // So is a store or an element step: each may miss while the array is not yet there.
  const bool appends = !reuse->plan.empty() &&
                       ((append_shaped(*reuse, reuse->plan[0]) && appends_now(interp_, *reuse, reuse->plan[0])) ||
                        store_shaped(program, reuse->plan[0]) || reading_step_shaped(program, reuse->plan[0]) ||
                        (dict_set_shaped(*reuse, reuse->plan[0]) && dict_sets_now(interp_, *reuse, reuse->plan[0])));
  segment.none = reuse->plan.empty() || !(reuse->plan[0].step_shaped || reuse->plan[0].sets_from_bracket || appends);
  if (segment.none) return false;
  // A first command whose word is no counter, operator or `lappend` is no step whatever else holds.
  PlannedCommand& first = reuse->plan[0];
  if (first.sets_from_bracket) return find_steps(program, segment);
  if (appends) {
    if (segment.append_misses < StepSegment::kAppendMisses && find_steps(program, segment)) return true;
    segment.none = ++segment.append_misses >= StepSegment::kAppendMisses;
    return false;
  }
  const zorimCmd* entry = planned_entry(interp_, first, reuse->literals.data() + reuse->plan_words[first.words].literal);
  if (!entry || (first.call.op == QuickOp::None && first.call.count_by == 0)) {
    segment.other_generation = command_table_generation();
    segment.other_entry = entry;
    segment.other_handler = entry ? entry->handler : nullptr;
    return false;
  }
  return find_steps(program, segment);
}

bool StepPasses::recheck(const Program& program, StepSegment& segment) {
  if (!same_state() || segment.snapshot != snapshot_ || !interp_->sorted || debug_hooks_armed(interp_) ||
      !quick_paths() || (program.running != 0) != segment.program_running)
    return false;
  // Each record still listed as it was is what its name finds (see hint_current).
  for (uint32_t k = 0; k < segment.count; ++k) {
    const StepOp& op = segment.ops[k];
    if (op.entry->handler != op.handler) return false;
    // An expression's operators are called one by one under any trace, named or not.
    if (op.inner_entry && op.inner_entry->handler != op.inner_handler) return false;
    if (op.parsed && interp_->trace_on) return false;
    if (op.counter && (node_of(op.counter)->listing_stamp != op.stamps[0] ||
                       !(op.appends || op.sets ? appendable(op.counter) : step_writable(op.counter))))
      return false;
    for (int j = 0; j < 2; ++j) {
      if (op.vars[j] && (node_of(op.vars[j])->listing_stamp != op.stamps[1 + j] || !step_readable(op.vars[j])))
        return false;
      if (op.arrays[j] &&
          (node_of(op.arrays[j])->listing_stamp != op.array_stamps[j] ||
           !(dictionary_operand(op, j) ? dictionary_record(op.arrays[j]) : element_array(op.arrays[j]))))
        return false;
    }
  }
  for (uint32_t k = 0, n = segment.nested_count; k < n; ++k) {
    const NestedStep& step = segment.nested[k];
    if (step.entry->handler != step.handler) return false;
    for (int j = 0; j < 2; ++j)
      if (step.vars[j] && (node_of(step.vars[j])->listing_stamp != step.stamps[j] || !step_readable(step.vars[j])))
        return false;
  }
  // Code outside the core may have run since the last check: each kept number is looked at again.
  for (uint32_t k = 0; k < segment.count; ++k) check_step_numbers(interp_, segment.ops[k]);
  for (uint32_t k = 0; k < segment.nested_count; ++k) check_nested_numbers(segment.nested[k]);
  segment.checked = round_;
  detail::g_word_hints.argv = nullptr;
  return true;
}

uint32_t StepPasses::trailing_start(const Program& program) {
  Program::Reuse& reuse = *program.reuse;
  const auto n = static_cast<uint32_t>(reuse.plan.size());
  uint32_t t = n;
  while (t > 1 && n - t < StepSegment::kOps && (reuse.plan[t - 1].sets_from_bracket || trailing_step(reuse, reuse.plan[t - 1])))
    --t;
  return t < n ? t : 0;
}

bool StepPasses::trailing_step(Program::Reuse& reuse, PlannedCommand& c) {
  if (append_shaped(reuse, c) && appends_now(interp_, reuse, c)) return true;
  if (dict_set_shaped(reuse, c)) return dict_sets_now(interp_, reuse, c);
  if (!c.step_shaped && !c.is_set) return false;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const zorimCmd* entry = planned_entry(interp_, c, reuse.literals.data() + word[0].literal);
  if (!entry) return false;
  if (c.call.op != QuickOp::None || c.call.count_by != 0) return c.step_shaped;
  // A literal `set` (its step looks closer).
  return c.is_set && c.count == 3 && entry->handler == core_hooks().set && word[1].type <= PT_STR &&
         word[2].type <= PT_STR;
}

int StepPasses::run_trailing(const ProgramRef& program, StepSegment& segment, bool* stepped, int64_t* value) {
  if (!quick_paths()) return evaluate(program, 0);
  leave();
  bool reached = false;
  const int code = eval_until(interp_, program, segment.from, reached);
  if (!reached) return code;
  // The commands before may have changed anything the steps stand on: checked again.
  ++round_;
  if (!(segment.count && recheck(*program, segment)) && !find_steps(*program, segment))
    return eval_after_steps(interp_, program, segment.from);
  const uint32_t k = apply(segment);
  if (k != segment.count || !segment.whole) return evaluate(program, segment.from + k);
  if (stepped) give_stepped(stepped, value);
  return ZORIM_OK;
}

int StepPasses::evaluate(const ProgramRef& program, uint32_t k) {
  leave();
  return k == 0 ? eval_program(interp_, program, false, false) : eval_after_steps(interp_, program, k);
}

int StepPasses::run_checked(const ProgramRef& program, StepSegment& segment, bool* stepped, int64_t* value) {
  if (!program || program->length == 0) {
    if (stepped) settle();  // the caller reads the result
    return ZORIM_OK;
  }
  if (!quick_paths()) return evaluate(program, 0);
  if (segment.from) return run_trailing(program, segment, stepped, value);
  // A program planned here has not run yet: the records its first pass makes were not there for
  // the check, so its steps are found again on the next pass.
  const bool first = plan_early(*program);
  auto other = [&] {
    return segment.other_generation == command_table_generation() && interp_->sorted &&
           (!segment.other_entry || segment.other_entry->handler == segment.other_handler);
  };
  int code;
  if (!segment.none && !other() && check(*program, segment))
    code = run(program, segment, stepped, value);
  // A program that starts with other commands may end with steps: from then on it runs as such.
  else if ((segment.none || other()) && program->reuse && (segment.from = trailing_start(*program)) > 0)
    code = run_trailing(program, segment, stepped, value);
  else
    code = evaluate(program, 0);
  if (first) segment.snapshot = StepSegment::kNoSnapshot;
  return code;
}

bool StepPasses::append(const StepSegment& segment, const StepOp& op) {
  char digits[kIntTextSize];
  const char* text = op.text;
  size_t length = op.length;
  bool number = false;
  if (op.nested_count) {
    int64_t v;
    if (!nested_value(segment, op, v)) return false;
    length = write_int(digits, v);
    text = digits;
    number = true;
  } else if (zorimVar* var = op.vars[0]) {
    if (!var->val) return false;
    int64_t kept;
    text = var->val;
    number = kept_int(var, kept);
    // The handler measures the word as the text it is handed.
    length = number ? node_of(var)->text_length : strnlen(text, kShortElement);
    if (length >= kShortElement) return false;
  }
  // The result is replaced in any case: a lent text stays with its variable.
  if (result_is_lent(interp_)) result_field(interp_);
  if (!append_element(op.counter, text, length, number, true)) return false;
  if (op.nested_count) count_brackets(interp_, op.nested_count);
  return true;
}

bool StepPasses::store(const StepSegment& segment, const StepOp& op) {
  const zorimVar* index = op.vars[0];
  int64_t key, value;
  // The key is the index's text: a kept number's digits need no cleaning.
  if (!index->val || !kept_int(index, key) || !nested_value(segment, op, value)) return false;
  char digits[kIntTextSize];
  write_int(digits, value);
  zorimVar* array = op.arrays[0];
  if (!array->table->set(index->val, digits, 1)) return false;
  array->changed = 1;
  count_brackets(interp_, op.nested_count);
  interp_->result_kind = 0;  // `set` hands the bracket's result on as its own
  pending_ = Pending::Number;
  value_ = value;
  return true;
}

bool StepPasses::operand(const StepOp& op, int j, int64_t& value) {
  if (!op.arrays[j]) return step_operand(op.vars[j], op.literals[j], value);
  if (dictionary_operand(op, j)) return dict_operand(op.arrays[j], op.vars[j], op.keys[j], value);
  if (!element_operand(op.arrays[j], op.vars[j], value)) return false;
  interp_->result_kind = 0;  // as reading the element leaves it
  return true;
}

bool StepPasses::read_step(const StepOp& op) {
  int64_t a, b;
  if (op.reads_op != QuickOp::None) {
    if (!operand(op, 0, a) || !operand(op, 1, b) || !quick_apply(op.reads_op, a, b, value_)) return false;
    pending_ = op.reads_op >= QuickOp::Less ? Pending::Truth : Pending::Number;
  } else {
    // A counter whose text no count wrote yet (`set s 0`) keeps its number from this first count
    // on, as the handler's write would leave it: the loop's first pass then reads no bracket.
    zorimVar* var = op.counter;
    const bool kept = var->val && (kept_int(var, a) ||
                                   (small_decimal(var->val, a) && (remember_int(var, a), kept_int(var, a))));
    if (!kept || !operand(op, 1, b)) return false;
    const int64_t next = counted(op.reads_count_by, a, b);
    if (!count_in_place(var, next)) return false;
    pending_ = Pending::Counter;
    written_ = var;
    value_ = next;
  }
  if (op.dictionaries) {
    // What the evaluations of the `dict get` brackets leave.
    count_brackets(interp_, (op.dictionaries & 1u) + (op.dictionaries >> 1));  // one bit per operand
    interp_->result_kind = 0;
  }
  return true;
}

// The length of a record's text when it is the digits of the number kept beside it; else SIZE_MAX.
inline size_t digits_length(zorimVar* var) {
  int64_t kept;
  return kept_int(var, kept) ? node_of(var)->text_length : SIZE_MAX;
}

bool dict_operand(zorimVar* dict, zorimVar* key_var, const char* key, int64_t& value) {
  size_t length = SIZE_MAX;
  if (key_var) {
    key = key_var->val;
    // A kept number's digits read back plain.
    if (key) length = digits_length(key_var);
  }
  // A short plain decimal reads back plain as well.
  const char* text = key ? core_hooks().dict_value(dict, key, length) : nullptr;
  return text && small_decimal(text, value);
}

bool StepPasses::dict_set(const StepSegment& segment, const StepOp& op) {
  const char* key = op.vars[0] ? op.vars[0]->val : op.keys[0];
  const char* value = op.text;
  char digits[kIntTextSize];
  size_t key_length = SIZE_MAX, value_length = SIZE_MAX;
  if (op.nested_count) {
    int64_t v;
    if (!nested_value(segment, op, v)) return false;
    value_length = write_int(digits, v);
    value = digits;
  } else if (op.vars[1]) {
    value = op.vars[1]->val;
  }
  if (!key || !value) return false;
  if (op.vars[0]) key_length = digits_length(op.vars[0]);
  if (key_length == SIZE_MAX) key_length = strnlen(key, kShortPairWord + 1);
  if (value_length == SIZE_MAX) value_length = strnlen(value, kShortPairWord + 1);
  if (key_length > kShortPairWord || value_length > kShortPairWord) return false;
  // The result is replaced in any case: a lent text stays with its variable.
  if (result_is_lent(interp_)) result_field(interp_);
  if (!core_hooks().dict_write(op.arrays[0], key, key_length, value, value_length)) return false;
  std::memcpy(pair_key_, key, key_length + 1);
  std::memcpy(pair_value_, value, value_length + 1);
  if (op.nested_count) count_brackets(interp_, op.nested_count);
  interp_->result_kind = 0;
  return true;
}

bool element_operand(zorimVar* array, zorimVar* index, int64_t& value) {
  int64_t key;
  char* text = nullptr;
  return index->val && kept_int(index, key) &&
         array->table->get(std::string_view(index->val, node_of(index)->text_length), &text) && text &&
         small_decimal(text, value);
}

bool StepPasses::set_text(const StepOp& op) {
  // A dictionary's text as the result makes `set` fill a dictionary: only the result as it stood
  // before any step ran can be one.
  if (pending_ == Pending::None && interp_->result_kind == kDictionaryKind) return false;
  zorimVar* var = op.counter;
  VarNode* node = node_of(var);
  char* old = var->val;
  const size_t length = op.length;
  // `set`'s write of a short text into the record's own block, as its size was recorded.
  if (!old || node->text_block != old || length >= node->text_capacity) return false;
  const uint32_t capacity = node->text_capacity;
  // The result is replaced in any case: a lent text stays with its variable.
  if (result_is_lent(interp_)) result_field(interp_);
  before_value_change(var);
  std::memcpy(old, op.text, length + 1);
  if (node->extra) node->extra->stored_val = nullptr;
  record_text(node, length, capacity);
  var->size = static_cast<int32_t>(length);
  var->changed = 1;
  return true;
}

void StepPasses::settle() {
  if (pending_ == Pending::None) return;
  if (zero_length_) interp_->result_length = 0;  // as the steps' evaluation started
  zero_length_ = false;
  if (pending_ == Pending::Counter) give_counter(interp_, written_);
  else if (pending_ == Pending::Lent) lend_text(interp_, written_);  // as the handler's call leaves it
  else if (pending_ == Pending::Pair) core_hooks().dict_pair_result(interp_, pair_key_, pair_value_);
  else give_value(interp_, pending_ == Pending::Truth, value_);
  pending_ = Pending::None;
}

}  // namespace zorim
