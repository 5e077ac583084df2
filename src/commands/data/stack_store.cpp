// Accumulating text: stack variables (`stack`), the process-wide store of named text buffers
// (`store`) and `append`.
#include "commands/data/stack_store.h"

#include "commands/data/container_text.h"
#include "commands/data/string_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/quick_call.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "interp/eval_internal.h"
#include "interp/var_hints.h"
#include "interp/commands/var_management.h"
#include "interp/var_store.h"
#include "interp/var_unset.h"
#include "support/buffer.h"
#include "support/console.h"
#include "support/hash_table.h"
#include "support/stack.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

// ---- stack ----

// The stack variable the words name; null after the failure (its code in `code`).
Stack* stack_of(Words& w, int32_t& code) {
  zorimInterpreter* interp = w.interp();
  zorimVar* var = zorimGetVar(interp, w[2], -1);
  if (!var || zorim::var_target_gone(var)) {
    if (w.find("-nocomplain", Case::Exact, 3)) {
      set_result_copy(interp, "1");
      code = ZORIM_OK;
      return nullptr;
    }
    set_result_copy(interp, "0");
    code = w.fail("%s %s: '%s' not found\r\n", w.name(), w[1], w[2]);
    return nullptr;
  }
  zorimVar* target = zorim::var_target(var);
  if (target->type != ZORIM_VAR_STACK) {
    code = w.fail("%s %s: '%s' exists and is not a stack variable\r\n", w.name(), w[1], w[2]);
    return nullptr;
  }
  if (!target->stack || !target->stack->is_valid()) {
    set_result_copy(interp, "0");
    code = w.fail("%s %s: Stack '%s' not initialised\r\n", w.name(), w[1], w[2]);
    return nullptr;
  }
  return target->stack;
}

int32_t unknown_argument(Words& w) { return w.fail(zorim::msg::kUnknownArgument, w.name(), w[1]); }

int32_t stack_create(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  if (zorimGetVar(interp, w[2], -1)) {
    set_result_copy(interp, "0");
    return w.fail("%s %s: Variable '%s' already exists\r\n", w.name(), w[1], w[2]);
  }
  const int capacity = std::max(w.int32_or(3, 1), 1);
  if (set_var(interp, w[2], "<stack>", -1) != 0) return w.fail("%s create: '%s' failed\r\n", w.name(), w[2]);
  zorimVar* var = zorimGetVar(interp, w[2], -1);
  if (!var) return w.fail("%s create: '%s' failed\r\n", w.name(), w[2]);
  auto* stack = new (std::nothrow) Stack(capacity, 1);
  if (!stack || !stack->is_valid()) {
    delete stack;
    zorim::frame_remove(var);
    set_result_copy(interp, "0");
    zorimSetErrorKind(interp, ZORIM_ERRKIND_MEMORY, w.name());
    return ZORIM_ERROR;
  }
  var->stack = stack;
  var->type = ZORIM_VAR_STACK;
  var->changed = 1;
  set_result_copy(interp, "1");
  return ZORIM_OK;
}

int32_t stack_push(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int32_t code = ZORIM_OK;
  Stack* stack = stack_of(w, code);
  if (!stack) return code;
  for (int32_t i = 3; i < argc; ++i) {
    if (stack->count() >= stack->size()) {
      set_result_copy(interp, "Stack overflow");
      return ZORIM_ERROR;
    }
    if (*argv[i]) stack->pushstr(argv[i]);
  }
  set_result_int(interp, stack->count());
  return ZORIM_OK;
}

// The items in order (top first when `top_down`), empty ones left out, as a list text.
std::string stack_text(const Stack& stack, bool top_down) {
  std::vector<char*> words;
  for (int i = 0; i < stack.count(); ++i) {
    auto* item = static_cast<char*>(stack.item(top_down ? stack.count() - 1 - i : i));
    if (item && *item) words.push_back(item);
  }
  if (words.empty()) return "";
  char* joined = zorimJoinList(words.data(), static_cast<int>(words.size()), 0);
  std::string out = joined ? joined : "";
  std::free(joined);
  return out;
}

int32_t stack_three_words(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Recognised only with exactly three words; count and clear only with a lower-case "c".
  if (!w.exactly(3) || w[1][0] == 'C') return unknown_argument(w);
  int32_t code = ZORIM_OK;
  Stack* stack = stack_of(w, code);
  if (!stack) return code;
  const int which = w.which(1, {"peek", "pop", "is_empty", "size", "count", "clear", "list", "listr"}, Case::Any);
  switch (which) {
    case 0:
    case 1: {
      auto* top = static_cast<char*>(stack->peek());
      set_result_copy(interp, top ? top : "");
      if (which == 1) std::free(stack->popstr());
      break;
    }
    case 2: set_result_copy(interp, stack->is_empty() ? "1" : "0"); break;
    case 3: set_result_int(interp, stack->size()); break;
    case 4: set_result_int(interp, stack->count()); break;
    case 5:
      stack->clear();
      set_result_copy(interp, "1");
      break;
    default: set_result_copy(interp, stack_text(*stack, which == 6)); break;
  }
  return ZORIM_OK;
}

int32_t stack_item(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return unknown_argument(w);
  int32_t code = ZORIM_OK;
  Stack* stack = stack_of(w, code);
  if (!stack) return code;
  int index = std::max(w.int32_or(3, 0), 0);
  if (w.last_is("-end", Case::Any)) index = stack->count() - 1;
  auto* item = static_cast<char*>(stack->item(index));
  set_result_copy(interp, item ? item : (w.has(4) ? w[4] : "{}"));
  return ZORIM_OK;
}

int32_t stack_foreach(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(5)) return unknown_argument(w);
  int32_t code = ZORIM_OK;
  Stack* stack = stack_of(w, code);
  if (!stack) return code;
  bool reverse = false;
  for (int32_t i = 5; i < argc; ++i)
    if (std::strncmp(argv[i], "-r", 2) == 0) reverse = true;
  // The body may pop, push or unset the stack: the walk follows the items as they were.
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(stack->count()));
  for (int i = 0; i < stack->count(); ++i) {
    auto* item = static_cast<char*>(stack->item(i));
    items.emplace_back(item ? item : "");
  }
  if (reverse) std::reverse(items.begin(), items.end());
  zorim::LoopBody body(w[4]);
  for (const std::string& item : items) {
    if (zorim::write_result_var(w, w[3], item.c_str()) != ZORIM_OK) return ZORIM_ERROR;
    code = body.run(interp);
    if (!zorim::walk_goes_on(code)) return zorim::walk_end_code(code);
  }
  return ZORIM_OK;
}

int32_t stack_unset(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int32_t code = ZORIM_OK;
  if (!stack_of(w, code)) return code;
  const bool nocomplain = w.find("-nocomplain", Case::Exact, 3) != 0;
  zorimVar* var = zorimGetVar(interp, w[2], -1);
  if (!var->parent) {
    zorim::release_stack(var);
    set_result_copy(interp, "1");
    return ZORIM_OK;
  }
  // A link goes alone; the stack stays with its owner.
  zorim::WordVector words{"unset", w[2]};
  if (nocomplain) words.push("-nocomplain");
  code = zorim::call_handler(interp, zorimCommandUnset, std::move(words));
  set_result_copy(interp, code == ZORIM_OK ? "1" : "0");
  return code;
}

const zorim::Ensemble& stack_ensemble() {
  static const zorim::Ensemble ensemble(
      {
          {"create", stack_create},
          {"push", stack_push},
          {"pop", stack_three_words},
          {"peek", stack_three_words},
          {"is_empty", stack_three_words},
          {"size", stack_three_words},
          {"count", stack_three_words},
          {"clear", stack_three_words},
          {"list", stack_three_words},
          {"listr", stack_three_words},
          {"item", stack_item},
          {"foreach", stack_foreach},
          {"unset", stack_unset},
      },
      Case::Any, zorim::msg::kUnknownArgument);
  return ensemble;
}

// ---- store ----

constexpr int kDefaultChunk = 1048576;
constexpr int kSmallestChunk = 1024;

struct StoreEntry {
  std::optional<std::string> name;
  std::unique_ptr<Buffer> buffer;
};

// Entries in creation order; named ones are found through the index, the unnamed one (add finds
// the first, so there is never more than one) directly.
struct Store {
  std::list<StoreEntry> entries;
  std::unordered_map<std::string, std::list<StoreEntry>::iterator> named;
  std::list<StoreEntry>::iterator unnamed = entries.end();
  bool has_unnamed = false;

  StoreEntry* find(const char* name) {
    if (!name || !*name) return has_unnamed ? &*unnamed : nullptr;
    auto it = named.find(name);
    return it == named.end() ? nullptr : &*it->second;
  }
  StoreEntry* add(const char* name, int chunk) {
    auto buffer = std::make_unique<Buffer>(chunk);
    entries.push_back(StoreEntry{});
    auto it = std::prev(entries.end());
    it->buffer = std::move(buffer);
    if (name && *name) {
      it->name = name;
      named.emplace(*it->name, it);
    } else {
      unnamed = it;
      has_unnamed = true;
    }
    return &*it;
  }
  void remove(StoreEntry* entry) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (&*it != entry) continue;
      if (it->name) named.erase(*it->name);
      else has_unnamed = false;
      entries.erase(it);
      return;
    }
  }
  void clear() {
    named.clear();
    entries.clear();
    has_unnamed = false;
  }
};

Store& the_store() {
  static Store* store = new Store;  // outlives every interpreter; emptied by `store clear`
  return *store;
}

struct StoreWords {
  int32_t counted = 0;
  int chunk = kDefaultChunk;
  const char* var = nullptr;
};

StoreWords read_store_words(const Words& w) {
  StoreWords s;
  s.counted = w.count();
  while (s.counted >= 4 && (w.is(s.counted - 2, "-size") || w.is(s.counted - 2, "-var"))) {
    if (w.is(s.counted - 2, "-size")) s.chunk = std::max(w.int32_or(s.counted - 1, kDefaultChunk), kSmallestChunk);
    else s.var = w[s.counted - 1];
    s.counted -= 2;
  }
  return s;
}

int32_t store_syntax(Words& w) { return w.fail(zorim::msg::kSyntaxError, "store", w[1]); }

int32_t store_add(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const StoreWords s = read_store_words(w);
  if (s.counted != 3 && s.counted != 4) return store_syntax(w);
  const char* name = s.counted == 4 ? w[2] : "";
  const char* text = s.counted == 4 ? w[3] : w[2];
  StoreEntry* entry = the_store().find(name);
  if (!entry) entry = the_store().add(name, s.chunk);
  entry->buffer->addstr(text);
  return ZORIM_OK;
}

// get and peek: the entry's text as the result or into the variable.
int32_t store_take(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const StoreWords s = read_store_words(w);
  if (s.counted != 2 && s.counted != 3) return store_syntax(w);
  const bool peek = std::strcmp(w[1], "peek") == 0;
  Store& store = the_store();
  if (store.entries.empty()) {
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  StoreEntry* entry = store.find(s.counted == 3 ? w[2] : "");
  if (!entry) {
    console_printf(peek ? "store: object not found\r\n" : "store: Object not found\r\n");
    return ZORIM_ERROR;
  }
  std::string text;
  if (peek) {
    text = entry->buffer->getbuf() ? entry->buffer->getbuf() : "";
  } else {
    if (const char* flushed = entry->buffer->text()) text = flushed;
    text += entry->buffer->getbuf() ? entry->buffer->getbuf() : "";
  }
  if (s.var) {
    // A refused variable leaves the entry in the store.
    if (zorim::write_result_var(w, s.var, text.c_str()) != ZORIM_OK) return ZORIM_ERROR;
    set_result_copy(interp, "");
  } else {
    set_result_copy(interp, text);
  }
  if (!peek) store.remove(entry);
  return ZORIM_OK;
}

int32_t store_length(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const StoreWords s = read_store_words(w);
  if (s.counted != 2 && s.counted != 3) return store_syntax(w);
  if (the_store().entries.empty()) {
    set_result_copy(interp, "0");
    return ZORIM_OK;
  }
  StoreEntry* entry = the_store().find(s.counted == 3 ? w[2] : "");
  if (!entry) return w.fail("store: Object not found\r\n");
  set_result_int(interp, entry->buffer->fill());
  return ZORIM_OK;
}

int32_t store_list(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (read_store_words(w).counted != 2) return store_syntax(w);
  zorim::ListTextBuilder list;
  std::string& out = list.text();
  for (const StoreEntry& entry : the_store().entries) {
    if (!out.empty()) out += ' ';
    if (!entry.name) out += "{}";
    else list.item(entry.name->c_str());
    out += ' ';
    const char* chunk = entry.buffer->getbuf();
    out += std::to_string(chunk ? std::strlen(chunk) : 0);
  }
  set_result_copy(interp, list.finish());
  return ZORIM_OK;
}

int32_t store_clear(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (read_store_words(w).counted != 2) return store_syntax(w);
  the_store().clear();
  set_result_copy(interp, "0");
  return ZORIM_OK;
}

int32_t store_exists(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const StoreWords s = read_store_words(w);
  if (s.counted != 2 && s.counted != 3) return store_syntax(w);
  set_result_copy(interp, the_store().find(s.counted == 3 ? w[2] : "") ? "1" : "0");
  return ZORIM_OK;
}

const zorim::Ensemble& store_ensemble() {
  static const zorim::Ensemble ensemble(
      {
          {"add", store_add},
          {"get", store_take},
          {"peek", store_take},
          {"length", store_length},
          {"list", store_list},
          {"clear", store_clear},
          {"exists", store_exists},
      },
      Case::Exact, zorim::msg::kSyntaxError);
  return ensemble;
}

// ---- append ----

// Adds `count` texts, `text(k)`, to the existing element `entry` of the array `target` (which
// `var` names) where it stands, with the marks the setter leaves: appends to one element cost what
// they add. The count of texts added: fewer only when memory was refused.
template <typename Text>
size_t grow_element(zorimVar* var, zorimVar* target, hash_node* entry, size_t count, Text text) {
  size_t k = 0;
  for (; k < count; ++k) {
    const std::string_view added = text(k);
    if (!target->table->append(entry, added.data(), added.size(), 1)) break;
  }
  if (k) {
    target->changed = 1;
    zorimPropagateValue(var);
    var->changed = 1;
  }
  return k;
}

// `append name(key) text ...`: only an existing element grows; anything else is code 1.
int32_t append_element(Words& w, const char* ref, int32_t last) {
  zorimInterpreter* interp = w.interp();
  const char* open = std::strchr(ref, '(');
  const char* close = std::strchr(open, ')');
  if (!close || close < open + 2) return w.fail("%s: Exception\r\n", w.name());
  const std::string name(ref, open);
  zorimVar* var = zorimGetVar(interp, name.c_str(), -1);
  zorimVar* target = var && !zorim::var_target_gone(var) ? zorim::var_target(var) : nullptr;
  if (!target || (target->type != ZORIM_VAR_ARRAY && target->type != ZORIM_VAR_AUTO))
    return w.fail("%s: Variable '%s' can't store an array\r\n", w.name(), name.c_str());
  std::string key(open + 1, close);
  if (!key.empty() && key.front() == '"') key.erase(0, 1);
  if (!key.empty() && key.back() == '"') key.pop_back();
  for (size_t at = key.find("\\ "); at != std::string::npos; at = key.find("\\ ", at)) key.replace(at, 2, " ");
  hash_node* entry = target->table ? target->table->find(key) : nullptr;
  if (!entry) return ZORIM_ERROR;
  if (entry->value && target->type == ZORIM_VAR_ARRAY && !target->is_constant && !var->is_constant &&
      !zorim::link_revive(var) && zorim::var_target(var) == target) {
    const auto count = static_cast<size_t>(last - 2);
    const size_t added = grow_element(var, target, entry, count, [&w](size_t k) {
      return std::string_view(w[static_cast<int32_t>(k) + 2], w.length(static_cast<int32_t>(k) + 2));
    });
    if (added == count) return ZORIM_OK;
    if (added) return ZORIM_ERROR;  // memory refused midway: what was added stays
  }
  std::string value = entry->value ? entry->value : "";
  for (int32_t i = 2; i < last; ++i) value += w[i];
  const int code = zorimArraySet(interp, name.c_str(), key.c_str(), value.c_str(), 0, 0, 0);
  if (code == 0) {
    zorimPropagateValue(var);
    var->changed = 1;
  }
  return code == 0 ? ZORIM_OK : ZORIM_ERROR;
}

}  // namespace

// stack subcommand name ?word ...?
static int32_t zorimCommandStack(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return stack_ensemble().run(interp, argc, argv, 3);
}

// store add ?name? text | store get|peek|length|exists ?name? | store list | store clear
static int32_t zorimCommandStore(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return store_ensemble().run(interp, argc, argv, 2);
}

// append var text ?text ...? ?-return?
static int32_t zorimCommandAppend(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  const bool give = w.last_is("-return");
  const int32_t last = give ? argc - 1 : argc;
  const char* name = w[1];
  if (std::strchr(name, '(')) return append_element(w, name, last);
  // A literal name word brings the record the evaluator's hint found: a loop appending to one
  // variable finds it without a search.
  // Through a link the target grows in place: the link's copy is taken again only when read.
  zorimVar* var = zorim::word_var_unread(interp, argv, 1);
  zorimVar* grown = var && !var->subscript ? zorim::written_through(interp, var) : nullptr;
  if (var && var->parent && !grown) var = zorim::word_var(interp, argv, 1);
  if (!var) {
    if (set_var(interp, name, "", -1) != 0 || !(var = zorimGetVar(interp, name, -1))) {
      set_result_copy(interp, "");
      return ZORIM_ERROR;
    }
  }
  bool appended = grown != nullptr;
  for (int32_t i = 2; i < last && appended; ++i) appended = zorim::append_to_value(grown, w[i]);
  if (appended && grown != var) zorim::link_written(var);
  if (!appended) {
    // Links, element links, constants and typed variables go through the setter's rules.
    const char* now = zorimResolveName(interp, name);
    std::string value = now ? now : "";
    for (int32_t i = 2; i < last; ++i) value += w[i];
    // The setter passes the text on through links.
    if (zorim::write_result_var(w, name, value.c_str()) != ZORIM_OK) return ZORIM_ERROR;
  }
  const char* now = give ? zorimResolveName(interp, name) : nullptr;
  if (char** field = zorim::result_field(interp); !now && *field && !**field) return ZORIM_OK;  // "" already
  set_result_copy(interp, now ? now : "");
  return ZORIM_OK;
}

namespace {

// The most bytes of several texts `append`'s quick answer joins to add them at once.
constexpr size_t kJoinedRoom = 256;

// `append name text ...` of the record `named` finds, `var` (see written_through), as the handler
// appends: the `count` texts `text(k)` gives added where the record's text stands, the empty result.
// False, nothing written, when the handler must: `var` no longer the record written through
// `named`, several texts longer together than kJoinedRoom, memory refused.
template <typename Text>
bool append_to_record(zorimInterpreter* interp, zorimVar* named, zorimVar* var, size_t count, Text text) {
  if (named == var ? !zorim::is_plain_record(var) : zorim::written_through(interp, named) != var) return false;
  std::string_view added = text(0);
  char joined[kJoinedRoom];
  if (count > 1) {  // one text, apart from the record's, added at once
    size_t n = 0;
    for (size_t k = 0; k < count; ++k) {
      const std::string_view part = k ? text(k) : added;
      if (part.size() > sizeof joined - n) return false;
      std::memcpy(joined + n, part.data(), part.size());
      n += part.size();
    }
    added = std::string_view(joined, n);
  }
  // A loan of the result ends without a copy: the result is replaced in any case.
  if (zorim::result_is_lent(interp)) zorim::result_field(interp);
  if (!zorim::append_to_value(var, added)) return false;
  if (named != var) zorim::link_written(named);
  if (char* block = zorim::result_in_place(interp, 0)) *block = 0;
  else zorim::set_result_text(interp, "", 0);
  return true;
}

struct AppendMemo {
  zorimVar* named;  // what the name finds (a link, for a link)
  zorimVar* var;    // the record grown
  // The name, by which a plain record (no link) is found again (see QuickCall::any_frame); else null.
  const zorim::VarName* name;
  zorim::BoundWords<2> words;
};

bool append_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const AppendMemo& m = zorim::memo_as<AppendMemo>(memo);
  std::string_view texts[2];
  for (size_t k = 0; k < m.words.count; ++k)
    if (!m.words.read(interp, k, texts[k])) return false;
  bool checked = false;
  zorimVar* named = m.name ? zorim::bound_found(interp, m.named, m.name, checked) : m.named;
  zorimVar* var = m.name ? named : m.var;
  if (!named || !append_to_record(interp, named, var, m.words.count, [&texts](size_t k) { return texts[k]; }))
    return false;
  code = ZORIM_OK;
  return true;
}

// An array of the current frame (no link) whose element `key` the quick answer grows as
// append_element grows it; else null. A key the handler would clean or cut (quotes, an escaped
// blank, a ")" before the last) is left to it.
zorimVar* element_array(zorimVar* array, std::string_view key) {
  if (!array || array->parent || array->type != ZORIM_VAR_ARRAY || !array->table || array->is_constant ||
      key.empty() || key.find_first_of("\"\\)") != std::string_view::npos)
    return nullptr;
  return array;
}

struct ElementMemo {
  zorimVar* array;
  const char* key;  // the plan's own text
  uint32_t key_length;
  zorim::BoundWords<1> words;
};

bool element_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const ElementMemo& m = zorim::memo_as<ElementMemo>(memo);
  const std::string_view key(m.key, m.key_length);
  std::string_view text;
  hash_node* entry = element_array(m.array, key) ? m.array->table->find(key) : nullptr;
  if (!entry || !entry->value || !m.words.read(interp, 0, text) ||
      !grow_element(m.array, m.array, entry, 1, [text](size_t) { return text; }))
    return false;
  code = ZORIM_OK;
  return true;
}

// append name(key) text ...: the texts added to an existing element of an array of the current
// frame; the result stays as it was, as the handler leaves it. Binds with one text that binds.
bool append_element_quick(zorim::QuickCall& call) {
  std::string_view key;
  zorimVar* array = element_array(zorim::quick_element(call, 1, key), key);
  hash_node* entry = array ? array->table->find(key) : nullptr;
  if (!entry || !entry->value) return false;
  const zorim::QuickWord* words = call.words;
  const auto count = static_cast<size_t>(call.argc - 2);
  const size_t added = grow_element(array, array, entry, count, [words](size_t k) { return words[k + 2].view(); });
  if (!added) return false;
  call.code = added == count ? ZORIM_OK : ZORIM_ERROR;
  if (count == 1 && added == 1 && words[1].keep && zorim::word_binds(words[2])) {
    ElementMemo m{array, key.data(), static_cast<uint32_t>(key.size()), {}};
    m.words.take(words[2]);
    zorim::memo_as<ElementMemo>(call.memo) = m;
    call.bind(element_bound);
  }
  return true;
}

// append name text ...: the texts added to a plain record of the current frame, or to the one a
// scalar link of it writes through to. Binds with up to two texts that bind (see BoundWords). A
// name with "(" has no slot name: the handler appends to the element.
bool append_quick(zorim::QuickCall& call) {
  const zorim::QuickWord* words = call.words;
  if (call.argc < 3 || words[call.argc - 1].view() == "-return") return false;
  if (words[1].element) return append_element_quick(call);
  zorimVar* named = zorim::quick_named(call, 1);
  zorimVar* var = !named || !named->parent ? named : zorim::written_through(call.interp, named);
  const auto count = static_cast<size_t>(call.argc - 2);
  if (!var || !append_to_record(call.interp, named, var, count, [words](size_t k) { return words[k + 2].view(); }))
    return false;
  if (count > 2 || !zorim::word_binds(words[2]) || (count == 2 && !zorim::word_binds(words[3]))) return true;
  AppendMemo m{named, var, named == var ? words[1].name : nullptr, {}};
  for (size_t k = 0; k < count; ++k) m.words.take(words[k + 2]);
  zorim::memo_as<AppendMemo>(call.memo) = m;
  call.bind(append_bound);
  if (m.name && m.words.anywhere) call.any_frame();
  return true;
}

}  // namespace

namespace zorim {

namespace {

const CommandEntry kStackStoreCommands[] = {
    {"stack", zorimCommandStack},
    {"store", zorimCommandStore},
    {"append", zorimCommandAppend},
};

}  // namespace

void register_stack_store_commands(CommandBatch& batch) {
  batch.add(kStackStoreCommands);
  answer_quickly(zorimCommandAppend, append_quick);
}

}  // namespace zorim
