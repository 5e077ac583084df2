// The expression evaluator: operators applied strictly left to right as they are met, each by
// calling its prefix operator command. A text is parsed once (entry step, walk, operands, calls,
// brackets) and kept in a bounded cache; variables are read and brackets run at every evaluation.
#include "interp/expressions.h"

#include "interp/bounded_cache.h"
#include "interp/command_kit.h"
#include "interp/commands_table.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/number_words.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/source_marker.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

constexpr int kMaxNesting = 1000;            // parentheses and calls inside one another
constexpr size_t kLargestCached = 1u << 20;  // larger texts are parsed for one evaluation only

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_operand_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '.' || c == '$' || c == '_' || c == ':';
}
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// ---- The parsed form ----

enum class Kind : uint8_t { Written, Bracket, Computed };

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

bool is_ascii_alnum(char c) { return is_alpha(c) || (c >= '0' && c <= '9'); }

// A written operand's kind: `$name` of letters, digits and "_" (the form the word substitution
// reads straight from the variable), or a short plain decimal.
Step written_step(std::string text) {
  Step step{Step::PushWritten, 0, 0, {-1, -1}, 0, std::move(text)};
  const std::string& t = step.text;
  if (t.size() > 1 && t[0] == '$' && t.size() < 128 &&
      std::all_of(t.begin() + 1, t.end(), [](char c) { return is_ascii_alnum(c) || c == '_'; })) {
    step.operand = Operand::Variable;
    step.name = t.substr(1);
  } else if (small_decimal(t.c_str(), step.number)) {
    step.operand = Operand::Integer;
  }
  return step;
}

struct Walk {
  std::vector<Step> steps;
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
  // A text of literals, `$name` operands, groups and binary operators whose every walk ends with
  // one operator's value: its operands and operators in the order the general walk takes them.
  std::vector<const Step*> integer_program;
  std::string_view key() const { return source; }
  size_t bytes() const {
    return source.size() * 2 + copy.size() + walks.size() * 64 + integer_program.size() * sizeof(const Step*);
  }
};
using ParsedRef = std::shared_ptr<const Parsed>;
using ParsedCache = BoundedCache<Parsed>;

// ---- Operators ----

bool in(char c, const char* set) { return c && std::strchr(set, c); }

bool operator_word_at(const char* p) {
  static constexpr const char* kWords[] = {"eq", "ne", "gt", "ge", "lt", "le"};
  for (const char* w : kWords)
    if ((p[0] | 0x20) == w[0] && (p[1] | 0x20) == w[1] && is_blank(p[2])) return true;
  return false;
}

// ---- Parsing ----

class Parser {
 public:
  Parser(Parsed& out, bool older) : out_(out), older_(older) {}

  // The entry step: braces opened, brackets kept as spans with their commands.
  void entry(std::string_view src) {
    std::string& copy = out_.copy;
    copy.reserve(src.size() + 8);
    const std::vector<int32_t> closing = square_matches(src);
    for (size_t i = 0; i < src.size();) {
      const char c = src[i];
      const char prev = i ? src[i - 1] : 0;
      if (c == '{' && prev != '\\' && (prev != '$' || older_)) {
        size_t close = match_brace(src, i);
        copy.append(src.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i));
        if (close == std::string_view::npos) break;
        i = close + 1;
        continue;
      }
      if (c == '[' && prev != '\\') {
        const size_t close = closing[i] < 0 ? std::string_view::npos : static_cast<size_t>(closing[i]);
        if (close != std::string_view::npos) {
          std::string_view command = src.substr(i + 1, close - i - 1);
          if (!command.empty()) {
            spans_.push_back({static_cast<uint32_t>(copy.size()), 0, static_cast<uint32_t>(out_.brackets.size())});
            copy += '[';
            copy.append(command);
            copy += ']';
            spans_.back().end = static_cast<uint32_t>(copy.size());
            copy += ' ';
            out_.brackets.emplace_back(command);
          }
          i = close + 1;
          continue;
        }
      }
      copy += c;
      ++i;
    }
  }

  // The walk's text as it stands (no entry step).
  void plain(std::string_view text) { out_.copy.assign(text); }

  void parse() {
    match_parentheses();
    out_.walks.emplace_back();
    walk(0, 0, out_.copy.size(), 0);
  }

 private:
  struct Span {
    uint32_t start, end, index;
  };

  static size_t match_brace(std::string_view s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
      if (s[i] == '\\') {
        ++i;
      } else if (s[i] == '{') {
        ++depth;
      } else if (s[i] == '}' && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // The ']' closing each '[' (-1: none) in one pass: nested brackets counted, escapes skipped,
  // braced runs inside a bracket skipped whole, as are the braced groups the entry step copies.
  std::vector<int32_t> square_matches(std::string_view s) const {
    std::vector<int32_t> closing(s.size(), -1);
    std::vector<uint32_t> open;
    for (size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '\\') {
        ++i;
      } else if (c == '{' && (!open.empty() || i == 0 || s[i - 1] != '$' || older_)) {
        const size_t close = match_brace(s, i);
        if (close == std::string_view::npos) break;
        i = close;
      } else if (c == '[') {
        open.push_back(static_cast<uint32_t>(i));
      } else if (c == ']' && !open.empty()) {
        closing[open.back()] = static_cast<int32_t>(i);
        open.pop_back();
      }
    }
    return closing;
  }

  // The bracket span starting at `pos`, found among the spans (in text order) by halving.
  const Span* span_starting(size_t pos) const {
    auto it = std::lower_bound(spans_.begin(), spans_.end(), pos,
                               [](const Span& sp, size_t at) { return sp.start < at; });
    return it != spans_.end() && it->start == pos ? &*it : nullptr;
  }

  // The ')' of every '(' of the copy outside brackets; the balance of the two.
  void match_parentheses() {
    const std::string& s = out_.copy;
    match_.assign(s.size(), -1);
    std::vector<uint32_t> open;
    size_t span = 0;
    int opens = 0, closes = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (span < spans_.size() && spans_[span].start == i) {
        i = spans_[span++].end - 1;
      } else if (s[i] == '(') {
        ++opens;
        open.push_back(static_cast<uint32_t>(i));
      } else if (s[i] == ')') {
        ++closes;
        if (!open.empty()) {
          match_[open.back()] = static_cast<int32_t>(i);
          open.pop_back();
        }
      }
    }
    out_.balance = opens - closes;
  }

  size_t quoted_end(size_t i, size_t end) const {
    const std::string& s = out_.copy;
    for (size_t j = i + 1; j < end; ++j) {
      if (s[j] == '\\') ++j;
      else if (s[j] == '"') return j + 1;
    }
    return end;
  }

  size_t brace_end(size_t i, size_t end) const {
    size_t close = match_brace(std::string_view(out_.copy).substr(0, end), i);
    return close == std::string_view::npos ? end : close + 1;
  }

  size_t group_end(size_t open, size_t end) const {
    const int32_t close = match_[open];
    return close < 0 || static_cast<size_t>(close) >= end ? end : static_cast<size_t>(close);
  }

  uint32_t add_walk() {
    out_.walks.emplace_back();
    return static_cast<uint32_t>(out_.walks.size() - 1);
  }

  void emit(uint32_t w, Step step) { out_.walks[w].steps.push_back(std::move(step)); }

  // After an operand: the pending operator takes its operands as soon as it has them.
  void pushed() {
    ++depth_count_;
    if (!pending_.empty() && pending_arity_ <= 2 && depth_count_ >= pending_arity_) {
      depth_count_ -= pending_ == "," ? 0 : pending_arity_ - 1;
      pending_.clear();
    }
  }

  // Walk `w` over copy[begin, end).
  void walk(uint32_t w, size_t begin, size_t end, int nesting) {
    if (nesting > kMaxNesting) {
      out_.too_complex = true;
      return;
    }
    const std::string& s = out_.copy;
    // The static state mirrors what the run will hold, so the choices below (a minus that
    // starts a number, the ? operator) are made here once.
    std::string saved_pending = std::move(pending_);
    const int saved_arity = pending_arity_, saved_depth = depth_count_;
    pending_.clear();
    pending_arity_ = 0;
    depth_count_ = 0;
    std::string token;
    size_t i = begin;
    auto push_token = [&](std::string text) {
      emit(w, written_step(std::move(text)));
      pushed();
    };
    while (i < end && !out_.too_complex) {
      if (pending_ == "?" && depth_count_ >= 1) {
        choice(w, i, end);
        break;
      }
      const char c = s[i];
      if (is_operand_char(c) || c == '"') {
        size_t next = i + 1;
        if (c == '"') next = quoted_end(i, end);
        else if (c == '$' && i + 1 < end && s[i + 1] == '{' && !older_) next = brace_end(i + 1, end);
        token.append(s, i, next - i);
        i = next;
        // `$name(key)`: the element reference is one operand.
        if (token[0] == '$' && i < end && s[i] == '(' && token.size() > 1) {
          const size_t close = group_end(i, end);
          const size_t stop = close < end ? close + 1 : end;
          token.append(s, i, stop - i);
          i = stop;
        }
        continue;
      }
      if (!token.empty()) {
        if (is_alpha(token[0]) && c == '(') {
          if (!zorimIsFunction(token.c_str())) {
            emit(w, Step{Step::Clear, 0, 0, {-1, -1}, 0, {}});
            break;
          }
          size_t close = group_end(i, end);
          call(w, std::move(token), i + 1, close, nesting);
          token.clear();
          i = close + 1;
          continue;
        }
        push_token(std::move(token));
        token.clear();
      } else if (c == '}') {
        push_token("{}");
      }
      if (const Span* sp = span_starting(i)) {
        emit(w, Step{Step::PushBracket, 0, sp->index, {-1, -1}, 0, {}});
        pushed();
        i = sp->end;
        continue;
      }
      if (c == '-' && (i + 1 >= end || s[i + 1] != '(') &&
          (depth_count_ == 0 || (!pending_.empty() && depth_count_ <= 1))) {
        size_t j = i + 1;
        while (j < end && in(s[j], "0123456789.$abcdefghijklmnopqrstuvwxyz_")) ++j;
        push_token(s.substr(i, j - i));
        i = j;
        continue;
      }
      if (c == '(') {
        size_t close = group_end(i, end);
        const uint32_t sub = add_walk();
        if (close == i + 1) emit(sub, Step{Step::Fail, 0, 0, {-1, -1}, 0, "empty"});
        else walk(sub, i + 1, close, nesting + 1);
        emit(w, Step{Step::PushGroup, 0, sub, {-1, -1}, 0, {}});
        pushed();
        i = close + 1;
        continue;
      }
      if (pending_.empty()) {
        char op[4];
        int length = 0;
        if (zorimReadOperator(s.c_str() + i, op, &length) && op[0]) {
          const int arity = zorimOperatorArity(op);
          if (arity < 1 || arity > 3) {
            emit(w, Step{Step::Fail, static_cast<int16_t>(arity), 0, {-1, -1}, 0, op});
            break;
          }
          emit(w, Step{Step::SetOperator, static_cast<int16_t>(arity), 0, {-1, -1}, 0, op});
          pending_ = op;
          pending_arity_ = arity;
          i += static_cast<size_t>(length);
          continue;
        }
      }
      ++i;
    }
    if (!token.empty() && i >= end) push_token(std::move(token));
    pending_ = std::move(saved_pending);
    pending_arity_ = saved_arity;
    depth_count_ = saved_depth;
  }

  void call(uint32_t w, std::string name, size_t begin, size_t end, int nesting) {
    Step step{Step::PushCall, 0, 0, {-1, -1}, 0, std::move(name)};
    // At most two arguments: the list is cut at its first comma outside parentheses.
    size_t comma = end;
    for (size_t j = begin; j < end; ++j) {
      if (out_.copy[j] == '(') j = group_end(j, end);
      else if (out_.copy[j] == ',') {
        comma = j;
        break;
      }
    }
    const size_t ranges[2][2] = {{begin, comma}, {comma + 1, end}};
    const int count = comma < end ? 2 : (begin < end ? 1 : 0);
    for (int k = 0; k < count; ++k) {
      if (ranges[k][0] >= ranges[k][1]) continue;
      const uint32_t sub = add_walk();
      walk(sub, ranges[k][0], ranges[k][1], nesting + 1);
      step.args[k] = static_cast<int32_t>(sub);
    }
    step.arg_count = static_cast<uint8_t>(count);
    emit(w, std::move(step));
    pushed();
  }

  // `cond ? then : else`: the then-part runs to the ':' at this level, the else-part to the end.
  void choice(uint32_t w, size_t i, size_t end) {
    const std::string& s = out_.copy;
    size_t colon = end;
    for (size_t j = i; j < end; ++j) {
      const char c = s[j];
      if (c == '$' && j + 2 < end && s[j + 1] == ':' && s[j + 2] == ':') j += 2;
      else if (c == '"') j = quoted_end(j, end) - 1;
      else if (c == '{') j = brace_end(j, end) - 1;
      else if (c == '(') j = group_end(j, end);
      else if (c == '[') {
        if (const Span* sp = span_starting(j)) j = sp->end - 1;
      } else if (c == ':') {
        colon = j;
        break;
      }
    }
    size_t else_begin = colon < end ? colon + 1 : end;
    while (else_begin < end && is_blank(s[else_begin])) ++else_begin;
    Step step{Step::Choice, 0, static_cast<uint32_t>(out_.branches.size()), {-1, -1}, 0, {}};
    out_.branches.push_back(branch(i, colon));
    out_.branches.push_back(branch(else_begin, end));
    emit(w, std::move(step));
  }

  Branch branch(size_t begin, size_t end) const {
    const std::string& s = out_.copy;
    Branch b;
    b.text = s.substr(begin, end - begin);
    size_t lo = begin, hi = end;
    while (lo < hi && is_blank(s[lo])) ++lo;
    while (hi > lo && is_blank(s[hi - 1])) --hi;
    if (const Span* sp = span_starting(lo); sp && sp->end == hi) {
      b.form = Branch::Bracket;
      b.index = sp->index;
      return b;
    }
    if (lo < hi && s[lo] == '$') {
      size_t j = lo + 1;
      if (j < hi && s[j] == '{' && !older_) j = brace_end(j, hi);
      else
        while (j < hi && is_operand_char(s[j])) ++j;
      if (j == hi && hi > lo + 1) {
        b.form = Branch::Dollar;
        b.text = s.substr(lo, hi - lo);
      }
    }
    return b;
  }

  Parsed& out_;
  bool older_;
  std::vector<Span> spans_;
  std::vector<int32_t> match_;
  std::string pending_;
  int pending_arity_ = 0;
  int depth_count_ = 0;
};

// ---- Integer texts ----

constexpr size_t kIntegerDepth = 64;  // operands held at once by an integer program

// Lays out walk `index` as the general walk runs it: an operand where it is pushed, an operator
// where it takes the two on top. False when the walk holds anything else, or leaves other than
// one operator's value (a lone operand names a variable; a list is joined; an operand missing).
bool lay_out_integers(const Parsed& parsed, uint32_t index, std::vector<const Step*>& out, size_t below) {
  size_t size = 0;
  bool computed = false;  // the value on top is an operator's
  const Step* pending = nullptr;
  auto apply = [&]() {
    out.push_back(pending);
    --size;
    computed = true;
    pending = nullptr;
  };
  for (const Step& step : parsed.walks[index].steps) {
    switch (step.op) {
      case Step::PushWritten:
        if (step.operand == Operand::General) return false;
        out.push_back(&step);
        computed = false;
        break;
      case Step::PushGroup:
        if (!lay_out_integers(parsed, step.index, out, below + size)) return false;
        computed = true;
        break;
      case Step::SetOperator:
        if (step.arity != 2 || step.text == ",") return false;
        pending = &step;
        continue;
      default:
        return false;
    }
    if (++size + below > kIntegerDepth) return false;
    if (pending && size >= 2) apply();
  }
  if (pending) {
    if (size < 2) return false;
    apply();
  }
  return size == 1 && computed;
}

// ---- The cache of parsed texts ----

enum class Mode : char { Expr = 'X', Condition = 'C', Infix = 'I' };

ParsedCache& parsed_cache() {
  static ParsedCache cache(1024, 16u << 20);
  return cache;
}

// Texts met lately, by where they lie: a text run again from the same place (a word of a parsed
// body) is found by comparing it with the kept one instead of hashing it. Short texts only.
struct RecentText {
  const char* at = nullptr;
  ParsedRef parsed;
};
constexpr size_t kRecentTexts = 64;
constexpr size_t kLargestRecent = 4096;

RecentText& recent_slot(const char* at, size_t length) {
  static RecentText slots[kRecentTexts];
  const auto bits = reinterpret_cast<uintptr_t>(at);
  return slots[((bits >> 3) ^ (bits >> 9) ^ length) % kRecentTexts];
}

// The parsed form kept for a text given again from the same place, or null.
const ParsedRef* recent_parsed(Mode mode, bool older, std::string_view text) {
  if (text.size() > kLargestRecent) return nullptr;
  const RecentText& recent = recent_slot(text.data(), text.size());
  if (recent.at != text.data()) return nullptr;
  const std::string& kept = recent.parsed->source;
  if (kept.size() == text.size() + 2 && kept[0] == static_cast<char>(mode) && kept[1] == (older ? 'o' : 'c') &&
      std::memcmp(kept.data() + 2, text.data(), text.size()) == 0)
    return &recent.parsed;
  return nullptr;
}

ParsedRef parsed_for(Mode mode, std::string_view text) {
  const bool older = older_command_set();
  if (const ParsedRef* kept = recent_parsed(mode, older, text)) return *kept;
  RecentText* recent = text.size() <= kLargestRecent ? &recent_slot(text.data(), text.size()) : nullptr;
  static std::string key;
  key.assign(1, static_cast<char>(mode));
  key += older ? 'o' : 'c';
  key.append(text);
  if (ParsedRef found = parsed_cache().find(key)) {
    if (recent) *recent = RecentText{text.data(), found};
    return found;
  }
  auto parsed = std::make_shared<Parsed>();
  parsed->source = key;
  Parser parser(*parsed, older);
  if (mode == Mode::Expr) {
    char* prepared = heap_copy(text);
    if (!prepared) throw std::bad_alloc();
    const int16_t code = aop(&prepared);
    parsed->aop_code = older ? 0 : code;
    std::string prepared_text(prepared);
    std::free(prepared);
    parsed->prepared_empty = prepared_text.empty();
    if (parsed->aop_code == 0) parser.entry(prepared_text);
  } else if (mode == Mode::Condition) {
    parser.entry(text);
  } else {
    parser.plain(text);
  }
  parser.parse();
  if (!parsed->too_complex && !lay_out_integers(*parsed, 0, parsed->integer_program, 0))
    parsed->integer_program.clear();
  // A pre-pass refused for nesting reports as it runs: such a text is not kept, so every
  // evaluation reports again.
  if (key.size() <= kLargestCached && parsed->aop_code != 2) {
    parsed_cache().insert(parsed);
    if (recent) *recent = RecentText{text.data(), parsed};
  }
  return parsed;
}

// The parsed form of a text, held while an evaluation runs it however the caches change
// meanwhile. A text given again from the same place at the same depth of nested evaluations is
// still held from the run before: holding it again costs no count of references.
class HeldParsed {
 public:
  HeldParsed(Mode mode, std::string_view text) {
    if (const ParsedRef* kept = recent_parsed(mode, older_command_set(), text)) {
      std::vector<ParsedRef>& held = depths();
      if (held.size() <= depth_) held.resize(depth_ + 1);
      if (held[depth_] != *kept) held[depth_] = *kept;
      parsed_ = kept->get();
    } else {
      own_ = parsed_for(mode, text);
      parsed_ = own_.get();
    }
    ++depth_;
  }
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

// ---- Running ----

struct Value {
  std::string text;
  Kind kind = Kind::Computed;
  const Step* written = nullptr;  // the text is this step's, not copied (see text_of)
  bool has_int = false;           // the text is a short plain decimal of value `number`
  bool int_only = false;          // the text is `number` as write_int gives it, not written yet
  int64_t number = 0;
};

// The value's text: the step's, or the number written out when it was not yet.
const std::string& text_of(Value& v) {
  if (v.int_only) {
    char text[kIntTextSize];
    v.text.assign(text, write_int(text, v.number));
    v.int_only = false;
  }
  return v.written ? v.written->text : v.text;
}

// The value's own text, copied from its step when it had none.
std::string& materialize(Value& v) {
  text_of(v);
  if (v.written) {
    v.text = v.written->text;
    v.written = nullptr;
  }
  return v.text;
}

// The value of a short plain decimal operand.
bool int_of(Value& v, int64_t& n) {
  if (v.has_int) {
    n = v.number;
    return true;
  }
  return small_decimal(text_of(v).c_str(), n);
}

// Whether a short plain decimal reads back as write_int writes its value (no leading zero, no
// "-0"), so the number alone stands for it.
bool canonical_decimal(const char* text) {
  const char* digits = text + (text[0] == '-');
  return digits[0] != '0' || (digits[1] == 0 && digits == text);
}

// The start of a text a number could be written as.
bool number_start(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Operand stacks kept between evaluations, one per evaluation in progress, so that a warm
// evaluation allocates none.
class StackPool {
 public:
  using Stack = std::vector<Value>;
  std::unique_ptr<Stack> take() {
    if (free_.empty()) return std::make_unique<Stack>();
    std::unique_ptr<Stack> stack = std::move(free_.back());
    free_.pop_back();
    return stack;
  }
  void give(std::unique_ptr<Stack> stack) {
    if (free_.size() >= kKept || stack->capacity() > kLargest) return;
    stack->clear();
    free_.push_back(std::move(stack));
  }

 private:
  static constexpr size_t kKept = 16;
  static constexpr size_t kLargest = 1024;
  std::vector<std::unique_ptr<Stack>> free_;
};

StackPool& stack_pool() {
  static StackPool pool;
  return pool;
}

class Runner {
 public:
  Runner(zorimInterpreter* interp, const Parsed& parsed)
      : interp_(interp), parsed_(parsed) {}
  ~Runner() {
    if (owned_stack_) stack_pool().give(std::move(owned_stack_));
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs the brackets in order; a failing one ends the evaluation with its code.
  int run_brackets() {
    results_.reserve(parsed_.brackets.size());
    for (const std::string& command : parsed_.brackets) {
      const int code = zorimEval(interp_, command.c_str(), 0, 0);
      interp_->last_subst_code = code;
      if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_CONTINUE) {
        zorimReportError(interp_, "expr@%li: Code %i (%s) returned from sub-expression '%s'\r\n",
                         static_cast<long>(source_line_marker), code, zorimReturnCodeName(interp_, code),
                         command.c_str());
        return code;
      }
      results_.emplace_back(interp_->result ? interp_->result : "");
    }
    return ZORIM_OK;
  }

  // Whether run() left its value as the result, written as the value's text.
  bool value_in_result() const { return in_result_; }

  // zorimEvalInfix over the parsed text: a value, or none with `error` set (0 when the walk gave
  // nothing without failing).
  std::optional<Value> run(int& error) {
    error = 0;
    if (parsed_.copy.empty()) {
      zorimReportError(interp_, "expr: Empty expression\r\n");
      error = 1;
      return std::nullopt;
    }
    if (parsed_.too_complex) {
      zorimReportError(interp_, "expr: Expression too complex\r\n");
      error = 1;
      return std::nullopt;
    }
    const Switches& sw = switches();
    if (!parsed_.integer_program.empty() && !interp_->trace_on && !sw.stacktrace && !sw.single_step) {
      IntegerRun quick;
      int64_t value;
      if (integer_run(value, quick)) {
        interp_->commands_run += quick.operations;
        interp_->result_kind = 0;
        Value v;
        v.has_int = true;
        v.number = value;
        char text[kIntTextSize];
        v.text.assign(text, write_int(text, value));
        if (quick.last == value) {
          set_result_text(interp_, v.text.data(), v.text.size());
          in_result_ = true;
        } else {
          set_result_text(interp_, text, write_int(text, quick.last));
        }
        return v;
      }
    }
    std::optional<Value> v = run_walk(0, error);
    settle();
    return v;
  }

 private:
  // A written operand as an operator or a function receives it: "{}" is the empty word, a
  // double-quoted one loses its quotes, and `$` variables are substituted as one word.
  bool resolve(Value& v, int& error) {
    if (v.kind != Kind::Written) return true;
    v.kind = Kind::Computed;
    if (const Step* step = v.written) {
      if (step->operand == Operand::Integer) {  // the text stands as it is written
        v.has_int = true;
        v.number = step->number;
        return true;
      }
      if (step->operand == Operand::Variable) {
        // The word substitution's own reading of a plain variable, without the name copied.
        zorimVar* var = find_variable(*step);
        if (var && var->type == ZORIM_VAR_AUTO && !var->parent) {
          const char* value = var->val ? var->val : "";
          v.written = nullptr;
          v.has_int = small_decimal(value, v.number);
          v.int_only = v.has_int && canonical_decimal(value);
          if (!v.int_only) v.text.assign(value);
          return true;
        }
      }
    }
    settle();  // the substitution may run commands
    std::string& t = materialize(v);
    if (t.size() == 2 && t[0] == '{' && t[1] == '}') {
      t.clear();
      return true;
    }
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (t.find('$') == std::string::npos) return true;
    std::string out;
    if (substitute_word_vars(interp_, t, out) != ZORIM_OK) {
      error = ZORIM_ERROR;
      return false;
    }
    t = std::move(out);
    return true;
  }

  // The general walk over short plain decimals, where every operator has its short cut: the
  // same values, the same count of commands run and the same last result, without the operand
  // stack of texts. False, with nothing changed but lookups, when the values or the shape ask for
  // the general walk.
  struct IntegerRun {
    uint32_t operations = 0;
    int64_t last = 0;  // the last operator's value
  };

  bool integer_run(int64_t& out, IntegerRun& run) {
    if (numeric_names_listed()) return false;  // each walk's value would be looked up
    int64_t stack[kIntegerDepth];
    size_t size = 0;
    for (const Step* step : parsed_.integer_program) {
      if (step->op == Step::SetOperator) {
        const FoundOperator& found = operator_command(*step);
        int64_t r;
        if (found.quick == QuickOp::None || !quick_apply(found.quick, stack[size - 2], stack[size - 1], r)) return false;
        stack[--size - 1] = r;
        ++run.operations;
        run.last = r;
      } else if (step->operand == Operand::Integer) {
        stack[size++] = step->number;
      } else {
        zorimVar* var = find_variable(*step);
        if (!var || var->type != ZORIM_VAR_AUTO || var->parent || !small_decimal(var->val ? var->val : "", stack[size]))
          return false;
        ++size;
      }
    }
    out = stack[0];
    return true;
  }

  // zorimGetVar of the operand's name, searched again only after the frame or what frames list
  // changed. Only a plain variable is read from the record: a link is refreshed by its lookup.
  zorimVar* find_variable(const Step& step) {
    FoundVariable& found = step.variable;
    const zorimCallFrame* frame = interp_->callframe;
    const uint64_t epoch = frame_listing_epoch();
    if (frame && found.frame == frame && found.epoch == epoch) return found.var;
    zorimVar* var = zorimGetVar(interp_, step.name.c_str(), -1);
    if (frame == interp_->callframe) found = FoundVariable{frame, epoch, var};
    return var;
  }

  // The short cut's value becomes the result when anything might look at it (a command, a report,
  // the caller): between operators it is kept as a number.
  void settle() {
    if (!result_pending_) return;
    result_pending_ = false;
    char text[kIntTextSize];
    set_result_text(interp_, text, write_int(text, pending_result_));
  }

  // The operator's command, found again only after any table changed.
  const FoundOperator& operator_command(const Step& step) {
    FoundOperator& found = step.found;
    const uint64_t generation = command_table_generation();
    if (found.interp != interp_ || found.generation != generation) {
      found.entry = zorimGetCommand(interp_, step.text.c_str());
      found.quick = found.entry ? quick_op_for(found.entry->handler, step.text.c_str()) : QuickOp::None;
      found.interp = interp_;
      found.generation = generation;
    }
    return found;
  }

  // Runs the operator command with the operands on top of the stack.
  bool apply(const Step& step, size_t base, int& error, bool unary = false) {
    const std::string& op = step.text;
    const int arity = step.arity;
    if (op.size() == 1 && op[0] == ',') return true;
    const size_t take = unary ? 1 : static_cast<size_t>(arity);
    const size_t first = stack_->size() - take;
    for (size_t k = first; k < stack_->size(); ++k)
      if (!resolve((*stack_)[k], error)) return false;
    const FoundOperator& found = operator_command(step);
    const zorimCmd* entry = found.entry;
    if (!entry) {
      settle();
      zorimReportError(interp_, "expr: Unhandled operator '%s' arity '%i'\r\n", op.c_str(), zorimOperatorArity(op.c_str()));
      error = 3;
      return false;
    }
    char word[4] = {};
    std::memcpy(word, op.data(), op.size() < 3 ? op.size() : 3);
    // Two short decimals under the built-in arithmetic: the command's own answer without the
    // call, when no debugging switch watches calls.
    int64_t x, y, r;
    if (found.quick != QuickOp::None && !unary && take == 2 && !interp_->trace_on && int_of((*stack_)[first], x) &&
        int_of((*stack_)[first + 1], y) && quick_apply(found.quick, x, y, r)) {
      const Switches& sw = switches();
      if (!sw.stacktrace && !sw.single_step) {
        ++interp_->commands_run;
        interp_->result_kind = 0;
        result_pending_ = true;
        pending_result_ = r;
        stack_->resize(first + 1);
        Value& v = (*stack_)[first];
        v.written = nullptr;
        v.kind = Kind::Computed;
        v.has_int = true;
        v.int_only = true;
        v.number = r;
        return true;
      }
    }
    settle();
    char zero[] = "0";
    char* argv[4] = {word, nullptr, nullptr, nullptr};
    int argc = 1;
    if (unary) argv[argc++] = zero;
    for (size_t k = first; k < stack_->size(); ++k) argv[argc++] = materialize((*stack_)[k]).data();
    const int code = run_handler(interp_, *entry, argc, argv);
    if (code == ZORIM_ERROR || code == ZORIM_EXIT || code == ZORIM_STOP) {
      error = code;
      return false;
    }
    stack_->resize(first);
    (void)base;
    stack_->push_back(Value{interp_->result ? interp_->result : "", Kind::Computed});
    return true;
  }

  std::optional<Value> call(const Step& step, int& error) {
    std::string args[2];
    for (int k = 0; k < step.arg_count; ++k) {
      std::optional<Value> v;
      int arg_error = 0;
      if (step.args[k] >= 0) v = run_walk(static_cast<uint32_t>(step.args[k]), arg_error);
      if (v && !resolve(*v, arg_error)) v.reset();
      settle();
      if (!v) {
        zorimReportError(interp_, "Error: Improper argument for function %s(%s,%s)\r\n", step.text.c_str(),
                         k == 0 ? "" : args[0].c_str(), "");
        return Value{"0.000000000000000", Kind::Computed};
      }
      args[k] = std::move(materialize(*v));
    }
    auto result = apply_function(interp_, step.text, std::span<const std::string>(args, step.arg_count));
    if (!result) {
      error = ZORIM_ERROR;
      return std::nullopt;
    }
    return Value{std::move(*result), Kind::Computed};
  }

  std::optional<Value> choose(const Step& step, size_t base, int& error) {
    Value cond = std::move(stack_->back());
    stack_->pop_back();
    settle();
    if (!resolve(cond, error)) return std::nullopt;
    const bool yes = dec_to_int32(text_of(cond).c_str(), nullptr) != 0;
    const Branch& b = parsed_.branches[step.index + (yes ? 0 : 1)];
    stack_->resize(base);
    if (b.form == Branch::Bracket) return Value{results_[b.index], Kind::Computed};
    if (b.form == Branch::Dollar) {
      Value v{b.text, Kind::Written};
      if (!resolve(v, error)) return std::nullopt;
      return v;
    }
    int code = zorimEval(interp_, b.text.c_str(), 0, 0);
    error = code == ZORIM_RETURN ? 0 : code;
    return Value{interp_->result ? interp_->result : "", Kind::Computed};
  }

  bool missing_operand(const std::string& op, int arity, int& error) {
    settle();
    if (older_command_set()) {
      zorimReportError(interp_, arity == 1 ? "expr: Missing operand at '%s' (arity %li)\r\n"
                                           : "expr: Missing operand(s) at '%s' (arity %li)\r\n",
                       op.c_str(), static_cast<long>(arity));
    } else {
      zorimReportError(interp_, "expr@%li: Missing operand at '%s' (arity %li)\r\n",
                       static_cast<long>(source_line_marker), op.c_str(), static_cast<long>(arity));
    }
    error = 4;
    return false;
  }

  std::optional<Value> run_walk(uint32_t index, int& error) {
    const Walk& walk = parsed_.walks[index];
    if (!stack_) {
      owned_stack_ = stack_pool().take();
      stack_ = owned_stack_.get();
    }
    const size_t base = stack_->size();
    struct Unwind {
      std::vector<Value>& stack;
      size_t base;
      ~Unwind() { stack.resize(base); }
    } unwind{*stack_, base};
    const Step* pending = nullptr;
    for (const Step& step : walk.steps) {
      switch (step.op) {
        case Step::PushWritten:
          stack_->push_back(Value{{}, Kind::Written, &step});
          break;
        case Step::PushBracket:
          stack_->push_back(Value{results_[step.index], Kind::Bracket});
          break;
        case Step::PushGroup: {
          std::optional<Value> v = run_walk(step.index, error);
          if (!v) {
            if (!error) error = ZORIM_ERROR;
            return std::nullopt;
          }
          stack_->push_back(std::move(*v));
          break;
        }
        case Step::PushCall: {
          std::optional<Value> v = call(step, error);
          if (!v) return std::nullopt;
          stack_->push_back(std::move(*v));
          break;
        }
        case Step::SetOperator:
          pending = &step;
          continue;
        case Step::Choice:
          return choose(step, base, error);
        case Step::Clear:
          return std::nullopt;
        case Step::Fail:
          settle();
          if (step.text == "empty") {
            zorimReportError(interp_, "expr: Empty expression\r\n");
            error = 1;
          } else {
            zorimReportError(interp_, "expr: Unhandled operator '%s' arity '%i'\r\n", step.text.c_str(), step.arity);
            error = 3;
          }
          return std::nullopt;
      }
      if (pending && pending->arity <= 2 && stack_->size() - base >= static_cast<size_t>(pending->arity)) {
        if (!apply(*pending, base, error)) return std::nullopt;
        pending = nullptr;
      }
    }
    if (pending) {
      const size_t have = stack_->size() - base;
      const std::string& op = pending->text;
      if (pending->arity <= 2 && have >= static_cast<size_t>(pending->arity)) {
        if (!apply(*pending, base, error)) return std::nullopt;
      } else if (!older_command_set() && have == 1 && (op == "+" || op == "-")) {
        if (!apply(*pending, base, error, true)) return std::nullopt;
      } else {
        missing_operand(op, pending->arity, error);
        return std::nullopt;
      }
    }
    if (stack_->size() == base) return std::nullopt;
    // A lone name gives its variable's value; a bracket's result is never looked up, nor is a
    // number's text while no variable has such a name.
    Value& top = stack_->back();
    const bool unnamed = top.kind == Kind::Bracket || (top.has_int && !numeric_names_listed());
    const std::string& name = unnamed ? top.text : text_of(top);
    if (!unnamed && !name.empty() && (!number_start(name[0]) || numeric_names_listed())) {
      zorimVar* var = zorimGetVar(interp_, name.c_str(), -1);
      if (var && var->val && *var->val) top = Value{var->val, Kind::Computed};
    }
    if (stack_->size() - base == 1) return std::move(stack_->back());
    Value joined;
    for (size_t k = base; k < stack_->size(); ++k) {
      if (k > base) joined.text += ' ';
      joined.text += text_of((*stack_)[k]);
    }
    return joined;
  }

  zorimInterpreter* interp_;
  const Parsed& parsed_;
  std::vector<std::string> results_;
  bool result_pending_ = false;
  int64_t pending_result_ = 0;
  bool in_result_ = false;
  std::unique_ptr<StackPool::Stack> owned_stack_;  // taken by the first general walk
  StackPool::Stack* stack_ = nullptr;
};

char* heap_value(std::optional<Value> v) { return v ? heap_copy(text_of(*v)) : nullptr; }

}  // namespace

// Shared by `expr` (with the pre-pass) and conditions (without).
int eval_expression(zorimInterpreter* interp, const char* text, ExpressionValue& value, bool prepass,
                    int16_t* aop_code) {
  value.has = false;
  value.in_result = false;
  if (!interp) return ZORIM_ERROR;
  if (!text || !*text) return interp->last_subst_code;
  try {
    const HeldParsed parsed(prepass ? Mode::Expr : Mode::Condition, text);
    if (prepass) {
      *aop_code = parsed->aop_code;
      if (parsed->aop_code != 0) return ZORIM_ERROR;
      if (parsed->prepared_empty) return ZORIM_OK;
    }
    Runner runner(interp, *parsed);
    if (const int code = runner.run_brackets(); code != ZORIM_OK) return code;
    if (parsed->balance != 0) {
      const Switches& sw = switches();
      if (sw.verbose || sw.debug)
        console_printf("expr: bracket mismatch: '%s' - %i too many %s", parsed->copy.c_str(),
                       parsed->balance < 0 ? -parsed->balance : parsed->balance, parsed->balance > 0 ? "(\n" : ")\n");
      return ZORIM_ERROR;
    }
    int error = 0;
    std::optional<Value> v = runner.run(error);
    if (v) {
      value.text.swap(materialize(*v));
      value.has = true;
      value.in_result = runner.value_in_result();
    }
    if (error) interp->last_subst_code = ZORIM_ERROR;
    else if (interp->last_subst_code == ZORIM_OK && !value.has) interp->last_subst_code = ZORIM_ERROR;
    return interp->last_subst_code;
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalExpression", e.what());
    return ZORIM_ERROR;
  }
}

}  // namespace zorim

extern "C" {

using zorim::heap_copy;

int zorimOperatorArity(const char* text) {
  if (!text) return 0;
  while (zorim::is_blank(*text)) ++text;
  const char c = text[0], n = c ? text[1] : 0;
  if (zorim::in(c, "-^+/*%&|<>=!")) {
    if (n == '*') return 2;
    if (n == '+') return 1;
    if (c == '!' && n != '=') return 1;
    return 2;
  }
  if (c == ',' || c == '~') return 1;
  if (c == '?') return 3;
  static constexpr const char* kWords[] = {"eq", "ne", "lt", "gt", "le", "ge"};
  for (const char* w : kWords)
    if (c && (c | 0x20) == w[0] && (n | 0x20) == w[1]) return 2;
  return 0;
}

char* zorimReadOperator(const char* text, char* out, int* length) {
  if (length) *length = 0;
  if (!text || !out) return nullptr;
  const char* p = text;
  while (zorim::is_blank(*p)) ++p;
  out[0] = 0;
  if (!*p) return out;
  const char c = p[0], n = p[1];
  int used = 1;
  if (zorim::in(c, "~^+-/*%&|<>=!?,")) {
    out[0] = c;
    out[1] = 0;
    if (c == '*' && n == '*') {
      out[1] = '*', out[2] = 0, used = 2;
    } else if (zorim::in(c, "%*/") && n == '=') {
      out[1] = '=', out[2] = 0, used = 2;
    } else if (zorim::in(n, "+-&|<>=*")) {
      if ((c == '+' && n == '-') || (c == '-' && n == '+')) {
        out[0] = '-', used = 2;
      } else if ((c == '-' || c == '+') && n == c) {
        used = 1;
      } else if (n != '-') {
        out[1] = n, out[2] = 0, used = 2;
      }
    }
  } else if (zorim::operator_word_at(p)) {
    out[0] = static_cast<char>(p[0] | 0x20);
    out[1] = static_cast<char>(p[1] | 0x20);
    out[2] = 0;
    used = 2;
  } else {
    return nullptr;
  }
  if (length) *length = static_cast<int>(p - text) + used;
  return out;
}

int zorimEvalExpression(zorimInterpreter* interp, const char* text, char** value) {
  if (!value) return ZORIM_ERROR;
  zorim::ExpressionValue v;
  const int code = zorim::eval_expression(interp, text, v, false, nullptr);
  *value = v.has ? heap_copy(v.text) : nullptr;
  return code;
}

char* zorimEvalInfix(zorimInterpreter* interp, char** cursor, int* error) {
  int local = 0;
  if (!error) error = &local;
  *error = 0;
  if (!interp || !cursor || !*cursor) return nullptr;
  const char* text = *cursor;
  *cursor += std::strlen(text);
  try {
    const zorim::HeldParsed parsed(zorim::Mode::Infix, text);
    zorim::Runner runner(interp, *parsed);
    return zorim::heap_value(runner.run(*error));
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalInfix", e.what());
    *error = ZORIM_ERROR;
    return nullptr;
  }
}

char* zorimEvalFunction(zorimInterpreter* interp, const char* name, char** cursor) {
  if (!interp || !cursor || !*cursor || !name || !*name) return nullptr;
  char* p = *cursor;
  while (zorim::is_blank(*p)) ++p;
  if (*p != '(') {
    zorimReportError(interp, "Syntax error in '%s'\r\n", name);
    return nullptr;
  }
  const int close = match_bracket(p, '(', ')');
  if (close <= 0) {
    const zorim::Switches& sw = zorim::switches();
    if (sw.verbose || sw.debug) {
      console_printf("Expression in function '%s' '%s' has ", name, p);
      if (close == -1) console_printf("too many (");
      else if (close == -3) console_printf("an empty string");
      else console_printf("an unknown error (%i)", close);
      console_printf("\r\n");
    }
    return nullptr;
  }
  *cursor = p + close - 1;
  std::string list(p + 1, static_cast<size_t>(close - 2));
  size_t comma = std::string::npos;
  for (size_t j = 0, depth = 0; j < list.size(); ++j) {
    if (list[j] == '(') ++depth;
    else if (list[j] == ')' && depth) --depth;
    else if (list[j] == ',' && depth == 0) {
      comma = j;
      break;
    }
  }
  std::string parts[2] = {list.substr(0, comma), comma == std::string::npos ? std::string() : list.substr(comma + 1)};
  const int count = comma != std::string::npos ? 2 : (list.empty() ? 0 : 1);
  std::string args[2];
  for (int k = 0; k < count; ++k) {
    char* value = nullptr;
    if (!parts[k].empty()) {
      char* at = parts[k].data();
      value = zorimEvalInfix(interp, &at, nullptr);
    }
    if (!value) {
      zorimReportError(interp, "Error: Improper argument for function %s(%s,%s)\r\n", name, args[0].c_str(), "");
      return heap_copy("0.000000000000000");
    }
    args[k] = value;
    std::free(value);
  }
  try {
    auto result = zorim::apply_function(interp, name, std::span<const std::string>(args, static_cast<size_t>(count)));
    return result ? heap_copy(*result) : nullptr;
  } catch (const std::exception& e) {
    zorimReportException("zorimEvalFunction", e.what());
    return nullptr;
  }
}

}  // extern "C"
