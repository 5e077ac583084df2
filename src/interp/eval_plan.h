// Plans: what a script run more than once keeps of each command, fixed when it is planned: the
// command's kind (how the executor runs it), its words' shapes, their texts and interned names,
// and where the command table had its word.
#pragma once

#include "interp/commands_table.h"
#include "interp/quick_call.h"
#include "interp/var_slots.h"
#include "interp/word_facts.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

struct Program;  // eval_internal.h

// How the executor runs a planned command (see doc/EVALUATOR.md).
enum class CommandKind : uint8_t {
  Tokens,  // token by token, as the token path runs any script: a {*} word, the text after the last end of command
  Value,   // every word a literal and the first a number: it becomes the result, nothing is called
  Call,    // words gathered one by one (see WordKind), then the command called
};

// How the gatherer makes a word of a Call command.
enum class WordKind : uint8_t {
  Literal,  // the text as written (in Program::Reuse::literals, terminated)
  Var,      // a plain `$name`: its record's text, found through the frame slot of `name`
  Element,  // `$name(key)` or `$name($index)` of plain names: the element, through the frame slots
  Bracket,  // a bracketed command: its result (a bracket starting with a digit is the text itself)
  Token,    // any other single token, as the token path makes its piece (`$a(...)`, `${x}`, `$$x`)
  Joined,   // adjacent tokens joined into one word (`"x$i,"`, `a($i)`, `v$i`)
};

struct PlannedWord {
  WordKind kind = WordKind::Literal;
  uint8_t type = 0;         // the token's type (PT_ESC, PT_STR, PT_VAR, PT_CMD)
  bool global = false;      // Var: a `$::name`, read in the global frame
  uint32_t token = 0;       // the token that is the whole word (Joined: the first)
  uint32_t start = 0;       // and its text
  uint32_t length = 0;
  uint32_t literal = 0;     // Literal: its text in Program::Reuse::literals; Joined: its first piece in `joined`
  uint32_t pieces = 0;      // Joined: the number of pieces
  const VarName* name = nullptr;   // Var, Element (the array), and a Literal that could name a variable
  const VarName* index = nullptr;  // Element: the `$index` name (null: the subscript is the key)
};

// How far a handler takes words that are someone else's texts: none (its own copies of all), the
// literals of a running script (which never change while it runs), or every word, literals and
// variables' texts read after the last word that runs code.
enum Lending : uint8_t { kLendNone, kLendLiterals, kLendAll };
inline uint8_t lending(const WordMarks& marks) {
  return marks.mark >= WordMark::kShares ? kLendAll : marks.mark == WordMark::kLiterals ? kLendLiterals : kLendNone;
}

// Words a command keeps facts for, and words gathered into a vector on the stack.
inline constexpr uint32_t kFactWords = WordFacts::kWords;
inline constexpr uint32_t kStackWords = 8;

struct PlannedCommand {
  CommandKind kind = CommandKind::Tokens;
  // Where its words, its quick words and its command word's text are, once the plan is made (the
  // plan's lists never move after that).
  const PlannedWord* word_list = nullptr;
  QuickWord* quick_list = nullptr;
  const char* command_word = nullptr;  // a literal command word's text; null otherwise
  // brackets_first: the places of its brackets (`second` 0: one bracket).
  uint8_t first_bracket = 0;
  uint8_t second_bracket = 0;
  uint32_t first = 0;  // its first token
  uint32_t end = 0;    // one past its end-of-command token (or the last token, for a tail)
  uint32_t words = 0;  // offset of its words in Program::Reuse::plan_words
  uint32_t count = 0;  // number of words
  // What dispatch would work out of the command word each time, fixed for a literal word.
  bool named = false;    // the word is a literal, neither a number nor a "::" name: found through `call`
  bool is_set = false;   // the word is `set`, which keeps the result's kind
  // The last word that runs code (a bracket, a subscript, a joined word with either): variable
  // texts read before it are copies (the code may change them), those after may be lent.
  uint32_t last_code = 0;  // index + 1; 0: none
  bool all_literal = false;  // its words are the plan's own texts (see shared_at)
  uint32_t shared_at = 0;    // all_literal: its word vector in Program::Reuse::shared_words
  // Every word a literal or a plain `$name` (bit k of `var_words`), at most kStackWords: its
  // words are read where they stand, with no code run between them and the handler.
  bool plain = false;
  bool answerable = false;  // plain, a Call of a literal command word: its quick answer may take it
  // Its words are literals and one or two brackets, at most kStackWords: the brackets run before any
  // word is made (`return [cmd]`, `+ [a] [b]`, `name [cmd]`).
  bool brackets_first = false;
  uint8_t var_words = 0;
  // Its words are literals, plain `$name`s and one bracket, at most kStackWords: the bracket's
  // place + 1 (0: not such a command). Its answer may bind the bracket (see QuickWord::bracket).
  uint8_t bracket_word = 0;
  uint32_t quick_at = 0;  // its words as a quick answer reads them, in Program::Reuse::quick_words
  const VarName* names[kFactWords] = {};  // the literal words' names, as the handler is offered them
  WordKeep* keeps[kFactWords] = {};       // the literal words' keep-slots
  // Where the command table had the word, valid while the table's generation holds and the entry
  // keeps the handler it had.
  struct Call {
    const zorimInterpreter* interp = nullptr;
    uint64_t generation = 0;
    zorimCmd* entry = nullptr;  // null: not found
    zorimHandler handler = nullptr;
    WordMarks marks;                // how the handler takes its words (see mark_words)
    // How far it takes words that are someone else's texts (see Lending), as its marks tell.
    uint8_t lend = 0;
    QuickAnswer quick = nullptr;    // its quick answer, if any
    bool quick_runs = false;        // the answer may run scripts (see answer_quickly)
    bool quick_records = false;     // the answer takes dictionary records without their text
    bool is_proc = false;           // the entry's procedure flag
    bool keeps_loan = false;        // the handler leaves a lent result as it is (see keep_loan_across)
    QuickMemo memo;                 // the quick answer's, zeroed with every new handler
    BoundAnswer bound = nullptr;    // what the answer bound to its memo (see QuickCall::bind)
    bool bound_pure = false;        // `bound` changes nothing but the result (see QuickCall::bind_pure)
    bool bound_anywhere = false;    // `bound` runs in any frame (see QuickCall::any_frame)
    // The brackets whose results `bound` reads (see QuickWord::bracket), run first, each as its own
    // command's pure bound answer: the last one (null: none), and the first of two, whose result
    // is held while the last runs (null: none).
    const Program* bound_bracket = nullptr;
    const Program* held_bracket = nullptr;
    // Times the answer was offered a pure bracket and did not bind it: past a few, it is offered
    // none (finding one costs a look at the bracket and the records of the other words).
    uint8_t bracket_misses = 0;
  } call;
};

}  // namespace zorim
