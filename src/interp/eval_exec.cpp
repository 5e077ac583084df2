// The executor: runs a planned program, one loop with one switch on each command's kind. A Call
// command's words are gathered one by one by their planned shapes (literals and variable texts
// lent where they stand when the handler takes them so, brackets run, everything else made as the
// token path makes it); then the command's quick answer is offered them, and the handler runs
// through the one handler call when it declines.
#include "interp/eval.h"
#include "interp/eval_guard.h"
#include "interp/eval_internal.h"
#include "interp/eval_tokens.h"
#include "interp/list_index.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/word_facts.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace zorim {

namespace {

// A variable's text this long goes to a handler that only reads its words as the text itself:
// copying it for every read would cost its length each time.
constexpr size_t kLentWord = 1024;
// A joined word's head text this long is not copied for an answer that takes words by their head
// (see QuickWord::head): a variable grown by a word that starts with its text must not be copied
// whole at every step.
constexpr size_t kHeldHead = 128;
// Offers of a pure bracket an answer may decline to bind before it is offered none (see
// PlannedCommand::Call::bracket_misses).
constexpr uint8_t kBracketMisses = 3;
// The longest first bracket's result a bound run holds while the second bracket runs.
constexpr size_t kHeldBracket = 64;

// The words of one command: texts lent by their owners (literals, variables) and copies made here,
// short ones in place, long ones on the heap until the command is done.
class CommandWords {
 public:
  explicit CommandWords(uint32_t count) : count_(count) {
    if (count > kStackWords) [[unlikely]] {
      more().argv.assign(count + 1, nullptr);
      more().lengths.assign(count, 0);
      argv_ = more_->argv.data();
      lengths_ = more_->lengths.data();
    }
    argv_[count] = nullptr;
  }
  ~CommandWords() {
    if (more_) [[unlikely]]
      for (char* block : more_->heap) std::free(block);
  }
  CommandWords(const CommandWords&) = delete;
  CommandWords& operator=(const CommandWords&) = delete;

  char** argv() { return argv_; }
  int argc() const { return static_cast<int>(count_); }
  bool any_lent() const { return lent_ != 0; }

  // Word `k` as `text` itself, `n` bytes: copied by own() unless the handler takes it so.
  void lend(uint32_t k, const char* text, size_t n) {
    argv_[k] = const_cast<char*>(text);
    lengths_[k] = n;
    if (k < 32) lent_ |= 1u << k;
    else copy(k, text, n);
  }
  // Word `k` as its own copy of `n` bytes of `text`.
  void copy(uint32_t k, const char* text, size_t n) {
    char* to;
    if (n < sizeof arena_ - used_) [[likely]] {
      to = arena_ + used_;
      used_ += n + 1;
    } else {
      if (!(to = static_cast<char*>(std::malloc(n + 1)))) throw std::bad_alloc();
      more().heap.push_back(to);
    }
    std::memcpy(to, text, n);
    to[n] = 0;
    argv_[k] = to;
    lengths_[k] = n;
  }
  // Copies the lent words among `which` (bit k for word k).
  void own(uint32_t which = ~uint32_t{0}) {
    for (uint32_t m = lent_ & which; m; m &= m - 1) {
      const auto k = static_cast<uint32_t>(__builtin_ctz(m));
      copy(k, argv_[k], lengths_[k]);
    }
    lent_ &= ~which;
  }
  size_t length(uint32_t k) const { return lengths_[k]; }

 private:
  // What a command of many words or long copies needs beyond the stack.
  struct More {
    std::vector<char*> argv;
    std::vector<size_t> lengths;
    std::vector<char*> heap;
  };
  More& more() {
    if (!more_) more_ = std::make_unique<More>();
    return *more_;
  }

  uint32_t count_;
  uint32_t lent_ = 0;
  char** argv_ = stack_argv_;
  size_t* lengths_ = stack_lengths_;
  size_t used_ = 0;
  std::unique_ptr<More> more_;
  char* stack_argv_[kStackWords + 1];
  size_t stack_lengths_[kStackWords];
  char arena_[96];
};

// A bracket's result held while another runs: in place when short.
class HeldText {
 public:
  HeldText() = default;
  ~HeldText() {
    if (text_ != small_) std::free(text_);
  }
  HeldText(const HeldText&) = delete;
  HeldText& operator=(const HeldText&) = delete;
  void take(const char* text) {
    if (!text) text = "";
    length_ = std::strlen(text);
    if (length_ >= sizeof small_ && !(text_ = static_cast<char*>(std::malloc(length_ + 1)))) throw std::bad_alloc();
    std::memcpy(text_, text, length_ + 1);
  }
  const char* text() const { return length_ == SIZE_MAX ? nullptr : text_; }
  size_t length() const { return length_; }

 private:
  size_t length_ = SIZE_MAX;  // SIZE_MAX: none taken
  char small_[24];
  char* text_ = small_;
};

// Whether the program runs in the frame where it last bound, that frame's and the global frame's
// listings as they stood then: the records its bound answers keep are the ones their words name.
[[gnu::always_inline]] inline bool bound_here(const zorimInterpreter* interp, const Program::Reuse& reuse) {
  return reuse.bound_frame == interp->callframe && reuse.bound_epoch == frame_epoch(interp->callframe) &&
         reuse.bound_global_epoch == frame_epoch(frame_global(interp->callframe));
}

// Whether the program's last run left it bound (see BoundAnswer) and what that stood on still holds.
[[gnu::always_inline]] inline bool runs_bound(const zorimInterpreter* interp, const Program::Reuse& reuse) {
  return reuse.bound_generation == command_table_generation() && (reuse.bound_anywhere || bound_here(interp, reuse)) &&
         !debug_hooks_armed(interp);
}

// Whether a bound program's answers read the records they keep (see bound_record): a program bound
// to its frame runs only there.
[[gnu::always_inline]] inline bool reads_kept(const zorimInterpreter* interp, const Program::Reuse& reuse) {
  return !reuse.bound_anywhere || bound_here(interp, reuse);
}

// Where a bound program's answers find their records (see bound_record), for the length of its run.
class BoundPlace {
 public:
  explicit BoundPlace(bool kept) : saved_(detail::g_bound_here) { detail::g_bound_here = kept; }
  ~BoundPlace() { detail::g_bound_here = saved_; }
  BoundPlace(const BoundPlace&) = delete;
  BoundPlace& operator=(const BoundPlace&) = delete;
  // Found again, after scripts that may have run the program elsewhere.
  void again(const zorimInterpreter* interp, const Program::Reuse& reuse) {
    detail::g_bound_here = reads_kept(interp, reuse);
  }

 private:
  bool saved_;
};

// The program of a bracket word when its last run left it one command bound to a pure answer (see
// QuickCall::bind_pure), and what that stood on still holds: a command may bind the bracket's
// result (see QuickWord::bracket). Null otherwise.
inline const Program* pure_bracket(const zorimInterpreter* interp, const Program& program, const PlannedWord& w) {
  const Program* p = program.brackets[static_cast<size_t>(program.tokens[w.token].sub_start)].get();
  if (!p || !p->reuse || p->reuse->count != 1) return nullptr;
  const PlannedCommand::Call& b = p->reuse->commands[0].call;
  return b.bound && b.bound_pure && b.interp == interp && runs_bound(interp, *p->reuse) ? p : nullptr;
}

// An answer that may run scripts, run inside a handler call's bookkeeping as call_entry keeps it,
// the command's words those of its quick list: counted as the call, the count taken back when it
// declines (before it ran anything). A command of literals alone has its words' vector in the plan
// already (see shared_at); any other of more words than the stack holds is declined.
template <typename Answer>
bool answer_as_call(zorimInterpreter* interp, const Program::Reuse& reuse, const PlannedCommand& c, Answer&& answer) {
  const int argc = static_cast<int>(c.count);
  char* stack[kStackWords + 1];
  char** argv = stack;
  if (c.all_literal) {
    argv = const_cast<char**>(reuse.shared_words.data()) + c.shared_at;
  } else {
    if (c.count > kStackWords) return false;
    for (int k = 0; k < argc; ++k) stack[k] = const_cast<char*>(c.quick_list[k].text);
    stack[argc] = nullptr;
  }
  bool answered;
  ++interp->commands_run;
  {
    const FrameWords frame_words(interp, argc, argv);
    const HandlerCall handler_call;
    const AnsweringHandler dispatched(c.call.handler);
    answered = answer();
  }
  if (!answered) --interp->commands_run;
  return answered;
}

// A quick word as the own text of `var`, a plain record.
inline void record_word(QuickWord& w, zorimVar* var) {
  static char empty[1] = {0};
  w.var = var;
  w.text = var->val ? var->val : empty;
  w.length = static_cast<uint32_t>(var->val ? value_length(var) : 0);
}

// One run of a planned program.
class Executor {
 public:
  Executor(zorimInterpreter* interp, const Program& program)
      : interp_(interp), program_(program), reuse_(*program.reuse), run_(++reuse_.runs) {}
  // Runs the commands from `from` on; the program's code. Notes the program bound when a run from
  // its start had its every command answered and bound, with nothing else run (`bound`: so were
  // those before `from`).
  int run(size_t from, bool bound);
  // The leading commands of plain words whose quick answer runs no script, answered as their words
  // stand from the program's start: up to the first that is not such or declines, the number
  // answered; `outcome` tells whether the program goes on, `bound` whether each answer bound.
  size_t lead(Outcome& outcome, bool& bound);

 private:
  // A Call command: its quick answer when its words are plain and it takes them, else its words
  // gathered and the handler called.
  [[gnu::always_inline]] Outcome call(PlannedCommand& c) {
    interp_->result_kind = 0;  // only a dictionary left by this command's own brackets counts for `set`
    zorimCmd* entry = c.named ? planned_entry(interp_, c, c.command_word)
                              : nullptr;
    if (Outcome outcome; entry && c.plain && may_offer(c) && quick_plain(c, outcome)) return outcome;
    if (c.brackets_first) return bracketed(c);
    return gathered(c, entry);
  }
  Outcome gathered(PlannedCommand& c, zorimCmd* entry);
  Outcome bracketed(PlannedCommand& c);
  Outcome made_words(PlannedCommand& c, const char* first, size_t first_length);
  Outcome after_gather(PlannedCommand& c, CommandWords& words, uint8_t lend);
  int run_bracket(const PlannedWord& w);
  bool quick_plain(PlannedCommand& c, Outcome& outcome);
  bool quick_gathered(PlannedCommand& c, CommandWords& words, Outcome& outcome);
  Outcome handler_call(PlannedCommand& c, CommandWords& words, uint8_t lend);
  Outcome tokens(const PlannedCommand& c);
  bool gather(PlannedCommand& c, CommandWords& words, uint8_t lend);
  bool gather_var(const PlannedWord& w, uint32_t k, CommandWords& words, bool lend, bool settled);
  bool gather_element(const PlannedWord& w, uint32_t k, CommandWords& words);
  bool gather_bracket(const PlannedWord& w, uint32_t k, CommandWords& words);
  bool gather_piece(uint32_t token, uint32_t k, CommandWords& words);
  bool gather_joined(const PlannedWord& w, uint32_t k, CommandWords& words, bool by_head);
  bool gather_tail(const PlannedWord* piece, uint32_t count, uint32_t k, CommandWords& words);
  void whole_head_word(CommandWords& words);
  TokenPieces& pieces() {
    if (!pieces_) pieces_ = std::make_unique<TokenPieces>(interp_, program_, reuse_.hints.data());
    return *pieces_;
  }
  // A dictionary's text is made in one shared place: a word lent from there becomes its own copy
  // before a word that may make another.
  void own_dict_words(CommandWords& words) {
    if (!dict_lent_) return;
    words.own(dict_lent_);
    vars_ &= ~dict_lent_;
    sourced_ &= ~dict_lent_;
    dict_lent_ = 0;
  }
  bool fail(int code) {
    code_ = code;
    return false;
  }
  // What the bound answers of the commands run so far stand on, taken before the next one runs:
  // the frames' listings as they stood when the run began (at `epochs`, see frame_epochs_given)
  // and the command table at `generation`, no other run of the program begun meanwhile (its
  // answers may have written the memos of commands this run answered before).
  struct BoundMark {
    bool holds = false;
    uint64_t generation = 0, epoch = 0, global_epoch = 0;
  };
  BoundMark bound_mark(uint64_t generation, uint64_t epochs) const {
    BoundMark mark;
    if (reuse_.runs != run_ || command_table_generation() != generation) return mark;
    mark.generation = generation;
    mark.epoch = frame_epoch(interp_->callframe);
    mark.global_epoch = frame_epoch(frame_global(interp_->callframe));
    mark.holds = mark.epoch <= epochs && mark.global_epoch <= epochs;
    return mark;
  }
  // The first `count` commands answered and bound with nothing else run, as `mark` found them: the
  // next run may start with their bound answers.
  void note_bound(const BoundMark& mark, size_t count) {
    if (!mark.holds || !count) return;
    reuse_.bound_generation = mark.generation;
    reuse_.bound_epoch = mark.epoch;
    reuse_.bound_global_epoch = mark.global_epoch;
    reuse_.bound_frame = interp_->callframe;
    reuse_.bound_count = count;
    bool anywhere = true;
    for (size_t k = 0; k < count && anywhere; ++k) anywhere = reuse_.commands[k].call.bound_anywhere;
    reuse_.bound_anywhere = anywhere;
  }
  // The record a plain `$name` word reads from (no link or field), or null.
  zorimVar* word_record(const PlannedWord& w) {
    if (!w.name) return nullptr;
    FrameNode* frame = node_of(w.global ? frame_global(interp_->callframe) : interp_->callframe);
    zorimVar* var = slot_find_in(frame, w.name);
    return var && !var->parent && var->type != ZORIM_VAR_FIELD ? var : nullptr;
  }
  // The record a plain `$name` word reads its own text from (no link, field or dictionary), or null.
  zorimVar* plain_record(const PlannedWord& w) {
    zorimVar* var = word_record(w);
    return var && var->type != ZORIM_VAR_DICTIONARY ? var : nullptr;
  }
  // Offers the command to its quick answer with its words in place; true when it answered.
  [[gnu::always_inline]] bool offer(PlannedCommand& c, const QuickWord* words, Outcome& outcome) {
    if (c.call.quick_runs) [[unlikely]] return offer_running(c, words, outcome);
    QuickCall call{interp_, static_cast<int>(c.count), words, c.call.memo};
    const Program* bracket = offered_bracket_;
    const Program* held = offered_held_;
    offered_bracket_ = offered_held_ = nullptr;
    const uint64_t listing = bracket ? frame_epoch(interp_->callframe) : 0;
    const bool answered = c.call.quick(call);
    if (bracket && !call.bound) [[unlikely]] count_miss(c, listing);
    if (!answered) return false;
    c.call.bound = call.bound;
    c.call.bound_pure = call.pure;
    c.call.bound_anywhere = call.anywhere;
    c.call.bound_bracket = call.bound ? bracket : nullptr;
    c.call.held_bracket = call.bound ? held : nullptr;
    answered_bound_ = call.bound != nullptr;
    ++interp_->commands_run;
    outcome = call.code == ZORIM_OK ? Outcome{true, ZORIM_OK} : outcome_of(c.call.is_proc, call.code);
    return true;
  }
  // An answer offered a pure bracket did not bind it: past a few such, it is offered none (see
  // Call::bracket_misses). One that listed a record (`set` of a new variable) binds nothing this
  // time only, when the frame's listing moved on from `listing`: no miss.
  [[gnu::noinline, gnu::cold]] void count_miss(PlannedCommand& c, uint64_t listing) const {
    if (c.call.bracket_misses < kBracketMisses && frame_epoch(interp_->callframe) == listing) ++c.call.bracket_misses;
  }
  // offer() for an answer that may run scripts (see answer_as_call).
  [[gnu::noinline]] bool offer_running(PlannedCommand& c, const QuickWord* words, Outcome& outcome) {
    QuickCall call{interp_, static_cast<int>(c.count), words, c.call.memo};
    if (!answer_as_call(interp_, reuse_, c, [&] { return c.call.quick(call); })) return false;
    c.call.bound = call.bound;
    c.call.bound_pure = false;
    c.call.bound_anywhere = call.anywhere;
    c.call.bound_bracket = c.call.held_bracket = nullptr;
    answered_bound_ = call.bound != nullptr;
    outcome = outcome_of(c.call.is_proc, call.code);
    return true;
  }
  // Whether the quick answer may be offered the command now: no hook armed, and a lent result
  // only to an answer whose handler keeps it.
  bool may_offer(const PlannedCommand& c) const {
    return c.call.quick && !debug_hooks_armed(interp_) && (c.call.keeps_loan || !result_is_lent(interp_));
  }

  zorimInterpreter* interp_;
  const Program& program_;
  Program::Reuse& reuse_;
  const uint64_t run_;  // this run's number among the program's (see Program::Reuse::runs)
  std::unique_ptr<TokenPieces> pieces_;  // for the words the token path makes, made on first use
  // Bit k: word k is the text of the record in sourced_vars_[k], read after the last word that runs
  // code (nothing changes it before the handler runs).
  unsigned sourced_ = 0;
  unsigned vars_ = 0;                  // bit k: word k was lent by a variable
  unsigned dict_lent_ = 0;             // bit k: word k was lent from the dictionary text made last
  int code_ = ZORIM_OK;                // why gathering stopped
  // The pure brackets offered with the next answer's words: the last, and the first of two.
  const Program* offered_bracket_ = nullptr;
  const Program* offered_held_ = nullptr;
  bool answered_bound_ = false;        // the last command was answered by a quick answer that bound
  // A joined word gathered as its rest alone, given by its head record (see QuickWord::head).
  zorimVar* head_ = nullptr;
  uint32_t head_word_ = 0;
  QuickPiece head_pieces_[QuickWord::kQuickPieces];
  uint32_t head_piece_count_ = 0;
  zorimVar* sourced_vars_[kFactWords];
};

int Executor::run(size_t from, bool bound) {
  PlannedCommand* const first = reuse_.commands;
  const size_t n = reuse_.count;
  const uint64_t generation = command_table_generation(), epochs = frame_epochs_given();
  for (size_t at = from; at < n; ++at) {
    PlannedCommand& c = first[at];
    // While those before it all bound, they start the next run bound even if this one does not:
    // what they stand on is taken before it runs.
    const BoundMark mark = bound && at > 0 ? bound_mark(generation, epochs) : BoundMark{};
    Outcome outcome;
    bool answered = false;
    switch (c.kind) {
      case CommandKind::Call:
        answered_bound_ = false;
        outcome = call(c);
        answered = answered_bound_;
        break;
      case CommandKind::Value:
        interp_->result_kind = 0;
        zorimSetResult(interp_, c.command_word, 0);
        outcome = {true, ZORIM_OK};
        break;
      case CommandKind::Tokens:
        outcome = tokens(c);
        break;
    }
    if (bound && !answered) {
      bound = false;
      note_bound(mark, at);
    }
    if (!outcome.go_on) return outcome.code;
  }
  if (bound) note_bound(bound_mark(generation, epochs), n);
  return ZORIM_OK;
}

size_t Executor::lead(Outcome& outcome, bool& bound) {
  PlannedCommand* const first = reuse_.commands;
  const size_t n = reuse_.count;
  const uint64_t generation = command_table_generation(), epochs = frame_epochs_given();
  set_empty_result(interp_);  // as an evaluation's start leaves it
  size_t at = 0;
  for (; at < n; ++at) {
    PlannedCommand& c = first[at];
    if (c.kind != CommandKind::Call || !c.plain || !c.named) return at;
    interp_->result_kind = 0;
    if (!planned_entry(interp_, c, c.command_word) || c.call.quick_runs || !may_offer(c)) return at;
    answered_bound_ = false;
    if (!quick_plain(c, outcome)) return at;
    bound = bound && answered_bound_;
    if (!outcome.go_on) return at + 1;
  }
  if (bound) note_bound(bound_mark(generation, epochs), n);
  return at;
}

Outcome Executor::tokens(const PlannedCommand& c) {
  Evaluation evaluation(interp_, program_, false, false, reuse_.hints.data());
  int code = ZORIM_OK;
  const bool go_on = evaluation.run_tokens(c.first, c.end, code);
  return {go_on, code};
}

[[gnu::noinline]] Outcome Executor::gathered(PlannedCommand& c, zorimCmd* entry) {
  // The handler as last found tells how it takes its words; it is checked again once they are made
  // (a bracket among them may change the table).
  const uint8_t lend = entry ? c.call.lend : uint8_t{kLendNone};
  CommandWords words(c.count);
  if (!gather(c, words, lend)) return {false, code_};
  return after_gather(c, words, lend);
}

Outcome Executor::after_gather(PlannedCommand& c, CommandWords& words, uint8_t lend) {
  const bool offered = c.named && !c.plain && planned_entry(interp_, c, words.argv()[0]) && may_offer(c);
  Outcome outcome;
  if (head_) [[unlikely]] {
    // The answer found now may not be the one that took heads: it is checked again.
    if (offered && c.call.memo.takes_heads && quick_gathered(c, words, outcome)) return outcome;
    whole_head_word(words);
  }
  if (offered && quick_gathered(c, words, outcome)) return outcome;
  return handler_call(c, words, lend);
}

// The word given by its head made whole: the head's text (unchanged since it was read: nothing ran
// since) and the rest.
[[gnu::noinline]] void Executor::whole_head_word(CommandWords& words) {
  const uint32_t k = head_word_;
  std::string whole(head_->val, value_length(head_));
  whole.append(words.argv()[k], words.length(k));
  words.copy(k, whole.data(), whole.size());
  head_ = nullptr;
}

// The brackets of a command of literals and brackets, run before any word is made: while one runs,
// the stack holds nothing of the command but an earlier bracket's result.
[[gnu::noinline]] Outcome Executor::bracketed(PlannedCommand& c) {
  const PlannedWord* word = c.word_list;
  int code;
  if (!c.second_bracket) {
    code = run_bracket(word[c.first_bracket]);
    if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
    interp_->last_subst_code = code;
    return made_words(c, nullptr, 0);
  }
  HeldText first;  // the first bracket's result, while the second runs
  code = run_bracket(word[c.first_bracket]);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
  interp_->last_subst_code = code;
  first.take(interp_->result);
  code = run_bracket(word[c.second_bracket]);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return {false, code};
  interp_->last_subst_code = code;
  return made_words(c, first.text(), first.length());
}

// The words of a command whose brackets ran (see bracketed): `first`, when not null, is the first
// bracket's result; the last one's is the interpreter's. Its quick answer reads them where they
// stand; a handler gets its own copies.
[[gnu::noinline]] Outcome Executor::made_words(PlannedCommand& c, const char* first, size_t first_length) {
  zorimCmd* entry = c.named ? planned_entry(interp_, c, c.command_word)
                            : nullptr;
  const PlannedWord* word = c.word_list;
  const char* result = interp_->result ? interp_->result : "";
  if (entry && may_offer(c)) {
    QuickWord* words = c.quick_list;
    QuickWord& last = words[c.second_bracket ? c.second_bracket : c.first_bracket];
    last.var = nullptr;
    last.text = result;
    last.length = static_cast<uint32_t>(std::strlen(result));
    const bool offers = !c.call.quick_runs && c.call.bracket_misses < kBracketMisses;
    if (c.second_bracket) {
      QuickWord& held = words[c.first_bracket];
      held.var = nullptr;
      held.text = first;
      held.length = static_cast<uint32_t>(first_length);
      offered_held_ = offers && first_length < kHeldBracket ? pure_bracket(interp_, program_, word[c.first_bracket]) : nullptr;
      offered_bracket_ = offered_held_ ? pure_bracket(interp_, program_, word[c.second_bracket]) : nullptr;
      if (!offered_bracket_) offered_held_ = nullptr;
      held.bracket = offered_held_ ? kBracketHeld : kNoBracket;
    } else {
      offered_bracket_ = offers ? pure_bracket(interp_, program_, word[c.first_bracket]) : nullptr;
    }
    last.bracket = offered_bracket_ ? kBracketResult : kNoBracket;
    if (Outcome outcome; offer(c, words, outcome)) return outcome;
  }
  const uint8_t lend = entry ? c.call.lend : uint8_t{kLendNone};
  const char* literals = reuse_.literals.data();
  CommandWords words(c.count);
  sourced_ = 0;
  vars_ = 0;
  for (uint32_t k = 0; k < c.count; ++k) {
    const PlannedWord& w = word[k];
    if (w.kind == WordKind::Literal) {
      if (lend != kLendNone) words.lend(k, literals + w.literal, w.length);
      else words.copy(k, literals + w.literal, w.length);
    } else if (first) {
      words.lend(k, first, first_length);  // held by the caller until the command is done
      vars_ |= 1u << k;                     // copied for a handler that takes only literals
      first = nullptr;
    } else {
      words.copy(k, result, std::strlen(result));
    }
  }
  return handler_call(c, words, lend);
}

int Executor::run_bracket(const PlannedWord& w) {
  const ProgramRef& kept = program_.brackets[static_cast<size_t>(program_.tokens[w.token].sub_start)];
  // A bracket run before is planned: as eval_program runs it, without its first checks.
  const int code = kept && kept->reuse ? execute(interp_, *kept, 0)
                   : kept              ? eval_program(interp_, kept, false, false)
                                       : eval_program(interp_, program_for_bracket(program_, w.token), false, false);
  realize_result(interp_);  // its result is read as a word
  return code;
}

[[gnu::noinline]] bool Executor::quick_plain(PlannedCommand& c, Outcome& outcome) {
  QuickWord* words = c.quick_list;
  const PlannedWord* word = c.word_list;
  for (unsigned m = c.var_words; m; m &= m - 1) {
    const auto k = static_cast<unsigned>(__builtin_ctz(m));
    zorimVar* var = word_record(word[k]);
    if (!var) return false;
    if (var->type == ZORIM_VAR_DICTIONARY) {
      // Its text is made only for an answer that reads texts: this one declines, the handler makes it.
      if (!c.call.quick_records) return false;
      words[k].var = var;
      words[k].text = nullptr;
      words[k].length = 0;
      continue;
    }
    record_word(words[k], var);
  }
  return offer(c, words, outcome);
}

bool Executor::quick_gathered(PlannedCommand& c, CommandWords& gathered, Outcome& outcome) {
  QuickWord* words = c.quick_list;
  char** argv = gathered.argv();
  const PlannedWord* word = c.word_list;
  // A pure bracket changed no record: the `$name` words are their records' texts as they stand.
  const Program* bracket = c.bracket_word && !c.call.quick_runs && c.call.bracket_misses < kBracketMisses
                               ? pure_bracket(interp_, program_, word[c.bracket_word - 1])
                               : nullptr;
  for (uint32_t k = 0; k < c.count; ++k) {
    if (word[k].kind == WordKind::Literal) continue;
    QuickWord& w = words[k];
    if (zorimVar* var = bracket && word[k].kind == WordKind::Var ? plain_record(word[k]) : nullptr) {
      record_word(w, var);
    } else {
      w.text = argv[k];
      w.length = static_cast<uint32_t>(gathered.length(k));
      w.var = nullptr;  // a text gathered here is no record's
    }
    w.bracket = bracket && k + 1 == c.bracket_word ? kBracketResult : kNoBracket;
    w.head = head_ && k == head_word_ ? head_ : nullptr;
    w.pieces = head_pieces_;
    w.piece_count = w.head ? head_piece_count_ : 0;
  }
  offered_bracket_ = bracket;
  return offer(c, words, outcome);
}

Outcome Executor::handler_call(PlannedCommand& c, CommandWords& words, uint8_t lend) {
  const int argc = words.argc();
  char** argv = words.argv();
  zorimCmd* entry = c.named ? planned_entry(interp_, c, argv[0]) : nullptr;
  if (!entry) {
    words.own();
    const PlannedWord& head = reuse_.plan_words[c.words];
    return dispatch_command(interp_, argc, argv,
                            head.kind == WordKind::Literal ? &reuse_.hints[head.token].command : nullptr);
  }
  if (words.any_lent()) {
    const uint8_t now = c.call.lend;
    if (now != lend || (c.call.marks.when && !c.call.marks.when(argc, argv))) {
      // Words lent for another handler, or for a call the handler's test refuses: its own copies,
      // but for a long text a handler that only reads its words may read where it stands.
      if (!reads_words_only(c.call.handler, argc, argv)) words.own();
    } else if (now == kLendLiterals) {
      words.own(vars_);
    } else if (now == kLendNone && !reads_words_only(c.call.handler, argc, argv)) {
      words.own();
    }
  }
  WordFacts& facts = detail::g_word_facts;
  facts.argv = argv;
  facts.names = c.names;
  facts.keeps = c.keeps;
  facts.sourced = sourced_;
  for (unsigned m = sourced_; m; m &= m - 1) {
    const auto k = static_cast<unsigned>(__builtin_ctz(m));
    facts.sources[k] = word_source_of(sourced_vars_[k]);
  }
  // A core handler replaces the result's block only through result_field, which forgets it.
  const int code = call_entry(interp_, *entry, argc, argv, CallFlags{c.is_set, c.call.keeps_loan || c.call.is_proc});
  forget_word_facts();
  return outcome_of(c.call.is_proc, code);
}

bool Executor::gather(PlannedCommand& c, CommandWords& words, uint8_t lend) {
  const PlannedWord* word = c.word_list;
  const char* literals = reuse_.literals.data();
  sourced_ = 0;
  vars_ = 0;
  dict_lent_ = 0;
  head_ = nullptr;
  // A word given by its head is read last before the answer: no word after it runs code.
  const bool heads = c.call.memo.takes_heads && !debug_hooks_armed(interp_);
  for (uint32_t k = 0; k < c.count; ++k) {
    const PlannedWord& w = word[k];
    bool made;
    switch (w.kind) {
      case WordKind::Literal:
        if (lend != kLendNone) words.lend(k, literals + w.literal, w.length);
        else words.copy(k, literals + w.literal, w.length);
        made = true;
        break;
      case WordKind::Var:
        // Read after the last word that runs code: nothing changes it before the handler runs.
        made = gather_var(w, k, words, lend == kLendAll, k >= c.last_code);
        break;
      case WordKind::Element:
        made = gather_element(w, k, words);
        break;
      case WordKind::Bracket:
        made = gather_bracket(w, k, words);
        break;
      case WordKind::Token:
        made = gather_piece(w.token, k, words);
        break;
      case WordKind::Joined:
        made = gather_joined(w, k, words, heads && !head_ && c.last_code <= k + 1);
        break;
    }
    if (!made) return false;
  }
  return true;
}

bool Executor::gather_var(const PlannedWord& w, uint32_t k, CommandWords& words, bool lend, bool settled) {
  static char empty[1] = {0};
  zorimVar* var = nullptr;
  bool own = true;  // the text is the record's own (no link's copy of another's)
  if (w.name) {
    FrameNode* frame = node_of(w.global ? frame_global(interp_->callframe) : interp_->callframe);
    var = slot_find_in(frame, w.name);
    if (var && var->parent) {
      // A plain scalar link reads its target's text where it stands; any other its own copy.
      zorimVar* target = written_through(interp_, var);
      own = target != nullptr;
      var = target ? target : (link_read(var) ? var : nullptr);
    }
  }
  if (!var || var->type == ZORIM_VAR_FIELD || var->type == ZORIM_VAR_DICTIONARY) {
    own_dict_words(words);
    std::string scratch;
    std::string_view piece;
    if (!plain_var_text(interp_, program_, program_.tokens[w.token], reuse_.hints.data(), piece, scratch, var))
      return fail(ZORIM_ERROR);
    // A dictionary's text stays as it is until the next dictionary word.
    if (var && var->type == ZORIM_VAR_DICTIONARY && settled && (lend || piece.size() >= kLentWord)) {
      words.lend(k, piece.data(), piece.size());
      vars_ |= 1u << k;
      if (k < 32) dict_lent_ |= 1u << k;
    } else {
      words.copy(k, piece.data(), piece.size());
    }
    if (var && var->type == ZORIM_VAR_DICTIONARY && settled && k < kFactWords) {
      sourced_vars_[k] = var;
      sourced_ |= 1u << k;
    }
    return true;
  }
  const char* text = var->val ? var->val : empty;
  const size_t n = var->val ? value_length(var) : 0;
  // A link's own copy of its target's text is taken again by any read through it: never lent.
  if (own && settled && (lend || n >= kLentWord)) {
    words.lend(k, text, n);
    vars_ |= 1u << k;
  } else {
    words.copy(k, text, n);
  }
  if (k < kFactWords && own && settled) {
    sourced_vars_[k] = var;
    sourced_ |= 1u << k;
  }
  return true;
}

bool Executor::gather_element(const PlannedWord& w, uint32_t k, CommandWords& words) {
  const Token& t = program_.tokens[w.token];
  std::string_view key(program_.text + t.sub_start, t.sub_length);
  zorimVar* array = w.name ? slot_find(interp_, w.name) : nullptr;
  // Links, tables that ignore case and elements not there take the token path (and its reports).
  bool found = array && !array->parent && array->type == ZORIM_VAR_ARRAY && array->table && !array->ignore_case;
  if (found && w.index) {
    // The key as the subscript's script gives it: the variable's own text, which must not be empty.
    zorimVar* index = room_to_nest(kSubscriptWeight) ? slot_var(interp_, w.index) : nullptr;
    found = index && index->type != ZORIM_VAR_FIELD && index->type != ZORIM_VAR_DICTIONARY && index->val && *index->val;
    if (found) key = std::string_view(index->val, value_length(index));
  }
  char* value = nullptr;
  if (!found || !array->table->get(key, &value)) return gather_piece(w.token, k, words);
  // What reading the subscript leaves: the key as the result.
  interp_->result_kind = 0;
  set_result_text(interp_, key.data(), key.size());
  if (!w.index) interp_->result_length = static_cast<int32_t>(key.size());  // as zorimSetResult leaves it
  if (value) words.copy(k, value, std::strlen(value));
  else words.copy(k, "", 0);
  return true;
}

bool Executor::gather_bracket(const PlannedWord& w, uint32_t k, CommandWords& words) {
  const int code = run_bracket(w);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return fail(code);
  interp_->last_subst_code = code;
  const char* result = interp_->result;
  if (result) words.copy(k, result, std::strlen(result));
  else words.copy(k, "", 0);
  return true;
}

bool Executor::gather_piece(uint32_t token, uint32_t k, CommandWords& words) {
  own_dict_words(words);
  std::string_view piece;
  if (!pieces().piece_of(token, piece)) return fail(pieces().code());
  words.copy(k, piece.data(), piece.size());
  return true;
}

bool Executor::gather_joined(const PlannedWord& w, uint32_t k, CommandWords& words, bool by_head) {
  const PlannedWord* piece = reuse_.joined.data() + w.literal;
  own_dict_words(words);
  if (by_head) {
    // A quoted word starts with an empty literal.
    uint32_t at = 0;
    while (at < w.pieces && piece[at].kind == WordKind::Literal && piece[at].length == 0) ++at;
    if (at < w.pieces && piece[at].kind == WordKind::Var && gather_tail(piece + at, w.pieces - at, k, words))
      return true;
  }
  std::string joined;
  for (uint32_t p = 0; p < w.pieces; ++p) {
    std::string_view part;
    const PlannedWord& q = piece[p];
    if (q.kind == WordKind::Literal) {
      part = std::string_view(program_.text + q.start, q.length);
    } else if (zorimVar* var = q.kind == WordKind::Var ? plain_record(q) : nullptr) {
      if (var->val) part = std::string_view(var->val, value_length(var));
    } else if (!pieces().piece_of(q.token, part)) {
      return fail(pieces().code());
    }
    joined.append(part);
  }
  words.copy(k, joined.data(), joined.size());
  return true;
}

// The word of `count` pieces from a plain `$name` on, as its rest after that record's text, when
// the text is long and the rest is literals and plain `$name`s (nothing runs code): true with the
// word given by its head; false, nothing made, otherwise.
bool Executor::gather_tail(const PlannedWord* piece, uint32_t count, uint32_t k, CommandWords& words) {
  zorimVar* head = plain_record(piece[0]);
  if (!head || !head->val || value_length(head) < kHeldHead) return false;
  std::string rest;
  const bool few = count - 1 <= QuickWord::kQuickPieces;
  for (uint32_t p = 1; p < count; ++p) {
    const PlannedWord& q = piece[p];
    QuickPiece made;
    if (q.kind == WordKind::Literal) {
      made.text = program_.text + q.start;
      made.length = q.length;
    } else if (!(made.var = q.kind == WordKind::Var ? plain_record(q) : nullptr)) {
      return false;
    }
    if (made.var) rest.append(made.var->val ? std::string_view(made.var->val, value_length(made.var)) : "");
    else rest.append(made.text, made.length);
    if (few) head_pieces_[p - 1] = made;
  }
  words.copy(k, rest.data(), rest.size());
  head_ = head;
  head_word_ = k;
  head_piece_count_ = few ? count - 1 : 0;
  return true;
}

size_t run_bracketed(zorimInterpreter* interp, PlannedCommand::Call& call, int32_t level, int& code);

// A bound command's bracket (see QuickWord::bracket), `level` brackets deep, run as its program's
// one pure bound answer: the number of commands that ran (0: it declined, having changed nothing
// but the result). An answer that declines loses its binding, as in run_bound.
size_t run_pure_bracket(zorimInterpreter* interp, const Program& program, int32_t level) {
  Program::Reuse& reuse = *program.reuse;
  const EvalState& st = detail::g_eval_state;
  if (!runs_bound(interp, reuse) || st.depth + level >= st.depth_limit || !nesting_allowed(program, 0)) return 0;
  PlannedCommand& b = reuse.commands[0];
  if (b.call.interp != interp || !b.call.bound || !b.call.bound_pure) return 0;
  const BoundPlace place(reads_kept(interp, reuse));
  interp->result_length = 0;  // as the bracket's evaluation starts
  interp->result_kind = 0;
  int code;
  size_t ran = 0;
  if (b.call.bound_bracket) {
    if (!(ran = run_bracketed(interp, b.call, level + 1, code))) return 0;
  } else if (!b.call.bound(interp, b.call.memo, code)) {
    b.call.bound = nullptr;
    reuse.bound_generation = 0;
    return 0;
  }
  ++interp->commands_run;
  interp->last_subst_code = ZORIM_OK;
  return ran + 1;
}

// The answer bound at `call` with its brackets run first (see run_pure_bracket), the first of two
// held while the second runs: the number of the brackets' commands that ran (0: one declined,
// having changed nothing but the result).
size_t run_bracketed(zorimInterpreter* interp, PlannedCommand::Call& call, int32_t level, int& code) {
  char held[kHeldBracket];
  size_t ran = 0;
  if (call.held_bracket) {
    if (!(ran = run_pure_bracket(interp, *call.held_bracket, level))) return 0;
    const char* first = interp->result ? interp->result : "";
    const size_t n = std::strlen(first);
    if (n >= sizeof held) {
      interp->commands_run -= static_cast<uint32_t>(ran);
      return 0;
    }
    std::memcpy(held, first, n + 1);
  }
  const size_t last = run_pure_bracket(interp, *call.bound_bracket, level);
  bool answered = last != 0;
  if (answered) {
    ran += last;
    const char* saved = detail::g_held_bracket;
    detail::g_held_bracket = held;
    answered = call.bound(interp, call.memo, code);
    detail::g_held_bracket = saved;
  }
  if (answered) return ran;
  interp->commands_run -= static_cast<uint32_t>(ran);
  return 0;
}

// A bound command's answer, its brackets run first when it reads them: false when one declined,
// having changed nothing but the result.
[[gnu::always_inline]] inline bool run_bound_command(zorimInterpreter* interp, PlannedCommand& c, int& code) {
  if (!c.call.bound_bracket) [[likely]] return c.call.bound(interp, c.call.memo, code);
  return run_bracketed(interp, c.call, 1, code) != 0;
}

// Command `c` of a bound program, at `at`, loses its binding, and the program its bound run: `at`.
[[gnu::cold]] size_t unbind(Program::Reuse& reuse, PlannedCommand& c, ptrdiff_t at) {
  c.call.bound = nullptr;
  reuse.bound_generation = 0;
  return static_cast<size_t>(at);
}

// A bound answer that runs scripts (see answer_quickly), run as answer_as_call runs its quick
// answer: true with its code when it answered.
[[gnu::noinline]] bool run_bound_scripts(zorimInterpreter* interp, const Program::Reuse& reuse, PlannedCommand& c,
                                         int& code) {
  return answer_as_call(interp, reuse, c, [&] { return c.call.bound(interp, c.call.memo, code); });
}

// A program whose leading commands (see Program::Reuse::bound_count) were answered and bound in its
// last run, run again by their bound answers: up to the first that declines or the end of them (it
// and the rest then run as usual), the number run; `outcome` tells whether the program goes on
// after them. `kept`: see reads_kept.
[[gnu::always_inline]] inline size_t run_bound(zorimInterpreter* interp, Program::Reuse& reuse, Outcome& outcome,
                                                bool kept) {
  BoundPlace place(kept);
  interp->result_length = 0;  // as an evaluation's start leaves it
  PlannedCommand* const first = reuse.commands;
  PlannedCommand* const end = first + reuse.bound_count;
  for (PlannedCommand* c = first; c != end; ++c) {
    interp->result_kind = 0;
    int code;
    // A command found again for another interpreter since lost its binding, as has one whose
    // answer declined.
    if (c->call.interp != interp || !c->call.bound) return unbind(reuse, *c, c - first);
    if (c->call.quick_runs) [[unlikely]] {
      const uint64_t before = detail::g_eval_state.unbound_runs;
      if (!run_bound_scripts(interp, reuse, *c, code)) return unbind(reuse, *c, c - first);
      if (code != ZORIM_OK && !(outcome = outcome_of(c->call.is_proc, code)).go_on) return static_cast<size_t>(c - first);
      // Its scripts may have run anything: the rest stays bound while what binding stands on holds.
      if (detail::g_eval_state.unbound_runs != before) {
        if (!runs_bound(interp, reuse)) return static_cast<size_t>(c - first) + 1;
        place.again(interp, reuse);
      }
      continue;
    }
    if (!run_bound_command(interp, *c, code)) return unbind(reuse, *c, c - first);
    ++interp->commands_run;
    if (code != ZORIM_OK && !(outcome = outcome_of(c->call.is_proc, code)).go_on) return static_cast<size_t>(c - first);
  }
  return reuse.bound_count;
}

// The program from its command `from` on inside the guards, its limits checked: from its start with
// the result cleared, or on from the bound answers that ran before.
[[gnu::noinline]] int run_program(zorimInterpreter* interp, const Program& program, size_t held_by_caller,
                                  size_t from, bool bound) {
  ++detail::g_eval_state.unbound_runs;
  // Its quick answers keep this frame's records now: its bound answers no longer read where it
  // bound (see bound_record).
  Program::Reuse& reuse = *program.reuse;
  if (reuse.bound_frame != interp->callframe) reuse.bound_frame = nullptr;
  Executor executor(interp, program);
  if (from == 0) {
    // Quick answers that run no script nest nothing and throw nothing either: the leading ones run
    // before the guards too.
    Outcome outcome{true, ZORIM_OK};
    from = executor.lead(outcome, bound);
    if (!outcome.go_on || from == program.reuse->count) return outcome.code;
  }
  return run_counted(interp, program, held_by_caller, from == 0, [&] { return executor.run(from, bound); });
}

// The program token by token, as it runs while the quick paths are off.
[[gnu::noinline]] int run_tokens(zorimInterpreter* interp, const Program& program, size_t held_by_caller) {
  ++detail::g_eval_state.unbound_runs;
  return run_guarded(interp, program, held_by_caller, true, [&] {
    Evaluation evaluation(interp, program, false, false);
    return evaluation.run();
  });
}

// execute(), telling whether the run was the program's bound answers alone (`bound_only`), and then
// whether they read the records they keep (`kept`, see reads_kept).
[[gnu::always_inline]] inline int execute_checked(zorimInterpreter* interp, const Program& program,
                                                  size_t held_by_caller, bool& bound_only, bool& kept) {
  bound_only = false;
  if (!quick_paths()) [[unlikely]] return run_tokens(interp, program, held_by_caller);
  if (!nesting_allowed(program, held_by_caller)) [[unlikely]] return refuse_nesting(interp);
  Program::Reuse& reuse = *program.reuse;
  if (runs_bound(interp, reuse)) {
    // Bound answers nest nothing and throw nothing: they run before the guards (one that runs
    // scripts runs them inside the guards). Run for code outside the core, which may have edited
    // a record's text, they check their records again.
    if (!core_running()) new_core_round();
    Outcome outcome{true, ZORIM_OK};
    const uint64_t before = detail::g_eval_state.unbound_runs;
    kept = reads_kept(interp, reuse);
    const size_t from = run_bound(interp, reuse, outcome, kept);
    if (!outcome.go_on || from == reuse.count) {
      bound_only = detail::g_eval_state.unbound_runs == before;
      return outcome.code;
    }
    return run_program(interp, program, held_by_caller, from, false);
  }
  return run_program(interp, program, held_by_caller, 0, true);
}

}  // namespace

int execute(zorimInterpreter* interp, const Program& program, size_t held_by_caller) {
  bool bound_only, kept;
  return execute_checked(interp, program, held_by_caller, bound_only, kept);
}

int run_pass(zorimInterpreter* interp, const ProgramRef& ref, LoopPasses& loop, PassProgram& mine) {
  const Program* program = ref.get();
  if (!program || !program->reuse) [[unlikely]] {
    ++loop.unbound;
    mine.bound_at = 0;
    return eval_program(interp, ref, false, false);
  }
  Program::Reuse& reuse = *program->reuse;
  if (mine.bound_at == loop.unbound) [[likely]] {
    Outcome outcome{true, ZORIM_OK};
    const uint64_t before = detail::g_eval_state.unbound_runs;
    const size_t from = run_bound(interp, reuse, outcome, mine.kept);
    if (!outcome.go_on || from == reuse.count) {
      if (detail::g_eval_state.unbound_runs != before) {
        ++loop.unbound;
        mine.bound_at = 0;
      }
      return outcome.code;
    }
    ++loop.unbound;
    mine.bound_at = 0;
    return run_program(interp, *program, 0, from, false);
  }
  bool bound_only, kept;
  const int code = execute_checked(interp, *program, 0, bound_only, kept);
  if (bound_only) {
    mine.bound_at = loop.unbound;
    mine.kept = kept;
  } else {
    ++loop.unbound;
    mine.bound_at = 0;
  }
  return code;
}

}  // namespace zorim
