// The token path: substitutes each token of a script into a word piece, joins pieces into words,
// expands {*} words and hands each complete command to the dispatcher.
#include "interp/eval_tokens.h"

#include "interp/arrays.h"
#include "interp/eval.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"

#include <cctype>
#include <cstring>
#include <string>

namespace zorim {

namespace {

// A token text as a terminated string without allocating for the usual short names.
class TermText {
 public:
  // Text shorter than the 128-byte inline array is copied into it with its terminating zero, so a
  // 127-byte name still fits. Anything longer goes to big_. ptr_ points into this object, so
  // c_str() is valid only while the TermText lives.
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

}  // namespace

// The record is found in one of three ways, first match wins: the given `var`; the hint slot of
// this token, indexed by t's position in program.tokens (so t must be an element of that vector);
// or a plain lookup by the token text.
bool plain_var_text(zorimInterpreter* interp, const Program& program, const Token& t, TokenHint* hints,
                    std::string_view& piece, std::string& scratch, zorimVar* var) {
  const std::string_view text = program.token_text(t);
  if (!var) {
    if (hints) {
      var = find_var(interp, text, hints[static_cast<size_t>(&t - program.tokens.data())].var);
    } else {
      TermText name(text);
      var = zorimGetVar(interp, name.c_str(), -1);
    }
  }
  if (!var) {
    // The report's check code depends on whether the expand_marker switch is on.
    int check = switches().expand_marker ? msg::kCheckPlainAfterExpand : msg::kCheckPlain;
    report_missing_variable(interp, check, program, t, text, true);
    zorimSetResult(interp, "", 0);
    return false;
  }
  // The piece starts empty, so a variable with no value, or a field whose "->" handler fails,
  // still gives an empty word and returns true.
  piece = std::string_view();
  // A field's text comes from calling the "->" command's handler directly with the two words "si"
  // and the name. Its result is copied into scratch, so later calls that replace interp->result
  // leave the piece intact.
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

// Empties the result and records ZORIM_ERROR for code(); the false return is passed straight up by
// the piece functions.
bool TokenPieces::fail_variable() {
  zorimSetResult(interp_, "", 0);
  code_ = ZORIM_ERROR;
  return false;
}

bool TokenPieces::piece_of(size_t index, std::string_view& piece) {
  const Token& t = program_.tokens[index];
  switch (t.type) {
    case PT_VAR:
      return variable_piece(t, piece);
    case PT_CMD:
      return bracket_piece(index, piece);
    // A {*} token before a quote reaches this case because run_tokens lets only the other {*}
    // tokens set expansion.
    default:  // PT_ESC, PT_STR and a {*} before a quote: the text as it stands
      piece = program_.token_text(t);
      return true;
  }
}

// A leading '$' or '{' after the token's dollar marks an indirect or braced name. With keep_vars_
// the reference is rebuilt unsubstituted, e.g. token text "x" becomes "$x".
bool TokenPieces::variable_piece(const Token& t, std::string_view& piece) {
  std::string_view text = program_.token_text(t);
  if (!text.empty() && (text[0] == '$' || text[0] == '{')) return indirect_piece(t, text, piece);
  if (keep_vars_) {
    scratch_.assign(1, '$');
    scratch_.append(text.data(), text.size());
    piece = scratch_;
    return true;
  }
  // A subscripted token, e.g. $a(k), is read through element_text, whose result storage is owned_.
  if (t.sub_start >= 0) {
    if (element_text(interp_, program_, t, hints_, piece, owned_)) return true;
    code_ = ZORIM_ERROR;
    return false;
  }
  if (plain_var_text(interp_, program_, t, hints_, piece, scratch_)) return true;
  code_ = ZORIM_ERROR;
  return false;
}

// `$$name`, `$$name(key)` and `${name}`: names reached through other names.
bool TokenPieces::indirect_piece(const Token& t, std::string_view text, std::string_view& piece) {
  // `dollars` counts the leading '$' of the text. For text "$a" with subscript k, element a(k) is
  // read; if it holds "b", the name passed to zorimResolveName is "b". One more leading '$' adds
  // one '$' before the value.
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
  // Without a subscript, the whole token text is handed to zorimSubstVarToken; a null return means
  // nothing was substituted.
  TermText token(text);
  char* value = zorimSubstVarToken(interp_, token.c_str());
  if (!value) {
    // Nothing substituted: a braced name of a variable whose value is empty gives "".
    bool braced = text.size() >= 2 && text.front() == '{' && text.back() == '}';
    std::string name(braced ? text.substr(1, text.size() - 2) : std::string_view());
    // A name containing '(' is checked as an array element, any other as a plain variable. "{}"
    // yields an empty name and is reported.
    bool exists = braced && !name.empty() &&
                  (std::strchr(name.c_str(), '(') ? zorimArrayGetRef(interp_, name.c_str(), nullptr, 0) != 0
                                                  : zorimGetVar(interp_, name.c_str(), -1) != nullptr);
    if (!exists) {
      report_no_reference(interp_, msg::kCheckBracedName, text);
      return fail_variable();
    }
  }
  // owned_ takes the value, null when nothing was substituted, so the piece stays valid until the
  // next piece replaces it.
  owned_.reset(value);
  piece = value ? value : "";
  return true;
}

bool TokenPieces::bracket_piece(size_t index, std::string_view& piece) {
  const Token& t = program_.tokens[index];
  std::string_view text = program_.token_text(t);
  // Text such as "12" becomes both the result and the piece without running anything;
  // last_subst_code is 0, as for a command that gave ZORIM_OK.
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    // A bracket that starts with a digit is a value, not a command.
    scratch_.assign(text);
    zorimSetResult(interp_, scratch_.c_str(), 0);
    interp_->last_subst_code = 0;
    piece = scratch_;
    return true;
  }
  // The bracket runs as its own program; realize_result comes before interp_->result is read.
  // ZORIM_RETURN and ZORIM_BREAK still yield a piece and are kept in last_subst_code. Any other
  // code ends this evaluation with that code.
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

// prev_, word_open_, expand_ and the word list are members, so successive calls over adjoining
// ranges continue the same command.
bool Evaluation::run_tokens(size_t from, size_t to, int& result) {
  const auto& tokens = program_.tokens;
  for (size_t i = from; i < to; ++i) {
    const Token& t = tokens[i];
    if (t.type == Token::kParseError) {
      report_parse_error(interp_, program_, t);
      result = ZORIM_ERROR;
      return false;
    }
    // The {*} marker sets expansion, and prev_ = PT_SEP makes the next piece start a new word.
    if (t.type == PT_EXPAND && !(t.flags & Token::kBeforeQuote)) {
      expand_ = true;
      prev_ = PT_SEP;
      continue;
    }
    // The end of the program ends the run with the code of the last dispatched command.
    if (t.type == PT_EOF) {
      result = code_;
      return false;
    }
    if (t.type == PT_EOL) {
      prev_ = PT_EOL;
      word_open_ = false;
      assembling_ = false;
      expand_ = false;
      // A blank line, or one holding only separators, dispatches nothing.
      if (words_.count() == 0) continue;
      // In substitution-only mode the first complete command becomes the result, and the run stops
      // there.
      if (subst_only_) {
        finish_subst_only();
        result = ZORIM_OK;
        return false;
      }
      // A hint is used only when the command word came from one literal token.
      CommandHint* hint = hints_ && command_token_ >= 0 ? &hints_[command_token_].command : nullptr;
      Outcome outcome = dispatch_command(interp_, words_.count(), words_.argv(), hint);
      // The words are cleared after dispatch whatever the outcome. When the run goes on, code_
      // keeps the command's code as the script's value.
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
      // result_kind is zeroed once per command, at its first piece; the EOL branch resets
      // assembling_.
      interp_->result_kind = 0;
    }
    std::string_view piece;
    if (!pieces_.piece_of(i, piece)) {
      result = pieces_.code();
      return false;
    }
    add_piece(i, t.type, piece);
    prev_ = t.type;
  }
  // Running out of the range without an end token means the evaluation goes on; result carries the
  // last command's code so far.
  result = code_;
  return true;
}

// Only PT_VAR tokens are substituted. A PT_CMD token whose text is "b" is written back as "[b]",
// so "$a [b]" with a = 1 gives "1 [b]".
int Evaluation::substitute_vars(std::string& out) {
  out.clear();
  for (size_t i = 0; i < program_.tokens.size(); ++i) {
    const Token& t = program_.tokens[i];
    if (t.type == Token::kParseError || t.type == PT_EOF) break;
    std::string_view piece = program_.token_text(t);
    if (t.type == PT_VAR) {
      if (!pieces_.piece_of(i, piece)) return pieces_.code();
    } else if (t.type == PT_CMD) {
      out += '[';
      out.append(piece);
      piece = "]";
    } else if (t.type == PT_EOL || t.type == PT_SEP) {
      // A separator's token may not cover its text: the blank between words is what joins them.
      // The end of the text is no separator: the word ends there.
      if (!t.length && t.start >= program_.length) break;
      // A zero-length separator inside the text is written as one space.
      piece = t.length ? piece : std::string_view(" ");
    }
    out.append(piece);
  }
  return ZORIM_OK;
}

void Evaluation::add_piece(size_t index, int type, std::string_view piece) {
  // A piece starts a new word after a separator, after an end of line, or when no word is open,
  // e.g. after an expansion that gave no items; otherwise it joins the last word.
  if (prev_ == PT_SEP || prev_ == PT_EOL || !word_open_) {
    // A PT_ESC piece is never expanded: it starts a plain word.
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
  // The piece is copied so it is terminated. It also becomes the result, with last_subst_code 0,
  // before it is split.
  zorimSetResult(interp_, list.c_str(), 0);
  interp_->last_subst_code = 0;
  char** items = nullptr;
  int n = zorimSplitArgs(list.c_str(), &items, 0, 0);
  struct Release {
    char*** items;
    int n;
    // The destructor frees the split items on every way out of this function.
    ~Release() { string_vector_free(items, n); }
  } release{&items, n};
  for (int k = 0; k < n; ++k) {
    const char* item = items ? items[k] : nullptr;
    // An empty item becomes the word "{}", and an item starting with '$' or '[' is wrapped in
    // braces, e.g. "$x" becomes "{$x}".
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
  // With no items, an adjacent following piece starts a new word instead of joining one.
  word_open_ = n > 0;
}

void Evaluation::finish_subst_only() {
  char** argv = words_.argv();
  // Every word but the command word is unescaped before the words are joined into the result.
  for (int k = 1; k < words_.count(); ++k) zorimUnescape(argv[k]);
  char* joined = nullptr;
  zorimJoinArgs(&joined, words_.count(), argv);
  HeapText keep(joined);
  zorimSetResult(interp_, joined ? joined : "", 0);
  words_.clear();
}

int substitute_word_vars(zorimInterpreter* interp, std::string_view word, std::string& out) {
  // The usual operand, `$name` of a plain variable, without the tokeniser.
  if (word.size() > 1 && word[0] == '$' && word.size() < 128) {
    size_t i = 1;
    while (i < word.size() && (std::isalnum(static_cast<unsigned char>(word[i])) || word[i] == '_')) ++i;
    if (i == word.size()) {
      TermText name(word.substr(1));
      zorimVar* var = zorimGetVar(interp, name.c_str(), -1);
      // Only a ZORIM_VAR_AUTO variable without a parent is copied directly; any other record falls
      // through to the full substitution.
      if (var && var->type == ZORIM_VAR_AUTO && !var->parent) {
        out.assign(var->val ? var->val : "");
        return ZORIM_OK;
      }
    }
  }
  // Every other word is parsed and substituted by an evaluation with neither substitution-only
  // mode nor kept variables.
  ProgramRef program = program_for_text(word.data(), word.size());
  Evaluation evaluation(interp, *program, false, false);
  return evaluation.substitute_vars(out);
}

}  // namespace zorim
