// Inside the evaluator: parsed scripts and their cache, the process-wide evaluation state and
// limits, and the pieces the evaluator's files share.
#pragma once

#include "interp/commands_table.h"
#include "interp/eval_dispatch.h"
#include "interp/eval_plan.h"
#include "interp/quick_paths.h"
#include "interp/tokeniser.h"
#include "interp/var_hints.h"
#include "interp/var_store.h"
#include "interp/zorim.h"
#include "support/heapstr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

class CommandBatch;
// Adds the evaluator's own commands (`subst`) to the built-in set.
void register_eval_commands(CommandBatch& batch);

// ---- Parsed scripts ----

// A token of a parsed script. Offsets count from the start of the script's own text.
struct Token {
  static constexpr uint8_t kParseError = 0xFF;  // type of the token where tokenising failed
  static constexpr uint8_t kBeforeQuote = 1;    // flag: a {*} marker directly before a '"'

  uint8_t type = PT_EOF;
  uint8_t flags = 0;
  uint32_t start = 0;
  uint32_t length = 0;
  int32_t sub_start = -1;  // PT_VAR: subscript start (-1: none); PT_CMD: index into `brackets`
  uint32_t sub_length = 0;
};

struct Program;
namespace infix {
struct Parsed;  // expr_parsed.h
}
// Parsed scripts are shared by plain counts: the evaluator runs on one thread at a time (its state
// and caches are process-wide and unlocked), and the atomic counts a shared pointer keeps once the
// process has started a thread cost more than the rest of a short command's lookup.
#if defined(__GLIBCXX__)
template <typename T>
using LocalRef = std::__shared_ptr<T, __gnu_cxx::_S_single>;
template <typename T>
LocalRef<T> make_local() {
  return std::__make_shared<T, __gnu_cxx::_S_single>();
}
#else
template <typename T>
using LocalRef = std::shared_ptr<T>;
template <typename T>
LocalRef<T> make_local() {
  return std::make_shared<T>();
}
#endif
using ProgramRef = LocalRef<const Program>;

// What a handler keeps on a literal word of a script run more than once, for as long as the
// script lives: facts of the word's text alone (the parsed script a loop or `if` runs it as, the
// row an ensemble matched for it). The first owner that asks holds the slot for good.
struct WordKeep {
  const void* owner = nullptr;  // whose facts these are (null: none kept yet)
  uint64_t key = 0;             // what the owner read them under (an ensemble: its rows and the command set)
  size_t row = 0;
  ProgramRef program;
  size_t counted = 0;  // what the kept program weighs against the process-wide bound
  std::shared_ptr<const infix::Parsed> expression;  // `expr`'s parsed form of the word
  std::shared_ptr<const void> facts;                // any other owner's parsed form (`switch`'s cases)
  WordKeep() = default;
  ~WordKeep();
  WordKeep(WordKeep&& other) noexcept  // the hints are sized once, before anything is kept
      : owner(other.owner), key(other.key), row(other.row), program(std::move(other.program)), counted(other.counted),
        expression(std::move(other.expression)), facts(std::move(other.facts)) {
    other.counted = 0;
  }
  WordKeep(const WordKeep&) = delete;
  WordKeep& operator=(const WordKeep&) = delete;
};

// What a script run more than once remembers of a token between runs: for a command word written
// as one literal token, where the command table had it; for a plain `$name`, its record; for
// `$name($key)`, the array's record and the key's.
struct TokenHint {
  CommandHint command;
  VarHint var;
  WordKeep keep;
  VarHint index;  // `$name($key)`: the record `$key` was found as
};


// A script cut into tokens once, so that loops and procedure bodies are not tokenised again.
// A bracketed command's script is parsed on first use and kept with the token that holds it.
struct Program {
  std::shared_ptr<const std::string> root;  // owns the text (shared with bracket scripts)
  const char* text = nullptr;               // this script inside root (not terminated for brackets)
  size_t length = 0;
  std::vector<Token> tokens;  // ends with PT_EOF or a parse-error token
  mutable std::vector<ProgramRef> brackets;
  mutable size_t bracket_bytes = 0;  // what the kept brackets weigh against the process-wide bound
  bool text_in_place = false;        // a subscript script read inside its program's text: no copy
  bool streamed = false;             // run as it is tokenised (see runs_once): no tokens kept
  mutable uint32_t running = 0;  // evaluations of this program in progress
  mutable uint32_t runs = 0;     // evaluations started, counted up to 2
  // What the program keeps from its second run on (a script run once pays nothing); made once
  // and never changed in size, so pointers into it stay valid while the program lives.
  struct Reuse {
    std::vector<TokenHint> hints;  // one per token
    // The commands in order, and the words of those the gatherer makes.
    std::vector<PlannedCommand> plan;
    PlannedCommand* commands = nullptr;  // plan.data() and plan.size(): the plan never changes size
    size_t count = 0;
    std::vector<PlannedWord> plan_words;
    std::vector<PlannedWord> joined;  // the pieces of the words made of several tokens
    // The literal words' texts, each at a multiple of 8 bytes and followed by zeros up to the next.
    std::vector<char> literals;
    // Per command of literal words only, count + 1 places: its literals' texts and a null.
    std::vector<char*> shared_words;
    // Per command, one per word: its literals as a quick answer reads them, the rest filled as it runs.
    std::vector<QuickWord> quick_words;
    // The first `bound_count` commands (all of them, or those before the first that was not)
    // answered and bound (see BoundAnswer) in the last run, which reached the end of them with the
    // command table generation it began with, in this frame, with the listing epochs of this frame
    // and of the global frame (see frame_epoch), whose records alone a bound answer reads: while
    // they hold (and no debugging hook is armed), the next run starts with those bound answers.
    // When every one of them keeps names, not records (see QuickCall::any_frame), the frame and
    // the epochs do not count (`bound_anywhere`): a procedure's body runs bound in each new frame.
    uint64_t bound_generation = 0;
    size_t bound_count = 0;
    uint64_t bound_epoch = 0;
    uint64_t bound_global_epoch = 0;
    const zorimCallFrame* bound_frame = nullptr;
    bool bound_anywhere = false;
    // The executor's runs of the program begun: a run during which another began (a recursion
    // through a script its `if` ran) may find its earlier commands' memos written elsewhere.
    uint64_t runs = 0;
  };
  mutable std::unique_ptr<Reuse> reuse;

  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::string_view view() const { return {text, length}; }
  // As an entry of the parse cache: keyed by its text, weighed by text and tokens.
  std::string_view key() const { return view(); }
  size_t bytes() const { return length + tokens.size() * sizeof(Token); }
  std::string_view token_text(const Token& t) const { return {text + t.start, t.length}; }
};

// The parsed form of a script text, from the cache when the same text was parsed before.
ProgramRef program_for_text(const char* text, size_t length);
// The parsed form of `text`, kept in `keep` (when given and free or already ours) for the next run.
ProgramRef kept_script(WordKeep* keep, const char* text);
// The parsed script held in `keep` (see kept_script), or null while it holds none; it stays as
// long as the keep, which the script whose word it is holds.
const ProgramRef* kept_program(const WordKeep* keep);
// zorimEval(interp, text, 0, 0) with the parsed form kept in `keep` (see kept_script).
int eval_kept(zorimInterpreter* interp, WordKeep* keep, const char* text);
// zorimEval(interp, text, 0, 0) of a text of `length` bytes that its holder keeps unchanged until
// the run ends (a handler's own copy, a word the calling evaluation holds): met for the first
// time, it runs from the text itself, neither copied nor cached.
int eval_held_text(zorimInterpreter* interp, const char* text, size_t length);
// zorimEval(interp, argv[k], 0, 0), run as eval_held_text when the calling evaluation holds the word.
int eval_word(zorimInterpreter* interp, char** argv, int k);
// The parsed script of the bracketed command at token `index` of `program`.
ProgramRef program_for_bracket(const Program& program, size_t index);
// Gives a program its plan (see Program::Reuse); its second run does.
void install_plan(const Program& program);

// A text zorimEval runs once (large, not parsed before, not met before) is run as it is tokenised,
// a few commands at a time, and nothing of it is kept: its memory is its text and its largest
// command, not a token list and a parsed bracket per command.
bool runs_once(std::string_view text);
// A program holding its own copy of the text and no tokens yet, for a TokenStream.
LocalRef<Program> program_to_stream(const char* text, size_t length);
// Refills a program's tokens with its text's next commands (through an end of command, the end
// of the text or a parse error; offsets count from the start of the whole text) and drops the
// brackets parsed for the ones before.
class TokenStream {
 public:
  explicit TokenStream(Program& program);
  ~TokenStream();
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;
  // False once the text's last token was handed over.
  bool next();

 private:
  struct State;
  Program& program_;
  std::unique_ptr<State> state_;
};

// How many scripts were tokenised since the last reset (tests read it).
uint64_t parse_count();
// Bytes of script text copied into parsed scripts since the last reset (tests read it).
uint64_t copied_script_bytes();
// Empties the cache and the counters.
void reset_parse_cache();

// Back to the start state (tests): nesting counters and the parse cache.
void reset_eval_state();

// ---- Shared between the evaluator's files ----

// Runs a parsed script as zorimEval runs its text: the empty script, the nesting limits, the
// result cleared, faults caught. The one door below zorimEval: kept and held texts are caches in
// front of it.
// `held_by_caller`: bytes the caller holds for this evaluation while it runs, counted against the
// nesting budget with the program's own.
int eval_program_entry(zorimInterpreter* interp, const ProgramRef& program, bool subst_only, bool keep_vars,
                       size_t held_by_caller);
// eval_program for a program with a plan: through the executor while the quick paths are on, else
// token by token, inside the guards (see eval_guard.h).
int execute(zorimInterpreter* interp, const Program& program, size_t held_by_caller);
// A planned program goes straight to the executor; any other through eval_program_entry.
inline int eval_program(zorimInterpreter* interp, const ProgramRef& program, bool subst_only, bool keep_vars,
                        size_t held_by_caller = 0) {
  const Program* p = program.get();
  if (p && p->reuse && !subst_only && !keep_vars) [[likely]] return execute(interp, *p, held_by_caller);
  return eval_program_entry(interp, program, subst_only, keep_vars, held_by_caller);
}
// Token offsets are 32-bit: a longer text is refused whole.
inline constexpr size_t kLongestScript = INT32_MAX;
// True when a script of `length` bytes can be parsed; false after reporting "Script too long".
bool script_fits(zorimInterpreter* interp, size_t length);

// One word with its `$` variables substituted as the evaluator substitutes them (a missing
// variable is reported as there); bracketed commands stay text. 0, or 1 after a report.
int substitute_word_vars(zorimInterpreter* interp, std::string_view word, std::string& out);

// Reports of the main loop: a parse error, and a variable that could not be read.
void report_parse_error(zorimInterpreter* interp, const Program& program, const Token& token);
void report_no_reference(zorimInterpreter* interp, int check, std::string_view token);
void report_missing_variable(zorimInterpreter* interp, int check, const Program& program, const Token& token,
                             std::string_view name, bool plain);

// Reads an array element for `$name(subscript)`: 0 and a heap copy in *out, or 1 after a report.
// `owner`, when given, is the program whose text holds `subscript`: a long subscript script then
// shares that text instead of copying it at every nested level.
int resolve_element(zorimInterpreter* interp, std::string_view name, std::string_view subscript, char** out,
                    const Program* owner = nullptr);
// resolve_element for a subscript that is one plain `$name` or plain name characters and an array
// found directly, with no script run: true with the element's own text in `piece` (valid until the
// array changes) and the key left as the result, as the full path would leave it; false when the
// full path must run. `hint` is the subscripted token's: its `var` for the array, `index` for the
// subscript's name. `shaped`: the names are known to be plain (see element_shaped).
bool element_piece(zorimInterpreter* interp, std::string_view name, std::string_view subscript, TokenHint& hint,
                   std::string_view& piece, bool shaped = false);
// What running a one-token subscript costs against the nesting limits: its token list.
inline constexpr size_t kSubscriptWeight = 1024;
// Whether token `t` of a program of `text` is `$name(key)` or `$name($index)` with plain names: an
// element a light command reads (see element_text).
bool element_shaped(const char* text, const Token& t);
// The text of `$name(subscript)` at token `t` as the evaluator substitutes it, `owned` holding it
// when it is a copy; false, with the result empty, after reporting what could not be read.
// `shaped`: the token is known to be element_shaped.
bool element_text(zorimInterpreter* interp, const Program& program, const Token& t, TokenHint* hints,
                  std::string_view& piece, HeapText& owned, bool shaped = false);
// Whether a nested evaluation holding `held` bytes could start here (the nesting limits), `frames`
// bytes of stack further down.
bool room_to_nest(size_t held, size_t frames = 4096);
// The parsed script of `part`, a piece of `owner`'s text: short pieces through the cache, long
// ones sharing the owner's text (uncached).
ProgramRef program_for_part(const Program& owner, std::string_view part);

}  // namespace zorim
