// The parsed form of an expression text: what the parser (expr_parse.cpp) builds once and the
// runner (expr_run.cpp) walks at every evaluation.
#pragma once

#include "interp/number_words.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {
struct WordKeep;  // eval_internal.h
}  // namespace zorim

namespace zorim::infix {

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

struct Branch {
  enum Form : uint8_t { Script, Bracket, Dollar } form = Script;
  uint32_t index = 0;  // Bracket: the result
  std::string text;    // Script: the written script; Dollar: the operand
};

// An operator's command as last found, with its short cut: it stands while the interpreter and
// the command tables are unchanged (parsed texts are shared between interpreters and outlive
// tables).
struct FoundOperator {
  const zorimInterpreter* interp = nullptr;
  uint64_t generation = 0;
  const zorimCmd* entry = nullptr;
  QuickOp quick = QuickOp::None;
};

// The record a `$name` operand named in a frame, as last found (null: none).
struct FoundVariable {
  const zorimCallFrame* frame = nullptr;
  uint64_t epoch = 0;
  zorimVar* var = nullptr;
};

// What a written operand needs when an operator takes it, decided once.
enum class Operand : uint8_t { General, Variable, Integer };

struct Step {
  enum Op : uint8_t { PushWritten, PushBracket, PushGroup, PushCall, SetOperator, Choice, Clear, Fail } op;
  int16_t arity = 0;
  uint32_t index = 0;           // PushBracket: result; PushGroup: walk; Choice: first of two branches
  int32_t args[2] = {-1, -1};   // PushCall: argument walks (-1: an empty argument)
  uint8_t arg_count = 0;
  std::string text;             // written operand, operator, function name, failure kind
  Operand operand = Operand::General;  // PushWritten
  int64_t number = 0;                  // Operand::Integer: the value
  std::string name{};                  // Operand::Variable: the name after "$"
  mutable FoundOperator found{};       // SetOperator
  mutable FoundVariable variable{};    // Operand::Variable
};

struct Walk {
  std::vector<Step> steps;
};

constexpr uint8_t kQuickOps = static_cast<uint8_t>(QuickOp::Or) + 1;

// A text of literals, `$name` operands, groups and binary operators whose every walk ends with
// one operator's value, compiled to numbers: its operands and operators in the order the general
// walk takes them. Operators are found together under one table generation, variables together
// for one frame; a variable named twice is read once (nothing runs between the reads).
struct IntegerCode {
  enum Kind : uint8_t { Constant, Variable, Apply };
  struct Op {
    Kind kind;
    QuickOp quick = QuickOp::None;  // Apply: as found last
    uint32_t slot = 0;              // Variable: its place in `variables`
    int64_t number = 0;             // Constant: the value
    const Step* step = nullptr;     // Apply: the operator; Variable: the operand
  };
  struct Source {
    const Step* step;
    zorimVar* var = nullptr;  // as last found (null: none)
  };
  // The operators as the runner applies them, each reading two places of `numbers` and writing
  // its value to a third: no operand stack, one jump per operator.
  struct Triple {
    QuickOp quick = QuickOp::None;  // as found last
    uint32_t op = 0;                // the operator's place in `ops`
    uint32_t left = 0, right = 0, to = 0;
  };
  std::vector<Op> ops;
  std::vector<Source> variables;
  std::vector<Triple> triples;
  // The variables' values (read at each run), the constants, then each operator's value.
  std::vector<int64_t> numbers;
  uint32_t applies = 0;  // operators among the ops: each counts as a command run
  bool alone = false;    // the text is this code and nothing else: no brackets, nothing unbalanced
  // What the operators and the variables were last found under.
  const zorimInterpreter* interp = nullptr;
  uint64_t generation = 0;
  bool all_quick = false;  // every operator has its short cut
  const zorimCallFrame* frame = nullptr;
  uint64_t epoch = 0;
};

// What one text parses to.
struct Parsed {
  std::string source;           // the cache key: how it was read, then the text
  int16_t aop_code = 0;         // `expr`'s pre-pass: its code (the text below is its output)
  bool prepared_empty = false;  // the pre-pass left nothing
  std::string copy;             // the text the walk reads: braces opened, brackets spanned
  std::vector<std::string> brackets;
  int balance = 0;              // '(' minus ')' outside brackets
  bool too_complex = false;
  std::vector<Walk> walks;      // walks[0] is the whole text
  std::vector<Branch> branches;
  mutable IntegerCode integer;  // no ops: the text is not such a one
  std::string_view key() const { return source; }
  size_t bytes() const {
    return source.size() * 2 + copy.size() + walks.size() * 64 + integer.ops.size() * sizeof(IntegerCode::Op) +
           integer.variables.size() * sizeof(IntegerCode::Source) + integer.triples.size() * sizeof(IntegerCode::Triple) +
           integer.numbers.size() * sizeof(int64_t);
  }
};
using ParsedRef = std::shared_ptr<const Parsed>;

constexpr size_t kIntegerDepth = 64;  // operands held at once by an integer program

enum class Mode : char { Expr = 'X', Condition = 'C', Infix = 'I' };

// The parsed form of `expr`'s literal word `text`, kept in the word's keep-slot (when free or
// already `expr`'s) for as long as the word lives. `held` receives it when the slot does not keep
// it, so that it lives through the evaluation.
const Parsed& kept_parsed(WordKeep& keep, std::string_view text, ParsedRef& held);
// The parsed form kept_parsed kept in the slot, or null.
const Parsed* kept_only(const WordKeep& keep);

// The parsed form of a text, held while an evaluation runs it however the caches change
// meanwhile. A text given again from the same place at the same depth of nested evaluations is
// still held from the run before: holding it again costs no count of references.
class HeldParsed {
 public:
  HeldParsed(Mode mode, std::string_view text);
  ~HeldParsed() { --depth_; }
  HeldParsed(const HeldParsed&) = delete;
  HeldParsed& operator=(const HeldParsed&) = delete;
  const Parsed& operator*() const { return *parsed_; }
  const Parsed* operator->() const { return parsed_; }

 private:
  static std::vector<ParsedRef>& depths() {
    static std::vector<ParsedRef> held;
    return held;
  }
  static inline size_t depth_ = 0;
  ParsedRef own_;
  const Parsed* parsed_ = nullptr;
};

}  // namespace zorim::infix
