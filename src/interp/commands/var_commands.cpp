// The variable commands: set (also = and variable) with its dictionary mode, setresult, setat,
// and the commands that reach other frames: global, upvar (link records) and uplevel.
#include "interp/commands/var_commands.h"

#include "interp/arrays.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/command_kit.h"
#include "interp/quick_call.h"
#include "interp/report.h"
#include "interp/var_payload.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "interp/word_facts.h"
#include "interp/var_store.h"
#include "support/hash_table.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

constexpr int kDictionaryBuckets = 50;

bool is_empty_value(const char* value) { return !*value || std::strcmp(value, "{}") == 0; }

// The text after the last "::": the name a namespace-qualified variable has in the local frame.
std::string_view local_part(std::string_view name) {
  size_t at = name.rfind("::");
  return at == std::string_view::npos ? name : name.substr(at + 2);
}

// ---- set: dictionary mode ----

bool can_become_dictionary(const zorimVar* var) {
  if (var->is_constant) return false;
  const int32_t type = var_target(const_cast<zorimVar*>(var))->type;
  return type == ZORIM_VAR_AUTO || type == ZORIM_VAR_ARRAY || type == ZORIM_VAR_DICTIONARY;
}

int report_not_handled(zorimInterpreter* interp, const char* name, const zorimVar* var) {
  zorimReportError(interp, msg::kTypeNotHandled, "set",
                   var->is_constant ? "const" : zorimTypeName(var->type), name);
  return ZORIM_ERROR;
}

// An existing dictionary of the name is emptied; false (reported) when that fails.
bool clear_dictionary(zorimInterpreter* interp, const char* cmd, const char* name, zorimVar* var) {
  if (!var || var_target(var)->type != ZORIM_VAR_DICTIONARY) return true;
  if (zorimDictClear(interp, name)) return true;
  zorimReportError(interp, "%s: Failed to clear dictionary '%s'\r\n", cmd, name);
  return false;
}

// The record (no link) becomes a dictionary, keeping the table it has as one.
int become_dictionary(zorimInterpreter* interp, const char* cmd, const char* name, zorimVar* var) {
  if (var->type != ZORIM_VAR_DICTIONARY || !var->table) {
    auto* table = new (std::nothrow) hash_table(kDictionaryBuckets, 0);
    if (!table) {
      zorimReportError(interp, msg::kDictionaryCreateFailed, cmd, name);
      return ZORIM_ERROR;
    }
    release_var_payload(var);
    var->table = table;
  }
  var->type = ZORIM_VAR_DICTIONARY;
  var->changed = 1;
  return ZORIM_OK;
}

// `set d {}`: the variable becomes an empty dictionary with a table of its own.
int make_empty_dictionary(zorimInterpreter* interp, const char* cmd, const char* name) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (var && !can_become_dictionary(var)) return report_not_handled(interp, name, var);
  if (!var) set_var(interp, name, "<dict>", -1);
  else if (!clear_dictionary(interp, cmd, name, var)) return ZORIM_ERROR;
  var = zorimGetVar(interp, name, -1);
  if (!var) {
    zorimReportError(interp, msg::kDictionaryCreateFailed, cmd, name);
    return ZORIM_ERROR;
  }
  // A link stops standing for its target: it holds the dictionary itself.
  var_link(var, nullptr);
  strfree(&var->subscript);
  return become_dictionary(interp, cmd, name, var);
}

// `set d "k1 v1 k2 v2"` after a dictionary result: the pairs go in through `dict set`.
int fill_dictionary(zorimInterpreter* interp, const char* cmd, const char* name, const char* value) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (var && !can_become_dictionary(var)) return report_not_handled(interp, name, var);
  if (!clear_dictionary(interp, cmd, name, var)) return ZORIM_ERROR;
  char** items = nullptr;
  const int count = zorimSplitArgs(value, &items, 0, 0);
  std::vector<std::string> words;
  words.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) words.emplace_back(items[i] ? items[i] : "");
  string_vector_free(&items, count);
  if (count % 2 != 0) {
    if (zorimGetVar(interp, value, -1)) {
      zorimReportError(interp, "%s: Received varname '%s', expected dict list rvalue\r\n", cmd, value);
    } else {
      zorimReportError(interp, "%s: Mismatched dictionary pairs in '%s' (%i found, expected 2)\r\n", cmd, name,
                       count);
    }
    return ZORIM_ERROR;
  }
  const zorimHandler dict_set = core_hooks().dict_set;
  if (count > 0 && !dict_set) {
    zorimReportError(interp, "%s: No dictionary command to store '%s'\r\n", cmd, name);
    return ZORIM_ERROR;
  }
  // A scalar or an array takes the dictionary in place of its value; a link passes it on to the
  // variable it stands for (an element link holds no dictionary: it takes one of its own).
  if (var && var_target(var)->type != ZORIM_VAR_DICTIONARY) {
    const bool passes_on = var->parent && !var->subscript;
    const int code = passes_on ? become_dictionary(interp, cmd, name, var_target(var))
                               : make_empty_dictionary(interp, cmd, name);
    if (code != ZORIM_OK) return code;
    if (passes_on) var->type = ZORIM_VAR_DICTIONARY;
  }
  for (int i = 0; i + 1 < count; i += 2) {
    const int32_t code = call_handler(interp, dict_set, {"dict", "set", name, words[i], words[i + 1]});
    if (code != ZORIM_OK) return code;
  }
  return ZORIM_OK;
}

// ---- upvar ----

struct LinkRequest {
  int32_t level = 0;
  std::string target;  // without a "::" prefix
  std::string local;
  bool global_prefix = false;
  bool nocomplain = false;
};

// Reads the words after the command word into a request; false when no name is given.
bool parse_upvar(const Words& w, LinkRequest& req) {
  zorimInterpreter* interp = w.interp();
  // Only the first three names are read; the count chooses the form.
  const char* words[3] = {};
  size_t named = 0;
  for (int32_t i = 1; i < w.count(); ++i) {
    if (w[i][0] == '-') {
      if (w.is(i, "-nocomplain", Case::Any)) req.nocomplain = true;
    } else {
      if (named < 3) words[named] = w[i];
      ++named;
    }
  }
  if (named == 0) return false;
  const int32_t current = interp->callframe->level;
  const int32_t caller = current > 0 ? current - 1 : 0;
  const char* target = nullptr;
  const char* local = nullptr;
  bool level_given = false;
  if (named == 1) {
    target = words[0];
  } else if (named == 2 && (words[0][0] == '@' || (words[0][0] >= '0' && words[0][0] <= '9'))) {
    level_given = true;
    target = words[1];
  } else if (named == 2) {
    target = words[0];
    local = words[1];
  } else {
    level_given = true;
    target = words[1];
    local = words[2];
  }
  if (level_given) {
    // A level word that is no number reads as 0 steps up, as the relative form counts.
    if (!read_level(words[0], current, req.level)) req.level = words[0][0] == '@' ? 0 : current;
  }
  req.global_prefix = std::strncmp(target, "::", 2) == 0;
  req.target = req.global_prefix ? target + 2 : target;
  if (!level_given) req.level = req.global_prefix ? 0 : caller;
  // A local name never carries a namespace: "::x" would name a record nothing could find.
  req.local = local_part(local ? local : target);
  return true;
}

void copy_link_fields(zorimVar* link, zorimVar* parent, const char* value) {
  before_value_change(link);
  assign_text(&link->val, value ? value : "");
  link->type = parent->type;
  link->size = parent->size;
  link->is_pointer = parent->is_pointer;
  link->is_constant = parent->is_constant;
  link->is_protected = parent->is_protected;
  link->ignore_case = parent->ignore_case;
}

// A link named `name` in the current frame standing for `parent`; null when out of memory.
zorimVar* push_link(zorimInterpreter* interp, const std::string& name, zorimVar* parent) {
  zorimVar* link = frame_push_new(interp->callframe, name);
  if (link) var_link(link, parent);
  return link;
}

// push_link with copy_link_fields for a record `parent` that is no link itself, its record taken
// from those the frame or the record pool kept, so a procedure that links the same names call
// after call asks the heap nothing. A link to a plain scalar holds no copy of its text yet: every
// reader takes the target's text when it reads (refresh_link, or the target itself where a write
// goes through), so linking a large value costs no copy of it. `fresh`: the frame lists no
// record of the name.
zorimVar* push_plain_link(zorimInterpreter* interp, std::string_view name, zorimVar* parent, bool fresh = false) {
  const bool copied = !is_plain_record(parent) && parent->val;
  zorimVar* link = frame_push_value(interp->callframe, name, copied ? parent->val : "",
                                    copied ? value_length(parent) : 0, nullptr, fresh);
  if (!link) return nullptr;
  var_link(link, parent);
  link->changed = 0;  // as a new link record is
  link->type = parent->type;
  link->size = parent->size;
  link->is_pointer = parent->is_pointer;
  link->is_constant = parent->is_constant;
  link->is_protected = parent->is_protected;
  link->ignore_case = parent->ignore_case;
  return link;
}

// A name the common forms link as it stands: not empty, no element, no namespace.
bool plain_link_name(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (c == '(' || c == ':') return false;
  return true;
}

// A plain name's record in `frame`, through the name's slot there when it has one.
zorimVar* plain_record(zorimCallFrame* frame, std::string_view name, const VarName* slot) {
  return slot ? slot_find_in(node_of(frame), slot) : frame_find(frame, name);
}

// The common link: `local` in the current frame stands for the record `target` names in `frame`,
// both plain names (see plain_link_name), when that record is there and is no link and the current
// frame has no record named `local`; linked as link_variable links it, each name found through its
// slot when it has one. False, with nothing done, when the general way must run.
bool link_plain(zorimInterpreter* interp, zorimCallFrame* frame, std::string_view target, const VarName* target_slot,
                std::string_view local, const VarName* local_slot) {
  zorimVar* parent = plain_record(frame, target, target_slot);
  if (!parent || parent->parent || plain_record(interp->callframe, local, local_slot)) return false;
  zorimVar* link = push_plain_link(interp, local, parent, true);
  if (link && local_slot) slot_note(interp, local_slot, link);
  return link != nullptr;
}

int link_element(zorimInterpreter* interp, const char* cmd, const LinkRequest& req, zorimCallFrame* frame) {
  const size_t open = req.target.find('(');
  const int close_at = match_bracket(req.target.c_str() + open, '(', ')');
  const size_t close = open + static_cast<size_t>(close_at) - 1;  // the matching ')'
  if (close_at < 1 || close <= open + 1) {
    zorimReportError(interp, "%s: Invalid array subscript '%s'\r\n", cmd, req.target.c_str());
    return ZORIM_ERROR;
  }
  const std::string array = req.target.substr(0, open);
  const std::string key = req.target.substr(open + 1, close - open - 1);
  zorimVar* owner = nullptr;
  std::string element;
  {
    FrameSwitch there(interp, frame);
    if (!zorimArrayGet(interp, array.c_str(), key.c_str(), nullptr, 0) &&
        zorimArraySet(interp, array.c_str(), key.c_str(), "", 0, 0, 0) != 0) {
      zorimReportError(interp, "%s: Can't create new parent var '%s'\r\n", cmd, req.target.c_str());
      return ZORIM_ERROR;
    }
    owner = frame_find(frame, array);
    zorimVar* target = owner ? var_target(owner) : nullptr;
    char* value = nullptr;
    if (!target || target->type != ZORIM_VAR_ARRAY || !target->table || !target->table->get(key.c_str(), &value)) {
      zorimReportError(interp, "%s: Variable '%s' not found (could not be created)\r\n", cmd, req.target.c_str());
      return ZORIM_ERROR;
    }
    element = value ? value : "";
  }
  const std::string& name = req.local.find('(') == std::string::npos ? req.local : req.target;
  zorimVar* link = push_link(interp, name, owner);
  if (!link) return ZORIM_ERROR;
  copy_link_fields(link, owner, element.c_str());
  link->type = ZORIM_VAR_AUTO;
  assign_text(&link->subscript, key.c_str());
  return ZORIM_OK;
}

int link_variable(zorimInterpreter* interp, const LinkRequest& req, zorimCallFrame* frame) {
  zorimVar* parent = frame_find(frame, req.target);
  if (!parent) {
    parent = frame_push_new(frame, req.target);
    if (!parent || !assign_text(&parent->val, "")) {
      frame_remove(parent);
      return ZORIM_ERROR;
    }
    parent->changed = 1;
  }
  // A link names what the record it is given stands for: chains of links never form (reads and
  // writes stay one step away), and a link to an element link names the same element.
  if (parent->parent) {
    const std::string subscript = parent->subscript ? parent->subscript : "";
    zorimVar* target = var_target(parent);
    char* value = target->val;
    if (!subscript.empty() && !(target->table && target->table->get(subscript.c_str(), &value))) value = nullptr;
    zorimVar* link = push_link(interp, req.local, target);
    if (!link) return ZORIM_ERROR;
    copy_link_fields(link, parent, value);
    if (!subscript.empty()) assign_text(&link->subscript, subscript.c_str());
    return ZORIM_OK;
  }
  return push_plain_link(interp, req.local, parent) ? ZORIM_OK : ZORIM_ERROR;
}

// `upvar ?level? name ?local?` of plain names and no option, linked by link_plain when it can be:
// `words` and their interned names (null: none) as the command has them. False, with nothing
// done, when the general way must run.
bool upvar_plain(zorimInterpreter* interp, int32_t argc, const char* const* words, const VarName* const* names) {
  if (argc != 3 && argc != 4) return false;
  for (int32_t i = 1; i < argc; ++i)
    if (words[i][0] == '-') return false;
  const int32_t current = interp->callframe->level;
  const char first = words[1][0];
  const bool level_given = argc == 4 || first == '@' || (first >= '0' && first <= '9');
  int32_t level = current > 0 ? current - 1 : 0;
  if (level_given && !read_level(words[1], current, level)) return false;
  const int target = level_given ? 2 : 1;
  const int local = argc == 4 || !level_given ? target + 1 : target;
  if (!plain_link_name(words[target]) || !plain_link_name(words[local])) return false;
  zorimCallFrame* frame = zorimGetCallFrame(interp, level);
  if (!frame || frame->level != level) return false;
  return link_plain(interp, frame, words[target], names[target], words[local], names[local]);
}

// Whether a global variable or element of that name exists.
bool global_exists(zorimInterpreter* interp, const char* name) {
  const std::string global = std::strncmp(name, "::", 2) == 0 ? name : std::string("::") + name;
  if (std::strchr(name, '(')) return zorimArrayGetRef(interp, global.c_str(), nullptr, 0) != 0;
  return zorimGetVar(interp, global.c_str(), -1) != nullptr;
}

// `global name` (word `k`) in a procedure for a plain name whose global record is there and no
// link, with no local of the name yet: linked as `upvar @0 name name` links it, without the
// command's own search. False, with nothing done, when the general way must run.
bool link_global_name(zorimInterpreter* interp, char** argv, int k) {
  zorimCallFrame* frame = interp->callframe;
  const std::string_view name = argv[k];
  if (frame->level == 0 || !plain_link_name(name)) return false;
  const VarName* slot = word_name(argv, k);
  return link_plain(interp, frame_global(frame), name, slot, name, slot);
}

// Makes a global name visible in the current frame; at level 0 it is there already.
int declare_global(zorimInterpreter* interp, char** argv, int k, const char* value) {
  if (link_global_name(interp, argv, k)) return ZORIM_OK;
  char* name = argv[k];  // the global existed: no value is set
  const bool existed = global_exists(interp, name);
  if (interp->callframe->level == 0) return existed ? ZORIM_OK : zorimSetVarRef(interp, name, value ? value : "", 0);
  const std::string local(local_part(name));
  const int32_t code = call_handler(interp, zorimCommandUpvar, {"upvar", "@0", name, local});
  if (code == ZORIM_OK && !existed && value) set_var(interp, local.c_str(), value, -1);
  return code;
}

}  // namespace

}  // namespace zorim

namespace {

// The longest text `set`'s quick answer writes into a variable's own block (as the handler does).
constexpr size_t kShortSet = 64;

// `set name value` of a short text into an existing plain record's own block, as the handler writes
// it, the text then the result; false, with nothing written, when the handler must write it.
bool set_short(zorimInterpreter* interp, zorimVar* var, const char* value, size_t length) {
  zorim::VarNode* node = zorim::node_of(var);
  char* old = var->val;
  const size_t capacity = node->text_capacity;
  if (!old || node->text_block != old || length >= capacity || length > kShortSet) return false;
  if (zorim::result_is_lent(interp)) zorim::result_field(interp);  // replaced below in any case
  zorim::before_value_change(var);
  std::memmove(old, value, length);  // the value may be the record's own text
  old[length] = 0;
  if (node->extra) node->extra->stored_val = nullptr;
  zorim::record_text(node, length, capacity);
  var->size = static_cast<int32_t>(length);
  var->changed = 1;
  zorim::set_result_text(interp, old, length);
  return true;
}

// `set name` of a plain record: its text as the result.
void give_value(zorimInterpreter* interp, zorimVar* var) {
  static char empty[1] = {0};
  zorim::set_result_text(interp, var->val ? var->val : empty, zorim::value_length(var));
}

struct SetMemo {
  zorimVar* var;
  zorimVar* source;     // the value's record, or null for the literal
  // The two records' names, by which they are found again where the command runs (see
  // QuickCall::any_frame); null for a record that has none.
  const zorim::VarName* name;
  const zorim::VarName* source_name;
  const char* literal;  // null for `set name`, and for the result
  size_t length;
  uint8_t bracket;  // the value is a bracket's (see QuickWord::bracket)
};

bool set_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const SetMemo& m = zorim::memo_as<SetMemo>(memo);
  bool checked = false;
  zorimVar* var = zorim::bound_record(interp, m.var, m.name, checked);
  if (!var || !zorim::is_plain_record(var)) return false;
  code = ZORIM_OK;
  if (m.bracket) {
    const char* value = zorim::bracket_text(interp, m.bracket);
    return value && set_short(interp, var, value, std::strlen(value));
  }
  if (!m.literal && !m.source) {
    give_value(interp, var);
    return true;
  }
  static char empty[1] = {0};
  zorimVar* source = m.source ? zorim::bound_record(interp, m.source, m.source_name, checked) : nullptr;
  if (m.source && !source) return false;  // reads otherwise now
  const char* value = source ? (source->val ? source->val : empty) : m.literal;
  return set_short(interp, var, value, source ? zorim::value_length(source) : m.length);
}

// `set name(key) value` of an array of its own (no link, constant or pointer) and a key that needs
// no cleaning (no quotes at its ends, no backslash), as the handler stores it: the value as the result.
bool set_element(zorimInterpreter* interp, zorimVar* array, std::string_view key, const zorim::QuickWord& value) {
  if (!array || array->parent || array->type != ZORIM_VAR_ARRAY || !array->table || array->is_constant ||
      array->is_pointer || key.empty() || key.front() == '"' || key.back() == '"' ||
      key.find('\\') != std::string_view::npos)
    return false;
  zorim::set_result_text(interp, value.text, value.length);
  if (!interp->result || !array->table->set(key, interp->result, value.length, 1)) return false;
  array->changed = 1;
  return true;
}

// `rest` added to a plain record's text where it stands, as `set name "$name..."` leaves it: the
// whole text lent as the result (a loan of the text ends without a copy: the result is replaced
// in any case).
bool extend_record(zorimInterpreter* interp, zorimVar* var, std::string_view rest) {
  if (zorim::result_is_lent(interp)) zorim::result_field(interp);
  if (!zorim::append_to_value(var, rest)) return false;
  if (zorim::VarNode* node = zorim::node_of(var); node->extra) node->extra->stored_val = nullptr;
  zorim::lend_text(interp, var);
  return true;
}

// The pieces after the head, each a literal of the plan or another plain record.
struct ExtendMemo {
  zorimVar* var;
  const char* literal[zorim::QuickWord::kQuickPieces];
  zorimVar* source[zorim::QuickWord::kQuickPieces];  // null for the literal
  uint32_t length[zorim::QuickWord::kQuickPieces];
};

// The longest rest a bound extension gathers.
constexpr size_t kBoundRest = 64;

bool extend_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const ExtendMemo& m = zorim::memo_as<ExtendMemo>(memo);
  if (!zorim::is_plain_record(m.var)) return false;
  char rest[kBoundRest];
  size_t n = 0;
  for (uint32_t p = 0; p < zorim::QuickWord::kQuickPieces; ++p) {
    std::string_view piece(m.literal[p], m.length[p]);
    if (m.source[p] && !zorim::bound_record_text(m.source[p], piece)) return false;
    if (piece.empty()) continue;  // a piece the word does not have holds no text at all
    if (piece.size() > sizeof rest - n) return false;
    std::memcpy(rest + n, piece.data(), piece.size());
    n += piece.size();
  }
  code = ZORIM_OK;
  return extend_record(interp, m.var, {rest, n});
}

// `set name "$name..."` with the word given by its head (see QuickWord::head): the rest added to
// the record's text where it stands. Bound when the rest is a few pieces other than the record.
bool set_extended(zorim::QuickCall& call) {
  zorimVar* var = zorim::quick_named(call, 1);
  const zorim::QuickWord& value = call.words[2];
  if (!var || var != value.head || !zorim::is_plain_record(var) || !extend_record(call.interp, var, value.view()))
    return false;
  if (!value.piece_count) return true;
  ExtendMemo m{var, {}, {}, {}};
  for (uint32_t p = 0; p < value.piece_count; ++p) {
    const zorim::QuickPiece& piece = value.pieces[p];
    if (piece.var == var) return true;  // read before the text grows: not piece by piece
    m.literal[p] = piece.text;
    m.source[p] = piece.var;
    m.length[p] = piece.length;
  }
  zorim::memo_as<ExtendMemo>(call.memo) = m;
  call.bind(extend_bound);
  return true;
}

// The most names `global`'s quick answer links at once.
constexpr int kQuickGlobals = 8;

// global name ...: in a procedure, plain names (see plain_link_name) whose global records are
// there and no links, none of them a local yet and none given twice: each linked as the handler's
// link_global_name links it, and the result "1".
bool global_quick(zorim::QuickCall& call) {
  zorimInterpreter* interp = call.interp;
  zorimCallFrame* frame = interp->callframe;
  const int count = call.argc - 1;
  if (count < 1 || count > kQuickGlobals || !frame || frame->level == 0) return false;
  zorimCallFrame* global = zorim::frame_global(frame);
  zorimVar* parents[kQuickGlobals];
  for (int i = 0; i < count; ++i) {
    const zorim::QuickWord& w = call.words[i + 1];
    if (!w.name || w.element || w.text[0] == '-' || !zorim::plain_link_name(w.view())) return false;
    for (int j = 0; j < i; ++j)
      if (call.words[j + 1].name == w.name) return false;
    zorimVar* parent = zorim::slot_find_in(zorim::node_of(global), w.name);
    if (!parent || parent->parent || zorim::slot_find(interp, w.name)) return false;
    parents[i] = parent;
  }
  for (int i = 0; i < count; ++i) {
    const zorim::QuickWord& w = call.words[i + 1];
    zorimVar* link = zorim::push_plain_link(interp, w.view(), parents[i], true);
    if (!link) {  // out of memory: the links made go again, and the handler reports it
      while (i-- > 0) zorim::frame_remove(zorim::slot_find(interp, call.words[i + 1].name));
      return false;
    }
    zorim::slot_note(interp, w.name, link);
  }
  zorim::set_result_text(interp, "1", 1);
  return true;
}

// upvar ?level? name ?local?: the common link (see upvar_plain); the result stays as it is.
bool upvar_quick(zorim::QuickCall& call) {
  if (call.argc != 3 && call.argc != 4) return false;
  const char* words[4] = {};
  const zorim::VarName* names[4] = {};
  for (int i = 0; i < call.argc; ++i) {
    words[i] = call.words[i].text;
    names[i] = call.words[i].element ? nullptr : call.words[i].name;
  }
  return zorim::upvar_plain(call.interp, call.argc, words, names);
}

// set name ?value?: a plain variable of the current frame read, or written with a short text or
// grown by a word that starts with its text; an element of an array written.
bool set_quick(zorim::QuickCall& call) {
  zorimInterpreter* interp = call.interp;
  if ((call.argc != 2 && call.argc != 3) || interp->result_kind == zorim::kDictionaryKind) return false;
  if (call.argc == 3) {
    if (call.words[2].head) return set_extended(call);
    call.take_heads();
  }
  if (std::string_view key; call.argc == 3 && call.words[1].element)
    return set_element(interp, zorim::quick_element(call, 1, key), key, call.words[2]);
  if (call.words[1].text[0] == '-' && !call.words[1].text[1]) return false;  // `set -` writes nothing
  zorimVar* var = zorim::quick_named(call, 1);
  SetMemo& m = zorim::memo_as<SetMemo>(call.memo);
  m = {var, nullptr, call.words[1].name, nullptr, nullptr, 0, zorim::kNoBracket};
  if (call.argc == 2) {
    if (!var || !zorim::is_plain_record(var)) return false;
    give_value(interp, var);
    call.bind(set_bound);
    call.any_frame();
    return true;
  }
  const zorim::QuickWord& value = call.words[2];
  if (!var) {
    // A new variable of the current frame, as the handler lists it: no answer stays bound past it.
    if (!call.words[1].name || value.length > kShortSet) return false;
    var = zorim::frame_push_value(interp->callframe, {call.words[1].name->text, call.words[1].name->length},
                                  value.text, value.length);
    if (!var) return false;
    give_value(interp, var);
    return true;
  }
  if (!zorim::is_plain_record(var) || !set_short(interp, var, value.text, value.length)) return false;
  m.source = value.var;
  m.source_name = value.var ? value.source : nullptr;
  m.bracket = value.bracket;
  m.literal = value.var || value.bracket ? nullptr : value.text;
  m.length = value.length;
  // A literal's text is the plan's own, kept while the script lives; a gathered text is not.
  if (value.var || value.keep || value.bracket) call.bind(set_bound);
  if (!value.var || value.source) call.any_frame();
  return true;
}

}  // namespace

// set = variable name ?value?
int32_t zorimCommandSet(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::Words w(interp, argc, argv);
  if (!w.between(2, 3)) return w.wrong_count();
  const char* name = argv[1];
  if (std::strcmp(name, "-") == 0) return ZORIM_OK;
  if (!*name) {
    zorimReportError(interp, "%s: Variable name is empty\r\n", "set");
    return ZORIM_ERROR;
  }
  const char* value = w.has(2) ? argv[2] : nullptr;
  if (!value) return zorimSetVarRef(interp, name, value, 1);
  if (interp->result_kind != zorim::kDictionaryKind) {
    zorimVar* found = nullptr;
    const bool searched = zorim::word_slot(interp, argv, 1, found);
    return zorim::set_from_word(interp, name, argv, 2, zorimCommandSet, searched ? &found : nullptr);
  }
  interp->result_kind = 0;
  if (zorim::is_empty_value(value)) return zorim::make_empty_dictionary(interp, argv[0], name);
  return zorim::fill_dictionary(interp, argv[0], name, value);
}

namespace {

// setresult text ?...?
int32_t zorimCommandSetResult(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::set_result_copy(interp, argv[1]);
  return ZORIM_OK;
}

// setat name text start length
int32_t zorimCommandSetAt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(5)) return w.wrong_count();
  const char* name = argv[1];
  const std::string_view text = argv[2];
  const auto length = static_cast<int64_t>(text.size());
  int64_t start = w.int32_or(3, 0);
  int64_t count = w.int32_or(4, 0);
  start = length == 0 ? 0 : std::clamp<int64_t>(start, 1, length);
  count = std::clamp<int64_t>(count, 0, length - start + 1);
  std::string part;
  if (length > 0 && count > 0) part = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  if (!std::strchr(name, '(')) return zorimSetVarRef(interp, name, part.c_str(), 1);
  if (!zorimArrayFindVar(interp, name)) return w.fail(zorim::msg::kVariableNotFound, argv[0], name);
  const int code = zorimArraySetRef(interp, name, part.c_str(), 0, 0, 0);
  if (code == ZORIM_OK) zorim::set_result_copy(interp, part.c_str());
  return code;
}

// global name ?name ...? ?-value v?
int32_t zorimCommandGlobal(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::Words w(interp, argc, argv);
  int32_t names = argc;
  const char* value = nullptr;
  if (w.at_least(3) && w.is(argc - 2, "-value", zorim::Case::Any)) {
    value = argv[argc - 1];
    names -= 2;
  }
  if (names < 2) return w.wrong_count();
  int code = ZORIM_OK;
  for (int32_t i = 1; i < names; ++i) code = zorim::declare_global(interp, argv, i, value);
  if (code != ZORIM_OK) {
    zorimReportError(interp, "%s: %s setting variable '%s'\r\n", argv[0], "Error", argv[1]);
    zorim::set_result_text(interp, "0", 1);
  } else {
    zorim::set_result_text(interp, "1", 1);
  }
  return code;
}

}  // namespace

// upvar ?level? other ?local? ?-nocomplain?
int32_t zorimCommandUpvar(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::VarName* names[] = {nullptr, zorim::word_name(argv, 1), zorim::word_name(argv, 2), zorim::word_name(argv, 3)};
  if (zorim::upvar_plain(interp, argc, argv, names)) return ZORIM_OK;
  const zorim::Words w(interp, argc, argv);
  zorim::LinkRequest req;
  if (!zorim::parse_upvar(w, req)) return w.wrong_count();
  const char* cmd = argv[0];
  const int32_t current = interp->callframe->level;
  if (zorim::frame_find(interp->callframe, req.local)) {
    zorimReportError(interp, "%s: '%s' already exists at level %i (check proc args)\r\n", cmd, req.local.c_str(),
                     current);
    return ZORIM_ERROR;
  }
  if (req.global_prefix && req.level != 0) {
    zorimReportError(interp, "%s: Conflict between requested level %i and global var prefix '::%s'\r\n", cmd,
                     req.level, req.target.c_str());
    return ZORIM_ERROR;
  }
  zorimCallFrame* frame = zorimGetCallFrame(interp, req.level);
  const bool found = frame && frame->level == req.level;
  if (req.target.find('(') != std::string::npos) {
    if (!found) {
      zorim::set_result_copy(interp, "");
      zorimReportError(interp, "%s: Error processing %s\r\n", cmd, req.target.c_str());
      return ZORIM_ERROR;
    }
    return zorim::link_element(interp, cmd, req, frame);
  }
  if (!found) {
    if (req.nocomplain) return ZORIM_OK;
    zorimReportError(interp, "%s: Variable '%s' not found at uplevel %i \r\n", cmd, req.target.c_str(), req.level);
    return ZORIM_ERROR;
  }
  return zorim::link_variable(interp, req, frame);
}

// uplevel ?level? script ?word ...?
int32_t zorimCommandUplevel(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  int32_t level = 0;
  std::string script;  // the joined words; one word is run as it stands
  if (argc > 2) {
    if (!zorim::read_level(argv[1], interp->callframe->level, level))
      return w.fail("%s: Bad level '%s'\r\n", argv[0], argv[1]);
    for (int32_t i = 2; i < argc; ++i) {
      if (i > 2) script += ' ';
      script += argv[i];
    }
  }
  zorimCallFrame* frame = zorimGetCallFrame(interp, level);
  if (!frame || frame->level != level) return w.fail("%s: Callframe %i not found\r\n", argv[0], level);
  zorim::FrameSwitch there(interp, frame);
  return argc == 2 ? zorim::eval_word(interp, argv, 1) : zorim::eval_held_text(interp, script.data(), script.size());
}

namespace zorim {

namespace {

const CommandEntry kVariableCommands[] = {
    {"set", zorimCommandSet},
    {"=", zorimCommandSet},
    {"variable", zorimCommandSet},
    {"setresult", zorimCommandSetResult},
    {"setat", zorimCommandSetAt},
    {"global", zorimCommandGlobal},
    {"upvar", zorimCommandUpvar},
    {"uplevel", zorimCommandUplevel},
};

}  // namespace

void register_variable_commands(CommandBatch& batch) {
  batch.add(kVariableCommands);
  answer_quickly(zorimCommandSet, set_quick);
  answer_quickly(zorimCommandGlobal, global_quick);
  answer_quickly(zorimCommandUpvar, upvar_quick);
}

}  // namespace zorim
