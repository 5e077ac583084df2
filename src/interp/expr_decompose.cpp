// Preparing infix expressions: the operator pre-pass `aop` (products and logical chains grouped
// so that left-to-right evaluation gives the usual results) and the decomposition into nested
// prefix operator commands, folded to their value when constant.
#include "interp/expressions.h"

#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "support/console.h"
#include "support/heapstr.h"
#include "support/kv_list.h"
#include "support/source_marker.h"
#include "support/strsearch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

constexpr int kMaxNesting = 1000;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
// The check on `c` is needed because strchr also matches the terminating NUL of `set`, so a '\0'
// would otherwise count as a member of every set.
bool in(char c, const char* set) { return c && std::strchr(set, c); }

// The end (one past) of a double-quoted run starting at `i`; escaped quotes stay inside.
size_t quoted_end(std::string_view s, size_t i) {
  // A backslash skips the character after it, so an escaped quote does not end the run: for
  // `"a\"b"` at 0 the loop jumps over index 3 and returns 6.
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] == '\\') ++j;
    else if (s[j] == '"') return j + 1;
  }
  // An unclosed quote takes the rest of the text.
  return s.size();
}

// The end (one past) of a group opened at `i` by depth counting; the text's end when unclosed.
size_t group_end(std::string_view s, size_t i, char open, char close) {
  // `i` must hold `open`; nested pairs of the same kind raise the depth, so "[a[b]]c" from 0 ends
  // at 6.
  int depth = 0;
  for (size_t j = i; j < s.size(); ++j) {
    if (s[j] == open) ++depth;
    else if (s[j] == close && --depth == 0) return j + 1;
  }
  return s.size();
}

// Deepest nesting of parentheses: checked once, so a hopeless text costs one pass.
int max_nesting(std::string_view s) {
  int depth = 0, deepest = 0;
  for (char c : s) {
    if (c == '(' && ++depth > deepest) deepest = depth;
    else if (c == ')' && depth > 0) --depth;
  }
  return deepest;
}

// ---- The pre-pass ----

// More than two "+" or "-" in a row, quoted runs aside.
bool has_sign_run(std::string_view s) {
  int run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // The jump lands on the quoted run's last character and the loop's increment moves past it;
    // the run count starts again afterwards.
    if (s[i] == '"') {
      i = quoted_end(s, i) - 1;
      run = 0;
    } else if (s[i] == '+' || s[i] == '-') {
      // Only signs that touch count: "a+++b" is caught, while "a+-b" or "a - -b" are not, because
      // a blank resets the run.
      if (++run > 2) return true;
    } else {
      run = 0;
    }
  }
  return false;
}

// Every piece between "&&" and "||" in parentheses, operators kept between; TABs become blanks.
// Quoted, bracketed and braced runs are not cut.
bool wrap_logical_chain(std::string_view s, std::string& out) {
  // The opening "(" wraps the first piece, and each "&&" or "||" closes one piece and opens the
  // next, so "a&&b||c" becomes "(a)&&(b)||(c)".
  std::string result = "(";
  bool cut = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '[' || c == '{') {
      size_t end = c == '"' ? quoted_end(s, i) : group_end(s, i, c, c == '[' ? ']' : '}');
      result.append(s.substr(i, end - i));
      i = end - 1;
    } else if ((c == '&' || c == '|') && i + 1 < s.size() && s[i + 1] == c) {
      result += ')';
      result += c;
      result += c;
      result += '(';
      ++i;
      cut = true;
    } else {
      result += c == '\t' ? ' ' : c;
    }
  }
  // Without any logical operator, `out` is left untouched and the caller goes on with the original
  // text.
  if (!cut) return false;
  out = result + ")";
  return true;
}

struct AopToken {
  // Operand covers words, numbers, quoted runs and parenthesised groups; Barrier covers bracket
  // and brace groups, which the regrouping never lifts across.
  enum Type : uint8_t { Operand, Barrier, Operator, Blank } type;
  std::string text;
};

class PrePass {
 public:
  explicit PrePass(bool older) : older_(older) {}

  int16_t run(std::string_view text, std::string& out, int nesting) {
    // Without a sign or logical character there is nothing to regroup, so the text is copied as it
    // is.
    if (text.find_first_of("+-&|") == std::string_view::npos) {
      out.assign(text);
      return 0;
    }
    std::string chained;
    // From here `text` views `chained`, which lives until run returns; the tokens copy what they
    // need from it.
    if (wrap_logical_chain(text, chained)) text = chained;
    std::vector<AopToken> tokens;
    if (const int16_t code = tokenise(text, tokens, nesting)) return code;
    regroup(tokens, out);
    return 0;
  }

 private:
  int16_t tokenise(std::string_view s, std::vector<AopToken>& tokens, int nesting) {
    // True at the start and after an operator: a sign met there belongs to the operand that
    // follows. Blanks leave it unchanged.
    bool operand_due = true;
    auto add = [&](AopToken::Type type, std::string text) {
      tokens.push_back({type, std::move(text)});
      if (type != AopToken::Blank) operand_due = type == AopToken::Operator;
    };
    for (size_t i = 0; i < s.size();) {
      const char c = s[i];
      const char n = i + 1 < s.size() ? s[i + 1] : 0;
      if (c == '"') {
        size_t end = quoted_end(s, i);
        add(AopToken::Operand, std::string(s.substr(i, end - i)));
        i = end;
      } else if (c == '[' || c == '{') {
        size_t end = group_end(s, i, c, c == '[' ? ']' : '}');
        add(AopToken::Barrier, std::string(s.substr(i, end - i)));
        i = end;
      } else if (c == '(') {
        const int m = match_bracket(s.data() + i, '(', ')');
        const size_t end = m > 0 && i + static_cast<size_t>(m) <= s.size() ? i + static_cast<size_t>(m) : s.size();
        // A failed or open-ended match makes the rest of the text one operand, left as written.
        if (m <= 0 || (end == s.size() && s.back() != ')')) {
          add(AopToken::Operand, std::string(s.substr(i)));
          i = s.size();
          continue;
        }
        std::string_view inner = s.substr(i + 1, end - i - 2);
        std::string group;
        // The inside of the group gets the same pre-pass, one level deeper.
        const int16_t code = run(inner, group, nesting + 1);
        if (code != 0 && !older_) {
          console_printf("aop: Invalid +/- combination in '%.*s'\r\n", static_cast<int>(inner.size()), inner.data());
          return code;
        }
        // Under the older command set a refused inside is kept exactly as written.
        if (code != 0) group.assign(inner);
        // A group right after a word that starts with a letter is that word's argument list, so
        // "max" followed by "(a*b)" becomes the single operand "max(a*b)".
        const bool call = !tokens.empty() && tokens.back().type == AopToken::Operand && is_alpha(tokens.back().text[0]);
        if (call) {
          tokens.back().text += '(' + group + ')';
          operand_due = false;
        } else {
          // A group that still has an open '(' with no ')' after it gets no extra parentheses.
          add(AopToken::Operand, zorimEndsOpen(group.c_str()) ? group : '(' + group + ')');
        }
        i = end;
      } else if (is_alnum(c) || c == '$' || c == ':' || c == '_' || (c == '.' && is_alnum(n))) {
        size_t j = i;
        // A dot stays in the word only before a letter or digit, so "1.5" and "$a.b" remain whole.
        while (j < s.size() && (is_alnum(s[j]) || in(s[j], "$:_") || (s[j] == '.' && j + 1 < s.size() && is_alnum(s[j + 1]))))
          ++j;
        add(AopToken::Operand, std::string(s.substr(i, j - i)));
        i = j;
      } else if ((c == '+' || c == '-') && operand_due && (is_alnum(n) || n == '$')) {
        size_t j = i + 1;
        while (j < s.size() && (is_alnum(s[j]) || in(s[j], "$:_") || (s[j] == '.' && j + 1 < s.size() && is_alnum(s[j + 1]))))
          ++j;
        // A '+' sign is dropped and a '-' is kept: after "*", "-3" is one operand, and "+x"
        // becomes "x".
        add(AopToken::Operand, std::string(c == '-' ? "-" : "") + std::string(s.substr(i + 1, j - i - 1)));
        i = j;
      } else if ((n == c && in(c, "*<>&|")) || (n == '=' && in(c, "+-*/^%&|!><"))) {
        add(AopToken::Operator, std::string(s.substr(i, 2)));
        i += 2;
      } else if (in(c, "+-*/&|^%><!=,?~")) {
        add(AopToken::Operator, std::string(1, c));
        ++i;
      } else if (is_blank(c)) {
        size_t j = i;
        while (j < s.size() && is_blank(s[j])) ++j;
        add(AopToken::Blank, std::string(s.substr(i, j - i)));
        i = j;
      } else {
        ++i;  // any other character is dropped
      }
    }
    return 0;
  }

  // A product that follows a "+" or "-" gets a "(" right after that sign, closed before the next
  // sign or at the end. Every such "(" of one stretch stands at the same place, so they are
  // written when the stretch closes and no token moves more than once.
  static void regroup(const std::vector<AopToken>& tokens, std::string& out) {
    out.clear();
    if (!tokens.empty()) {
      const std::string& first = tokens[0].text;
      // A leading minus gets a "0" in front, so "-a*b" comes out as "0-a*b" and reads as a
      // subtraction.
      if (first == "-" || (first.size() > 1 && first[0] == '-' && (is_alnum(first[1]) || first[1] == '(')))
        out += '0';
    }
    // `sign_at` is the position in `out` just after the latest "+" or "-"; `opened` counts the "("
    // owed to that stretch.
    size_t sign_at = std::string::npos;
    size_t opened = 0;
    bool barrier = false;      // a bracket or brace group since the last sign stops the lift
    bool non_operand = false;  // an operator or blank since the last product (or the start)
    auto close_stretch = [&] {
      if (opened) {
        // Every owed "(" goes at the sign and its ")" at the current end. For "a+b*c-d", the "-"
        // turns "a+b*c" into "a+(b*c)" before "-d" is appended.
        out.insert(sign_at, opened, '(');
        out.append(opened, ')');
      }
      opened = 0;
    };
    for (const AopToken& t : tokens) {
      const bool is_operator = t.type == AopToken::Operator;
      if (is_operator && (t.text == "+" || t.text == "-")) {
        close_stretch();
        barrier = false;
        out += t.text;
        sign_at = out.size();
        non_operand = true;
        continue;
      }
      if (is_operator && (t.text == "*" || t.text == "/" || t.text == "**")) {
        // Only a product sign that comes after an operator or a blank opens a parenthesis, so
        // "a+b*c*d" gets a single pair: "a+(b*c*d)".
        if (non_operand && sign_at != std::string::npos && !barrier) ++opened;
        non_operand = false;
      } else if (is_operator || t.type == AopToken::Blank) {
        non_operand = true;
      } else if (t.type == AopToken::Barrier) {
        barrier = true;
      }
      out += t.text;
    }
    // The last stretch closes at the end of the text.
    close_stretch();
  }

  // Under the older command set, refusals are tolerated and the text is kept.
  bool older_;
};

// ---- Decomposition ----

// The prefix form is built as a tree and written once, so long left-deep chains are not copied
// again at every operator.
struct PrefixNode {
  std::string text;  // an operand, or the operator
  // Indices into the node vector; at most three are used, and three only for `?`.
  int32_t kids[3] = {-1, -1, -1};
  uint8_t arity = 0;  // 0: an operand
};

class Decomposer {
 public:
  // `fold` evaluates constant results, `report` receives errors, and `macros` replaces operand
  // words that have a value.
  Decomposer(zorimInterpreter* fold, zorimInterpreter* report, kv_list* macros, bool older)
      : fold_(fold), interp_(report), macros_(macros), older_(older) {}

  bool run(std::string_view text, std::string& out, int nesting) {
    out.clear();
    // `nesting` grows with each recursive run, whether for a comma part, a group or a call
    // argument.
    if (nesting > kMaxNesting) {
      zorimReportError(interp_, "expr: Expression too complex\r\n");
      return false;
    }
    if (text.empty()) return true;
    if (has_top_level_comma(text)) {
      // Each comma part is decomposed on its own; empty results are skipped and the rest are
      // joined by a blank.
      for (std::string_view part : split_top_level(text, ',')) {
        std::string one;
        if (!run(part, one, nesting + 1)) return false;
        if (one.empty()) continue;
        if (!out.empty()) out += ' ';
        out += one;
      }
      return true;
    }
    // One pair of enclosing double quotes is removed before parsing.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::vector<PrefixNode> nodes;
    std::vector<int32_t> postfix;
    if (!to_postfix(text, nodes, postfix, nesting)) return false;
    if (!to_prefix(nodes, postfix, out)) return false;
    return fold(out);
  }

  // Only parentheses are counted, so a comma inside brackets, braces or quotes still counts as top
  // level.
  static bool has_top_level_comma(std::string_view s) {
    int depth = 0;
    for (char c : s) {
      if (c == '(') ++depth;
      else if (c == ')' && depth > 0) --depth;
      else if (c == ',' && depth == 0) return true;
    }
    return false;
  }

  static std::vector<std::string_view> split_top_level(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t start = 0;
    // The loop runs one position past the end and treats that position as a separator, so the last
    // part is added; empty parts are dropped, and "a,,b" gives "a" and "b".
    for (size_t i = 0; i <= s.size(); ++i) {
      const char c = i < s.size() ? s[i] : separator;
      if (c == '(') ++depth;
      else if (c == ')' && depth > 0) --depth;
      else if (c == separator && (depth == 0 || i == s.size())) {
        if (i > start) parts.push_back(s.substr(start, i - start));
        start = i + 1;
      }
    }
    return parts;
  }

 private:
  static bool operand_char(char c) { return is_alnum(c) || in(c, ".$:_"); }

  // The comparison and membership words of other dialects: no prefix command stands for them.
  static bool is_text_operator(std::string_view word) {
    static constexpr const char* kWords[] = {"eq", "ne", "lt", "gt", "le", "ge", "in", "ni"};
    if (word.size() != 2) return false;
    for (const char* w : kWords)
      if ((word[0] | 0x20) == w[0] && (word[1] | 0x20) == w[1]) return true;
    return false;
  }

  // Operands and operators in postfix order: every operand that follows an operator is placed
  // before it; `?` waits for its two branches.
  bool to_postfix(std::string_view t, std::vector<PrefixNode>& nodes, std::vector<int32_t>& postfix, int nesting) {
    struct Pending {
      int32_t node;
      // `need` is how many more operands the operator waits for: 1 for binary and unary operators,
      // whose left operand is already placed, and 2 for `?`, whose condition precedes it.
      int need;
    };
    std::vector<Pending> pending;
    bool operand_due = true;
    auto add_operand = [&](std::string text) {
      if (macros_) {
        if (kv_node* hit = macros_->find(text.c_str()); hit && hit->value) {
          // A macro name that has a value is replaced by that value's text before it becomes a
          // node.
          if (const char* value = macros_->get_str(text.c_str())) text = value;
        }
      }
      nodes.push_back(PrefixNode{std::move(text), {-1, -1, -1}, 0});
      postfix.push_back(static_cast<int32_t>(nodes.size() - 1));
      operand_due = false;
      // A completed operator counts as an operand of the one that waits outside it. For "1+2*3"
      // the postfix becomes 1 2 + 3 *, written as "[* [+ 1 2] 3]", which is strictly left to
      // right.
      while (!pending.empty() && --pending.back().need == 0) {
        postfix.push_back(pending.back().node);
        pending.pop_back();
      }
    };
    for (size_t i = 0; i < t.size();) {
      const char c = t[i];
      if (is_blank(c)) {
        ++i;
      } else if (c == '[' || c == '{') {
        const int m = match_bracket(t.data() + i, c, c == '[' ? ']' : '}');
        // An unmatched bracket fails the whole decomposition.
        if (m <= 0 || i + static_cast<size_t>(m) > t.size()) return false;
        add_operand(std::string(t.substr(i, static_cast<size_t>(m))));
        i += static_cast<size_t>(m);
      } else if (c == '-' && operand_due && i + 1 < t.size() && operand_char(t[i + 1])) {
        size_t j = i + 1;
        while (j < t.size() && operand_char(t[j])) ++j;
        add_operand(std::string(t.substr(i, j - i)));
        i = j;
      } else if (operand_char(c)) {
        size_t j = i;
        while (j < t.size() && operand_char(t[j])) ++j;
        std::string name(t.substr(i, j - i));
        // Left as an operand, a word operator would make its left operand the command word.
        if ((j == t.size() || t[j] != '(') && is_text_operator(name)) return false;
        if (j < t.size() && t[j] == '(') {
          const int m = match_bracket(t.data() + j, '(', ')');
          if (m <= 0 || j + static_cast<size_t>(m) > t.size()) return false;
          std::string inner;
          if (!run(t.substr(j + 1, static_cast<size_t>(m) - 2), inner, nesting + 1)) return false;
          // Under this rule, a known function f gives "f(1+2)" as "[funct f [+ 1 2]]"; any other
          // name keeps its parentheses around the decomposed arguments.
          if (operand_due && zorimIsFunction(name.c_str()))
            name = "[funct " + name + (inner.empty() ? "" : " ") + inner + "]";
          else
            name += "(" + inner + ")";
          j += static_cast<size_t>(m);
        }
        add_operand(std::move(name));
        i = j;
      } else if (c == '(') {
        const int m = match_bracket(t.data() + i, '(', ')');
        if (m <= 0 || i + static_cast<size_t>(m) > t.size()) return false;
        std::string_view inner = t.substr(i + 1, static_cast<size_t>(m) - 2);
        std::string group;
        if (!run(inner, group, nesting + 1)) {
          size_t k = i;
          while (k > 0 && is_blank(t[k - 1])) --k;
          // The console lines appear only when the failing group follows a sign.
          if (k > 0 && (t[k - 1] == '+' || t[k - 1] == '-')) {
            console_printf("MPP: Fatal error processing '%.*s' at line %li (code %i)%s", static_cast<int>(inner.size()),
                           inner.data(), static_cast<long>(source_line_marker), 1, line_end());
            console_printf("MPP: Result was '%s'%s", group.c_str(), line_end());
          }
          return false;
        }
        // The group's whole prefix form becomes one operand node.
        add_operand(std::move(group));
        i += static_cast<size_t>(m);
      } else if (c == '\x05') {
        ++i;  // the preprocessor's mark for the ':' of `?`: the `?` goes on waiting
      } else {
        char op[4];
        int length = 0;
        if (!zorimReadOperator(t.data() + i, op, &length) || !op[0]) return false;
        const int arity = zorimOperatorArity(op);
        // Arity must be 1, 2 or 3, because a node holds at most three kids.
        if (arity < 1 || arity > 3) return false;
        nodes.push_back(PrefixNode{op, {-1, -1, -1}, static_cast<uint8_t>(arity)});
        pending.push_back(Pending{static_cast<int32_t>(nodes.size() - 1), arity == 3 ? 2 : 1});
        operand_due = true;
        i += static_cast<size_t>(length);
      }
    }
    // An operator still waiting at the end never received its operands.
    if (!pending.empty()) {
      console_printf("%s: Mismatched arguments%s", "decompose_expression", line_end());
      return false;
    }
    return true;
  }

  bool to_prefix(std::vector<PrefixNode>& nodes, const std::vector<int32_t>& postfix, std::string& out) {
    std::vector<int32_t> stack;
    for (int32_t n : postfix) {
      PrefixNode& node = nodes[static_cast<size_t>(n)];
      if (node.arity == 0) {
        stack.push_back(n);
        continue;
      }
      if (stack.size() < node.arity) {
        console_printf("%s: Mismatched arguments%s", "decompose_expression", line_end());
        return false;
      }
      // The kids are popped in reverse, so kids[0] is the leftmost operand.
      for (int k = node.arity - 1; k >= 0; --k) {
        node.kids[k] = stack.back();
        stack.pop_back();
      }
      stack.push_back(n);
    }
    for (size_t k = 0; k < stack.size(); ++k) {
      // Several roots, such as operands with no operator between them, are written one after
      // another, separated by blanks.
      if (k) out += ' ';
      write_prefix(nodes, stack[k], out);
    }
    return true;
  }

  // Depth-first without recursion: left-deep chains may be as deep as the text is long.
  static void write_prefix(const std::vector<PrefixNode>& nodes, int32_t root, std::string& out) {
    struct Visit {
      int32_t node;
      int next_kid;
    };
    std::vector<Visit> visits{{root, -1}};
    while (!visits.empty()) {
      Visit& v = visits.back();
      const PrefixNode& node = nodes[static_cast<size_t>(v.node)];
      if (node.arity == 0) {
        out += node.text;
        visits.pop_back();
        continue;
      }
      // A `next_kid` of -1 means the node's "[" and operator have not been written yet.
      if (v.next_kid < 0) {
        out += '[';
        out += node.text;
        v.next_kid = 0;
      }
      if (v.next_kid < node.arity) {
        out += ' ';
        const int32_t kid = node.kids[v.next_kid++];
        visits.push_back({kid, -1});
        continue;
      }
      // A unary form is followed by a blank, so the next text does not touch its "]".
      out += node.arity == 1 ? "] " : "]";
      visits.pop_back();
    }
  }

  bool fold(std::string& out) {
    // Folding happens only when the optimise switch is 1, a fold interpreter is given, a bracket
    // is present and the text passes zorimIsConstantPrefix.
    if (switches().optimise != 1 || !fold_ || out.find('[') == std::string::npos ||
        !zorimIsConstantPrefix(out.c_str()))
      return true;
    const int code = zorimEval(fold_, out.c_str(), 0, 0);
    if (code != ZORIM_OK) {
      if (older_)
        zorimReportError(interp_, "Preprocessor: Error while optimising '%s' (Check /NEO /NES)\r\n", out.c_str());
      else
        zorimReportError(interp_, "DecomposeExpression: Error %i: while optimising '%s' (Check /NEO /NES)\r\n", code,
                         out.c_str());
      return false;
    }
    // On success the evaluated result replaces the whole prefix form.
    out.assign(fold_->result ? fold_->result : "");
    return true;
  }

  zorimInterpreter* fold_;
  zorimInterpreter* interp_;
  kv_list* macros_;
  bool older_;
};

}  // namespace

bool prefix_runs_no_value(std::string_view prefix) {
  size_t i = 0;
  while (i < prefix.size() && is_blank(prefix[i])) ++i;
  // A blank or empty prefix text counts as running no value.
  if (i == prefix.size()) return true;
  if (prefix[i] == '[') {
    // One bracketed form runs as the command it holds (its operator, or what the expression
    // wrote in brackets); followed by more texts, its result would be the command word.
    const size_t end = group_end(prefix, i, '[', ']');
    return prefix.find_first_not_of(" \t", end) == std::string_view::npos;
  }
  // Otherwise the first text is an operand: only a number may stand there, as the result.
  size_t end = i;
  while (end < prefix.size() && !is_blank(prefix[end])) ++end;
  // This decides, for example, that "42" runs no value when is_number_word accepts it.
  return is_number_word(std::string(prefix.substr(i, end - i)).c_str());
}

bool decompose_expression(std::string_view text, std::string& out, kv_list* macros, zorimInterpreter* fold,
                          zorimInterpreter* report) {
  // The nesting is checked once for the whole text, before any decomposition starts.
  if (max_nesting(text) > kMaxNesting) {
    zorimReportError(report, "expr: Expression too complex\r\n");
    return false;
  }
  try {
    // Exceptions from decomposition are reported and turned into a false return.
    return Decomposer(fold, report, macros, older_command_set()).run(text, out, 0);
  } catch (const std::exception& e) {
    zorimReportException("DecomposeExpression", e.what());
    return false;
  }
}

}  // namespace zorim

extern "C" {

using zorim::heap_copy;

int16_t aop(char** text) {
  // It returns 0 with nothing changed for a null or empty pointer; otherwise it returns 1 for a
  // run of signs, 2 for too much nesting or an exception, and always 0 under the older command
  // set.
  if (!text || !*text) return 0;
  std::string_view source(*text);
  if (source.find_first_of("+-&|") == std::string_view::npos) return 0;
  const bool older = zorim::older_command_set();
  if (!older && zorim::has_sign_run(source)) return 1;
  if (zorim::max_nesting(source) > zorim::kMaxNesting) {
    zorimReportError(_pglobal_interp, "expr: Expression too complex\r\n");
    return older ? 0 : 2;
  }
  std::string out;
  try {
    const int16_t code = zorim::PrePass(older).run(source, out, 0);
    // A code from the pre-pass is passed on only under the newer command set.
    if (code != 0) return older ? 0 : code;
  } catch (const std::exception& e) {
    zorimReportException("aop", e.what());
    return older ? 0 : 2;
  }
  // An unchanged text keeps its buffer, and nothing is allocated.
  if (out == source) return 0;
  char* copy = heap_copy(out);
  if (!copy) return 0;
  // The old text is released with std::free, so `*text` must come from the C heap.
  std::free(*text);
  *text = copy;
  return 0;
}

int DecomposeExpression(const char* text, char** out, kv_list* macros) {
  // A non-null `*out` is left alone and counts as success.
  if (!text || !*text || !out || *out) return 0;
  std::string prefix;
  // The global interpreter both folds and reports; 1 means failure.
  if (!zorim::decompose_expression(text, prefix, macros, _pglobal_interp, _pglobal_interp)) return 1;
  *out = heap_copy(prefix);
  return *out ? 0 : 1;
}

int zorimEndsOpen(const char* text) {
  if (!text) return 0;
  const char* open = std::strchr(text, '(');
  // 1 when the first '(' has no ')' after it: "f(a" gives 1, while "(a)" gives 0.
  return open && !std::strchr(open, ')') ? 1 : 0;
}

int zorimHasTopLevelComma(const char* text) {
  return text && zorim::Decomposer::has_top_level_comma(text) ? 1 : 0;
}

int zorimSplitTopLevel(const char* text, char*** out, char separator) {
  if (!text || !out || *out) return 0;
  const auto parts = zorim::Decomposer::split_top_level(text, separator);
  // When there are no parts, nothing is allocated and `*out` stays null.
  if (parts.empty()) return 0;
  auto** items = static_cast<char**>(std::calloc(parts.size(), sizeof(char*)));
  if (!items) return 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (!(items[k] = heap_copy(parts[k]))) {
      // On a failed copy the items made so far are released, and 0 is returned.
      string_vector_free(&items, static_cast<int>(k));
      return 0;
    }
  }
  *out = items;
  return static_cast<int>(parts.size());
}

int zorimIsConstantPrefix(const char* text) {
  if (!text) return 0;
  for (const char* p = text; *p;) {
    // The "funct " form is recognised anywhere in the text; after the name, its arguments are
    // checked character by character like the rest.
    if (std::strncmp(p, "funct ", 6) == 0) {
      p += 6;
      const char* word = p;
      while (*p && *p != ' ' && *p != '\t' && *p != ']') ++p;
      // A draw must be made every time the form runs.
      const std::string name(word, p);
      // The comparison ignores case, so "RAND" also makes the text non-constant.
      if (stricmp_ascii(name.c_str(), "rand") == 0 || stricmp_ascii(name.c_str(), "rnd") == 0 ||
          stricmp_ascii(name.c_str(), "srand") == 0)
        return 0;
      continue;
    }
    // Any other character, such as a letter outside a function name or a "$", makes the text
    // non-constant: "[+ 1 2]" gives 1, while "[+ $a 1]" gives 0.
    if (!zorim::in(*p, "01234567890.+-/*^()[]~!&|%<>()=? \t")) return 0;
    ++p;
  }
  return 1;
}

}  // extern "C"
