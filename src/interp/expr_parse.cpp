// The expression parser: a text read once into walks of steps (entry step, walk, operands, calls,
// brackets) and kept in a bounded cache; the operator readers it uses.
#include "interp/expr_parsed.h"

#include "interp/bounded_cache.h"
#include "interp/command_kit.h"
#include "interp/eval_internal.h"
#include "interp/expressions.h"
#include "interp/number_words.h"
#include "support/heapstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorim::infix {

namespace {

constexpr int kMaxNesting = 1000;            // parentheses and calls inside one another
constexpr size_t kLargestCached = 1u << 20;  // larger texts are parsed for one evaluation only

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_operand_char(char c) {
  return is_alpha(c) || (c >= '0' && c <= '9') || c == '.' || c == '$' || c == '_' || c == ':';
}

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

// The laid out steps as numbers: constants read, each variable name given one place.
void compile_integers(const std::vector<const Step*>& laid, IntegerCode& code) {
  std::unordered_map<std::string_view, uint32_t> places;
  for (const Step* step : laid) {
    IntegerCode::Op op{IntegerCode::Apply};
    op.step = step;
    if (step->op == Step::PushWritten && step->operand == Operand::Integer) {
      op.kind = IntegerCode::Constant;
      op.number = step->number;
    } else if (step->op == Step::PushWritten) {
      op.kind = IntegerCode::Variable;
      const auto [place, added] = places.try_emplace(step->name, static_cast<uint32_t>(code.variables.size()));
      if (added) code.variables.push_back(IntegerCode::Source{step});
      op.slot = place->second;
    }
    if (op.kind == IntegerCode::Apply) ++code.applies;
    code.ops.push_back(op);
  }
  code.numbers.assign(code.variables.size(), 0);
  // The general walk's operand stack, as places in `numbers`.
  std::vector<uint32_t> places_on_stack;
  for (uint32_t k = 0; k < code.ops.size(); ++k) {
    const IntegerCode::Op& op = code.ops[k];
    if (op.kind == IntegerCode::Variable) {
      places_on_stack.push_back(op.slot);
    } else if (op.kind == IntegerCode::Constant) {
      places_on_stack.push_back(static_cast<uint32_t>(code.numbers.size()));
      code.numbers.push_back(op.number);
    } else {
      IntegerCode::Triple triple;
      triple.op = k;
      triple.right = places_on_stack.back();
      places_on_stack.pop_back();
      triple.left = places_on_stack.back();
      triple.to = static_cast<uint32_t>(code.numbers.size());
      places_on_stack.back() = triple.to;
      code.numbers.push_back(0);
      code.triples.push_back(triple);
    }
  }
}

// ---- The cache of parsed texts ----

using ParsedCache = BoundedCache<Parsed>;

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
  if (std::vector<const Step*> laid; !parsed->too_complex && lay_out_integers(*parsed, 0, laid, 0))
    compile_integers(laid, parsed->integer);
  parsed->integer.alone = !parsed->integer.ops.empty() && parsed->aop_code == 0 && parsed->brackets.empty() &&
                          parsed->balance == 0;
  // A pre-pass refused for nesting reports as it runs: such a text is not kept, so every
  // evaluation reports again.
  if (key.size() <= kLargestCached && parsed->aop_code != 2) {
    parsed_cache().insert(parsed);
    if (recent) *recent = RecentText{text.data(), parsed};
  }
  return parsed;
}

const char kExpressionKeep = 0;  // the owner of a keep-slot holding a parsed expression

// The command set decides how a text is read: a slot keeps one reading.
uint64_t reading() { return older_command_set() ? 1 : 0; }

}  // namespace

const Parsed* kept_only(const WordKeep& keep) {
  return keep.owner == &kExpressionKeep && keep.key == reading() ? keep.expression.get() : nullptr;
}

const Parsed& kept_parsed(WordKeep& keep, std::string_view text, ParsedRef& held) {
  if (const Parsed* kept = kept_only(keep)) return *kept;
  held = parsed_for(Mode::Expr, text);
  // A text refused for nesting reports at every evaluation: it is never kept.
  if (!keep.owner && text.size() <= kLargestRecent && held->aop_code != 2) {
    keep.owner = &kExpressionKeep;
    keep.key = reading();
    keep.expression = held;
  }
  return *held;
}

HeldParsed::HeldParsed(Mode mode, std::string_view text) {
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

}  // namespace zorim::infix

extern "C" {

int zorimOperatorArity(const char* text) {
  if (!text) return 0;
  while (zorim::infix::is_blank(*text)) ++text;
  const char c = text[0], n = c ? text[1] : 0;
  if (zorim::infix::in(c, "-^+/*%&|<>=!")) {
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
  while (zorim::infix::is_blank(*p)) ++p;
  out[0] = 0;
  if (!*p) return out;
  const char c = p[0], n = p[1];
  int used = 1;
  if (zorim::infix::in(c, "~^+-/*%&|<>=!?,")) {
    out[0] = c;
    out[1] = 0;
    if (c == '*' && n == '*') {
      out[1] = '*', out[2] = 0, used = 2;
    } else if (zorim::infix::in(c, "%*/") && n == '=') {
      out[1] = '=', out[2] = 0, used = 2;
    } else if (zorim::infix::in(n, "+-&|<>=*")) {
      if ((c == '+' && n == '-') || (c == '-' && n == '+')) {
        out[0] = '-', used = 2;
      } else if ((c == '-' || c == '+') && n == c) {
        used = 1;
      } else if (n != '-') {
        out[1] = n, out[2] = 0, used = 2;
      }
    }
  } else if (zorim::infix::operator_word_at(p)) {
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

}  // extern "C"
