// zorimEval: the main loop that substitutes tokens into word pieces, joins them into words,
// expands {*} words and hands each complete command to the dispatcher.
#include "interp/eval.h"

#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/core_hooks.h"
#include "interp/depth_guard.h"
#include "interp/eval_internal.h"
#include "interp/eval_words.h"
#include "interp/expressions.h"
#include "interp/joined_words.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/short_moves.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "platform/thread_stack.h"
#include "support/heapstr.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace zorim {

namespace detail {
bool g_quick_paths = std::getenv("ZORIM_NO_QUICK_PATHS") == nullptr;
}

namespace {


#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kDefaultStackReserve = 2u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kDefaultStackReserve = 2u << 20;
#else
constexpr size_t kDefaultStackReserve = 512u << 10;
#endif
#else
constexpr size_t kDefaultStackReserve = 512u << 10;
#endif


// A token text as a terminated string without allocating for the usual short names.
class TermText {
 public:
  explicit TermText(std::string_view text) {
    if (text.size() < sizeof small_) {
      std::memcpy(small_, text.data(), text.size());
      small_[text.size()] = 0;
      ptr_ = small_;
    } else {
      big_.assign(text);
      ptr_ = big_.c_str();
    }
  }
  const char* c_str() const { return ptr_; }

 private:
  char small_[128];
  std::string big_;
  const char* ptr_;
};

// The result's own block holds the empty text: no allocation per evaluation.
[[gnu::always_inline]] inline void set_empty_result(zorimInterpreter* interp) {
  if (result_is_lent(interp)) result_field(interp);  // a lent text stays with its variable
  interp->result_kind = 0;
  if (interp->result) {
    interp->result[0] = 0;
    interp->result_length = 0;
    return;
  }
  start_empty_result(interp);
}

// What a running program holds of its own: its text and its tokens. A subscript's script read in
// place holds no text; a bracket's is counted too, which keeps chains of nested brackets (freed
// recursively) short.
size_t held_bytes(const Program& program) {
  return (program.text_in_place ? 0 : program.length) + program.tokens.capacity() * sizeof(Token);
}

// The lowest frame address that leaves the reserve free below it, learnt once per thread and
// reserve: the nesting check is then one compare. Keyed by the reserve as set (0: the built-in one).
struct StackFloor {
  size_t reserve = 0;
  uintptr_t floor = UINTPTR_MAX;
  bool known = false;
};
thread_local StackFloor t_stack_floor;

[[gnu::noinline]] bool stack_allows_learnt(uintptr_t at, const void* frame, size_t set) {
  StackFloor& f = t_stack_floor;
  if (!f.known || f.reserve != set) {
    const size_t room = zplat::stack_room(frame);
    const size_t reserve = set ? set : kDefaultStackReserve;
    f.known = true;
    f.reserve = set;
    if (room == SIZE_MAX) {
      f.floor = reserve == SIZE_MAX ? UINTPTR_MAX : 0;  // bounds unknown: room counts as SIZE_MAX
    } else {
      const uintptr_t low = at - room;
      f.floor = reserve > UINTPTR_MAX - low ? UINTPTR_MAX : low + reserve;
    }
  }
  return at > f.floor;
}

// `set`: the reserve as EvalState holds it.
[[gnu::always_inline]] inline bool stack_allows(const void* frame, size_t set) {
  const auto at = reinterpret_cast<uintptr_t>(frame);
  const StackFloor& f = t_stack_floor;
  if (at > f.floor && f.reserve == set) [[likely]] return true;  // an unknown floor is the highest
  return stack_allows_learnt(at, frame, set);
}

// `held_by_caller`: bytes the caller keeps for this level while it runs (the text it handed over).
[[gnu::always_inline]] inline bool nesting_allowed(const Program& program, size_t held_by_caller) {
  const EvalState& st = detail::g_eval_state;
  if (st.depth >= st.depth_limit) return false;
  if (st.depth > 0 &&
      st.running_bytes + held_by_caller + (program.running == 0 ? held_bytes(program) : 0) > st.running_bytes_limit)
    return false;
  return stack_allows(__builtin_frame_address(0), st.stack_reserve);
}

// Whether a planned command's handler, when last found, answered short decimals itself.
inline bool has_step(const PlannedCommand& c) {
  return c.step_shaped && (c.call.op != QuickOp::None || c.call.count_by != 0);
}
// A bracket's text that calls `expr` by that name (the test at planning, before looking closer).
inline bool names_expr(std::string_view bracket) {
  return bracket.size() > 5 && std::memcmp(bracket.data(), "expr", 4) == 0 && (bracket[4] == ' ' || bracket[4] == '\t');
}
// Runs a command that nests nothing as a step (an operand step, or `set name [expr {...}]`, see
// set_from_expression): false, with nothing done, when it must be dispatched.
inline bool take_step(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  return has_step(c) ? run_step(interp, program, c) : c.sets_from_bracket && set_from_expression(interp, program, c);
}
}  // namespace

bool room_to_nest(size_t held, size_t frames) {
  EvalState& st = detail::g_eval_state;
  if (st.depth >= st.depth_limit || (st.depth > 0 && st.running_bytes + held > st.running_bytes_limit)) return false;
  // The evaluation would start a few frames further down: a margin stands for them.
  const char* frame = static_cast<const char*>(__builtin_frame_address(0)) - frames;
  return stack_allows(frame, st.stack_reserve);
}

namespace {

// The text of the plain `$name` at token `t` as a word takes it (`scratch` holds it when made
// here); false, with the result empty, after reporting a missing variable. `hints`: the program's,
// once it has run before.
bool plain_var_text(zorimInterpreter* interp, const Program& program, const Token& t, TokenHint* hints,
                    std::string_view& piece, std::string& scratch) {
  const std::string_view text = program.token_text(t);
  zorimVar* var;
  if (hints) {
    var = find_var(interp, text, hints[static_cast<size_t>(&t - program.tokens.data())].var);
  } else {
    TermText name(text);
    var = zorimGetVar(interp, name.c_str(), -1);
  }
  if (!var) {
    int check = switches().expand_marker ? msg::kCheckPlainAfterExpand : msg::kCheckPlain;
    report_missing_variable(interp, check, program, t, text, true);
    zorimSetResult(interp, "", 0);
    return false;
  }
  piece = std::string_view();
  if (var->type == ZORIM_VAR_FIELD) {
    zorimCmd* member = zorimGetCommand(interp, "->");
    if (member && member->handler) {
      zorimHandler handler = member->handler;
      void* privdata = member->privdata;
      char si[] = "si";
      std::string member_name(text);
      char* words[] = {si, member_name.data(), nullptr};
      if (handler(interp, 2, words, privdata) == ZORIM_OK && interp->result) {
        scratch.assign(interp->result);
        piece = scratch;
      }
    }
  } else if (var->type == ZORIM_VAR_DICTIONARY) {
    piece = dictionary_text(var);
  } else if (var->val) {
    piece = std::string_view(var->val, value_length(var));
  }
  return true;
}

// One run of the main loop over a parsed script.
class Evaluation {
 public:
  Evaluation(zorimInterpreter* interp, const Program& program, bool subst_only, bool keep_vars)
      : interp_(interp), program_(program), subst_only_(subst_only), keep_vars_(keep_vars) {}

  int run();
  // run() for a program with a plan, from its command `from` on.
  int run_plan(size_t from = 0, size_t to = SIZE_MAX);
  // Whether the last run_plan went on past its last command.
  bool reached() const { return reached_; }
  // Runs tokens [from, to) of the program: true when the evaluation goes on after them, false
  // when it ends with `result`.
  bool run_tokens(size_t from, size_t to, int& result);
  // The script as one word: `$` variables substituted, every other token as written.
  int substitute_vars(std::string& out);

 private:
  // The substituted text of one token; false when the evaluation ends (code_ says how).
  bool piece_of(size_t index, std::string_view& piece);
  bool variable_piece(const Token& t, std::string_view& piece);
  bool indirect_piece(const Token& t, std::string_view text, std::string_view& piece);
  bool plain_variable_piece(const Token& t, std::string_view& piece);
  bool bracket_piece(size_t index, std::string_view& piece);
  void add_piece(size_t index, int type, std::string_view piece);
  void expand(std::string_view piece);
  void finish_subst_only();

  bool fail_variable() {
    zorimSetResult(interp_, "", 0);
    code_ = ZORIM_ERROR;
    return false;
  }

  zorimInterpreter* interp_;
  const Program& program_;
  bool subst_only_;
  bool keep_vars_;
  WordList words_;
  TokenHint* hints_ = nullptr;  // the program's, once it has run before
  long command_token_ = -1;     // the token that is the whole command word, when one is
  int prev_ = PT_EOL;
  bool expand_ = false;
  bool word_open_ = false;  // an adjacent piece may join the last word
  bool assembling_ = false;
  int code_ = ZORIM_OK;
  bool reached_ = false;
  HeapText owned_;     // storage of a piece handed back as a heap text
  std::string scratch_;  // storage of a piece built here
};

// Offers the hints of a planned command's literal words to its handler (see WordHints) for the
// length of the dispatch: a later command may have the same word vector.
class LiteralWords {
 public:
  LiteralWords(char** argv, const PlannedCommand& command, const WordSource* sources = nullptr, unsigned sourced = 0) {
    WordHints& literal = detail::g_word_hints;
    literal.argv = argv;
    for (int k = 1; k < WordHints::kWords; ++k) literal.hints[k] = command.literal_hints[k];
    literal.keeps = command.literal_keeps;
    literal.sourced = sourced;
    for (int k = 1; k < WordHints::kWords; ++k)
      if (sourced & (1u << k)) literal.sources[k] = sources[k];
  }
  ~LiteralWords() { detail::g_word_hints.argv = nullptr; }
  LiteralWords(const LiteralWords&) = delete;
  LiteralWords& operator=(const LiteralWords&) = delete;
};

static_assert(PT_ESC < PT_CMD && PT_STR < PT_CMD && PT_VAR > PT_CMD, "literal pieces sort before the others");

// A variable's text this long goes to a handler that only reads its words as the text itself (see
// WordList::borrow): copying it for every read would cost its length each time.
constexpr size_t kLentWord = 1024;

// Whether the command about to run may read borrowed words: its handler only reads them, and no
// trace or single step runs a script before it.
bool lends_words_to(zorimInterpreter* interp, int argc, char** argv, CommandHint* hint) {
  if (!hint || interp->trace_on || switches().single_step) return false;
  const zorimCmd* entry = find_command(interp, argv[0], *hint);
  return entry && reads_words_only(entry->handler, argc, argv);
}

// Plans the commands of a program that runs again (see PlannedCommand).
void make_plan(const char* text, const std::vector<Token>& tokens, Program::Reuse& reuse) {
  size_t first = 0;
  bool quick = true;
  size_t words = 0;
  std::vector<PlannedWord> command_words;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const bool ends = t.type == PT_EOL;
    if (t.type == PT_EOF || t.type == Token::kParseError) break;
    if (!ends && t.type != PT_SEP) {
      const bool joined = i > first && tokens[i - 1].type != PT_SEP && tokens[i - 1].type != PT_EOL;
      const bool single = t.type == PT_ESC || t.type == PT_STR || t.type == PT_VAR || t.type == PT_CMD;
      if (!single || (joined && command_words.empty())) quick = false;
      const char first_char = t.length ? text[t.start] : 0;
      const bool plain_var = t.type == PT_VAR && t.sub_start < 0 && first_char && first_char != '$' && first_char != '{';
      PlannedWord w{static_cast<uint32_t>(i), t.start, t.length, t.type, plain_var, 0};
      if (joined) {
        if (quick) join_piece(command_words.back(), w, reuse.joined);
        continue;
      }
      if (t.type <= PT_STR) {
        w.literal = static_cast<uint32_t>(reuse.literals.size());
        reuse.literals.insert(reuse.literals.end(), text + t.start, text + t.start + t.length);
        reuse.literals.resize((reuse.literals.size() + 8) & ~size_t{7}, 0);
      }
      command_words.push_back(w);
      ++words;
    }
    if (!ends) continue;
    PlannedCommand c;
    c.first = static_cast<uint32_t>(first);
    c.end = static_cast<uint32_t>(i + 1);
    if (quick && words > 0) {
      c.words = static_cast<uint32_t>(reuse.plan_words.size());
      c.count = static_cast<uint32_t>(words);
      reuse.plan_words.insert(reuse.plan_words.end(), command_words.begin(), command_words.end());
      // The hints never move: the list was sized before the plan is made.
      for (size_t k = 1; k < words && k < WordHints::kWords; ++k)
        if (command_words[k].type <= PT_STR) {
          c.literal_hints[k] = &reuse.hints[command_words[k].token].var;
          c.literal_keeps[k] = &reuse.hints[command_words[k].token].keep;
        }
      if (command_words[0].type <= PT_STR) {
        const char* word = reuse.literals.data() + command_words[0].literal;
        c.literal_command = true;
        c.plain_command = !(word[0] == ':' && word[1] == ':') && !is_number_word(word);
        c.is_set = std::strcmp(word, "set") == 0;
      }
      for (size_t k = 1; k < words && k < 3; ++k)
        if (command_words[k].type <= PT_STR &&
            small_decimal(reuse.literals.data() + command_words[k].literal, c.numbers[k]))
          c.number_words |= static_cast<uint8_t>(1u << k);
      if (words == 2 || words == 3) {
        auto operand = [&](size_t k) { return (c.number_words & (1u << k)) || command_words[k].plain_var; };
        const bool counter = command_words[1].type <= PT_STR && (words == 2 || operand(2));
        c.step_shaped = counter || (words == 3 && operand(1) && operand(2));
      }
      c.sets_own_extension = sets_own_extension(text, command_words, reuse.joined, reuse.literals.data());
      // `set -` writes nothing and an element goes through its array: those run as written.
      if (c.is_set && words == 3 && command_words[1].type <= PT_STR && command_words[2].type == PT_CMD &&
          !command_words[2].pieces) {
        const char* name = reuse.literals.data() + command_words[1].literal;
        c.sets_from_bracket = name[0] && std::strcmp(name, "-") != 0 && !std::strchr(name, '(') &&
                              names_expr({text + command_words[2].start, command_words[2].length});
      }
      c.shareable = words <= kSharedWords;
      for (size_t k = 0; k < words; ++k) {
        const PlannedWord& w = command_words[k];
        if (w.type > PT_STR && !w.plain_var) c.shareable = false;
        if (w.plain_var && k < kSharedWords) c.var_words |= static_cast<uint8_t>(1u << k);
      }
      // `set` takes a word the evaluation's list holds without a copy (see WordList::exchange).
      // `set name [cmd]` is the exception: the bracket's result block goes to the variable whole.
      // An empty name is reported with the words shown: the result must still be where it was.
      // A name joined from pieces (`a($i)`) starting with a literal is not empty either.
      const PlannedWord* name = words == 3 && command_words[1].pieces ? &reuse.joined[command_words[1].literal]
                                                                       : &command_words[words > 1 ? 1 : 0];
      const bool set_of_bracket = c.is_set && words == 3 && name->type <= PT_STR && name->length > 0 &&
                                  command_words[2].type == PT_CMD;
      c.light = c.plain_command && (!c.is_set || set_of_bracket) && words <= kSharedWords;
      bool element = false;  // a `$name(key)` word: read here as cheaply as on the word list
      for (size_t k = 0; k < words && c.light; ++k) {
        const PlannedWord& w = command_words[k];
        const char first_char = w.length ? text[w.start] : 0;
        const bool bracket = w.type == PT_CMD && !(first_char >= '0' && first_char <= '9');
        const bool subscripted = !w.pieces && element_shaped(text, tokens[w.token]);
        c.light = w.pieces ? plain_pieces(reuse.joined.data() + w.literal, w.pieces)
                           : (w.type <= PT_STR || w.plain_var || bracket || subscripted);
        if (bracket) c.last_bracket = static_cast<uint8_t>(k);
        element = element || subscripted;
      }
      // Without a bracket or an element: shared words, or the word list.
      c.light = c.light && (c.last_bracket > 0 || element);
      c.tail_bracket = c.light && !c.is_set && (words == 2 || words == 3) && c.last_bracket == words - 1 &&
                       !command_words[words - 1].pieces && command_words[words - 1].type == PT_CMD;
      for (size_t k = 1; k + 1 < words && c.tail_bracket; ++k)
        c.tail_bracket = command_words[k].type <= PT_STR && !command_words[k].pieces;
      c.two_brackets = c.light && !c.is_set && words == 3 && c.last_bracket == 2;
      for (size_t k = 1; k < words && c.two_brackets; ++k)
        c.two_brackets = command_words[k].type == PT_CMD && !command_words[k].pieces &&
                         !(text[command_words[k].start] >= '0' && text[command_words[k].start] <= '9');
    }
    if (words > 0) {
      reuse.plan.push_back(c);
      reuse.light = (reuse.plan.size() == 1 || reuse.light) && c.plain_command && (c.light || c.shareable);
    }
    first = i + 1;
    quick = true;
    words = 0;
    command_words.clear();
  }
  // What follows the last end of command (the end of the text, a parse error) runs token by token.
  if (first + 1 != tokens.size() || tokens[first].type != PT_EOF) {
    PlannedCommand tail;
    reuse.light = false;
    tail.first = static_cast<uint32_t>(first);
    tail.end = static_cast<uint32_t>(tokens.size());
    reuse.plan.push_back(tail);
  }
  // The literals no longer move: the shared word vectors can point at them.
  char* literals = reuse.literals.data();
  for (PlannedCommand& c : reuse.plan) {
    if (!c.shareable) continue;
    c.shared_at = static_cast<uint32_t>(reuse.shared_words.size());
    reuse.shared_words.resize(reuse.shared_words.size() + kSharedWords + 1, nullptr);
    for (uint32_t k = 0; k < c.count; ++k) {
      const PlannedWord& w = reuse.plan_words[c.words + k];
      if (w.type <= PT_STR) reuse.shared_words[c.shared_at + k] = literals + w.literal;
    }
  }
}

// `return value` answered as its handler answers it (the value as the result, code 2 to the
// evaluation), without the call; false, with nothing done, when the handler must run.
inline bool return_step(zorimInterpreter* interp, const PlannedCommand& c, int argc, char** argv, Outcome& outcome) {
  if (c.call.role != PlannedCommand::Call::Role::Leave || argc != 2 || argv[1][0] == '-' || hooks_armed(interp))
    return false;
  count_step(interp);
  interp->result_kind = 0;
  // `return [cmd]`: the bracket's result is the value already.
  const char* value = argv[1];
  if (!interp->result || interp->result[0] != value[0] || std::strcmp(interp->result, value) != 0)
    set_result_text(interp, value, std::strlen(value));
  outcome = outcome_of(false, ZORIM_RETURN);
  return true;
}

// The body of `if` whose condition held, with the call's bookkeeping as dispatch_entry makes it.
// Apart from its caller, which inlines all it calls.
[[gnu::noinline]] int run_chosen(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv,
                                 WordKeep* body) {
  char* words[] = {argv[0], argv[1], argv[2], nullptr};  // the frame shows a vector of its own
  const FrameSwitch frame_switch(interp, nullptr);
  const FrameWords frame_words(interp, argc, words);
  const HandlerCall call;
  const DispatchedHandler dispatched(entry.handler);
  return eval_kept(interp, body, words[2]);
}

// A body of one command, `return $name` or `return word`, as eval_kept would run it (the nesting
// checked, the words shared as dispatch_shared shares them, the value handed back as return_step
// hands it); false, with nothing done, when it must run as a script.
bool return_body(zorimInterpreter* interp, WordKeep* keep, Outcome& outcome) {
  static char empty[1] = {0};
  const ProgramRef* kept = kept_program(keep);
  const Program* body = kept ? kept->get() : nullptr;
  Program::Reuse* reuse = body && body->length ? body->reuse.get() : nullptr;
  if (!reuse || reuse->plan.size() != 1) return false;
  PlannedCommand& c = reuse->plan[0];
  if (c.count != 2 || !c.plain_command || !c.shareable || has_step(c) || c.sets_from_bracket) return false;
  const PlannedWord* word = reuse->plan_words.data() + c.words;
  char* argv[] = {reuse->literals.data() + word[0].literal, nullptr, nullptr};
  size_t length = SIZE_MAX;  // a variable's text as its record measured it (light_command's way)
  const zorimCmd* entry = planned_entry(interp, c, argv[0]);
  if (!entry || c.call.role != PlannedCommand::Call::Role::Leave || c.call.marks.mark == WordMark::kNone) return false;
  if (word[1].type <= PT_STR) {
    argv[1] = reuse->literals.data() + word[1].literal;
  } else if (c.var_words & 2u) {
    zorimVar* var = find_var(interp, {body->text + word[1].start, word[1].length}, reuse->hints[word[1].token].var);
    if (!var || var->parent || var->type == ZORIM_VAR_FIELD || var->type == ZORIM_VAR_DICTIONARY) return false;
    argv[1] = var->val ? var->val : empty;
    length = value_length(var);
  } else {
    return false;
  }
  if ((c.call.marks.when && !c.call.marks.when(2, argv)) || argv[1][0] == '-' || !nesting_allowed(*body, body->length))
    return false;
  count_step(interp);
  interp->result_kind = 0;
  set_result_text(interp, argv[1], length != SIZE_MAX ? length : std::strlen(argv[1]));
  outcome = outcome_of(false, ZORIM_RETURN);
  return true;
}

// `if cond body` of literal words, its condition parsed before: run as dispatch_entry runs the
// handler (the count, the frame's words, the handler's marks on the state) with no call of it;
// false, with nothing done, when the handler must run.
bool if_step(zorimInterpreter* interp, const PlannedCommand& c, const zorimCmd& entry, int argc, char** argv,
             Outcome& outcome) {
  if (c.call.role != PlannedCommand::Call::Role::Choose || argc != 3 || !c.literal_keeps[1] || !c.literal_keeps[2])
    return false;
  const ProgramRef* kept = kept_program(c.literal_keeps[1]);
  if (!kept || switches().expression == 0 || hooks_armed(interp)) return false;
  const CoreHooks& hooks = core_hooks();
  if (!hooks.choose_kept) return false;
  // A condition of one step (`< $n 2`) sees nothing of the call's bookkeeping: it runs first, and
  // only a body to run gets it. The step's value is an integer's text: "0" alone is false.
  const Program* condition = kept->get();
  if (Program::Reuse* reuse = condition ? condition->reuse.get() : nullptr;
      reuse && reuse->plan.size() == 1 && has_step(reuse->plan[0]) && quick_paths() && nesting_allowed(*condition, 0) &&
      (interp->result_kind = 0, interp->result_length = 0, run_step(interp, *condition, reuse->plan[0]))) {
    ++interp->commands_run;
    if (interp->result[0] == '0' && interp->result[1] == 0) {
      outcome = {true, ZORIM_OK};
      return true;
    }
    if (!return_body(interp, c.literal_keeps[2], outcome))
      outcome = outcome_of(false, run_chosen(interp, entry, argc, argv, c.literal_keeps[2]));
    return true;
  }
  const FrameSwitch frame_switch(interp, nullptr);
  ++interp->commands_run;
  detail::g_word_hints.argv = nullptr;  // the handler's own reads of them are made here
  char* words[] = {argv[0], argv[1], argv[2], nullptr};  // the frame shows a vector of its own
  const FrameWords frame_words(interp, argc, words);
  interp->result_kind = 0;
  int code;
  {
    const HandlerCall call;
    const DispatchedHandler dispatched(entry.handler);
    code = hooks.choose_kept(interp, c.literal_keeps[1], c.literal_keeps[2], words[2]);
  }
  outcome = outcome_of(false, code);
  return true;
}

// `if` of literal words, its entry found, run from the plan's own word vector (if_step shows the
// frame a copy); false, with nothing done but the word hints dropped, when the handler must run.
inline bool literal_choice(zorimInterpreter* interp, Program::Reuse& reuse, PlannedCommand& c, const zorimCmd& entry,
                           Outcome& outcome) {
  char** literal = reuse.shared_words.data() + c.shared_at;
  const int argc = static_cast<int>(c.count);
  detail::g_word_hints.argv = nullptr;
  return (!c.call.marks.when || c.call.marks.when(argc, literal)) && if_step(interp, c, entry, argc, literal, outcome);
}

// `if` of literal words, as dispatch_shared answers it, apart from that function's word vector;
// false, with nothing done, when dispatch_shared must take it.
[[gnu::noinline]] bool choose_literal(zorimInterpreter* interp, const Program& program, PlannedCommand& c,
                                      Outcome& outcome) {
  Program::Reuse& reuse = *program.reuse;
  zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + reuse.plan_words[c.words].literal);
  return entry && c.call.marks.mark != WordMark::kNone && c.call.role == PlannedCommand::Call::Role::Choose &&
         literal_choice(interp, reuse, c, *entry, outcome);
}

// Dispatches a planned command with its words shared, when its handler takes them as they stand
// and each word is a literal or a plain variable found before; false when the words must be
// assembled. Apart from its callers: the word array stays off their frames.
[[gnu::noinline, gnu::flatten]] bool dispatch_shared(zorimInterpreter* interp, const Program& program, PlannedCommand& c,
                                       Outcome& outcome) {
  static char empty[1] = {0};
  Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  zorimCmd* entry = planned_entry(interp, c, reuse.literals.data() + word[0].literal);
  if (!entry || c.call.marks.mark == WordMark::kNone) return false;
  // `if` of literal words (see literal_choice).
  if (c.var_words == 0 && c.call.role == PlannedCommand::Call::Role::Choose &&
      literal_choice(interp, reuse, c, *entry, outcome))
    return true;
  // The handler neither writes these texts nor reads them after a write: no copies. The plain
  // `$name` words' records go straight to the word hints (what LiteralWords would copy there).
  char* shared[kSharedWords + 1];
  std::memcpy(shared, reuse.shared_words.data() + c.shared_at, sizeof shared);
  WordHints& hints = detail::g_word_hints;
  hints.argv = nullptr;
  unsigned sourced = 0;
  for (unsigned vars = c.var_words; vars; vars &= vars - 1) {
    const auto k = static_cast<unsigned>(__builtin_ctz(vars));
    // Looked up as plain_variable_piece looks it up; a missing one is reported there.
    // A plain link gives its target's text (see held_record); any other link's own text is not its
    // target's: plain_variable_piece reads through it.
    zorimVar* var =
        find_var(interp, {program.text + word[k].start, word[k].length}, reuse.hints[word[k].token].var, false);
    if (var && var->parent) var = written_through(interp, var);
    if (!var || var->parent || var->type == ZORIM_VAR_FIELD || var->type == ZORIM_VAR_DICTIONARY) return false;
    shared[k] = var->val ? var->val : empty;
    if (k < WordHints::kWords) {
      hints.sources[k] = word_source_of(var);
      sourced |= 1u << k;
    }
  }
  const int argc = static_cast<int>(c.count);
  if (c.call.marks.when && !c.call.marks.when(argc, shared)) return false;
  if (c.call.role != PlannedCommand::Call::Role::Other &&
      (return_step(interp, c, argc, shared, outcome) || if_step(interp, c, *entry, argc, shared, outcome)))
    return true;
  const LiteralWords literal(shared, c);
  hints.sourced = sourced;
  outcome = dispatch_entry(interp, c, *entry, argc, shared);
  return true;
}

// The program's plan, made now (see Program::Reuse).
void install_plan(const Program& program) {
  auto reuse = std::make_unique<Program::Reuse>();
  reuse->hints.resize(program.tokens.size());
  make_plan(program.text, program.tokens, *reuse);
  program.reuse = std::move(reuse);
}

}  // namespace

bool plan_early(const Program& program) {
  if (program.reuse) return false;
  program.runs = 2;
  install_plan(program);
  return true;
}

int eval_script(zorimInterpreter* interp, const ProgramRef& program) {
  // One step, the usual bracket `[- $n 1]` or condition `< $n 2`: as eval_program runs it.
  if (Program::Reuse* reuse = program ? program->reuse.get() : nullptr;
      reuse && reuse->plan.size() == 1 && has_step(reuse->plan[0]) && quick_paths() && nesting_allowed(*program, 0)) {
    interp->result_length = 0;
    if (run_step(interp, *program, reuse->plan[0])) return ZORIM_OK;
  }
  return eval_program(interp, program, false, false);
}

namespace {

// The words of a light command: bracket results and texts that code run later could change are
// copies here; literals and values read after the last bracket stay where they are until the
// handler is known to take them as they stand.
class LightWords {
 public:
  LightWords() = default;
  ~LightWords() {
    for (unsigned m = heap_; m; m &= m - 1) std::free(argv[__builtin_ctz(m)]);
  }
  LightWords(const LightWords&) = delete;
  LightWords& operator=(const LightWords&) = delete;

  // Word `k` as its own copy of `n` bytes of `text`.
  void copy(unsigned k, const char* text, size_t n) {
    char* to;
    if (n < sizeof arena_ - used_) {
      to = arena_ + used_;
      used_ += n + 1;
    } else {
      if (!(to = static_cast<char*>(std::malloc(n + 1)))) throw std::bad_alloc();
      heap_ |= 1u << k;
    }
    if (n > 16) {
      std::memcpy(to, text, n);
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = text[i];
    }
    to[n] = 0;
    argv[k] = to;
  }
  // Word `k` as `text` itself, `n` bytes long: copied by own_shared() unless the handler takes it.
  void share(unsigned k, const char* text, size_t n) {
    argv[k] = const_cast<char*>(text);
    lengths_[k] = n;
    shared_ |= 1u << k;
    if (n >= kLentWord) long_ = true;
  }
  bool any_shared() const { return shared_ != 0; }
  // Whether a shared word is long enough that a copy of it costs more than asking the handler.
  bool any_long() const { return long_; }
  // Copies the shared words among `which` (bit k for word k).
  void own_shared(unsigned which = ~0u) {
    for (unsigned m = shared_ & which; m; m &= m - 1) {
      const auto k = static_cast<unsigned>(__builtin_ctz(m));
      copy(k, argv[k], lengths_[k]);
    }
    shared_ &= ~which;
  }

  char* argv[kSharedWords + 1];

 private:
  char arena_[128];
  size_t used_ = 0;
  unsigned heap_ = 0;    // words in blocks of their own
  unsigned shared_ = 0;  // words that are someone else's text
  bool long_ = false;
  size_t lengths_[kSharedWords];
};

// An operator's words that are short decimals (bracket results, most often), or a counter named by
// a literal stepped by one (`incr s [cmd]`), answered as run_step answers them; false, with nothing
// done, when the handler must run.
bool step_words(zorimInterpreter* interp, PlannedCommand& c, char** argv) {
  int64_t a, b, r;
  const QuickOp op = c.call.op;
  if (debug_hooks_armed(interp)) return false;
  if (op == QuickOp::None) {
    // As run_step finds the counter, its hint brought up to date first.
    if (!c.literal_hints[1] || !small_decimal(argv[2], b)) return false;
    zorimVar* var = find_var(interp, argv[1], *c.literal_hints[1]);
    return var && !var->parent && var->type == ZORIM_VAR_AUTO && var->val && record_int(var, a) &&
           count_into(interp, var, c.call.count_by, a, b);
  }
  if (!small_decimal(argv[1], a) || !small_decimal(argv[2], b) || !quick_apply(op, a, b, r)) return false;
  count_step(interp);
  char text[kIntTextSize];
  set_result_text(interp, text, write_int(text, r));
  return true;
}

// step_words for an operator whose last word is a bracket just run (`+ 1 [cmd]`): its result is
// read where it stands, with no copy; false, with nothing done, when the words go the usual way.
bool step_on_result(zorimInterpreter* interp, PlannedCommand& c, const char* name, const char* first) {
  int64_t a, b, r;
  const char* result = interp->result;
  if (!result || !planned_entry(interp, c, name) || c.call.op == QuickOp::None || debug_hooks_armed(interp) ||
      !small_decimal(result, b))
    return false;
  if (c.number_words & 2u) a = c.numbers[1];
  else if (!small_decimal(first, a)) return false;
  if (!quick_apply(c.call.op, a, b, r)) return false;
  count_step(interp);
  // The digits go straight into the result's block when it holds any number (as set_result_text
  // would put them there).
  if (char* block = result_in_place(interp, kIntTextSize - 1)) {
    write_int(block, r);
    return true;
  }
  char text[kIntTextSize];
  set_result_text(interp, text, write_int(text, r));
  return true;
}

// Word `k` joined from literal and plain `$name` pieces, as join_word joins them; false, with the
// result empty, after reporting a missing variable.
bool join_light(zorimInterpreter* interp, const Program& program, const PlannedWord* piece, uint32_t count,
                TokenHint* hints, LightWords& words, unsigned k) {
  char small[64];
  std::string large, scratch;
  size_t n = 0;
  for (uint32_t p = 0; p < count; ++p) {
    std::string_view part(program.text + piece[p].start, piece[p].length);
    if (piece[p].type > PT_STR) {
      const VarHint& hint = hints[piece[p].token].var;
      if (hint_holds(interp, hint) && hint.var->type != ZORIM_VAR_FIELD && hint.var->type != ZORIM_VAR_DICTIONARY)
        part = hint.var->val ? std::string_view(hint.var->val, value_length(hint.var)) : std::string_view();
      else if (!plain_var_text(interp, program, program.tokens[piece[p].token], hints, part, scratch))
        return false;
    }
    if (large.empty() && n + part.size() <= sizeof small) {
      move_bytes(small + n, part.data(), part.size());
    } else {
      if (large.empty()) large.assign(small, n);
      large.append(part);
    }
    n += part.size();
  }
  words.copy(k, large.empty() ? small : large.data(), n);
  return true;
}

// Word `k` of a light command when it is joined (see join_light) or `$name(key)`, whose text is
// copied: the array may change before the handler runs. False, with the result empty, after
// reporting what could not be read.
[[gnu::noinline]] bool element_word(zorimInterpreter* interp, const Program& program, const PlannedWord& w,
                                    LightWords& words, unsigned k) {
  TokenHint* hints = program.reuse->hints.data();
  if (w.pieces) return join_light(interp, program, program.reuse->joined.data() + w.literal, w.pieces, hints, words, k);
  std::string_view text;
  HeapText owned;
  if (!element_text(interp, program, program.tokens[w.token], hints, text, owned, true)) return false;
  words.copy(k, text.data(), text.size());
  return true;
}

template <typename Run>
int run_guarded(zorimInterpreter* interp, const Program& program, size_t held_by_caller, bool clear, Run&& run);
int run_light(zorimInterpreter* interp, const Program& program, size_t from);
int run_evaluation(zorimInterpreter* interp, const Program& program, bool subst_only, bool keep_vars, size_t stepped);

// What light_command is told when its last word's bracket has not run before it.
constexpr int kNotRun = -1000;
// Word 1 of a light command taken before it runs: a bracket's result.
struct FirstWord {
  const char* text = nullptr;  // null: none
  size_t length = 0;
};
Outcome light_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c, int ran = kNotRun,
                      FirstWord first = {});
Outcome tail_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c);
Outcome pair_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c);
// A light command, by the way its words allow.
inline Outcome run_light_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  // Only the forms tail_command answers itself, as their entry was last found: any other goes on
  // in light_command, which is better taken at once.
  using Role = PlannedCommand::Call::Role;
  if (c.tail_bracket && (c.call.role == Role::Procedure || (c.count == 2 && c.call.role == Role::Leave) ||
                         (c.count == 3 && c.call.op != QuickOp::None)))
    return tail_command(interp, program, c);
  return c.two_brackets ? pair_command(interp, program, c) : light_command(interp, program, c);
}

// A text's length, measured in line while it is as short as the usual number.
inline size_t short_length(const char* text) {
  for (size_t n = 0; n < 16; ++n)
    if (!text[n]) return n;
  return 16 + std::strlen(text + 16);
}

// A bracket's result copied, in place while it is short.
class ResultCopy {
 public:
  explicit ResultCopy(const char* text) : length_(short_length(text)) {
    if (length_ < sizeof small_) {
      move_bytes(text_, text, length_ + 1);
      return;
    }
    if (!(text_ = static_cast<char*>(std::malloc(length_ + 1)))) throw std::bad_alloc();
    std::memcpy(text_, text, length_ + 1);
  }
  ~ResultCopy() {
    if (text_ != small_) std::free(text_);
  }
  ResultCopy(const ResultCopy&) = delete;
  ResultCopy& operator=(const ResultCopy&) = delete;
  char* text() const { return text_; }
  size_t length() const { return length_; }

 private:
  size_t length_;
  char small_[32];
  char* text_ = small_;
};

// The bracket word `w` run as bracket_piece runs it; gives its code.
[[gnu::always_inline]] inline int run_bracket_word(zorimInterpreter* interp, const Program& program,
                                                   const PlannedWord& w) {
  const ProgramRef& kept = program.brackets[static_cast<size_t>(program.tokens[w.token].sub_start)];
  Program::Reuse* inner = kept ? kept->reuse.get() : nullptr;
  if (inner && inner->light && !has_step(inner->plan[0])) {
    // A light bracket (`fibo [- $n 1]`) as eval_program runs it, without its other checks.
    PlannedCommand& one = inner->plan[0];
    if (inner->plan.size() == 1 && one.light && !one.sets_from_bracket) {
      // One light command (`fibo [- $n 1]`): run_light's loop for it alone.
      return run_guarded(interp, *kept, 0, true, [&] {
        interp->result_kind = 0;
        return run_light_command(interp, *kept, one).code;
      });
    }
    return run_guarded(interp, *kept, 0, true, [&] { return run_light(interp, *kept, 0); });
  }
  if (inner && inner->plan.size() == 1 && has_step(inner->plan[0]) && nesting_allowed(*kept, 0) &&
      (interp->result_length = 0, run_step(interp, *kept, inner->plan[0])))
    return ZORIM_OK;  // one step (`- $n 1`), as eval_script runs it
  return kept ? eval_program(interp, kept, false, false)
              : eval_program(interp, program_for_bracket(program, w.token), false, false);
}
// run_bracket_word with its result ready to be read as a word.
[[gnu::always_inline]] inline int bracket_word(zorimInterpreter* interp, const Program& program, const PlannedWord& w) {
  const int code = run_bracket_word(interp, program, w);
  realize_result(interp);
  return code;
}

// `return [cmd]` (its entry word `name`) once the bracket has run: its result is the value
// already, as return_step finds it, and the command is answered when `return` still holds the word
// and nothing would show the call; false, with nothing done, otherwise.
inline bool return_bracket(zorimInterpreter* interp, PlannedCommand& c, const char* name) {
  if (!interp->result || interp->result[0] == '-' || !planned_entry(interp, c, name) ||
      c.call.role != PlannedCommand::Call::Role::Leave || hooks_armed(interp))
    return false;
  count_step(interp);
  interp->result_kind = 0;
  return true;
}

// A tail-bracket command (see PlannedCommand::tail_bracket) as light_command runs it, with no
// word vector while its bracket runs: `return [cmd]`, an operator's step and a procedure call are
// answered here, anything else goes on in light_command with the bracket's code.
[[gnu::noinline]] Outcome tail_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const char* literals = reuse.literals.data();
  const uint32_t count = c.count;
  const int code = bracket_word(interp, program, word[count - 1]);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
  const char* name = literals + word[0].literal;
  if (count == 2 && c.call.role == PlannedCommand::Call::Role::Leave) {
    interp->last_subst_code = code;
    if (return_bracket(interp, c, name)) return outcome_of(false, ZORIM_RETURN);
  } else if (count == 3 && c.call.op != QuickOp::None) {
    interp->last_subst_code = code;
    if (step_on_result(interp, c, name, literals + word[1].literal)) return {true, ZORIM_OK};
  } else if (c.call.role == PlannedCommand::Call::Role::Procedure && interp->result) {
    // The literal words as they stand, the bracket's result a copy: the body changes the result.
    interp->last_subst_code = code;
    zorimCmd* entry = planned_entry(interp, c, name);
    if (entry && c.call.role == PlannedCommand::Call::Role::Procedure) {
      const ResultCopy copy(interp->result);
      char* argv[] = {const_cast<char*>(name), count == 3 ? const_cast<char*>(literals + word[1].literal) : copy.text(),
                      count == 3 ? copy.text() : nullptr, nullptr};
      detail::g_word_hints.argv = nullptr;  // the caller reads no word hints
      return dispatch_entry(interp, c, *entry, static_cast<int>(count), argv);
    }
  }
  return light_command(interp, program, c, code);
}

// A two-bracket command (see PlannedCommand::two_brackets) as light_command runs it, the first
// bracket's result the only word kept while the second runs: an operator's step is answered here,
// anything else goes on in light_command with both brackets run.
[[gnu::noinline]] Outcome pair_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c) {
  if (c.call.op == QuickOp::None) return light_command(interp, program, c);  // the operator as last found
  Program::Reuse& reuse = *program.reuse;
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  int code = bracket_word(interp, program, word[1]);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
  interp->last_subst_code = code;
  static char empty[1] = {0};
  const ResultCopy first(interp->result ? interp->result : empty);
  code = bracket_word(interp, program, word[2]);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
  interp->last_subst_code = code;
  if (step_on_result(interp, c, reuse.literals.data() + word[0].literal, first.text())) return {true, ZORIM_OK};
  return light_command(interp, program, c, code, {first.text(), first.length()});
}

// Runs a light command (see PlannedCommand::light) as run_plan runs it, its words gathered on the
// stack instead of in the evaluation's word list. `ran`: the code of its last word's bracket, run
// before (kNotRun: none); `first`: word 1, taken before.
[[gnu::noinline]] Outcome light_command(zorimInterpreter* interp, const Program& program, PlannedCommand& c, int ran,
                                        FirstWord first) {
  static char empty[1] = {0};
  Program::Reuse& reuse = *program.reuse;
  TokenHint* hints = reuse.hints.data();
  const PlannedWord* word = reuse.plan_words.data() + c.words;
  const char* literals = reuse.literals.data();
  LightWords words;
  WordSource sources[WordHints::kWords];
  unsigned sourced = 0;
  unsigned literal_words = 0;
  bool handed = false;  // word 2 of `set` is the result's block itself
  const uint32_t count = c.count;
  for (uint32_t k = 0; k < count; ++k) {
    const PlannedWord& w = word[k];
    if (w.type <= PT_STR) {
      words.share(k, literals + w.literal, w.length);
      literal_words |= 1u << k;
      continue;
    }
    if (k == 1 && first.text) {
      words.copy(k, first.text, first.length);
      continue;
    }
    if (w.type == PT_CMD) {  // as bracket_piece takes it
      const int code = k + 1 == count && ran != kNotRun ? ran : bracket_word(interp, program, w);
      if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
      interp->last_subst_code = code;
      if (c.is_set && k == 2 && interp->result && !result_is_lent(interp) && interp->result_kind != kDictionaryKind) {
        // The result's own block as the word: `set` takes it into the variable (see set_from_word).
        words.argv[k] = interp->result;
        handed = true;
        continue;
      }
      // The role as last found decides whether to look (any other way is the usual one).
      if (k == 1 && count == 2 && c.call.role == PlannedCommand::Call::Role::Leave &&
          return_bracket(interp, c, literals + word[0].literal))
        return outcome_of(false, ZORIM_RETURN);
      if (k == 2 && count == 3 && c.call.op != QuickOp::None &&
          step_on_result(interp, c, literals + word[0].literal, words.argv[1]))
        return {true, ZORIM_OK};
      const char* result = interp->result ? interp->result : empty;
      words.copy(k, result, std::strlen(result));
      continue;
    }
    if (!w.plain_var) {  // a joined word or `$name(key)`
      if (!element_word(interp, program, w, words, k)) return {false, ZORIM_ERROR};
      continue;
    }
    // A plain `$name`: read after the last bracket, nothing can change it before the handler runs.
    const bool settled = k > c.last_bracket;
    VarHint& hint = hints[w.token].var;
    if (zorimVar* var = held_record(interp, hint);
        var && var->type != ZORIM_VAR_FIELD && var->type != ZORIM_VAR_DICTIONARY) {
      const char* text = var->val ? var->val : empty;
      const size_t n = var->val ? value_length(var) : 0;
      if (settled) words.share(k, text, n);
      else words.copy(k, text, n);
      if (k < WordHints::kWords) {
        sources[k] = word_source_of(var);
        sourced |= 1u << k;
      }
      continue;
    }
    std::string scratch;
    std::string_view piece;
    if (!plain_var_text(interp, program, program.tokens[w.token], hints, piece, scratch)) return {false, ZORIM_ERROR};
    const bool dictionary = k < WordHints::kWords && hint_holds(interp, hint) && hint.var->type == ZORIM_VAR_DICTIONARY;
    if (settled && dictionary) words.share(k, piece.data(), piece.size());
    else words.copy(k, piece.data(), piece.size());
    if (dictionary) {
      sources[k] = word_source_of(hint.var);
      sourced |= 1u << k;
    }
  }
  const int argc = static_cast<int>(count);
  words.argv[count] = nullptr;
  zorimCmd* entry = planned_entry(interp, c, literals + word[0].literal);
  if (entry && count == 3 && (c.call.op != QuickOp::None || c.call.count_by != 0) && step_words(interp, c, words.argv))
    return {true, ZORIM_OK};
  if (Outcome outcome; entry && return_step(interp, c, argc, words.argv, outcome)) return outcome;
  // `set name(key) [cmd]`: stored as the handler stores it, the array found through the hint of
  // the name's first piece (a literal, see make_plan).
  if (handed && word[1].pieces && entry && entry->handler == core_hooks().set && !debug_hooks_armed(interp) &&
      set_element_word(interp, words.argv[1], hints[word[1].token].var, words.argv[2])) {
    count_step(interp);
    return {true, ZORIM_OK};
  }
  if (handed && (!entry || entry->handler != core_hooks().set || debug_hooks_armed(interp))) {
    // Any other handler, or a hook that runs a script first, sees a word of its own.
    const char* result = words.argv[2];
    words.copy(2, result, std::strlen(result));
    handed = false;
  }
  // `set` neither changes its literal words nor runs a script that could free them.
  if (words.any_shared() && !handed) {
    // Shared as dispatch_shared shares them, or lent as run_plan lends them to a handler that
    // only reads its words.
    bool keep = entry && c.call.marks.mark != WordMark::kNone &&
                (!c.call.marks.when || c.call.marks.when(argc, words.argv));
    if (!keep && entry && c.call.role == PlannedCommand::Call::Role::Procedure) {
      // A procedure copies what it keeps of its words; the frame shows them while the body runs,
      // which may change a variable but never a literal of a running script.
      words.own_shared(~literal_words);
    } else if (!keep && !(words.any_long() && entry && !interp->trace_on && !switches().single_step &&
                          reads_words_only(entry->handler, argc, words.argv))) {
      words.own_shared();
    }
  }
  if (entry && c.call.role == PlannedCommand::Call::Role::Procedure) {
    // The caller reads no word hints: they are left as a dispatch leaves them.
    detail::g_word_hints.argv = nullptr;
    return dispatch_entry(interp, c, *entry, argc, words.argv);
  }
  const LiteralWords literal(words.argv, c, sources, sourced);
  if (!entry) return dispatch_command(interp, argc, words.argv);
  return dispatch_entry(interp, c, *entry, argc, words.argv);
}

// Runs a program whose every command is light from its command `from` on, with no evaluation
// object: what run_plan does for such commands.
int run_light(zorimInterpreter* interp, const Program& program, size_t from) {
  Program::Reuse& reuse = *program.reuse;
  int code = ZORIM_OK;
  for (size_t at = from; at < reuse.plan.size(); ++at) {
    PlannedCommand& c = reuse.plan[at];
    if (take_step(interp, program, c)) {
      code = ZORIM_OK;
      continue;
    }
    interp->result_kind = 0;
    Outcome outcome;
    if (c.light) {
      outcome = run_light_command(interp, program, c);
    } else if (c.var_words == 0 && c.call.role == PlannedCommand::Call::Role::Choose &&
               choose_literal(interp, program, c, outcome)) {
      // `if` of literal words, its role as last found
    } else if (!dispatch_shared(interp, program, c, outcome)) {
      // Words the handler does not take as they stand: assembled as the evaluation assembles them,
      // from now on for the whole program.
      reuse.light = false;
      return run_evaluation(interp, program, false, false, at);
    }
    if (!outcome.go_on) return outcome.code;
    code = outcome.code;
  }
  return code;
}

[[gnu::always_inline]] inline int Evaluation::run() {
  const auto& tokens = program_.tokens;
  if (program_.runs < 2 && ++program_.runs == 2) install_plan(program_);
  if (!program_.reuse || subst_only_ || keep_vars_ || !quick_paths()) {
    int code = ZORIM_OK;
    run_tokens(0, tokens.size(), code);
    return code;
  }
  return run_plan();
}

// Apart from run(): its word arrays stay off the stack of programs that run token by token (nested
// subscripts and brackets recurse through run()).
[[gnu::noinline]] int Evaluation::run_plan(size_t from, size_t to) {
  Program::Reuse& reuse = *program_.reuse;
  hints_ = reuse.hints.data();  // the hints change as commands are found again
  const PlannedWord* plan_words = reuse.plan_words.data();
  const char* literals = reuse.literals.data();
  const size_t end = std::min(to, reuse.plan.size());
  for (size_t at = from; at < end; ++at) {
    PlannedCommand& c = reuse.plan[at];
    if (c.count == 0) {
      int code = ZORIM_OK;
      if (!run_tokens(c.first, c.end, code)) return code;
      continue;
    }
    if (has_step(c) && run_step(interp_, program_, c)) {
      code_ = ZORIM_OK;
      continue;
    }
    // Only a dictionary left by this command's own bracketed words counts for `set`.
    interp_->result_kind = 0;
    if (Outcome outcome; c.plain_command && c.shareable && dispatch_shared(interp_, program_, c, outcome)) {
      if (!outcome.go_on) return outcome.code;
      code_ = outcome.code;
      continue;
    }
    if (c.sets_from_bracket && set_from_expression(interp_, program_, c)) {
      code_ = ZORIM_OK;
      continue;
    }
    if (Outcome outcome; c.sets_own_extension && extend_in_place(interp_, program_, c, outcome)) {
      if (!outcome.go_on) return outcome.code;
      code_ = outcome.code;
      continue;
    }
    if (c.light) {
      const Outcome outcome = run_light_command(interp_, program_, c);
      if (!outcome.go_on) return outcome.code;
      code_ = outcome.code;
      continue;
    }
    const PlannedWord* word = plan_words + c.words;
    WordSource sources[WordHints::kWords];  // where the plain `$name` words among the first came from
    unsigned sourced = 0;
    for (uint32_t k = 0; k < c.count; ++k) {
      if (word[k].type <= PT_STR) {
        words_.start_padded(literals + word[k].literal, word[k].length);
        continue;
      }
      if (word[k].pieces) {
        auto slow = [&](uint32_t token, std::string_view& piece) {
          words_.own_borrowed();
          return piece_of(token, piece);
        };
        if (!join_word(interp_, program_.text, reuse.joined.data() + word[k].literal, word[k].pieces, hints_, words_, slow))
          return code_;
        continue;
      }
      std::string_view piece(program_.text + word[k].start, word[k].length);
      if (zorimVar* var = word[k].plain_var ? held_record(interp_, hints_[word[k].token].var) : nullptr) {
        // A plain record found before: its text as plain_variable_piece gives it.
        if (var->type != ZORIM_VAR_FIELD && var->type != ZORIM_VAR_DICTIONARY) {
          if (k >= WordHints::kWords || !var->val) {
            words_.start_text(var->val ? var->val : "");
          } else if (const size_t n = value_length(var); n >= kLentWord) {
            words_.borrow(var->val, n);
          } else {
            words_.start(std::string_view(var->val, n));
          }
          if (k < WordHints::kWords) {
            sources[k] = word_source_of(var);
            sourced |= 1u << k;
          }
          continue;
        }
      }
      if (word[k].type >= PT_CMD) {  // `$` and brackets: code may run that changes a lender
        words_.own_borrowed();
        if (!piece_of(word[k].token, piece)) return code_;
      }
      if (word[k].plain_var && k < WordHints::kWords && hint_holds(interp_, hints_[word[k].token].var) &&
          hints_[word[k].token].var.var->type == ZORIM_VAR_DICTIONARY) {
        // The dictionary's text stays as it is until the next dictionary word.
        if (piece.size() >= kLentWord) words_.borrow(piece.data(), piece.size());
        else words_.start(piece);
        sources[k] = word_source_of(hints_[word[k].token].var.var);
        sourced |= 1u << k;
        continue;
      }
      words_.start(piece);
    }
    CommandHint* hint = word[0].type <= PT_STR ? &hints_[word[0].token].command : nullptr;
    char** argv = words_.argv();
    if (words_.has_borrowed() && !lends_words_to(interp_, words_.count(), argv, hint)) words_.own_borrowed();
    Outcome outcome;
    {
      const LiteralWords literal(argv, c, sources, sourced);
      outcome = c.plain_command ? dispatch_planned(interp_, c, words_.count(), argv)
                                : dispatch_command(interp_, words_.count(), argv, hint);
    }
    words_.clear();
    if (!outcome.go_on) return outcome.code;
    code_ = outcome.code;
  }
  reached_ = true;
  return code_;
}

bool Evaluation::run_tokens(size_t from, size_t to, int& result) {
  const auto& tokens = program_.tokens;
  for (size_t i = from; i < to; ++i) {
    const Token& t = tokens[i];
    if (t.type == Token::kParseError) {
      report_parse_error(interp_, program_, t);
      result = ZORIM_ERROR;
      return false;
    }
    if (t.type == PT_EXPAND && !(t.flags & Token::kBeforeQuote)) {
      expand_ = true;
      prev_ = PT_SEP;
      continue;
    }
    if (t.type == PT_EOF) {
      result = code_;
      return false;
    }
    if (t.type == PT_EOL) {
      prev_ = PT_EOL;
      word_open_ = false;
      assembling_ = false;
      expand_ = false;
      if (words_.count() == 0) continue;
      if (subst_only_) {
        finish_subst_only();
        result = ZORIM_OK;
        return false;
      }
      CommandHint* hint = hints_ && command_token_ >= 0 ? &hints_[command_token_].command : nullptr;
      Outcome outcome = dispatch_command(interp_, words_.count(), words_.argv(), hint);
      words_.clear();
      if (!outcome.go_on) {
        result = outcome.code;
        return false;
      }
      code_ = outcome.code;
      continue;
    }
    if (t.type == PT_SEP) {
      prev_ = PT_SEP;
      continue;
    }
    if (!assembling_) {
      // Only a dictionary left by this command's own bracketed words counts for `set`.
      assembling_ = true;
      interp_->result_kind = 0;
    }
    std::string_view piece;
    if (!piece_of(i, piece)) {
      result = code_;
      return false;
    }
    add_piece(i, t.type, piece);
    prev_ = t.type;
  }
  result = code_;
  return true;
}

int Evaluation::substitute_vars(std::string& out) {
  out.clear();
  for (const Token& t : program_.tokens) {
    if (t.type == Token::kParseError || t.type == PT_EOF) break;
    std::string_view piece = program_.token_text(t);
    if (t.type == PT_VAR) {
      if (!variable_piece(t, piece)) return code_;
    } else if (t.type == PT_CMD) {
      out += '[';
      out.append(piece);
      piece = "]";
    } else if (t.type == PT_EOL || t.type == PT_SEP) {
      // A separator's token may not cover its text: the blank between words is what joins them.
      // The end of the text is no separator: the word ends there.
      if (!t.length && t.start >= program_.length) break;
      piece = t.length ? piece : std::string_view(" ");
    }
    out.append(piece);
  }
  return ZORIM_OK;
}

bool Evaluation::piece_of(size_t index, std::string_view& piece) {
  const Token& t = program_.tokens[index];
  switch (t.type) {
    case PT_VAR:
      return variable_piece(t, piece);
    case PT_CMD:
      return bracket_piece(index, piece);
    default:  // PT_ESC, PT_STR and a {*} before a quote: the text as it stands
      piece = program_.token_text(t);
      return true;
  }
}

bool Evaluation::variable_piece(const Token& t, std::string_view& piece) {
  std::string_view text = program_.token_text(t);
  if (!text.empty() && (text[0] == '$' || text[0] == '{')) return indirect_piece(t, text, piece);
  if (keep_vars_) {
    scratch_.assign(1, '$');
    scratch_.append(text.data(), text.size());
    piece = scratch_;
    return true;
  }
  if (t.sub_start >= 0) {
    if (element_text(interp_, program_, t, hints_, piece, owned_)) return true;
    code_ = ZORIM_ERROR;
    return false;
  }
  return plain_variable_piece(t, piece);
}

// `$$name`, `$$name(key)` and `${name}`: names reached through other names.
bool Evaluation::indirect_piece(const Token& t, std::string_view text, std::string_view& piece) {
  if (t.sub_start >= 0) {
    size_t dollars = text.find_first_not_of('$');
    if (dollars == std::string_view::npos) dollars = text.size();
    char* value = nullptr;
    std::string_view subscript(program_.text + t.sub_start, t.sub_length);
    if (resolve_element(interp_, text.substr(dollars), subscript, &value, &program_) != 0) {
      report_no_reference(interp_, msg::kCheckElementName, text);
      return fail_variable();
    }
    HeapText element(value);
    std::string name(dollars > 0 ? dollars - 1 : 0, '$');
    name += value ? value : "";
    const char* resolved = zorimResolveName(interp_, name.c_str());
    if (!resolved) {
      int check = switches().expand_marker ? msg::kCheckIndirectAfterExpand : msg::kCheckIndirect;
      report_missing_variable(interp_, check, program_, t, name, false);
      return fail_variable();
    }
    scratch_.assign(resolved);
    piece = scratch_;
    return true;
  }
  TermText token(text);
  char* value = zorimSubstVarToken(interp_, token.c_str());
  if (!value) {
    // Nothing substituted: a braced name of a variable whose value is empty gives "".
    bool braced = text.size() >= 2 && text.front() == '{' && text.back() == '}';
    std::string name(braced ? text.substr(1, text.size() - 2) : std::string_view());
    bool exists = braced && !name.empty() &&
                  (std::strchr(name.c_str(), '(') ? zorimArrayGetRef(interp_, name.c_str(), nullptr, 0) != 0
                                                  : zorimGetVar(interp_, name.c_str(), -1) != nullptr);
    if (!exists) {
      report_no_reference(interp_, msg::kCheckBracedName, text);
      return fail_variable();
    }
  }
  owned_.reset(value);
  piece = value ? value : "";
  return true;
}

bool Evaluation::plain_variable_piece(const Token& t, std::string_view& piece) {
  if (plain_var_text(interp_, program_, t, hints_, piece, scratch_)) return true;
  code_ = ZORIM_ERROR;
  return false;
}

bool Evaluation::bracket_piece(size_t index, std::string_view& piece) {
  const Token& t = program_.tokens[index];
  std::string_view text = program_.token_text(t);
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    // A bracket that starts with a digit is a value, not a command.
    scratch_.assign(text);
    zorimSetResult(interp_, scratch_.c_str(), 0);
    interp_->last_subst_code = 0;
    piece = scratch_;
    return true;
  }
  int code = eval_program(interp_, program_for_bracket(program_, index), false, false);
  realize_result(interp_);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) {
    code_ = code;
    return false;
  }
  interp_->last_subst_code = code;
  piece = interp_->result ? interp_->result : "";
  return true;
}

void Evaluation::add_piece(size_t index, int type, std::string_view piece) {
  if (prev_ == PT_SEP || prev_ == PT_EOL || !word_open_) {
    if (type == PT_ESC) expand_ = false;
    const bool first = words_.count() == 0;
    if (expand_) {
      expand_ = false;
      if (first) command_token_ = -1;
      expand(piece);
      return;
    }
    if (first) command_token_ = type == PT_STR || type == PT_ESC ? static_cast<long>(index) : -1;
    words_.start(piece);
    word_open_ = true;
    return;
  }
  if (words_.count() == 1) command_token_ = -1;
  words_.append(piece);
}

void Evaluation::expand(std::string_view piece) {
  std::string list(piece);
  zorimSetResult(interp_, list.c_str(), 0);
  interp_->last_subst_code = 0;
  char** items = nullptr;
  int n = zorimSplitArgs(list.c_str(), &items, 0, 0);
  struct Release {
    char*** items;
    int n;
    ~Release() { string_vector_free(items, n); }
  } release{&items, n};
  for (int k = 0; k < n; ++k) {
    const char* item = items ? items[k] : nullptr;
    if (!item || !*item) {
      words_.start("{}");
    } else if (item[0] == '$' || item[0] == '[') {
      words_.start("{");
      words_.append(item);
      words_.append("}");
    } else {
      words_.start(item);
    }
  }
  word_open_ = n > 0;
}

void Evaluation::finish_subst_only() {
  char** argv = words_.argv();
  for (int k = 1; k < words_.count(); ++k) zorimUnescape(argv[k]);
  char* joined = nullptr;
  zorimJoinArgs(&joined, words_.count(), argv);
  HeapText keep(joined);
  zorimSetResult(interp_, joined ? joined : "", 0);
  words_.clear();
}

// Counts what a program holds as running while any evaluation of it is in progress, and what the
// caller holds for each evaluation.
class RunningText {
 public:
  // The first evaluation of a program to start is the last to end: it takes back what it counted
  // (a streamed program's tokens change while it runs).
  RunningText(const Program& program, size_t held_by_caller)
      : program_(program), counted_(held_by_caller + (program.running == 0 ? held_bytes(program) : 0)) {
    ++program_.running;
    detail::g_eval_state.running_bytes += counted_;
  }
  ~RunningText() {
    --program_.running;
    detail::g_eval_state.running_bytes -= counted_;
  }
  RunningText(const RunningText&) = delete;
  RunningText& operator=(const RunningText&) = delete;

 private:
  const Program& program_;
  size_t counted_;
};

}  // namespace

int substitute_word_vars(zorimInterpreter* interp, std::string_view word, std::string& out) {
  // The usual operand, `$name` of a plain variable, without the tokeniser.
  if (word.size() > 1 && word[0] == '$' && word.size() < 128) {
    size_t i = 1;
    while (i < word.size() && (std::isalnum(static_cast<unsigned char>(word[i])) || word[i] == '_')) ++i;
    if (i == word.size()) {
      TermText name(word.substr(1));
      zorimVar* var = zorimGetVar(interp, name.c_str(), -1);
      if (var && var->type == ZORIM_VAR_AUTO && !var->parent) {
        out.assign(var->val ? var->val : "");
        return ZORIM_OK;
      }
    }
  }
  ProgramRef program = program_for_text(word.data(), word.size());
  Evaluation evaluation(interp, *program, false, false);
  return evaluation.substitute_vars(out);
}

bool script_fits(zorimInterpreter* interp, size_t length) {
  if (length < kLongestScript) return true;
  zorimReportError(interp, "eval: Script too long\r\n");
  return false;
}

void reset_eval_state() {
  detail::g_eval_state = EvalState{};
  reset_parse_cache();
}

namespace {

// Runs `run` as an evaluation of `program`: the nesting limits, the result cleared, faults caught.
// `clear`: the result starts empty (false: it stays what the steps run before left).
template <typename Run>
int run_guarded(zorimInterpreter* interp, const Program& program, size_t held_by_caller, bool clear, Run&& run) {
  if (!nesting_allowed(program, held_by_caller)) {
    zorimSetErrorKind(interp, ZORIM_ERRKIND_STACK_OVERFLOW, "eval: Nesting limit reached");
    return ZORIM_ERROR;
  }
  bool outermost = detail::g_eval_state.depth == 0;
  try {
    const DepthGuard depth(detail::g_eval_state.depth, INT32_MAX);  // nesting_allowed has checked the limit
    const RunningText running(program, held_by_caller);
    if (clear) set_empty_result(interp);
    return run();
  } catch (const std::exception& e) {
    report_eval_exception(e.what());
    if (outermost) return ZORIM_ERROR;
    throw;
  } catch (...) {
    report_eval_exception(nullptr);
    if (outermost) return ZORIM_ERROR;
    throw;
  }
}

// A program run before that is one command of shared words (a loop's condition `< $i N`, a body
// `incr i`, a bracket `[- $n 1]`) is run without a word list; the nesting is counted as for any.
bool single_command(const Program& program) {
  const Program::Reuse* reuse = program.reuse.get();
  return reuse && reuse->plan.size() == 1 && reuse->plan[0].plain_command && reuse->plan[0].shareable &&
         quick_paths();
}

}  // namespace

namespace {

// An evaluation object apart from its caller's frame (run_light's).
[[gnu::noinline]] int run_evaluation(zorimInterpreter* interp, const Program& program, bool subst_only, bool keep_vars,
                                     size_t stepped) {
  Evaluation evaluation(interp, program, subst_only, keep_vars);
  return stepped > 0 ? evaluation.run_plan(stepped) : evaluation.run();
}

}  // namespace

int eval_program(zorimInterpreter* interp, const ProgramRef& program, bool subst_only, bool keep_vars,
                 size_t held_by_caller) {
  if (!program || program->length == 0) return ZORIM_OK;
  Program::Reuse* reuse = program->reuse.get();
  const bool quick = reuse && !subst_only && !keep_vars && quick_paths();
  // Leading steps nest nothing: the limits are checked as for any evaluation, nothing is counted,
  // and the first command that is no step goes on in a full evaluation.
  size_t stepped = 0;
  if (quick && !reuse->plan.empty() && (has_step(reuse->plan[0]) || reuse->plan[0].sets_from_bracket) &&
      nesting_allowed(*program, held_by_caller)) {
    const size_t commands = reuse->plan.size();
    interp->result_length = 0;  // as an evaluation's start leaves it
    while (stepped < commands && take_step(interp, *program, reuse->plan[stepped]))
      ++stepped;
    if (stepped == commands) return ZORIM_OK;
  }
  if (quick && reuse->light)
    return run_guarded(interp, *program, held_by_caller, stepped == 0, [&] {
      // One command of shared words (a bracket `[llength $l]`): no loop around it.
      if (Outcome outcome; stepped == 0 && reuse->plan.size() == 1 && reuse->plan[0].shareable &&
                           (interp->result_kind = 0, dispatch_shared(interp, *program, reuse->plan[0], outcome)))
        return outcome.code;
      return run_light(interp, *program, stepped);
    });
  return run_guarded(interp, *program, held_by_caller, stepped == 0, [&] {
    if (stepped == 0 && !subst_only && !keep_vars && single_command(*program)) {
      // As Evaluation::run runs the one planned command, when its words can be shared.
      interp->result_kind = 0;
      if (Outcome outcome; dispatch_shared(interp, *program, reuse->plan[0], outcome)) return outcome.code;
    }
    Evaluation evaluation(interp, *program, subst_only, keep_vars);
    return stepped > 0 ? evaluation.run_plan(stepped) : evaluation.run();
  });
}

int eval_body(zorimInterpreter* interp, const ProgramRef& program) {
  // What eval_program decides for such a body before it runs run_light: no leading step, more
  // than one command.
  const Program* body = program.get();
  Program::Reuse* reuse = body ? body->reuse.get() : nullptr;
  if (reuse && reuse->light && body->length && reuse->plan.size() > 1 && !has_step(reuse->plan[0]) &&
      !reuse->plan[0].sets_from_bracket && quick_paths())
    return run_guarded(interp, *body, 0, true, [&] { return run_light(interp, *body, 0); });
  return eval_program(interp, program, false, false);
}

bool steps_may_run(const Program& program) { return nesting_allowed(program, 0); }

namespace {

// One planned command of shared words as run_plan runs it, without the word list: false when its
// words must be assembled.
[[gnu::noinline]] bool run_one(zorimInterpreter* interp, const Program& program, PlannedCommand& c, int& code,
                               bool* reached) {
  if (has_step(c) && run_step(interp, program, c)) {
    if (reached) *reached = true;
    code = ZORIM_OK;
    return true;
  }
  interp->result_kind = 0;
  Outcome outcome;
  if (!dispatch_shared(interp, program, c, outcome)) return false;
  if (reached) *reached = outcome.go_on;
  code = outcome.code;
  return true;
}

}  // namespace

int eval_after_steps(zorimInterpreter* interp, const ProgramRef& program, size_t stepped) {
  return run_guarded(interp, *program, 0, false, [&] {
    Evaluation evaluation(interp, *program, false, false);
    return evaluation.run_plan(stepped);
  });
}

int eval_until(zorimInterpreter* interp, const ProgramRef& program, size_t to, bool& reached) {
  reached = false;
  std::vector<PlannedCommand>& plan = program->reuse->plan;
  PlannedCommand* one = to == 1 && plan[0].plain_command && plan[0].shareable ? &plan[0] : nullptr;
  return run_guarded(interp, *program, 0, true, [&] {
    if (int code; one && run_one(interp, *program, *one, code, &reached)) return code;
    Evaluation evaluation(interp, *program, false, false);
    const int code = evaluation.run_plan(0, to);
    reached = evaluation.reached();
    return code;
  });
}

int eval_streamed(zorimInterpreter* interp, Program& program, size_t held_by_caller) {
  if (program.length == 0) return ZORIM_OK;
  return run_guarded(interp, program, held_by_caller, true, [&] {
    // One evaluation over the whole text: what it carries from command to command (the last
    // code) carries across the pieces the stream hands over.
    Evaluation evaluation(interp, program, false, false);
    TokenStream stream(program);
    int code = ZORIM_OK;
    while (stream.next()) {
      if (!evaluation.run_tokens(0, program.tokens.size(), code)) return code;
    }
    return code;
  });
}

}  // namespace zorim

extern "C" int zorimEval(zorimInterpreter* interp, const char* script, int16_t subst_only, int16_t keep_vars) {
  if (!interp || !script || !*script) return ZORIM_OK;
  const size_t length = std::strlen(script);
  if (!zorim::script_fits(interp, length)) return ZORIM_ERROR;
  const bool once = subst_only == 0 && keep_vars == 0 && zorim::runs_once({script, length});
  zorim::LocalRef<zorim::Program> streamed;
  zorim::ProgramRef program;
  try {
    if (once) {
      streamed = zorim::program_to_stream(script, length);
    } else {
      program = zorim::program_for_text(script, length);
    }
  } catch (const std::exception& e) {
    zorim::report_eval_exception(e.what());
    if (zorim::eval_state().depth == 0) return ZORIM_ERROR;
    throw;
  }
  // The caller keeps the text (a word, a joined copy) beside the program's own copy.
  const int code = once ? zorim::eval_streamed(interp, *streamed, length)
                        : zorim::eval_program(interp, program, subst_only != 0, keep_vars != 0, length);
  zorim::settle_result(interp);  // the caller may hold on to the result
  zorim::forget_result_room();  // and may replace it: its block is asked about again
  return code;
}
