// Substitution without running commands as a script: array subscripts (eval_resolve), the
// argument joiner, and the template substitution engine with its `subst` command.
#include "interp/arrays.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/list_text.h"
#include "interp/command_kit.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "support/hash_table.h"
#include "support/strsearch.h"
#include "support/work_count.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zorim {

namespace {

// A subscript that substitution would give back unchanged needs no evaluation.
bool is_literal_subscript(std::string_view text) {
  if (text.empty() || text[0] == '#') return false;
  for (char c : text)
    if (std::strchr(" \t\r\n;\"$[\\{}", c) || c == 0) return false;
  return true;
}

// The subscript without its outer blanks; `copy` gets it with each "\ " made a blank, when it
// holds one (the view then points into `copy`).
std::string_view trimmed_subscript(std::string_view subscript, std::string& copy) {
  size_t b = subscript.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = subscript.find_last_not_of(" \t");
  std::string_view key = subscript.substr(b, e - b + 1);
  if (key.find("\\ ") == std::string_view::npos) return key;
  copy.assign(key);
  for (size_t at = 0; (at = copy.find("\\ ", at)) != std::string::npos; ++at) copy.erase(at, 1);
  return copy;
}

bool holds_blank(const char* word) { return std::strchr(word, ' ') != nullptr; }

bool is_subst_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\t' ||
         c == '&' || c == '(' || c == ')' || c == '.' || c == ':' || c == '_';
}

// match_bracket over one text for many openers: each opener without a match is read to the end,
// so after a few of those one pass matches every opener of the text.
class BracketMatcher {
 public:
  BracketMatcher(const char* text, size_t length, char open, char close)
      : text_(text), length_(length), open_(open), close_(close) {}

  // As match_bracket(text + at, open, close): the length up to and including the match, or -1.
  int match(size_t at) {
    if (table_.empty()) {
      if (misses_ < kMissesBeforeTable) {
        const int found = match_bracket(text_ + at, open_, close_);
        if (found < 0) ++misses_;
        return found;
      }
      build();
    }
    return table_[at] < 0 ? -1 : static_cast<int>(table_[at] - at) + 1;
  }

 private:
  static constexpr int kMissesBeforeTable = 8;

  void build() {
    zorim::count_work(length_);
    table_.assign(length_, -1);
    std::vector<size_t> open;
    for (size_t i = 0; i < length_; ++i) {
      if (text_[i] == open_) {
        open.push_back(i);
      } else if (text_[i] == close_ && !open.empty()) {
        table_[open.back()] = static_cast<long long>(i);
        open.pop_back();
      }
    }
  }

  const char* text_;
  size_t length_;
  char open_, close_;
  int misses_ = 0;
  std::vector<long long> table_;
};

}  // namespace

namespace {

bool is_plain_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

bool element_piece(zorimInterpreter* interp, std::string_view name, std::string_view subscript, TokenHint& hint,
                   std::string_view& piece, bool shaped) {
  // A subscript of plain name characters is its own key: no script runs for it.
  const bool indexed = !subscript.empty() && subscript[0] == '$';
  if ((!shaped && (!is_plain_name(name) || !is_plain_name(subscript.substr(indexed ? 1 : 0)))) ||
      (indexed && !room_to_nest(kSubscriptWeight)))
    return false;
  std::string_view key = subscript;
  if (indexed) {
    // The key as the subscript's script gives it: the variable's own text, which must not be empty.
    zorimVar* index = find_var(interp, subscript.substr(1), hint.index);
    if (!index || index->type == ZORIM_VAR_FIELD || index->type == ZORIM_VAR_DICTIONARY || !index->val ||
        !*index->val)
      return false;
    key = std::string_view(index->val, value_length(index));
  }
  VarHint& found = hint.var;
  zorimVar* array = hint_holds(interp, found) ? found.var : find_var_again(interp, name, found);
  // Links, tables that ignore case and elements not there take the full path (and its reports).
  if (!array || array->parent || array->type != ZORIM_VAR_ARRAY || !array->table || array->ignore_case) return false;
  char* value = nullptr;
  if (!array->table->get(key, &value)) return false;
  interp->result_kind = 0;
  set_result_text(interp, key.data(), key.size());
  if (!indexed) interp->result_length = static_cast<int32_t>(key.size());  // as zorimSetResult leaves it
  piece = value ? std::string_view(value) : std::string_view();
  return true;
}

bool element_shaped(const char* text, const Token& t) {
  if (t.type != PT_VAR || t.sub_start < 0 || !is_plain_name({text + t.start, t.length})) return false;
  const std::string_view subscript(text + t.sub_start, t.sub_length);
  return is_plain_name(subscript.substr(!subscript.empty() && subscript[0] == '$' ? 1 : 0));
}

bool element_text(zorimInterpreter* interp, const Program& program, const Token& t, TokenHint* hints,
                  std::string_view& piece, HeapText& owned, bool shaped) {
  const std::string_view text = program.token_text(t);
  const std::string_view subscript(program.text + t.sub_start, t.sub_length);
  if (hints && element_piece(interp, text, subscript, hints[&t - program.tokens.data()], piece, shaped)) return true;
  char* value = nullptr;
  if (resolve_element(interp, text, subscript, &value, &program) != 0) {
    report_no_reference(interp, 14635, text);
    zorimSetResult(interp, "", 0);
    return false;
  }
  owned.reset(value);
  piece = value ? value : "";
  return true;
}

int resolve_element(zorimInterpreter* interp, std::string_view name, std::string_view subscript, char** out,
                    const Program* owner) {
  *out = nullptr;
  if (subscript.empty()) {
    zorimReportError(interp, "eval_resolve: Unknown error parsing array\r\n");
    return 1;
  }
  // The subscript is read in place while its script runs: nested subscripts hold no copy per level.
  std::string unescaped;
  const std::string_view trimmed = trimmed_subscript(subscript, unescaped);
  const bool shared = owner && unescaped.empty();
  std::string key;
  if (is_literal_subscript(trimmed)) {
    key.assign(trimmed);
    zorimSetResult(interp, key.c_str(), 0);
  } else {
    int code = ZORIM_OK;
    if (shared && !trimmed.empty()) {
      code = eval_program(interp, program_for_part(*owner, trimmed), true, false);
      settle_result(interp);
    } else {
      key.assign(trimmed);
      code = zorimEval(interp, key.c_str(), 1, 0);
    }
    if (code != ZORIM_OK || !interp->result || !*interp->result) {
      key.assign(trimmed);
      zorimReportError(interp, "eval: Error parsing array subscript '%s'\r\n", key.c_str());
      return 1;
    }
    key = interp->result;
  }
  std::string array(name);
  char* value = nullptr;
  if (!zorimArrayGet(interp, array.c_str(), key.c_str(), &value, 0)) {
    zorimReportError(interp, "eval: No array item '%s(%s)' in current scope\r\n", array.c_str(), key.c_str());
    return 1;
  }
  *out = heap_copy(value ? value : "");
  return *out ? 0 : 1;
}

}  // namespace zorim

extern "C" {

int eval_resolve(zorimInterpreter* interp, const zorimParser* parser, const char* name, char** out) {
  if (!out) return 1;
  *out = nullptr;
  if (!interp || !name) return 1;
  std::string_view subscript;
  if (parser && parser->has_subscript && parser->subscript_start && parser->subscript_length > 0)
    subscript = std::string_view(parser->subscript_start, static_cast<size_t>(parser->subscript_length));
  return zorim::resolve_element(interp, name, subscript, out);
}

char* zorimJoinArgs(char** slot, int count, char** words) {
  if (!slot) return nullptr;
  std::string joined;
  if (count == 1 && words && words[0]) {
    joined = words[0];
  } else {
    for (int i = 0; i < count && words; ++i) {
      const char* w = words[i] ? words[i] : "";
      if (i > 0) joined += ' ';
      if (!*w)
        joined += "{}";
      else if (zorim::holds_blank(w))
        joined.append("{").append(w).append("}");
      else
        joined += w;
    }
  }
  *slot = zorim::heap_copy(joined.c_str());
  return *slot;
}

char* zorimSubstTemplate(zorimInterpreter* interp, const char* text, int variables, int commands, int backslashes) {
  if (!interp || !text) return nullptr;
  // The text may be the result itself, which the scripts run here replace.
  const std::string own(text);
  text = own.c_str();
  std::string out;
  const size_t n = own.size();
  zorim::BracketMatcher braces(text, n, '{', '}'), brackets(text, n, '[', ']');
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    if (c == '$' && variables && i + 1 < n && (text[i + 1] == '{' || zorim::is_subst_name_char(text[i + 1]))) {
      std::string name;
      bool braced = text[i + 1] == '{';
      if (braced) {
        int close = braces.match(i + 1);
        if (close <= 2) {
          i += 2;  // "${}" or an unclosed "${": the two characters go, scanning goes on
          continue;
        }
        name.assign(text + i + 2, static_cast<size_t>(close) - 2);
        i += 1 + static_cast<size_t>(close);
      } else {
        size_t e = i + 1;
        while (e < n && zorim::is_subst_name_char(text[e])) ++e;
        name.assign(text + i + 1, e - i - 1);
        i = e;
      }
      const char* value = zorimResolveName(interp, name.c_str());
      if (!value) {
        zorimReportError(interp, zorim::msg::kVariableNotFound, "subst", name.c_str());
        return nullptr;
      }
      std::string piece(value);
      if (!braced || backslashes) {
        std::vector<char> buf(piece.begin(), piece.end());
        buf.push_back(0);
        zorimUnescape(buf.data());
        piece = buf.data();
      }
      out += piece;
      continue;
    }
    if (c == '[' && commands && !(i > 0 && text[i - 1] == '\\')) {
      int close = brackets.match(i);
      if (close < 3) {
        ++i;  // "[]" or an unclosed '[': the bracket goes
        continue;
      }
      std::string script(text + i + 1, static_cast<size_t>(close) - 2);
      int code = zorimEval(interp, script.c_str(), 0, 0);
      if (code != ZORIM_OK && code != ZORIM_RETURN && code != ZORIM_CONTINUE) return nullptr;
      if (interp->result) out += interp->result;
      i += static_cast<size_t>(close);
      continue;
    }
    out += c;
    ++i;
  }
  if (out.empty()) return nullptr;
  return zorim::heap_copy(out.c_str());
}

int32_t zorimCommandSubst(zorimInterpreter* interp, int32_t argc, char** argv, void* /*privdata*/) {
  const zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  int variables = 1, commands = 1, backslashes = 1;
  const char* text = "";
  for (int32_t i = 1; i < argc; ++i) {
    switch (w.which(i, {"-nobackslashes", "-nocommands", "-novariables"}, zorim::Case::Any)) {
      case 0: backslashes = 0; break;
      case 1: commands = 0; break;
      case 2: variables = 0; break;
      default: text = argv[i];
    }
  }
  char* substituted = zorimSubstTemplate(interp, text, variables, commands, backslashes);
  zorimSetResult(interp, substituted ? substituted : "", 0);
  std::free(substituted);
  return ZORIM_OK;
}

}  // extern "C"

namespace zorim {

namespace {
const CommandEntry kEvalCommands[] = {
    {"subst", zorimCommandSubst},
};
}  // namespace

void register_eval_commands(CommandBatch& batch) { batch.add(kEvalCommands); }

}  // namespace zorim
