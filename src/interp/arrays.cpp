// Array elements by name and key or by element reference, array flags, dictionary text.
#include "interp/arrays.h"
#include "interp/list_text.h"

#include "interp/report.h"
#include "interp/var_payload.h"
#include "interp/var_store.h"
#include "interp/var_unset.h"
#include "support/hash_table.h"
#include "support/heapstr.h"

#include <cstdlib>
#include <new>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Bucket count for every new array table. zorimArrayReserve acts only on counts above it, because
// smaller arrays are served by this default.
constexpr int kArrayBuckets = 250;
// Bounds the recursion in subst_element when a key is itself an element reference. Past 1000
// nested levels the lookup fails instead of recursing further.
constexpr int kMaxElementDepth = 1000;

using zorim::var_target;

// The record a name addresses in the current scope ("::" selects the global frame), links included.
zorimVar* find_in_scope(zorimInterpreter* interp, const char* name) {
  // A missing interpreter, frame or name yields null rather than a failure.
  if (!interp || !interp->callframe || !name) return nullptr;
  zorimCallFrame* frame = interp->callframe;
  // "::x" looks up x in the global frame. A bare "::" leaves an empty name and so finds nothing.
  if (std::strncmp(name, "::", 2) == 0) {
    name += 2;
    frame = zorim::frame_global(frame);
  }
  return *name ? zorim::frame_find(frame, name) : nullptr;
}

// Index of the ')' matching the '(' at `open` inside `text`, or npos.
size_t matching_paren(std::string_view text, size_t open) {
  // Depth counts nested parentheses, so the outer pair matches. For "a(b(c))" with open = 1 the
  // result is 6. An unbalanced text gives npos.
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// "name(key)" with an optional leading '$': a name of one character or more and a non-empty key.
bool split_element_ref(std::string_view text, std::string_view& name, std::string_view& key) {
  // Example: "$a(k)" gives name "a" and key "k". "(k)" fails because open is 0, and "a()" fails
  // because the key is empty. Anything after the matching ')' is ignored.
  if (!text.empty() && text[0] == '$') text.remove_prefix(1);
  size_t open = text.find('(');
  if (open == std::string_view::npos || open == 0) return false;
  size_t close = matching_paren(text, open);
  if (close == std::string_view::npos || close == open + 1) return false;
  name = text.substr(0, open);
  key = text.substr(open + 1, close - open - 1);
  return true;
}

// Fails when the record holds no table or when set() reports 0.
bool store_element(zorimVar* array, const char* key, const char* value) {
  return array->table && array->table->set(key, value, 1) != 0;
}

// Strips one leading quote, then blanks and TABs at both ends, and trailing quotes with them.
// Example: "\"k \"" becomes "k".
std::string_view trim_key(std::string_view key) {
  if (!key.empty() && key.front() == '"') key.remove_prefix(1);
  while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '"')) key.remove_suffix(1);
  return key;
}

// The value an element reference names, after ${...} substitution and with $-keys resolved.
bool subst_element(zorimInterpreter* interp, std::string_view text, int depth, std::string& value) {
  // Stops runaway nesting of $-keys, which each add one to depth.
  if (depth > kMaxElementDepth) return false;
  std::string substituted;
  // Each "${" up to and including the next '}' goes through zorimSubstVars and its result is
  // spliced in. An unclosed "${" takes the rest of the text. A substitution that returns null
  // drops its piece.
  if (text.find("${") != std::string_view::npos) {
    for (size_t i = 0; i < text.size();) {
      if (text.compare(i, 2, "${") == 0) {
        size_t close = text.find('}', i);
        size_t end = close == std::string_view::npos ? text.size() : close + 1;
        std::string part(text.substr(i, end - i));
        if (char* v = zorimSubstVars(interp, part.c_str())) {
          substituted += v;
          std::free(v);
        }
        i = end;
      } else {
        substituted += text[i++];
      }
    }
    // The view now points into `substituted`, which lives to the end of the function, so `name`
    // and `key` stay valid.
    text = substituted;
  }
  std::string_view name, key;
  if (!split_element_ref(text, name, key)) return false;
  key = trim_key(key);
  std::string resolved;
  // A key starting with '$' is itself an element reference and is read first. For "a($b(1))" the
  // value of b(1) becomes the key into a.
  if (!key.empty() && key.front() == '$') {
    if (!subst_element(interp, key, depth + 1, resolved)) return false;
    key = resolved;
  }
  std::string name_text(name), key_text(key);
  char* found = nullptr;
  // A missing element and an element with empty text both count as a failure.
  if (!zorimArrayGet(interp, name_text.c_str(), key_text.c_str(), &found, 0) || !found || !*found) return false;
  value = found;
  return true;
}

// Words are separated by one blank, and a null word is written as empty. The result reports
// whether append_list_word wrote the word exactly.
bool append_dict_word(std::string& out, const char* word) {
  if (!out.empty()) out += ' ';
  return zorim::append_list_word(out, word ? word : "", false);
}

}  // namespace

namespace zorim {

// A record that already has a table counts as an array only if its type says so. Otherwise only an
// AUTO or ARRAY record without a table gets a fresh table.
bool make_array(zorimVar* var) {
  if (var->table) return var->type == ZORIM_VAR_ARRAY;
  if (var->type != ZORIM_VAR_AUTO && var->type != ZORIM_VAR_ARRAY) return false;
  var->table = new hash_table(kArrayBuckets, 0);
  var->type = ZORIM_VAR_ARRAY;
  return true;
}

}  // namespace zorim

extern "C" {

// Returns 0 on success and 1 on failure.
int zorimArraySet(zorimInterpreter* interp, const char* name, const char* key, const char* value, int /*reserved*/,
                  int16_t is_protected, int16_t nocase) {
  // An empty name or key is refused. A null value is stored as empty text.
  if (!interp || !name || !*name || !key || !*key) return 1;
  if (!value) value = "";
  zorimVar* var = find_in_scope(interp, name);
  // A new name is first created as a scalar with the marker text "<array>" and then turned into an
  // array. Its flags are taken from the arguments.
  if (!var) {
    if (set_var(interp, name, "<array>", -1) != 0) return 1;
    var = find_in_scope(interp, name);
    if (!var || !zorim::make_array(var)) return 1;
    var->is_protected = is_protected ? 1 : 0;
    var->ignore_case = nocase ? 1 : 0;
    store_element(var, key, value);
    var->changed = 1;
    return 0;
  }
  zorimVar* target = var_target(var);
  // When link_revive reports true, the target is fetched again and the link's copy of the type is
  // refreshed from it.
  if (zorim::link_revive(var)) {
    target = var_target(var);
    // An unset array lost its table: it starts over as a scalar, and so does the link's copy of
    // its type.
    if (target->type == ZORIM_VAR_ARRAY && !target->table) target->type = ZORIM_VAR_AUTO;
    var->type = target->type;
  }
  // Either the link or its target being constant blocks the write.
  if (target->is_constant || var->is_constant) {
    zorimReportError(interp, "Can't assign to const array '%s'\r\n", name);
    return 1;
  }
  // Only arrays and plain scalars take elements: a dictionary's, struct's or stack's payload is no
  // element table.
  if (target->type != ZORIM_VAR_AUTO || target->is_pointer) {
    // A non-AUTO target, or a pointer, must already be a real array with a table.
    if (target->type != ZORIM_VAR_ARRAY || !target->table) return 1;
    if (!store_element(target, key, value)) {
      // A failed store is reported only when the value is non-empty.
      if (*value) zorimReportError(interp, "array set: Failed to update element\r\n");
      return 1;
    }
    target->changed = 1;
    var->changed = 1;
    return 0;
  }
  const std::string text(value);  // `value` may be the scalar's own text, which the next line replaces
  value = text.c_str();
  // The scalar's text is replaced by the "<array>" marker before the record becomes an array.
  if (set_var(interp, name, "<array>", -1) != 0) {
    zorimReportError(interp, "Unexpected error setting array %s(%s)\r\n", name, key);
    return 1;
  }
  const bool through_link = target != var;
  // Walks from the named record up its parent chain to the target, giving each record the flags
  // and the ARRAY type so that the link's copies match the owner.
  for (zorimVar* v = var;; v = v->parent) {
    v->is_protected = is_protected ? 1 : 0;
    v->ignore_case = nocase ? 1 : 0;
    v->type = ZORIM_VAR_ARRAY;
    if (v == target) break;
  }
  // Only the owner holds the table; links reach it through their target.
  if (!target->table) target->table = new hash_table(kArrayBuckets, 0);
  // Through a link, an empty value is stored as "{}" rather than as empty text.
  store_element(target, key, through_link && !*value ? "{}" : value);
  target->changed = 1;
  var->changed = 1;
  return 0;
}

// The key is passed on untrimmed, exactly as written between the parentheses.
int zorimArraySetRef(zorimInterpreter* interp, const char* ref, const char* value, int reserved,
                     int16_t is_protected, int16_t nocase) {
  std::string_view name, key;
  if (!ref || !split_element_ref(ref, name, key)) {
    zorimReportError(interp, "array: Error in set array\r\n");
    return 1;
  }
  std::string name_text(name), key_text(key);
  return zorimArraySet(interp, name_text.c_str(), key_text.c_str(), value, reserved, is_protected, nocase);
}

// Returns 1 when the element exists, else 0. `local` lets a caller pass null for out just to test
// whether the element exists.
int16_t zorimArrayGet(zorimInterpreter* interp, const char* name, const char* key, char** out, int16_t nocase) {
  char* local = nullptr;
  if (!out) out = &local;
  *out = nullptr;
  if (!name || !key) return 0;
  // A leading '$' on the name is skipped.
  if (*name == '$') ++name;
  zorimVar* var = find_in_scope(interp, name);
  // A link whose target is gone reads nothing.
  if (!var || zorim::var_target_gone(var)) return 0;
  zorimVar* target = var_target(var);
  if (target->type != ZORIM_VAR_ARRAY || !target->table) return 0;
  // The lookup ignores case when the caller asks for it or when either record carries the flag.
  if (nocase || target->ignore_case || var->ignore_case) return target->table->lookup(key, out, 1) ? 1 : 0;
  return target->table->get(key, out) ? 1 : 0;
}

int16_t zorimArrayGetRef(zorimInterpreter* interp, const char* ref, char** out, int16_t nocase) {
  if (out) *out = nullptr;
  std::string_view name, key;
  if (!ref || !split_element_ref(ref, name, key)) return 0;
  std::string name_text(name), key_text(key);
  return zorimArrayGet(interp, name_text.c_str(), key_text.c_str(), out, nocase);
}

// Appending to a null pointer yields a fresh heap copy, which the caller frees.
char* zorimArraySubstRef(zorimInterpreter* interp, const char* text) {
  if (!interp || !text) return nullptr;
  std::string value;
  if (!subst_element(interp, text, 0, value)) return nullptr;
  char* copy = nullptr;
  return strappend(&copy, value.c_str(), 0);
}

// Only the text before the first '(' is used; the closing parenthesis is not checked. A reference
// starting with '(' yields null.
zorimVar* zorimArrayFindVar(zorimInterpreter* interp, const char* ref) {
  if (!ref) return nullptr;
  const char* open = std::strchr(ref, '(');
  if (!open || open == ref) return nullptr;
  std::string name(ref, open);
  return find_in_scope(interp, name.c_str());
}

// The flag belongs to the variable a link stands for; the link's own copy follows it.
static int set_const_flag(zorimInterpreter* interp, const char* name, uint8_t on) {
  zorimVar* var = find_in_scope(interp, name);
  if (!var) return 1;
  var_target(var)->is_constant = on;
  var->is_constant = on;
  return 0;
}

int zorimVarConstOn(zorimInterpreter* interp, const char* name) { return set_const_flag(interp, name, 1); }

int zorimVarConstOff(zorimInterpreter* interp, const char* name) { return set_const_flag(interp, name, 0); }

// Only arrays take the flag; any other type returns 1 and nothing changes.
int zorimVarNocaseOn(zorimInterpreter* interp, const char* name) {
  zorimVar* var = find_in_scope(interp, name);
  if (!var) return 1;
  zorimVar* target = var_target(var);
  if (target->type != ZORIM_VAR_ARRAY) return 1;
  target->ignore_case = 1;
  var->ignore_case = 1;
  return 0;
}

// Writes the pairs as alternating key and value words. If any word could not be written exactly,
// secure_list_text is applied to the whole text.
char* zorimDictToList(zorimInterpreter* /*interp*/, zorimVar* var) {
  if (!var || zorim::var_target_gone(var)) return nullptr;
  zorimVar* target = var_target(var);
  if (target->type != ZORIM_VAR_DICTIONARY || !target->table) return nullptr;
  char** keys = nullptr;
  char** values = nullptr;
  int n = target->table->keys_values(&keys, &values);
  std::string text;
  bool exact = true;
  for (int i = 0; i < n; ++i) {
    exact &= append_dict_word(text, keys[i]);
    exact &= append_dict_word(text, values[i]);
  }
  if (!exact) zorim::secure_list_text(text);
  // Both vectors are freed with the count keys_values returned.
  string_vector_free(&keys, n);
  string_vector_free(&values, n);
  // An empty dictionary gives null, not an empty string.
  if (text.empty()) return nullptr;
  char* copy = nullptr;
  return strappend(&copy, text.c_str(), 0);
}

// Returns 1 when cleared and 0 when the name is not a dictionary, the opposite sense from
// zorimArraySet's codes.
int zorimDictClear(zorimInterpreter* interp, const char* name) {
  zorimVar* var = find_in_scope(interp, name);
  if (!var || zorim::var_target_gone(var)) return 0;
  zorimVar* target = var_target(var);
  if (target->type != ZORIM_VAR_DICTIONARY || !target->table) return 0;
  target->table->clear();
  return 1;
}

// Returns 1 only when the name is unknown.
int zorimForceUnsetVar(zorimInterpreter* interp, const char* name) {
  zorimVar* var = find_in_scope(interp, name);
  if (!var) return 1;
  // A link goes alone; a struct goes whole; a member its struct lists stays with its struct.
  zorim::remove_variable(var);
  return 0;
}

// Refuses counts of 250 or less and names that already exist, returning 0.
int zorimArrayReserve(zorimInterpreter* interp, const char* name, int32_t elements) {
  if (!interp || !name || !*name || elements <= kArrayBuckets || find_in_scope(interp, name)) return 0;
  if (set_var(interp, name, "<array>", -1) != 0) return 0;
  zorimVar* var = find_in_scope(interp, name);
  if (!var) return 0;
  // One bucket per element keeps the chains short enough that the table never regrows.
  var->table = new (std::nothrow) hash_table(elements, 0);
  if (!var->table || var->table->size() == 0) {
    delete var->table;
    var->table = nullptr;
    zorim::frame_remove(var);
    return 0;
  }
  // The type becomes ARRAY only after the table is in place.
  var->type = ZORIM_VAR_ARRAY;
  return 1;
}

}  // extern "C"
