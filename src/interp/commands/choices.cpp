// Choosing: if, on and switch pick a script to run; pipe runs stages that hand their results on;
// K gives its word back.
#include "interp/commands/choices.h"

#include "interp/command_kit.h"
#include "interp/quick_call.h"
#include "interp/core_hooks.h"
#include "interp/commands/conditions.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/expressions.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_slots.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// From `p` up to the next white space.
const char* to_white(const char* p) {
  while (*p && !is_white(*p)) ++p;
  return p;
}

}  // namespace

int zorimSplitCaseList(const char* text, std::vector<std::string>& out, bool keep_empty) {
  if (!out.empty() || !text) return 0;
  const char* p = text;
  while (*p) {
    if (is_white(*p)) {
      ++p;
      continue;
    }
    std::string word;
    if (*p == '{') {
      const int close = match_bracket_or_zero(p, '{', '}');
      const char* end = close > 0 ? p + close - 1 : p + std::strlen(p);
      word.assign(p + 1, end);
      p = close > 0 ? end + 1 : end;
    } else if (*p == '"') {
      const char* s = ++p;
      while (*p && !(*p == '"' && p[-1] != '\\')) ++p;
      word.assign(s, p);
      if (*p) ++p;
      // What directly follows the closing quote belongs to the word, bar a quote that ends it.
      for (const char* tail_end = to_white(p); p < tail_end; ++p)
        if (!(*p == '"' && (p[1] == ' ' || p[1] == '\t' || p[1] == 0))) word += *p;
    } else if (*p == '[') {
      const int close = match_bracket_or_zero(p, '[', ']');
      const char* end = close > 0 ? p + close : p + std::strlen(p);
      word.assign(p, end);
      p = end;
      const char* tail_end = to_white(p);
      word.append(p, tail_end);
      p = tail_end;
    } else {
      const char* end = to_white(p);
      word.assign(p, end);
      p = end;
    }
    if (!word.empty()) out.push_back(std::move(word));
    else if (keep_empty) out.emplace_back("{}");
  }
  return static_cast<int>(out.size());
}

}  // namespace zorim

namespace {

// A word's value read as a real number is not 0.
// A comparison's "0" or "1" is read without the number reader.
bool holds(const char* text) {
  if (text && text[0] >= '0' && text[0] <= '9' && text[1] == 0) return text[0] != '0';
  return text && text_to_real(text, nullptr) != 0.0;
}

// The first condition of `if` for the expression engine: no outer white space, no line ends.
std::string expression_source(const char* text) {
  std::string source;
  for (const char* p = text; *p; ++p)
    if (*p != '\r' && *p != '\n') source += *p;
  const size_t first = source.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return source.substr(first, source.find_last_not_of(" \t") - first + 1);
}

int32_t else_branches(zorimInterpreter* interp, const zorim::Words& w, int32_t argc, char** argv,
                      zorim::WordKeep* last_keep);

// The first condition, a script, and its body when it holds: true when that settles the command
// (`code` says how), false when the branches after it are next.
bool first_branch(zorimInterpreter* interp, const zorim::ProgramRef& condition, zorim::WordKeep* body_keep,
                  const char* body, int32_t& code) {
  code = zorim::eval_program(interp, condition, false, false);
  if (code != ZORIM_OK) return true;
  zorim::realize_result(interp);
  if (!holds(interp->result)) return false;
  code = zorim::eval_kept(interp, body_keep, body);
  return true;
}

// The branches of an `if` of a known shape, run from its words as the handler runs them: the code.
[[gnu::always_inline]] inline int32_t run_if(zorimInterpreter* interp, const zorim::QuickWord* w, int argc, bool has_else) {
  const int end = has_else ? argc - 2 : argc;
  if (int32_t code; first_branch(interp, zorim::kept_script(w[1].keep, w[1].text), w[2].keep, w[2].text, code))
    return code;
  for (int i = 3; i < end; i += 3) {
    zorim::Condition next(w[i + 1].text, w[i + 1].keep);
    if (const int32_t code = next.run(interp); code != ZORIM_OK) return code;
    if (holds(next.value())) return zorim::eval_kept(interp, w[i + 2].keep, w[i + 2].text);
  }
  return has_else ? zorim::eval_kept(interp, w[argc - 1].keep, w[argc - 1].text) : ZORIM_OK;
}

// The shape (where `else` stands, the `elseif` words checked), kept once its words are the
// script's own literals; and then the words, which the bound answer runs from.
struct IfMemo {
  bool known;
  bool has_else;
  int32_t argc;
  const zorim::QuickWord* words;
};

bool if_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const IfMemo& m = zorim::memo_as<IfMemo>(memo);
  if (zorim::switches().expression == 0) return false;
  code = run_if(interp, m.words, m.argc, m.has_else);
  return true;
}

// if cond body ?elseif cond body ...? ?else body?, its conditions scripts: as the handler runs it,
// each condition and body parsed once and kept on its word. Words that are a variable's own text
// or the result itself (which a condition changes) go to the handler, which copies them, and so
// does a command the handler would refuse.
bool if_quick(zorim::QuickCall& call) {
  const int argc = call.argc;
  const zorim::QuickWord* w = call.words;
  if (argc < 3 || argc == 4 || argc == 7 || zorim::switches().expression == 0) return false;
  const char* result = call.interp->result;
  bool literal = true;
  for (int k = 1; k < argc; ++k) {
    if (w[k].var || (result && w[k].text == result)) return false;
    literal = literal && w[k].keep;
  }
  IfMemo& shape = zorim::memo_as<IfMemo>(call.memo);
  bool has_else = shape.has_else;
  if (!shape.known) {
    has_else = argc > 3 && stricmp_ascii(w[argc - 2].text, "else") == 0;
    const int end = has_else ? argc - 2 : argc;
    for (int i = 3; i < end; i += 3)
      if (stricmp_ascii(w[i].text, "elseif") != 0 || i + 2 >= end) return false;
    if (literal) shape = {true, has_else, argc, w};
  }
  call.code = run_if(call.interp, w, argc, has_else);
  if (literal) {
    // Its words are the script's own literals and it keeps no record: it runs again in any frame.
    call.bind(if_bound);
    call.any_frame();
  }
  return true;
}

// if cond body ?elseif cond body ...? ?else body?
int32_t zorimCommandIf(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (argc < 3 || argc == 4 || argc == 7) return w.wrong_count();
  // The first condition and body are taken as parsed before; the rest are rarely reached.
  zorim::WordKeep* const first_keep = zorim::word_keep(argv, 1);
  zorim::WordKeep* const body_keep = zorim::word_keep(argv, 2);
  zorim::WordKeep* const last_keep = argc > 3 ? zorim::word_keep(argv, argc - 1) : nullptr;  // an else body
  // Given a variable's own text as the body (see if_shares_words), a copy: the condition may change it.
  const char* body = argv[2];
  std::string body_copy;
  if (zorim::word_record(argv, 2)) {
    body_copy = argv[2];
    body = body_copy.c_str();
  }
  if (zorim::switches().expression != 0) {
    // The condition is a script (Condition::run without the object): its result is tested.
    const zorim::ProgramRef* condition = zorim::kept_program(first_keep);
    zorim::ProgramRef parsed;
    if (!condition) {
      parsed = zorim::kept_script(first_keep, argv[1]);
      condition = &parsed;
    }
    if (int32_t code; first_branch(interp, *condition, body_keep, body, code)) return code;
    if (argc == 3) return ZORIM_OK;
    return else_branches(interp, w, argc, argv, last_keep);
  }
  // The engine reads the condition's own source: its values are never spliced into it.
  const std::string source = expression_source(argv[1]);
  if (!source.empty()) {
    zorim::Condition first(source.c_str());
    const int32_t code = first.run(interp);
    if (code != ZORIM_OK) return code;
    if (holds(first.value())) return zorim::eval_kept(interp, body_keep, body);
  }
  if (argc == 3) return ZORIM_OK;
  return else_branches(interp, w, argc, argv, last_keep);
}

// The branches of `if` after the first condition failed: elseif conditions in turn, then else.
int32_t else_branches(zorimInterpreter* interp, const zorim::Words& w, int32_t argc, char** argv,
                      zorim::WordKeep* last_keep) {
  const bool has_else = stricmp_ascii(argv[argc - 2], "else") == 0;
  const int32_t end = has_else ? argc - 2 : argc;
  for (int32_t i = 3; i < end; i += 3) {
    if (stricmp_ascii(argv[i], "elseif") != 0) {
      console_printf("%s: expected 'elseif' / 'else': found '%s' as arg %i...%s", argv[0], argv[i], static_cast<int>(i),
                     zorim::line_end());
      return ZORIM_ERROR;
    }
    if (i + 2 >= end) return w.wrong_count();
    zorim::Condition next(argv[i + 1]);
    const int32_t code = next.run(interp);
    if (code != ZORIM_OK) return code;
    if (holds(next.value())) return zorimEval(interp, argv[i + 2], 0, 0);
  }
  return has_else ? zorim::eval_kept(interp, last_keep, argv[argc - 1]) : ZORIM_OK;
}

// Runs the chosen script of `on` after setting `this` to the selector as written.
int32_t run_chosen(zorimInterpreter* interp, char** argv, int64_t chosen) {
  set_var(interp, "this", argv[1], -1);
  if (!*argv[chosen]) return ZORIM_OK;
  return zorimEval(interp, argv[chosen], 0, 0);
}

// on n script ?script ...? ?-default script?
int32_t zorimCommandOn(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  int64_t n = w.int32_or(1, 1);
  if (n < 1) n = 1;
  const int64_t at = n + 1;
  if (at < argc && std::strcmp(argv[at], "-default") == 0) {
    if (at + 2 < argc) return run_chosen(interp, argv, at + 2);
    if (at + 1 < argc) return run_chosen(interp, argv, at + 1);
  } else if (n <= argc - 2) {
    return run_chosen(interp, argv, at);
  } else {
    int64_t chosen = 0;
    for (int32_t i = 3; i <= argc - 2; ++i)
      if (std::strcmp(argv[i], "-default") == 0) chosen = i + 1;
    if (chosen) return run_chosen(interp, argv, chosen);
  }
  return w.fail("%s: Jump %s out of range (%i case) and no default case was found\r\n", argv[0], argv[1],
                      static_cast<int>(argc - 2));
}

enum class Match : uint8_t { Exact, Glob, Eval };

struct SwitchOptions {
  Match match = Match::Exact;
  bool nocase = false;
};

// Takes word as an option of switch when it is one.
bool read_switch_option(const char* word, SwitchOptions& o) {
  if (word[0] != '-') return false;  // the value and the cases, nearly always
  if (stricmp_ascii(word, "-glob") == 0) o.match = Match::Glob;
  else if (stricmp_ascii(word, "-exact") == 0) o.match = Match::Exact;
  else if (stricmp_ascii(word, "-eval") == 0) o.match = Match::Eval;
  else if (stricmp_ascii(word, "-nocase") == 0) o.nocase = true;
  else return false;
  return true;
}

// What `switch` compares by: a text read as a real, as an integer, or as text, with the numbers it
// reads as (a kept case list reads its patterns' once; a value's real is read when first asked).
struct TextKind {
  bool numeric = false;
  bool decimal = false;
  bool integer = false;
  bool has_real = false;
  int64_t int_value = 0;  // while integer
  double real_value = 0;  // while has_real
};
TextKind kind_of(const char* text, bool with_real) {
  TextKind k;
  // A word that starts with no byte a number may start with is no number (the common case), and
  // up to 18 plain digits are an integer: both read in one pass.
  const char c = *text;
  const bool digit = c >= '0' && c <= '9';
  if (!digit && c != '+' && c != '-' && c != '.' && c != ' ' && c != '\t') return k;
  const char* p = text;
  uint64_t value = 0;
  while (digit && *p >= '0' && *p <= '9' && p - text < 18) value = value * 10 + static_cast<unsigned>(*p++ - '0');
  if (digit && !*p) {
    k.numeric = k.integer = true;
    k.int_value = static_cast<int64_t>(value);
  } else {
    k = {is_numeric_text(text) != 0, is_decimal_text(text) != 0, is_integer_text(text) != 0};
    if (k.integer) k.int_value = dec_to_int64(text, nullptr);
  }
  if (with_real && k.numeric) {
    k.real_value = text_to_real(text, nullptr);
    k.has_real = true;
  }
  return k;
}
double real_of(const char* text, TextKind& k) {
  if (!k.has_real) {
    k.real_value = text_to_real(text, nullptr);
    k.has_real = true;
  }
  return k.real_value;
}

bool switch_matches(const char* p, TextKind& pk, const char* value, TextKind& vk, const SwitchOptions& o) {
  if (pk.numeric && vk.numeric && (pk.decimal || vk.decimal)) return real_of(p, pk) == real_of(value, vk);
  if (pk.integer && vk.integer) return pk.int_value == vk.int_value;
  if (o.match == Match::Glob) return wildcard_match(value, p, o.nocase ? 1 : 0) != 0;
  return o.nocase ? stricmp_ascii(p, value) == 0 : std::strcmp(p, value) == 0;
}

// A braced case list as split, with what each pair's words are read as, and each body's parsed
// script once it ran: kept on a literal word (see word_keep) for as long as its script lives.
struct CaseList {
  struct Pair {
    bool is_default;  // "default", in any case
    bool carries;     // the body "-", in any case
    TextKind kind;    // the pattern's, as written
    zorim::ProgramRef body;  // parsed on its first run
  };
  std::string text;  // the word the list was split from: the list stands only for that text
  std::vector<std::string> words;
  std::vector<Pair> pairs;
};
const char kSwitchKeep = 0;  // the owner of a keep-slot holding a case list

// The case list of `word`, from its keep-slot when the slot holds the list of the same text; split
// (and kept, when the slot is free) otherwise.
std::shared_ptr<CaseList> case_list(zorim::WordKeep* keep, const char* word) {
  if (keep && keep->owner == &kSwitchKeep) {
    auto kept = std::const_pointer_cast<CaseList>(std::static_pointer_cast<const CaseList>(keep->facts));
    if (kept->text == word) return kept;
  }
  auto list = std::make_shared<CaseList>();
  list->text = word;
  zorim::zorimSplitCaseList(word, list->words, true);
  for (size_t i = 0; i + 1 < list->words.size(); i += 2) {
    const char* pattern = list->words[i].c_str();
    list->pairs.push_back({stricmp_ascii(pattern, "default") == 0, stricmp_ascii(list->words[i + 1].c_str(), "-") == 0,
                           kind_of(pattern, true), nullptr});
  }
  if (keep && !keep->owner) {
    keep->owner = &kSwitchKeep;
    keep->facts = list;
  }
  return list;
}

// Runs a chosen body: parsed once into `kept` when given.
int32_t run_switch_body(zorimInterpreter* interp, const std::string& body, const char* value,
                        zorim::ProgramRef* kept = nullptr) {
  int32_t code = ZORIM_OK;
  if (body != "{}") {
    if (kept && !body.empty() && body.size() <= zorim::kLongestScript) {
      if (!*kept) *kept = zorim::program_for_text(body.data(), body.size());
      // As eval_kept runs a kept script: the list holds the text beside the program.
      code = zorim::eval_program(interp, *kept, false, false, body.size());
      zorim::settle_result(interp);
    } else {
      code = zorimEval(interp, body.c_str(), 0, 0);
    }
  }
  if ((!interp->result || !*interp->result || interp->last_subst_code != 0) && *value)
    zorim::set_result_copy(interp, value);
  return code == ZORIM_RETURN ? ZORIM_OK : code;
}

int32_t no_matching_case(zorim::Words& w, const char* value) {
  zorimSetResult(w.interp(), "", 0);
  return w.fail("switch: No matching case for '%s'. (Include a 'default' case)\r\n", value);
}

// switch ?options? value {pattern body ?pattern body ...?}
// switch value pattern body ?pattern body ...?
int32_t zorimCommandSwitch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  interp->last_subst_code = 0;
  SwitchOptions options;
  int32_t value_at = 0;
  for (int32_t i = 1; i < argc && !value_at; ++i)
    if (std::strcmp(argv[i], "--") != 0 && !read_switch_option(argv[i], options)) value_at = i;
  // After the value: one plain word is the braced case list (options may stand around it);
  // otherwise every word is a pattern or a body.
  int32_t list_at = 0, plain_after = 0;
  for (int32_t i = value_at + 1; value_at && i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) continue;
    SwitchOptions probe;
    if (read_switch_option(argv[i], probe)) continue;
    if (++plain_after == 1) list_at = i;
  }
  if (!value_at || (plain_after == 0)) {
    zorimSetResult(interp, "", 0);
    return w.fail("switch: Invalid argument count\r\n");
  }
  const char* value = argv[value_at];
  std::shared_ptr<CaseList> list;
  std::vector<std::string> own;  // the inline form's words, or a list a fall-through changes
  const std::vector<std::string>* cases = &own;
  if (plain_after == 1) {
    for (int32_t i = value_at + 1; i < argc; ++i) read_switch_option(argv[i], options);
    // The slot is taken before any body runs: a nested dispatch replaces the slots.
    list = case_list(zorim::word_keep(argv, list_at), argv[list_at]);
    cases = &list->words;
  } else {
    for (int32_t i = value_at + 1; i < argc; ++i)
      if (std::strcmp(argv[i], "--") != 0) own.emplace_back(argv[i]);
    if (own.size() % 2 != 0) return w.wrong_count();
  }
  // The value is `this` in the switch's scope, found through the frame's slots.
  static const zorim::VarName* const this_name = zorim::var_name("this");
  if (this_name) zorim::set_var_named(interp, interp->callframe, this_name, value);
  else set_var(interp, "this", value, -1);
  if (cases->size() % 2 != 0)
    return w.fail("%s: Error: Odd number of switch argument pairs (%li)\r\n", argv[0],
                        static_cast<long>(cases->size()));
  if (cases->size() < 2) return no_matching_case(w, value);
  TextKind value_kind = kind_of(value, false);
  bool falling = false;
  for (size_t i = 0; i + 1 < cases->size(); i += 2) {
    const std::string& pattern = (*cases)[i];
    const std::string& body = (*cases)[i + 1];
    CaseList::Pair* pair = list && cases == &list->words ? &list->pairs[i / 2] : nullptr;
    const bool is_default = pair ? pair->is_default : stricmp_ascii(pattern.c_str(), "default") == 0;
    if (is_default) {
      if (i + 2 < cases->size()) {
        zorimSetResult(interp, "", 0);
        return w.fail("switch: default statement must appear last\n");
      }
      if (body.empty() || body == "{}") {
        zorimSetResult(interp, "", 0);
        return ZORIM_OK;
      }
      return run_switch_body(interp, body, value, pair ? &pair->body : nullptr);
    }
    const bool carries = pair ? pair->carries : stricmp_ascii(body.c_str(), "-") == 0;
    std::string text;
    const char* compared = pattern.c_str();  // the pattern text
    TextKind kind;
    bool kind_known = false;
    if (options.match == Match::Glob) {
      kind_known = pair != nullptr;
      if (pair) kind = pair->kind;
    } else if (pattern.size() > 1 && pattern[0] == '$') {
      zorimVar* var = zorimGetVar(interp, pattern.c_str() + 1, -1);
      if (var && var->val) text = var->val;
      compared = text.c_str();
    } else if (carries) {
      // A fall-through pair: a match hands the value on as the next pair's pattern.
      if (pattern == value && i + 2 < cases->size()) {
        if (cases != &own) own = *cases;  // the kept list stays as it was split
        cases = &own;
        own[i + 2] = value;
      }
      continue;
    } else if (options.match == Match::Eval) {
      // The expression engine gives the pattern its value.
      interp->last_subst_code = 0;
      char* evaluated = nullptr;
      const int32_t code = zorimEvalExpression(interp, pattern.c_str(), &evaluated);
      zorim::HeapText hold(evaluated);
      if (code == ZORIM_ERROR) return ZORIM_ERROR;
      if (evaluated) text = evaluated;
      compared = text.c_str();
    } else {
      kind_known = pair != nullptr;
      if (pair) kind = pair->kind;
    }
    if (!falling) {
      if (!*compared || interp->last_subst_code != 0) continue;
      if (!kind_known) kind = kind_of(compared, false);
      if (!switch_matches(compared, kind, value, value_kind, options)) continue;
    }
    if (carries) {
      falling = true;
      continue;
    }
    return run_switch_body(interp, body, value, pair ? &pair->body : nullptr);
  }
  return no_matching_case(w, value);
}

// pipe stage ?, stage ...?
int32_t zorimCommandPipe(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::realize_result(interp);  // the first stage reads the result this command found
  std::string all;
  for (int32_t i = 1; i < argc; ++i) {
    if (i > 1) all += ' ';
    all += argv[i];
  }
  zorim::Words w(interp, argc, argv);
  const zorim::Guard guard{zorim::GuardStyle::kFail, "%s: Exception in expression\r\n", nullptr, nullptr, zorim::GuardCatch::kAny};
  return zorim::guarded(w, guard, [&]() -> int32_t {
    size_t start = 0;
    while (start <= all.size()) {
      size_t comma = all.find(',', start);
      if (comma == std::string::npos) comma = all.size();
      std::string_view stage(all.data() + start, comma - start);
      start = comma + 1;
      std::vector<std::string_view> words;
      size_t at = 0;
      while (at < stage.size()) {
        size_t blank = stage.find(' ', at);
        if (blank == std::string_view::npos) blank = stage.size();
        if (blank > at) words.push_back(stage.substr(at, blank - at));
        at = blank + 1;
      }
      if (words.empty()) continue;
      // The stage's command word, the previous result as one word (none when empty), its own words.
      zorim::WordVector command{words[0]};
      if (interp->result && *interp->result) command.push(interp->result);
      for (size_t k = 1; k < words.size(); ++k) command.push(words[k]);
      const int32_t code = zorim::call_command(interp, std::move(command));
      if (code != ZORIM_OK) return code;
    }
    return ZORIM_OK;
  });
}

// K value ?...?
int32_t zorimCommandK(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::set_result_copy(interp, argv[1]);
  return ZORIM_OK;
}

const zorim::CommandEntry kChoiceCommands[] = {
    {"if", zorimCommandIf},     {"on", zorimCommandOn}, {"switch", zorimCommandSwitch},
    {"pipe", zorimCommandPipe}, {"K", zorimCommandK},
};

}  // namespace

namespace {
// `if cond body` reads its condition before it runs anything, and takes the body from a copy when
// the body is a variable's own text: its words need not be copies.
bool if_shares_words(int32_t argc, char**) { return argc == 3; }
}  // namespace

void zorim::register_choice_commands(CommandBatch& batch) {
  batch.add(kChoiceCommands);
  mark_words(zorimCommandIf, WordMark::kShares, if_shares_words);
  answer_quickly(zorimCommandIf, if_quick, true);
  // switch edits no word in place (a fall-through changes its own copy of the cases): a case list
  // written in the script is read where it lies.
  mark_words(zorimCommandSwitch, WordMark::kLiterals);
}
