// Variable management: removing variables (unset, clear), reading and classifying them (item,
// inspect, type, varname, chain), making constants, enumerations and statics, swapping and
// bulk assignment (let), and the two placeholder commands dummy and empty.
#include "interp/commands/var_management.h"

#include "interp/classify.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/expressions.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/arrays.h"
#include "interp/commands/var_commands.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "interp/var_unset.h"
#include "support/console.h"
#include "support/console_writer.h"
#include "support/hash_table.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <cinttypes>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zorim {

namespace {

constexpr int kMagenta = 5;
constexpr int kRed = 4;

// The frame a name addresses and the name without its "::" prefix.
zorimCallFrame* scope_of(zorimInterpreter* interp, std::string_view& name) {
  // A leading "::" sends the name to the global frame and is stripped in place, so "::x" makes the
  // caller look up "x" among the globals.
  if (name.starts_with("::")) {
    name.remove_prefix(2);
    return frame_global(interp->callframe);
  }
  // Without the prefix the current frame is used and the name is left as it came.
  return interp->callframe;
}

// "name(key)" with the name at least one character long and a key of one character or more
// inside the matching ")".
bool split_element(std::string_view word, std::string_view& array, std::string_view& key) {
  // The search starts at index 1, so a word beginning with "(" never splits; for "(a)" this
  // returns false.
  const size_t open = word.find('(', 1);
  if (open == std::string_view::npos) return false;
  // The depth count pairs nested parentheses, so "a(b(c))" gives array "a" and key "b(c)".
  int depth = 0;
  for (size_t i = open; i < word.size(); ++i) {
    if (word[i] == '(') ++depth;
    else if (word[i] == ')' && --depth == 0) {
      // An empty key such as "a()" is refused.
      if (i == open + 1) return false;
      // Text after the matching ")" is ignored: "a(k)x" still gives array "a" and key "k".
      array = word.substr(0, open);
      key = word.substr(open + 1, i - open - 1);
      return true;
    }
  }
  // There is no matching ")" here, as in "a(k", so the word is not an element.
  return false;
}

// An element key as `set` writes it: outer double quotes dropped, "\ " read as a blank.
std::string element_key(std::string_view key) {
  while (!key.empty() && key.front() == '"') key.remove_prefix(1);
  while (!key.empty() && key.back() == '"') key.remove_suffix(1);
  std::string text(key);
  for (size_t at = 0; (at = text.find("\\ ", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// ---- unset ----

struct UnsetOptions {
  // Set by -glob in any position, even as the first word after the command name.
  bool glob = false;
  // Cleared by -nocomplain. When clear, failures still set a "0" result, but the command returns
  // ZORIM_OK.
  bool complain = true;
  // Set by -const, which lets constants be removed.
  bool with_const = false;
  // Passed to the name lookup and to wildcard matching.
  bool nocase = false;
};

// Removed: the name went. Kept: it stayed, which makes the final result "0". Stop: the command
// ends now with the code already chosen.
enum class Outcome { Removed, Kept, Stop };

// Sets the "0" result before the error and returns ZORIM_ERROR, so callers can keep it as their
// code.
int32_t refuse_const(Words& w, const char* what, const char* name) {
  set_result_copy(w.interp(), "0");
  w.fail("%s %s: Can't unset const '%s' (use -const)\r\n", w.name(), what, name);
  return ZORIM_ERROR;
}

// `unset a(k)`: the element goes, and the command ends with it.
int32_t unset_element(Words& w, const char* word, std::string_view array, std::string_view key_text,
                      const UnsetOptions& opt) {
  zorimInterpreter* interp = w.interp();
  const std::string name(array);
  const std::string key = element_key(key_text);
  zorimVar* var = zorimGetVarGlob(interp, name.c_str(), opt.nocase ? 1 : 0, -1);
  // A link is followed, so `unset l(k)` removes the element from the array that l stands for.
  zorimVar* target = var ? var_target(var) : nullptr;
  // Only an array record with a table qualifies, and erase succeeds only if the key was present.
  if (target && target->type == ZORIM_VAR_ARRAY && target->table && target->table->erase(key.c_str())) {
    target->changed = 1;
    set_result_copy(interp, "1");
    return ZORIM_OK;
  }
  // A missing array, a non-array or a missing key all give "0". Under -nocomplain this still
  // returns ZORIM_OK.
  set_result_copy(interp, "0");
  if (!opt.complain) return ZORIM_OK;
  return w.fail("%s: %s unsetting array element '%s'\r\n", w.name(), "Error", word);
}

// `unset -glob pattern`: one walk of the frame; the matches are taken first, then removed.
Outcome unset_matching(Words& w, const char* word, const UnsetOptions& opt, bool& matched, int32_t& code) {
  std::string_view pattern_view = word;
  // A "::" pattern matches against the names in the global frame.
  zorimCallFrame* frame = scope_of(w.interp(), pattern_view);
  const std::string pattern(pattern_view);
  // Matches are collected before any removal because removal unlinks records from the list being
  // walked.
  std::vector<zorimVar*> matches;
  for (zorimVar* v = frame->vars; v; v = v->next) {
    if (v->name && wildcard_match(v->name, pattern.c_str(), opt.nocase ? 1 : 0)) matches.push_back(v);
  }
  // The caller keeps this across every pattern, so one match anywhere lets the command succeed.
  if (!matches.empty()) matched = true;
  for (zorimVar* v : matches) {
    // A link goes alone, whatever it stands for.
    if (v->parent) {
      if (v->is_constant && !opt.with_const) {
        if (opt.complain) code = refuse_const(w, word, v->name);
        else set_result_copy(w.interp(), "0");
        // Matches handled earlier in this walk have already been removed when Stop returns.
        return Outcome::Stop;
      }
      frame_remove(v);
      continue;
    }
    if (v->is_constant && !opt.with_const) {
      if (opt.complain) code = refuse_const(w, word, v->name);
      else set_result_copy(w.interp(), "0");
      return Outcome::Stop;
    }
    // Auto and pointer records are removed. Arrays are refused only when complaining, and under
    // -nocomplain they stay, as do all other types.
    if (v->type == ZORIM_VAR_AUTO || v->type == ZORIM_VAR_POINTER) {
      remove_record(v);
    } else if (v->type == ZORIM_VAR_ARRAY && opt.complain) {
      set_result_copy(w.interp(), "0");
      code = w.fail("%s: Can't unset array '%s' (use array unset)\r\n", w.name(), v->name);
      return Outcome::Stop;
    }
  }
  // This is returned even when nothing matched; the caller decides through `matched`.
  return Outcome::Removed;
}

// One plain name: removed as its type asks.
Outcome unset_name(Words& w, const char* word, const UnsetOptions& opt, int32_t& code) {
  zorimInterpreter* interp = w.interp();
  zorimVar* var = zorimGetVar(interp, word, -1);
  if (!var) {
    // A link whose target went reads as not found, yet the link itself can still go.
    std::string_view name = word;
    zorimVar* link = frame_find(scope_of(interp, name), name);
    if (link && link->parent) {
      frame_remove(link);
      return Outcome::Removed;
    }
    // The not-found error is reported, but Kept lets the remaining names still be processed.
    if (opt.complain) zorimReportError(interp, msg::kNotFound, w.name(), word);
    return Outcome::Kept;
  }
  // This is tested before the const check, so a link goes even when it is flagged constant.
  if (var->parent) {
    frame_remove(var);
    return Outcome::Removed;
  }
  // Structs are released before the const check is reached.
  if (var->type == ZORIM_VAR_STRUCT) {
    release_struct(var);
    return Outcome::Removed;
  }
  // A struct member can never be unset on its own. Under -nocomplain the caller turns this error
  // into ZORIM_OK.
  if (var->type == ZORIM_VAR_FIELD) {
    zorimSetErrorKind(interp, ZORIM_ERRKIND_STRUCT_MEMBER, w.name());
    set_result_copy(interp, "0");
    code = ZORIM_ERROR;
    return Outcome::Stop;
  }
  if (var->is_constant && !opt.with_const) {
    // A constant without -const under -nocomplain is just left; the final result is still fine
    // because complaining is off.
    if (!opt.complain) return Outcome::Kept;
    code = refuse_const(w, word, word);
    return Outcome::Stop;
  }
  switch (var->type) {
    case ZORIM_VAR_AUTO:
    case ZORIM_VAR_POINTER:
    case ZORIM_VAR_DICTIONARY:
      remove_record(var);
      return Outcome::Removed;
    case ZORIM_VAR_ARRAY:
      release_array(var);
      return Outcome::Removed;
    // Any other type ends the command with a message naming the type.
    default:
      set_result_copy(interp, "0");
      code = w.fail("%s: Unhandled var type '%s' for '%s'\r\n", w.name(), zorimTypeName(var->type), word);
      return Outcome::Stop;
  }
}

// ---- clear ----

// A global record as `unset name -nocomplain` (or the struct and stack releases) would remove it;
// false when that kind is left in place.
bool clear_one(zorimVar* var) {
  // As in unset, a link goes alone.
  if (var->parent) {
    frame_remove(var);
    return true;
  }
  switch (var->type) {
    case ZORIM_VAR_STRUCT:
      release_struct(var);
      return true;
    // Stacks are released here, though unset_name has no case for them.
    case ZORIM_VAR_STACK:
      release_stack(var);
      return true;
    case ZORIM_VAR_ARRAY:
      release_array(var);
      return true;
    case ZORIM_VAR_AUTO:
    case ZORIM_VAR_POINTER:
    case ZORIM_VAR_DICTIONARY:
      remove_record(var);
      return true;
    // Records left in place are not counted by `clear`.
    default:
      return false;
  }
}

// ---- inspect ----

// The objects a record points at are shown by whether they are there, never by their address.
unsigned shown_address(const void* p) { return p ? 1u : 0u; }

// Draws a 70-dash line in the kMagenta foreground. The caller resets the colour afterwards.
void print_rule() {
  console_set_fore(kMagenta);
  console_printf("%s\r\n", std::string(70, '-').c_str());
}

void print_inspect_block(const zorimVar* var, const char* name, const char* label) {
  print_rule();
  console_printf("INSPECT Var '%s' at 0x%x", name, shown_address(var));
  if (label) console_printf(" (%s)", label);
  console_printf("\r\n");
  print_rule();
  console_reset_colour();
  std::string value;
  // At most 50 characters are shown. Control characters below 32 appear as '.', and a null value
  // appears as empty.
  for (const char* p = var->val ? var->val : ""; *p && value.size() < 50; ++p) {
    value += static_cast<unsigned char>(*p) < 32 ? '.' : *p;
  }
  console_printf("Level:          '%i'\r\n", var->level);
  console_printf("Name:           '%s'\r\n", var->name ? var->name : "");
  console_printf("Value:          '%s'\r\n", value.c_str());
  // A type outside this range is printed in kRed, and the colour is reset straight after.
  const bool known = var->type >= 0 && var->type <= 11;
  if (!known) console_set_fore(kRed);
  console_printf("Type:            %i (%s)\r\n", var->type, zorimTypeName(var->type));
  if (!known) console_reset_colour();
  // The subscript is cut at 50 characters, and "<NULL>" is shown when there is none.
  console_printf("Subscript:      '%-.50s'...\r\n", var->subscript ? var->subscript : "<NULL>");
  console_printf("Size:            %i\r\n", var->size);
  bool variant = false;
  // Variant shows as 1 when any of its bytes is non-zero.
  for (unsigned char byte : var->variant) variant = variant || byte;
  console_printf("List:          0x%x\r\n", shown_address(var->list));
  console_printf("Stack:         0x%x\r\n", shown_address(var->stack));
  console_printf("Table:         0x%x\r\n", shown_address(var->table));
  console_printf("Variant:       0x%x\r\n", variant ? 1u : 0u);
  console_printf("Parent:        0x%x\r\n", shown_address(var->parent));
  console_printf("Next->:        0x%x\r\n", shown_address(var->next));
  console_printf("Changed:         %i\r\n", var->changed);
  console_printf("is_pointer       %i\r\n", var->is_pointer);
  console_printf("is_constant      %i\r\n", var->is_constant);
  console_printf("is_protected     %i\r\n", var->is_protected);
  console_printf("ignore_case      %i\r\n", var->ignore_case);
  print_rule();
  console_reset_colour();
  console_printf("\r\n");
}

// ---- swap ----

bool swappable(const zorimVar* var) {
  // Structs, members and records that hold a list are never exchanged by swap.
  return var->type != ZORIM_VAR_STRUCT && var->type != ZORIM_VAR_FIELD && !var->list;
}

// Two records exchange what they hold; names and frames stay.
void exchange_contents(zorimVar* a, zorimVar* b) {
  before_value_change(a);  // the texts change records: results they lend and their numbers go
  before_value_change(b);
  // Names, levels, parents, next links, lists, subscripts and const flags are not exchanged; only
  // the held contents move.
  std::swap(a->val, b->val);
  std::swap(a->type, b->type);
  std::swap(a->size, b->size);
  std::swap(a->is_pointer, b->is_pointer);
  std::swap(a->is_protected, b->is_protected);
  std::swap(a->ignore_case, b->ignore_case);
  std::swap(a->table, b->table);
  std::swap(a->stack, b->stack);
  std::swap(a->variant, b->variant);
  // Both records are marked changed.
  a->changed = b->changed = 1;
}

// ---- let ----

constexpr const char* kLetOperators[] = {"=", ":=", "++", "--", "+=", "-="};

// Only an exact whole-word match counts, so "==" or "+" is not an operator.
bool is_let_operator(const char* word) {
  for (const char* op : kLetOperators) {
    if (std::strcmp(word, op) == 0) return true;
  }
  return false;
}

std::string format_real(double value) {
  char text[512];
  // %f always gives six decimals, so 2.5 is written as "2.500000".
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

std::string format_int(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return text;
}

// 64-bit steps wrap at the limits instead of overflowing.
int64_t step(int64_t value, bool up) {
  // Going through uint64_t makes INT64_MAX + 1 wrap to INT64_MIN without signed overflow.
  const uint64_t u = static_cast<uint64_t>(value);
  return static_cast<int64_t>(up ? u + 1 : u - 1);
}

// The value words after the operator, as the operator reads them. Returns the expression code.
int32_t let_value(zorimInterpreter* interp, const char* op, int32_t argc, char** argv, int32_t first,
                  std::string& value) {
  // With "$name", only this first word is read, as the variable's value. A missing variable, a
  // missing element or a non-auto target leaves `value` empty.
  if (argv[first][0] == '$') {
    std::string_view array, key;
    const std::string_view word = argv[first] + 1;
    if (split_element(word, array, key)) {
      char* found = nullptr;
      const std::string a(array), k(key);
      if (zorimArrayGet(interp, a.c_str(), k.c_str(), &found, 0) && found) value = found;
    } else if (zorimVar* var = zorimGetVar(interp, std::string(word).c_str(), -1)) {
      if (var_target(var)->type == ZORIM_VAR_AUTO && var->val) value = var->val;
    }
    return ZORIM_OK;
  }
  // With ":=" the words are taken literally. A single word is kept exactly, braces included.
  if (std::strcmp(op, ":=") == 0) {
    if (argc - first == 1) {
      value = argv[first];
      return ZORIM_OK;
    }
    for (int32_t i = first; i < argc; ++i) {
      std::string_view word = argv[i];
      // With several words, each loses one pair of outer braces and is re-braced only if it
      // contains a blank or tab. So `a {b c} d` gives "a {b c} d" and `{x}` gives "x".
      if (word.size() >= 2 && word.front() == '{' && word.back() == '}') word = word.substr(1, word.size() - 2);
      if (i > first) value += ' ';
      if (word.find_first_of(" \t") != std::string_view::npos) value.append("{").append(word).append("}");
      else value += word;
    }
    return ZORIM_OK;
  }
  // For other operators the words are joined with no separator and evaluated as one expression, so
  // `= 1 + 2` evaluates "1+2".
  std::string text;
  for (int32_t i = first; i < argc; ++i) text += argv[i];
  char* result = nullptr;
  const int32_t code = zorimEvalExpression(interp, text.c_str(), &result);
  // Whatever text the evaluator produced is kept even when its code is an error, and the caller
  // gets that code.
  if (result) value = result;
  std::free(result);
  return code;
}

// Null or empty text is read as 0. Otherwise strtod takes the leading numeric part, so "3x" reads
// as 3.
double real_of(const char* text) { return text && *text ? std::strtod(text, nullptr) : 0.0; }

// One target of `let`: its new text in `out`; false when the write failed.
int32_t let_target(zorimInterpreter* interp, const char* target, const char* op, const std::string& value,
                   std::string& out) {
  const bool inc = std::strcmp(op, "++") == 0, dec = std::strcmp(op, "--") == 0;
  const bool add = std::strcmp(op, "+=") == 0, sub = std::strcmp(op, "-=") == 0;
  std::string_view array, key;
  if (split_element(target, array, key)) {
    const std::string a(array), k(key);
    char* found = nullptr;
    const bool exists = zorimArrayGet(interp, a.c_str(), k.c_str(), &found, 0) && found;
    if (inc || dec) {
      // ++ or -- on a missing or empty element does nothing and does not create the element.
      if (!exists || !*found) return ZORIM_OK;
      // For example, "41" with ++ becomes "42".
      out = format_int(step(dec_to_int64_wrap(found, nullptr), inc));
    } else if (add || sub) {
      // += on a missing element starts from 0, so `a(k) += 2` gives "2.000000".
      const double old = exists ? real_of(found) : 0.0;
      out = format_real(add ? old + real_of(value.c_str()) : old - real_of(value.c_str()));
    } else {
      out = value;
    }
    // A non-zero return from zorimArraySet counts as failure.
    if (zorimArraySet(interp, a.c_str(), k.c_str(), out.c_str(), 0, 0, 0) != 0) return ZORIM_ERROR;
    // Only element targets write the result, so with several targets the result holds the last
    // element's new text.
    set_result_copy(interp, out.c_str());
    return ZORIM_OK;
  }
  zorimVar* var = zorimGetVar(interp, target, -1);
  const char* old = var && var->val ? var->val : nullptr;
  if (inc || dec) {
    // A missing or valueless variable counts as 0, so ++ gives "1".
    out = format_int(step(old ? dec_to_int64_wrap(old, nullptr) : 0, inc));
  } else if (add || sub) {
    // real_of reads a null old value as 0.
    const double base = real_of(old);
    out = format_real(add ? base + real_of(value.c_str()) : base - real_of(value.c_str()));
  } else {
    out = value;
  }
  // The write's own code is returned to zorimCommandLet, which stops at the first failure.
  return zorimSetVarRef(interp, target, out.c_str(), 1);
}


// ---- enum ----

int32_t enum_failure(zorimInterpreter* interp, const std::string& text) {
  // The message is both reported and left as the result.
  zorimReportError(interp, "%s", text.c_str());
  set_result_copy(interp, text);
  return ZORIM_ERROR;
}

bool is_integer_text(const char* text) {
  if (!text || !*text) return false;
  const char* end = nullptr;
  dec_to_int64(text, &end);
  // The parse must consume something and stop at the terminator, so "12" passes while "12a" and ""
  // fail.
  return end && end != text && !*end;
}

// ---- The handlers other files do not call ----

// item name ?default? ?-literal?
int32_t zorimCommandItem(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // With -literal as the last of at least three words, the name word itself is the result. If that
  // word is empty and there are four or more words, argv[2] is used instead: `item "" d -literal`
  // gives "d".
  if (w.at_least(3) && w.last_is("-literal")) {
    set_result_copy(interp, *argv[1] ? argv[1] : w.at_least(4) ? argv[2] : "");
    return ZORIM_OK;
  }
  if (const char* value = zorimResolveName(interp, argv[1])) {
    // A resolved "{}" reads as empty. The text is copied before the result is replaced.
    const std::string copy(std::strcmp(value, "{}") == 0 ? "" : value);
    set_result_copy(interp, copy);
  } else {
    // An unresolved name gives the default word, or empty when there is none.
    set_result_copy(interp, w.has(2) ? argv[2] : "");
  }
  return ZORIM_OK;
}

// inspect name ?label?
int32_t zorimCommandInspect(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::string name = argv[1];
  std::string_view array, key;
  // An element word inspects its whole array, so "a(k)" shows record "a".
  if (split_element(name, array, key)) name = std::string(array);
  zorimVar* var = zorimGetVar(interp, name.c_str(), -1);
  if (!var) {
    // Not finding the variable is reported, yet the command returns ZORIM_OK with "0".
    zorimReportError(interp, msg::kVariableNotFound, w.name(), argv[1]);
    set_result_copy(interp, "0");
    return ZORIM_OK;
  }
  print_inspect_block(var, name.c_str(), w.has(2) ? argv[2] : nullptr);
  set_result_copy(interp, "1");
  return ZORIM_OK;
}

// static name ?value?
int32_t zorimCommandStatic(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorimCallFrame* frame = interp->callframe;
  const char* name = argv[1];
  // Only a frame above level 0 with a non-empty procedure name counts as inside a procedure. At
  // global level the plain name is used.
  const bool in_proc = frame->level > 0 && frame->proc_name && *frame->proc_name;
  // A procedure called as "::p" keeps the statics of "p".
  std::string_view proc = in_proc ? frame->proc_name : "";
  if (proc.starts_with("::")) proc.remove_prefix(2);
  // In procedure p, `static x` keeps its value in the global record "p::x".
  const std::string global = in_proc ? std::string(proc) + "::" + name : std::string(name);
  zorimCallFrame* globals = frame_global(frame);
  // The global record is looked for once, before any upvar, so `held` tells whether it existed
  // before this call.
  zorimVar* held = frame_find(globals, global);
  if (in_proc) {
    // A repeated `static x` in the same call finds its own link and does nothing.
    zorimVar* local = frame_find(frame, name);
    if (local && held && local->parent == held) return ZORIM_OK;
    // Links the local name to the global record through upvar, with the words built here.
    const int32_t code = call_handler(interp, zorimCommandUpvar, {"upvar", "@0", global, name});
    if (code != ZORIM_OK) return code;
  }
  // An existing global keeps its value, so the initial value applies only on first creation.
  if (held) return ZORIM_OK;
  // The record is created empty first, then given argv[2] when it is present. Inside a procedure
  // both writes go through the new link.
  const int32_t code = call_handler(interp, zorimCommandSet, {"set", name, ""});
  if (code != ZORIM_OK || !w.has(2)) return code;
  return call_handler(interp, zorimCommandSet, {"set", name, argv[2]});
}

// const name value ?-nocomplain?
int32_t zorimCommandConst(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // -nocomplain is looked for only from word 3 on. It is passed as the last argument of
  // zorimCreateConst.
  const bool replace = w.find("-nocomplain", Case::Exact, 3) != 0;
  return zorimCreateConst(interp, argv[1], argv[2], 0, replace ? 1 : 0) == 0 ? ZORIM_OK : ZORIM_ERROR;
}

// swap name1 name2
int32_t zorimCommandSwap(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  zorimVar* vars[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    // Both names must exist. A missing one is printed to the console, not left as the result.
    vars[i] = zorimGetVar(interp, argv[i + 1], -1);
    if (!vars[i]) {
      console_printf("%s: '%s' not found%s", w.name(), argv[i + 1], line_end());
      return ZORIM_ERROR;
    }
  }
  zorimVar* a = vars[0];
  zorimVar* b = vars[1];
  // A const flag on either the link or its target refuses the swap.
  if (a->is_constant || b->is_constant || var_target(a)->is_constant || var_target(b)->is_constant) {
    console_printf("%s: Can't swap const values%s", w.name(), line_end());
    return ZORIM_ERROR;
  }
  if (a->subscript || b->subscript) {
    // An element link stands for one element: the two values change places.
    const std::string va = a->val ? a->val : "", vb = b->val ? b->val : "";
    if (set_var(interp, argv[1], vb.c_str(), -1) != 0 || set_var(interp, argv[2], va.c_str(), -1) != 0)
      return ZORIM_ERROR;
    return ZORIM_OK;
  }
  zorimVar* ta = var_target(a);
  zorimVar* tb = var_target(b);
  // Two names for one target leave nothing to do.
  if (ta == tb) return ZORIM_OK;
  for (int i = 0; i < 2; ++i) {
    if (!swappable(var_target(vars[i]))) {
      console_printf("%s: Can't swap struct or member '%s'%s", w.name(), argv[i + 1], line_end());
      return ZORIM_ERROR;
    }
  }
  // When both are plain records for which var_holds gives 1, frame_swap_names may exchange the
  // names. Contents are exchanged only if it returns false.
  if (ta == a && tb == b && var_holds(a) == 1 && var_holds(b) == 1 && frame_swap_names(a, b)) return ZORIM_OK;
  exchange_contents(ta, tb);
  // Links copy their target's type: the ones named here follow what they now stand for.
  if (a != ta) a->type = ta->type;
  if (b != tb) b->type = tb->type;
  return ZORIM_OK;
}

// enum name ?name ...? ?-nocomplain?
int32_t zorimCommandEnum(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // -nocomplain is recognised only as the last word.
  const bool complain = !w.last_is("-nocomplain");
  const int32_t last = complain ? argc : argc - 1;
  std::string joined;
  // The words are joined and re-split, so one braced word like "{A B = 5}" yields separate names.
  for (int32_t i = 1; i < last; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  char** items = nullptr;
  const int count = zorimSplitArgs(joined.c_str(), &items, 0, 0);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) names.emplace_back(items[i] ? items[i] : "");
  string_vector_free(&items, count);
  int64_t counter = 0;
  int64_t made = 0;
  const std::string end = line_end();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // A name followed by "=" and one more word takes that word as a script for its value. `enum A
    // B = 10 C` gives A=0, B=10 and C=11.
    const bool assigned = i + 2 < names.size() && names[i + 1] == "=";
    if (frame_find(interp->callframe, name)) {
      if (complain) return enum_failure(interp, "enum: Const " + name + " already defined" + end);
      // Under -nocomplain an existing name is skipped along with its "= script", and the counter
      // does not move.
      if (assigned) i += 2;
      continue;
    }
    std::string value = format_int(counter);
    if (assigned) {
      const std::string& script = names[i + 2];
      const int code = zorimEval(interp, script.c_str(), 0, 0);
      // The script must succeed and leave a whole integer as the interpreter result.
      if (code != ZORIM_OK || !is_integer_text(interp->result))
        return enum_failure(interp, "enum: Syntax error " + name + " = " + script + end);
      counter = dec_to_int64(interp->result, nullptr);
      value = format_int(counter);
      i += 2;
    }
    if (zorimCreateConst(interp, name.c_str(), value.c_str(), 0, 0) != 0) return ZORIM_ERROR;
    // The counter goes up through unsigned arithmetic, so it wraps at the limit instead of
    // overflowing.
    counter = static_cast<int64_t>(static_cast<uint64_t>(counter) + 1);
    ++made;
  }
  // The result is the number of constants made, not counting skipped names.
  set_result_int(interp, made);
  return ZORIM_OK;
}

// chain name ?default? ?-depth n?
int32_t zorimCommandChain(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  int64_t depth = 0;
  // -depth n limits the resolutions to n; 0, a negative or a missing number means no limit.
  if (const int32_t at = w.find("-depth"); at && w.has(at + 1)) depth = std::max<int64_t>(0, w.int64_or(at + 1, 0));
  // An unresolved first name gives the default if one is present, otherwise an error with an empty
  // result.
  const char* value = zorimResolveName(interp, argv[1]);
  if (!value) {
    if (w.has(2)) {
      set_result_copy(interp, argv[2]);
      return ZORIM_OK;
    }
    set_result_copy(interp, "");
    return w.fail("%s: No intermediate variable '%s'\r\n", w.name(), argv[1]);
  }
  // Each name is followed once: a ring of names ends where it closes.
  std::unordered_set<std::string> visited{argv[1]};
  std::string last = value;
  // With a→b, b→c and c→d, `chain a` gives "d", and `-depth 2` stops at "c". For a ring a→b, b→a
  // the loop stops at "a".
  for (int64_t steps = 1; depth == 0 || steps < depth; ++steps) {
    if (!visited.insert(last).second) break;
    const char* next = zorimResolveName(interp, last.c_str());
    if (!next) break;
    last = next;
  }
  set_result_copy(interp, last);
  return ZORIM_OK;
}

// type name ?-var?
int32_t zorimCommandType(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // -var counts only as the third word. With it, anything that is not a structural type or a
  // constant answers "undefined".
  const bool as_var = w.is(2, "-var");
  std::string_view name = argv[1];
  zorimCallFrame* frame = scope_of(interp, name);
  // The record is looked up without following links, so a link reports its own type.
  const zorimVar* var = frame_find(frame, name);
  const char* text = argv[1];
  if (var) {
    const int32_t type = var->type;
    // Types from ZORIM_VAR_CONST to ZORIM_VAR_STACK answer with their type name, prefixed "const "
    // for constants.
    if (type >= ZORIM_VAR_CONST && type <= ZORIM_VAR_STACK) {
      set_result_copy(interp, std::string(var->is_constant ? "const " : "") + zorimTypeName(type));
      return ZORIM_OK;
    }
    if (var->is_constant) {
      set_result_copy(interp, "const");
      return ZORIM_OK;
    }
    // Otherwise the value text is classified. An unknown name has its own text classified.
    text = var->val ? var->val : "";
  }
  char kind[ZORIM_CLASSIFY_BUFFER] = "";
  const std::string value(text);  // the classifier may not look at a text the result replaces
  // A failed classification or an empty kind gives "undefined".
  if (as_var || !zorimClassifyValue(value.c_str(), kind, sizeof kind) || !*kind) {
    set_result_copy(interp, "undefined");
  } else {
    set_result_copy(interp, kind);
  }
  return ZORIM_OK;
}

// varname name
int32_t zorimCommandVarname(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::string_view name = argv[1];
  // No lookup is made: "::a(k)" simply gives "a".
  if (name.starts_with("::")) name.remove_prefix(2);
  if (const size_t open = name.find('('); open != std::string_view::npos) name = name.substr(0, open);
  set_result_copy(interp, name);
  return ZORIM_OK;
}

// let target ?target ...? =|:=|++|--|+=|-= ?words?
int32_t zorimCommandLet(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return guarded(w, {GuardStyle::kException, "zorimCommandLet"}, [&]() -> int32_t {
    int32_t op_at = 0;
    // The search starts at word 2, so there is at least one target, and the first operator word
    // found wins.
    for (int32_t i = 2; i < argc && !op_at; ++i) {
      if (is_let_operator(argv[i])) op_at = i;
    }
    if (!w.at_least(3) || !op_at) return w.wrong_count();
    const char* op = argv[op_at];
    const bool stepping = std::strcmp(op, "++") == 0 || std::strcmp(op, "--") == 0;
    // ++ and -- take no value words; every other operator needs at least one.
    if (!stepping && op_at + 1 >= argc) return w.wrong_count();
    std::string value;
    // The value is computed once and shared, so `let a b = 5` sets both to 5.
    if (!stepping) {
      const int32_t code = let_value(interp, op, argc, argv, op_at + 1, value);
      if (code != ZORIM_OK) return code;
    }
    // The result is cleared, and only element targets write into it afterwards.
    set_result_copy(interp, "");
    // Targets are written in order. A failure stops here, and earlier targets keep their new
    // values.
    for (int32_t i = 1; i < op_at; ++i) {
      std::string assigned;
      const int32_t code = let_target(interp, argv[i], op, value, assigned);
      if (code != ZORIM_OK) return code;
    }
    return ZORIM_OK;
  });
}

// dummy ?word ...? ?-return? ?-list?
int32_t zorimCommandDummy(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // With -return anywhere, the other words are joined with blanks. A -list word is then kept as
  // plain text.
  if (w.find("-return")) {
    std::string text;
    for (int32_t i = 1; i < argc; ++i) {
      if (w.is(i, "-return")) continue;
      if (!text.empty()) text += ' ';
      text += argv[i];
    }
    set_result_copy(interp, text);
    return ZORIM_OK;
  }
  if (w.find("-list")) {
    // Every word after the command name is joined as a list, "-list" included.
    char* list = zorimJoinList(argv + 1, argc - 1, 0);
    set_result_copy(interp, list ? list : "");
    std::free(list);
    return ZORIM_OK;
  }
  // Otherwise the words are echoed to the console with their indexes. The result is the word
  // count, and the code is the interpreter's last substitution code.
  console_printf("Enter: [%s] argc == %i\r\n", w.name(), argc);
  for (int32_t i = 0; i < argc; ++i) console_printf("\t%i='%s'\r\n", i, argv[i] ? argv[i] : "");
  set_result_int(interp, argc);
  return interp->last_subst_code;
}

// empty ?word ...?
int32_t zorimCommandEmpty(zorimInterpreter* interp, int32_t, char**, void*) {
  // Any words are ignored and the result is always empty.
  set_result_copy(interp, "");
  return ZORIM_OK;
}

}  // namespace

}  // namespace zorim

// unset name ?name ...? ?-nocomplain? ?-glob? ?-const? ?-nocase?
int32_t zorimCommandUnset(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  if (older_command_set()) checkheap(__LINE__);  // the older sets look at the heap around releases
  Words w(interp, argc, argv);
  // At least one word after `unset` is needed.
  if (!w.at_least(2)) return w.wrong_count();
  UnsetOptions opt;
  // Only -glob is read from the first word. -nocomplain, -const and -nocase count from the second
  // word on, so `unset -nocomplain x` still complains.
  for (int32_t i = 1; i < argc; ++i) {
    // A null word ends the command with an error.
    if (!argv[i]) return w.fail("%s: Arg %li is NULL\r\n", w.name(), static_cast<long>(i));
    if (w.is(i, "-glob")) opt.glob = true;
    if (i < 2) continue;
    if (w.is(i, "-nocomplain")) opt.complain = false;
    else if (w.is(i, "-const")) opt.with_const = true;
    else if (w.is(i, "-nocase")) opt.nocase = true;
  }
  bool all_removed = true;
  bool matched = false;
  for (int32_t i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // Every word beginning with "-" is skipped as a name, even if it is not a known switch.
    if (word[0] == '-') continue;
    std::string_view array, key;
    // An element word, or any word with "(" after its first character, is handled alone. The
    // command returns with it, and later names are not processed.
    if (split_element(word, array, key) || (word[0] && std::strchr(word + 1, '(')))
      return unset_element(w, word, array, key, opt);
    int32_t code = ZORIM_OK;
    Outcome outcome = opt.glob ? unset_matching(w, word, opt, matched, code) : unset_name(w, word, opt, code);
    // Under -nocomplain a Stop still ends the command, but with ZORIM_OK.
    if (outcome == Outcome::Stop) return opt.complain ? code : ZORIM_OK;
    if (outcome == Outcome::Kept) all_removed = false;
  }
  // Success needs no complaining, or a -glob match anywhere, or every plain name removed. `unset a
  // b` with b missing gives "0" and an error.
  const bool ok = !opt.complain || (opt.glob && matched) || all_removed;
  set_result_copy(interp, ok ? "1" : "0");
  return ok ? ZORIM_OK : ZORIM_ERROR;
}

// clear ?-list?
int32_t zorimCommandClear(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  if (older_command_set()) checkheap(__LINE__);
  Words w(interp, argc, argv);
  // Only the global frame is cleared.
  if (interp->callframe->level != 0) return w.fail("%s: Valid only at global level\r\n", w.name());
  // -list matches in any letter case.
  const bool list_mode = w.find("-list", Case::Any) != 0;
  std::vector<zorimVar*> records;
  // Protected records and struct members are skipped. The rest are collected first because removal
  // changes the list being walked.
  for (zorimVar* v = interp->callframe->vars; v; v = v->next) {
    if (!v->is_protected && v->type != ZORIM_VAR_FIELD) records.push_back(v);
  }
  ListTextBuilder names;  // each name followed by a blank
  int64_t count = 0;
  for (zorimVar* v : records) {
    const std::string name = v->name ? v->name : "";
    // The const flag is dropped so that constants are cleared too.
    v->is_constant = 0;
    // Records that clear_one leaves in place are neither counted nor listed.
    if (!clear_one(v)) continue;
    ++count;
    if (list_mode) {
      names.item(name.c_str());
      names.text() += ' ';
    }
  }
  // An empty -list result is "{}". Otherwise it is the names, each followed by a blank.
  if (list_mode) set_result_copy(interp, count == 0 ? std::string("{}") : names.finish());
  else set_result_int(interp, count);
  return ZORIM_OK;
}

namespace zorim {

namespace {

// Maps each command word to its handler for registration.
const CommandEntry kVariableManagementCommands[] = {
    {"unset", zorimCommandUnset},     {"clear", zorimCommandClear},   {"item", zorimCommandItem},
    {"inspect", zorimCommandInspect}, {"static", zorimCommandStatic}, {"const", zorimCommandConst},
    {"swap", zorimCommandSwap},       {"enum", zorimCommandEnum},     {"chain", zorimCommandChain},
    {"type", zorimCommandType},       {"varname", zorimCommandVarname}, {"let", zorimCommandLet},
    {"dummy", zorimCommandDummy},     {"empty", zorimCommandEmpty},
};

}  // namespace

// Adds all fourteen entries of the table to the batch.
void register_variable_management_commands(CommandBatch& batch) { batch.add(kVariableManagementCommands); }

}  // namespace zorim
