// The executor: runs a planned program, one loop with one switch on each command's kind. A Call
// command's words are gathered one by one by their planned shapes (literals and variable texts
// lent where the handler takes them as they stand, brackets run, everything else made as the
// token path makes it) and the command goes through the one handler call, its quick answer first.
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/eval_tokens.h"
#include "interp/eval_words.h"
#include "interp/list_index.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/word_facts.h"

#include <cstring>
#include <optional>
#include <string>

namespace zorim {

namespace {

// A variable's text this long goes to a handler that only reads its words as the text itself:
// copying it for every read would cost its length each time.
constexpr size_t kLentWord = 1024;

// How far a handler takes words that are someone else's texts, by its marks.
enum class Lending : uint8_t { None, Literals, All };
inline Lending lending(const WordMarks& marks) {
  return marks.mark >= WordMark::kShares ? Lending::All
         : marks.mark == WordMark::kLiterals ? Lending::Literals
                                             : Lending::None;
}

// One run of a planned program.
class Executor {
 public:
  Executor(zorimInterpreter* interp, const Program& program)
      : interp_(interp), program_(program), reuse_(*program.reuse) {}
  int run(size_t from);

 private:
  Outcome call(PlannedCommand& c);
  Outcome dispatch(PlannedCommand& c, Lending lend);
  Outcome tokens(const PlannedCommand& c);
  bool gather(PlannedCommand& c, Lending lend);
  bool gather_var(const PlannedWord& w, uint32_t k, bool lend, bool settled);
  bool gather_bracket(const PlannedWord& w);
  bool gather_piece(uint32_t token);
  bool gather_joined(const PlannedWord& w);
  TokenPieces& pieces() {
    if (!pieces_) pieces_.emplace(interp_, program_, reuse_.hints.data());
    return *pieces_;
  }
  bool fail(int code) {
    code_ = code;
    return false;
  }

  zorimInterpreter* interp_;
  const Program& program_;
  Program::Reuse& reuse_;
  WordList words_;
  std::optional<TokenPieces> pieces_;  // for the words the token path makes
  unsigned sourced_ = 0;               // bit k: sources_[k] tells where word k came from
  unsigned vars_ = 0;                  // bit k: word k was lent by a variable
  WordSource sources_[kFactWords];
  int code_ = ZORIM_OK;  // why gathering stopped
};

int Executor::run(size_t from) {
  const size_t n = reuse_.plan.size();
  for (size_t at = from; at < n; ++at) {
    PlannedCommand& c = reuse_.plan[at];
    // Only a dictionary left by this command's own bracketed words counts for `set`.
    interp_->result_kind = 0;
    Outcome outcome;
    switch (c.kind) {
      case CommandKind::Call:
        outcome = call(c);
        break;
      case CommandKind::Value:
        zorimSetResult(interp_, reuse_.literals.data() + reuse_.plan_words[c.words].literal, 0);
        continue;
      case CommandKind::Tokens:
        outcome = tokens(c);
        break;
    }
    if (!outcome.go_on) return outcome.code;
  }
  return ZORIM_OK;
}

Outcome Executor::tokens(const PlannedCommand& c) {
  Evaluation evaluation(interp_, program_, false, false, reuse_.hints.data());
  int code = ZORIM_OK;
  const bool go_on = evaluation.run_tokens(c.first, c.end, code);
  return {go_on, code};
}

Outcome Executor::call(PlannedCommand& c) {
  // The handler as last found tells how it takes its words; it is checked again once they are made
  // (a bracket among them may change the table).
  Lending lend = Lending::None;
  if (c.named) {
    const char* word = reuse_.literals.data() + reuse_.plan_words[c.words].literal;
    if (planned_entry(interp_, c, word)) lend = lending(c.call.marks);
  }
  if (c.all_literal && lend == Lending::All) {
    // The plan's own vector, copied: a handler may move its pointers.
    char* argv[kStackWords + 1];
    if (c.count <= kStackWords) {
      std::memcpy(argv, reuse_.shared_words.data() + c.shared_at, (c.count + 1) * sizeof(char*));
      zorimCmd* entry = planned_entry(interp_, c, argv[0]);
      if (entry && marked_for(c.call.marks, WordMark::kShares, static_cast<int>(c.count), argv)) {
        WordFacts& facts = detail::g_word_facts;
        facts.argv = argv;
        facts.names = c.names;
        facts.keeps = c.keeps;
        facts.sourced = 0;
        const int code = call_entry(interp_, *entry, static_cast<int>(c.count), argv,
                                    CallFlags{c.call.quick, c.is_set, true});
        forget_word_facts();
        return outcome_of(c.call.is_proc, code);
      }
    }
  }
  if (!gather(c, lend)) {
    words_.clear();
    return {false, code_};
  }
  const Outcome outcome = dispatch(c, lend);
  words_.clear();
  return outcome;
}

Outcome Executor::dispatch(PlannedCommand& c, Lending lend) {
  const int argc = static_cast<int>(c.count);
  char** argv = words_.argv();
  zorimCmd* entry = c.named ? planned_entry(interp_, c, argv[0]) : nullptr;
  if (!entry) {
    words_.own_borrowed();
    const PlannedWord& head = reuse_.plan_words[c.words];
    return dispatch_command(interp_, argc, argv,
                            head.kind == WordKind::Literal ? &reuse_.hints[head.token].command : nullptr);
  }
  if (words_.has_borrowed()) {
    const Lending now = lending(c.call.marks);
    if (now != lend || (c.call.marks.when && !c.call.marks.when(argc, argv))) {
      // Words lent for another handler, or for a call the handler's test refuses: its own copies,
      // but for a long text a handler that only reads its words may read where it stands.
      if (!reads_words_only(c.call.handler, argc, argv)) words_.own_borrowed();
    } else if (now == Lending::Literals) {
      words_.own_borrowed(vars_);
    } else if (now == Lending::None && !reads_words_only(c.call.handler, argc, argv)) {
      words_.own_borrowed();
    }
  }
  WordFacts& facts = detail::g_word_facts;
  facts.argv = argv;
  facts.names = c.names;
  facts.keeps = c.keeps;
  facts.sourced = sourced_;
  for (unsigned m = sourced_; m; m &= m - 1) {
    const auto k = static_cast<unsigned>(__builtin_ctz(m));
    facts.sources[k] = sources_[k];
  }
  const bool core = c.call.marks.mark != WordMark::kNone || c.call.is_proc;
  const int code = call_entry(interp_, *entry, argc, argv, CallFlags{c.call.quick, c.is_set, core});
  forget_word_facts();
  return outcome_of(c.call.is_proc, code);
}

bool Executor::gather(PlannedCommand& c, Lending lend) {
  const PlannedWord* word = reuse_.plan_words.data() + c.words;
  const char* literals = reuse_.literals.data();
  sourced_ = 0;
  vars_ = 0;
  for (uint32_t k = 0; k < c.count; ++k) {
    const PlannedWord& w = word[k];
    bool made;
    switch (w.kind) {
      case WordKind::Literal:
        if (lend != Lending::None) words_.borrow(literals + w.literal, w.length);
        else words_.start_padded(literals + w.literal, w.length);
        made = true;
        break;
      case WordKind::Var:
        // Read after the last word that runs code: nothing changes it before the handler runs.
        made = gather_var(w, k, lend == Lending::All, k >= c.last_code);
        break;
      case WordKind::Bracket:
        made = gather_bracket(w);
        break;
      case WordKind::Token:
        made = gather_piece(w.token);
        break;
      case WordKind::Joined:
        made = gather_joined(w);
        break;
    }
    if (!made) return false;
  }
  return true;
}

bool Executor::gather_var(const PlannedWord& w, uint32_t k, bool lend, bool settled) {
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
  const Token& t = program_.tokens[w.token];
  if (!var || var->type == ZORIM_VAR_FIELD || var->type == ZORIM_VAR_DICTIONARY) {
    std::string scratch;
    std::string_view piece;
    if (!plain_var_text(interp_, program_, t, reuse_.hints.data(), piece, scratch, var)) return fail(ZORIM_ERROR);
    words_.start(piece);
    if (var && var->type == ZORIM_VAR_DICTIONARY && k < kFactWords) {
      sources_[k] = word_source_of(var);
      sourced_ |= 1u << k;
    }
    return true;
  }
  const char* text = var->val ? var->val : empty;
  const size_t n = var->val ? value_length(var) : 0;
  // A link's own copy of its target's text is taken again by any read through it: never lent.
  if (own && settled && (lend || n >= kLentWord) && k < 32) {
    words_.borrow(text, n);
    vars_ |= 1u << k;
  } else {
    words_.start(std::string_view(text, n));
  }
  if (k < kFactWords && own) {
    sources_[k] = word_source_of(var);
    sourced_ |= 1u << k;
  }
  return true;
}

bool Executor::gather_bracket(const PlannedWord& w) {
  const ProgramRef& kept = program_.brackets[static_cast<size_t>(program_.tokens[w.token].sub_start)];
  const int code = kept ? eval_program(interp_, kept, false, false)
                        : eval_program(interp_, program_for_bracket(program_, w.token), false, false);
  if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_BREAK) return fail(code);
  interp_->last_subst_code = code;
  const char* result = interp_->result;
  words_.start(result ? std::string_view(result) : std::string_view());
  return true;
}

bool Executor::gather_piece(uint32_t token) {
  std::string_view piece;
  if (!pieces().piece_of(token, piece)) return fail(pieces().code());
  words_.start(piece);
  return true;
}

bool Executor::gather_joined(const PlannedWord& w) {
  const PlannedWord* piece = reuse_.joined.data() + w.literal;
  for (uint32_t p = 0; p < w.pieces; ++p) {
    std::string_view part;
    const PlannedWord& q = piece[p];
    zorimVar* var = q.kind == WordKind::Var && q.name && !q.global ? slot_find(interp_, q.name) : nullptr;
    if (q.kind == WordKind::Literal) {
      part = std::string_view(program_.text + q.start, q.length);
    } else if (var && !var->parent && var->type != ZORIM_VAR_FIELD && var->type != ZORIM_VAR_DICTIONARY) {
      if (var->val) part = std::string_view(var->val, value_length(var));
    } else if (!pieces().piece_of(q.token, part)) {
      return fail(pieces().code());
    }
    if (p == 0) words_.start(part);
    else words_.append(part);
  }
  return true;
}

}  // namespace

int execute(zorimInterpreter* interp, const Program& program, bool subst_only, bool keep_vars) {
  if (program.runs < 2 && ++program.runs == 2) install_plan(program);
  if (program.reuse && !subst_only && !keep_vars && quick_paths()) {
    Executor executor(interp, program);
    return executor.run(0);
  }
  Evaluation evaluation(interp, program, subst_only, keep_vars);
  return evaluation.run();
}

}  // namespace zorim
