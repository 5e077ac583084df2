// Array commands: the `array` ensemble, dim, array_set, array_to_string, string_to_array and
// is_array. Elements live in the array variable's hash table; integer-keyed commands read element
// i by the decimal key text of i.
#include "commands/data/array_commands.h"

#include "commands/data/container_text.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/commands/var_management.h"
#include "interp/var_store.h"
#include "interp/var_payload.h"
#include "interp/var_unset.h"
#include "support/console.h"
#include "support/hash_table.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

// `array setint` creates a missing array with this many buckets.
constexpr int kSetintBuckets = 100;

// Integer-keyed commands use the decimal text of the index as the key: 7 becomes "7" and -1
// becomes "-1".
std::string key_of(int64_t i) { return std::to_string(i); }

// Gives a fresh record an empty table of `buckets` buckets (a huge declared size holds only the
// buckets in use).
bool make_array_sized(zorimVar* var, int buckets) {
  auto* table = new (std::nothrow) hash_table(buckets, 0);
  // A table that reports zero buckets is treated as a failed allocation, and the variable is left
  // untouched.
  if (!table || table->size() == 0) {
    delete table;
    return false;
  }
  // The old payload is released before the table is attached, so the record switches to an array
  // holding nothing of its former value.
  zorim::release_var_payload(var);
  var->table = table;
  var->type = ZORIM_VAR_ARRAY;
  return true;
}

// The array a name designates: its record (a link's target) with a table, or null.
zorimVar* array_of(zorimInterpreter* interp, const char* name) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  // A link whose target is gone counts as no array. Links are followed to their target record.
  if (!var || zorim::var_target_gone(var)) return nullptr;
  zorimVar* target = zorim::var_target(var);
  return target->type == ZORIM_VAR_ARRAY && target->table ? target : nullptr;
}

hash_table* table_of(zorimInterpreter* interp, const char* name) {
  zorimVar* var = array_of(interp, name);
  return var ? var->table : nullptr;
}

// Element i of an integer-keyed array (null when missing).
const char* element_at(hash_table* table, int64_t i) {
  char* value = nullptr;
  return table && table->get(key_of(i).c_str(), &value) ? value : nullptr;
}

// The three options `array` looks for in every word before it reads its subcommand.
struct GeneralOptions {
  bool nocomplain = false;
  bool pair = false;
  bool nocase = false;
};

GeneralOptions general_options(const Words& w) {
  GeneralOptions o;
  // Options are looked for in every word after the command name, wherever they stand.
  for (int32_t i = 1; i < w.count(); ++i) {
    if (w.is(i, "-nocomplain", Case::Any)) o.nocomplain = true;
    else if (w.is(i, "-pair", Case::Any)) o.pair = true;
    else if (w.is(i, "-nocase", Case::Any)) o.nocase = true;
  }
  return o;
}

// `name` or `name(key)`: whether it exists (as `array exists` answers).
int32_t array_exists(Words& w) {
  zorimInterpreter* interp = w.interp();
  const char* word = w[2];
  const char* open = std::strchr(word, '(');
  // A word without '(' or starting with '(' is taken whole as an array name.
  if (!open || open == word) {
    set_result_copy(interp, array_of(interp, word) ? "1" : "0");
    return ZORIM_OK;
  }
  // The 1-based place of the matching ")": 0 when there is none, 2 when the key is empty.
  const int close = match_bracket_or_zero(open, '(', ')');
  // A result of 0 (no ')') or 2 (as in "a()", an empty key) is a syntax error, and the result is
  // set to 0 first.
  if (close <= 2) {
    set_result_copy(interp, "0");
    return w.fail("%s %s: Syntax error '%s'\r\n", w.name(), w[1], word);
  }
  const std::string name(word, open);
  // The key is the text between the brackets. For "a(k1)", close is 4 and the key is the 2
  // characters "k1". Anything after ')' is ignored.
  const std::string key(open + 1, static_cast<size_t>(close - 2));
  zorimVar* var = array_of(interp, name.c_str());
  char* value = nullptr;
  const bool found =
      var && (var->ignore_case ? var->table->lookup(key.c_str(), &value, 1) : var->table->get(key.c_str(), &value));
  set_result_copy(interp, found ? "1" : "0");
  return ZORIM_OK;
}

int32_t zorimArrayExists(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return array_exists(w);
}

// Keys listed by get and names: the pattern and how it is matched.
struct KeyFilter {
  const char* pattern = nullptr;
  bool exact = false;
  bool nocase = false;
  bool wanted(const char* key) const {
    if (!pattern) return true;
    // With -exact, an exact (or case-folded) match is accepted first. A key that fails it still
    // falls through to the wildcard test.
    if (exact && (nocase ? stricmp_ascii(key, pattern) == 0 : std::strcmp(key, pattern) == 0)) return true;
    return wildcard_match(key, pattern, nocase ? 1 : 0) != 0;
  }
};

KeyFilter key_filter(const Words& w, const zorimVar* var, bool nocase) {
  KeyFilter f;
  // Case folding applies if either -nocase was given or the array itself ignores case.
  f.nocase = nocase || var->ignore_case;
  for (int32_t i = 3; i < w.count(); ++i) {
    // The pattern is the first word from index 3 on that does not start with '-'. Option words are
    // passed over.
    if (w[i][0] != '-' && !f.pattern) f.pattern = w[i];
    if (w.is(i, "-exact", Case::Any)) f.exact = true;
  }
  return f;
}

// get and names: the listing, or code 1 for an array without elements.
int32_t list_keys(Words& w, bool with_values) {
  zorimInterpreter* interp = w.interp();
  const GeneralOptions o = general_options(w);
  zorimVar* var = array_of(interp, w[2]);
  if (!var) {
    // With -nocomplain, a missing array yields an error code and no message.
    if (o.nocomplain) return ZORIM_ERROR;
    if (with_values) return w.fail("%s %s: No array variable '%s'\r\n", w.name(), w[1], w[2]);
    return w.fail_verbose("%s %s: No such array variable '%s'\r\n", w.name(), w[1], w[2]);
  }
  zorim::TableListing all(*var->table);
  // An array with no elements returns an error code and leaves the result unset.
  if (all.size() == 0) return ZORIM_ERROR;
  const KeyFilter filter = key_filter(w, var, o.nocase);
  zorim::ListTextBuilder list;
  std::string& out = list.text();
  const int n = all.size();
  for (int i = 0; i < n; ++i) {
    const char* key = all.key(i);
    if (!filter.wanted(key)) continue;
    // With -pair, each entry becomes a sublist, {key value} for get or {key} for names, and a
    // space always follows it.
    if (o.pair) {
      const char* pair[] = {key, all.value(i)};
      list.sublist(pair, with_values ? 2 : 1);
      out += ' ';
      continue;
    }
    list.item(key);
    if (with_values) {
      out += ' ';
      list.item(all.value(i));
    }
    // The separator is left out only after the listing's last entry, whether or not that entry
    // passed the filter.
    if (i < n - 1) out += ' ';
  }
  set_result_copy(interp, list.finish());
  return ZORIM_OK;
}

int32_t zorimArrayGetAll(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return list_keys(w, true);
}

int32_t zorimArrayNames(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return list_keys(w, false);
}

int32_t zorimArraySize(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // A missing array leaves the result as it was and still returns OK.
  if (hash_table* table = table_of(interp, w[2])) set_result_int(interp, table->count());
  return ZORIM_OK;
}

int32_t zorimArrayTrim(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  hash_table* table = table_of(interp, w[2]);
  if (!table) return w.fail("%s %s: Invalid array\r\n", w.name(), w[1]);
  // Mode comes from the last word: -left gives 1, -right gives 2, and anything else gives 0.
  const int mode = w.last_is("-left", Case::Any) ? 1 : w.last_is("-right", Case::Any) ? 2 : 0;
  const char* chars = "\t ";
  // Word 3 names the characters to trim when argc is 5 (as in `array trim a chars -left`) or 4
  // with no mode word. Otherwise tab and space are trimmed.
  if (argc == 5 || (argc == 4 && mode == 0)) chars = w[3];
  table->trim_values(chars, mode);
  return ZORIM_OK;
}

int64_t leading_int64(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return dec_to_int64(text, nullptr);
}

// sort and list: the values (or keys) as a list, ordered for sort.
int32_t sort_or_list(Words& w) {
  zorimInterpreter* interp = w.interp();
  const GeneralOptions o = general_options(w);
  const bool sorting = stricmp_ascii(w[1], "sort") == 0;
  zorimVar* var = array_of(interp, w[2]);
  if (!var) {
    if (o.nocomplain) return ZORIM_ERROR;
    return w.fail_verbose("%s %s: No such array variable '%s'\r\n", w.name(), w[1], w[2]);
  }
  bool names = false, numeric = false, reverse = false, normal_seen = false;
  const char* target = nullptr;
  int plain_words = 0;
  // Plain words are counted from word 0, so the command, subcommand and array name make 3. A
  // fourth plain word is the output variable. -names and -numeric match only in exact case, and
  // -reverse is ignored once -normal has been seen.
  for (int32_t i = 0; i < w.count(); ++i) {
    if (w[i][0] != '-') ++plain_words;
    if (w.is(i, "-names")) names = true;
    else if (w.is(i, "-numeric")) numeric = true;
    else if (w.is(i, "-normal", Case::Any)) normal_seen = true;
    else if (w.is(i, "-reverse", Case::Any) && !normal_seen) reverse = true;
    else if (w.is(i, "-array") && w.has(i + 1)) target = w[i + 1];
  }
  zorim::TableListing all(*var->table);
  std::vector<const char*> items;
  items.reserve(static_cast<size_t>(all.size()));
  // With -names the keys are collected, otherwise the values, in the table's listing order. `list`
  // keeps that order because only `sort` reorders.
  for (int i = 0; i < all.size(); ++i) items.push_back(names ? all.key(i) : all.value(i));
  // A numeric sort compares the leading integers, ignores -reverse and keeps ties in listing
  // order.
  if (sorting && numeric) {
    std::stable_sort(items.begin(), items.end(),
                     [](const char* a, const char* b) { return leading_int64(a) < leading_int64(b); });
  } else if (sorting) {
    std::stable_sort(items.begin(), items.end(), [reverse](const char* a, const char* b) {
      // Text is compared case-insensitively, and -reverse swaps the arguments instead of reversing
      // the result.
      return reverse ? stricmp_ascii(b, a) < 0 : stricmp_ascii(a, b) < 0;
    });
  }
  // With -array, item i is stored under key i of the target, and the result is the item count
  // rather than the list.
  if (target) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (zorimArraySet(interp, target, key_of(static_cast<int64_t>(i)).c_str(), items[i], 0, 0, 0) != 0)
        return w.fail("array sort: Failed to write %s(%li)\r\n", target, static_cast<long>(i));
    }
    set_result_int(interp, static_cast<int64_t>(items.size()));
    return ZORIM_OK;
  }
  zorim::ListTextBuilder list;
  for (size_t i = 0; i < items.size(); ++i) {
    list.item(items[i]);
    if (i + 1 < items.size()) list.text() += ' ';
  }
  const std::string& out = list.finish();
  // When a fourth plain word is present, the list goes into that variable and the result becomes
  // the item count.
  if (plain_words >= 4) {
    const int32_t code = zorim::write_result_var(w, w[3], out.c_str());
    if (code != ZORIM_OK) return code;
    set_result_int(interp, static_cast<int64_t>(items.size()));
    return ZORIM_OK;
  }
  set_result_copy(interp, out);
  return ZORIM_OK;
}

int32_t zorimArraySort(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return sort_or_list(w);
}

int32_t zorimArrayForeachRow(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimCmd* cmd = zorimGetCommand(interp, "array_foreach");
  if (!cmd) return ZORIM_ERROR;
  // The array_foreach command is called with the words from the subcommand on, so it sees
  // `foreach` as its own name.
  return zorim::call_handler(interp, cmd->handler, zorim::WordVector(argc - 1, argv + 1), cmd->privdata);
}

int32_t zorimArrayStatistics(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  hash_table* table = table_of(interp, w[2]);
  if (!table) {
    if (general_options(w).nocomplain) return ZORIM_ERROR;
    return w.fail_verbose("%s %s: No such array '%s'\r\n", w.name(), w[1], w[2]);
  }
  table->statistics();
  return ZORIM_OK;
}

// One word of `array unset`: an array released whole, or one element removed.
int32_t unset_one(Words& w, const char* word, bool nocomplain, bool with_const, bool& released) {
  zorimInterpreter* interp = w.interp();
  released = false;
  const char* open = std::strchr(word, '(');
  // An element word such as "a(k)" is passed to `unset`. A missing ')' or an empty key is a syntax
  // error.
  if (open && open != word) {
    const char* close = std::strchr(open, ')');
    if (!close || close < open + 2) {
      set_result_copy(interp, "0");
      return w.fail("%s %s: %s Syntax error\r\n", w.name(), w[1], word);
    }
    zorim::WordVector words{"unset", word};
    if (nocomplain) words.push("-nocomplain");
    if (zorim::call_handler(interp, zorimCommandUnset, std::move(words)) != ZORIM_OK) {
      // With -nocomplain, a failed element unset is not an error. It is also not counted as
      // released.
      if (nocomplain) return ZORIM_OK;
      set_result_copy(interp, "0");
      return ZORIM_ERROR;
    }
    released = true;
    return ZORIM_OK;
  }
  zorimVar* var = zorimGetVar(interp, word, -1);
  // A top-level record listed as a member cannot be unset here. This is reported through the
  // struct-member error kind.
  if (var && !var->parent && zorim::is_listed_member(var)) {
    zorimSetErrorKind(interp, ZORIM_ERRKIND_STRUCT_MEMBER, w.name());
    return ZORIM_ERROR;
  }
  // Only arrays and plain values are released here; other containers read as missing.
  const int32_t type = var ? zorim::var_target(var)->type : ZORIM_VAR_AUTO;
  if (!var || (type != ZORIM_VAR_ARRAY && type != ZORIM_VAR_AUTO)) {
    if (nocomplain) return ZORIM_OK;
    set_result_copy(interp, "0");
    return w.fail_verbose("%s %s: No such array '%s'\r\n", w.name(), w[1], word);
  }
  // A constant is refused unless -const is given. -nocomplain also lets it through, and it is then
  // unset below with -const.
  if ((var->is_constant || zorim::var_target(var)->is_constant) && !with_const && !nocomplain) {
    set_result_copy(interp, "0");
    return w.fail_verbose("%s: Can't unset a const '%s'\r\n", w.name(), word);
  }
  // Only a top-level array record is released directly. Anything else, such as a link or a record
  // with a parent, goes through `unset name -const`.
  if (!var->parent && var->type == ZORIM_VAR_ARRAY) {
    zorim::release_array(var);
  } else {
    if (zorim::call_handler(interp, zorimCommandUnset, {"unset", word, "-const"}) != ZORIM_OK) {
      set_result_copy(interp, "0");
      return ZORIM_ERROR;
    }
  }
  released = true;
  return ZORIM_OK;
}

int32_t zorimArrayUnset(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const bool nocomplain = general_options(w).nocomplain;
  const bool with_const = w.find("-const") != 0;
  int64_t count = 0;
  for (int32_t i = 2; i < argc; ++i) {
    // Words starting with '-' are options and are never unset. The first failing name stops the
    // loop, and names before it stay unset.
    if (argv[i][0] == '-') continue;
    bool released = false;
    const int32_t code = unset_one(w, argv[i], nocomplain, with_const, released);
    if (code != ZORIM_OK) return code;
    if (released) ++count;
  }
  set_result_int(interp, count);
  return ZORIM_OK;
}

int32_t zorimArrayWalk(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zorimVar* var = array_of(interp, w[2]);
  if (!var) return w.fail(zorim::msg::kSubVariableNotFound, w.name(), w[1], w[2]);
  int32_t limit = 0;
  for (int32_t i = 3; i < argc; ++i)
    if (w[i][0] != '-') limit = std::max(w.int32_or(i, 0), 0);
  // Without -integer the table prints its own dump. With it, the keys "0" up to the limit are
  // printed, and missing indices are skipped.
  if (w.find("-integer", Case::Exact, 3) == 0) {
    var->table->dump(limit, 0, w.find("-bare", Case::Exact, 3) != 0 ? 1 : 0);
    return ZORIM_OK;
  }
  const int count = var->table->count();
  console_printf("ARRAY WALK: %s (%li elements)\r\n\r\n", w[2], static_cast<long>(count));
  const int end = limit > 0 && limit < count ? limit : count;
  for (int i = 0; i < end; ++i)
    if (const char* value = element_at(var->table, i))
      console_printf("%li:\t'%s'\r\n", static_cast<long>(i), value);
  return ZORIM_OK;
}

int32_t zorimArrayItem(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const bool nocase = w.find("-nocase", Case::Any, 4) != 0;
  const bool nocomplain = w.find("-nocomplain", Case::Any, 4) != 0;
  const char* fallback = "";
  // The default value is the last word from index 4 on that is neither -nocase nor -nocomplain.
  // Without one it is the empty string.
  for (int32_t i = 4; i < argc; ++i)
    if (!w.is(i, "-nocase", Case::Any) && !w.is(i, "-nocomplain", Case::Any)) fallback = w[i];
  zorimVar* var = zorimGetVar(interp, w[2], -1);
  if (!var || zorim::var_target_gone(var)) {
    set_result_copy(interp, "");
    if (nocomplain) {
      set_result_copy(interp, fallback);
      return ZORIM_OK;
    }
    return w.fail_verbose("%s %s: Array '%s' not found (Use -nocomplain)\r\n", w.name(), w[1], w[2]);
  }
  zorimVar* target = zorim::var_target(var);
  if (target->type != ZORIM_VAR_ARRAY || !target->table) {
    set_result_copy(interp, "");
    return w.fail("array item: Empty variable\r\n");
  }
  char* value = nullptr;
  const bool found = nocase ? target->table->lookup(w[3], &value, 1) : target->table->get(w[3], &value);
  // An element that is found but holds a null value also gives the default.
  set_result_copy(interp, found && value ? value : fallback);
  return ZORIM_OK;
}

int32_t zorimArrayFind(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  hash_table* table = table_of(interp, w[2]);
  if (!table) return w.fail("%s %s: Array '%s' not found\r\n", w.name(), w[1], w[2]);
  int32_t length = 0;
  // `-length n` and a numeric word 4 (the occurrence number) are passed to the table's key_of().
  // Negative numbers become 0.
  if (int32_t at = w.find("-length", Case::Exact, 4); at && w.has(at + 1)) length = std::max(w.int32_or(at + 1, 0), 0);
  int32_t nth = 0;
  if (w.has(4) && is_number_chars(w[4])) nth = std::max(w.int32_or(4, 0), 0);
  const char* key = table->key_of(w[3], w.find("-nocase", Case::Exact, 4) ? 1 : 0, length, nth);
  set_result_copy(interp, key ? key : "");
  return ZORIM_OK;
}

// `array create` and `array set` hand over to these; they stand below with the file's other commands.
int32_t zorimCommandDim(zorimInterpreter* interp, int32_t argc, char** argv, void*);
int32_t zorimCommandArraySet(zorimInterpreter* interp, int32_t argc, char** argv, void*);

int32_t zorimArraySetRow(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // The first word is dropped, so array_set receives "set name ..." with "set" standing as its
  // command name.
  return zorimCommandArraySet(interp, argc - 1, argv + 1, nullptr);
}

int32_t zorimArraySetintRow(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w[3][0]) return w.fail("%s %s: Requires at least 1 list item\r\n", w.name(), w[1]);
  const bool is_const = w.find("-const") != 0;
  const bool nocase = w.find("-nocase") != 0;
  int64_t base = 0;
  const int32_t base_at = w.find("-base", Case::Exact, 3);
  // `-base n` sets the first index, and the option and its value are skipped in the loop below.
  if (base_at && w.has(base_at + 1)) base = w.int32_or(base_at + 1, 0);
  for (int32_t i = 3; i < argc; ++i) {
    if (w.is(i, "-const") || w.is(i, "-nocase")) continue;
    if (base_at && (i == base_at || i == base_at + 1)) continue;
    int count = 0;
    const int code = zorim::array_set_int(interp, w[2], w[i], &count, base, is_const, nocase);
    if (code != ZORIM_OK) {
      zorimReportError(interp, "%s %s: Error setting '%s' using '%.40s'... (arg %li)\r\n", w.name(), w[1], w[2],
                       w[i], static_cast<long>(i));
      return code;
    }
    // Each list continues the numbering of the one before. For example, `array setint a {x y} {z}`
    // stores keys 0 and 1, then 2.
    base += count;
  }
  return ZORIM_OK;
}

int32_t zorimArrayAppend(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // The command reads as `array append target source ?n?`, copying elements "0" onward of the
  // source.
  hash_table* source = table_of(interp, w[3]);
  hash_table* target = table_of(interp, w[2]);
  const int64_t have = source ? source->count() : 0;
  int64_t count = w.has(4) ? w.int32_or(4, 0) : have;
  // A count below 1 or at least the source size means all elements. With 5 elements, n = 3 copies
  // 3 and n = 9 copies 5.
  if (count < 1 || count >= have) count = have;
  // Copied elements are keyed after the target's current element count. For example, a target with
  // 4 elements receives keys 4, 5, and so on.
  int64_t next = target ? target->count() : 0;
  for (int64_t i = 0; i < count; ++i) {
    const char* value = element_at(table_of(interp, w[3]), i);
    // The value is copied before the store, so the text written does not depend on the table's
    // storage when both names are the same array.
    const std::string text(value ? value : "");
    if (zorimArraySet(interp, w[2], key_of(next).c_str(), text.c_str(), 0, 0, 0) != 0) return ZORIM_ERROR;
    ++next;
  }
  hash_table* now = table_of(interp, w[2]);
  set_result_int(interp, now ? now->count() : 0);
  return ZORIM_OK;
}

int32_t zorimArrayBlank(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int64_t count = w.int32_or(3, 0);
  // A count of zero or less, or a count that is not a number, does nothing and leaves the result
  // unset.
  if (count <= 0) return ZORIM_OK;
  int64_t start = 0;
  if (int32_t at = w.find("-start", Case::Exact, 4); at && w.has(at + 1)) start = std::max(w.int32_or(at + 1, 0), 0);
  const char* value = w[4];
  for (int64_t i = 0; i < count; ++i) {
    if (zorimArraySet(interp, w[2], key_of(start + i).c_str(), value, 0, 0, 0) != 0) {
      // On failure the result holds the number of elements already written.
      set_result_int(interp, i);
      return ZORIM_ERROR;
    }
  }
  set_result_int(interp, count);
  return ZORIM_OK;
}

int32_t zorimArrayCreate(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const char* size = w.has(3) ? w[3] : "1";
  // A size below 1, including one that is not a number, is refused. Without a size, 1 is used.
  if (w.has(3) && w.int32_or(3, 0) < 1) return w.fail("%s create: size <=0 (try: array set)\r\n", w.name());
  return zorimCommandDim(interp, 3, zorim::WordVector{"dim", w[2], size}.argv(), nullptr);
}

const zorim::Ensemble& array_ensemble() {
  // "exists" and "is_set" share one handler, as do "sort" and "list". Subcommands match in any
  // case, and unknown ones get the message given last.
  static const zorim::Ensemble ensemble(
      {
          {"create", zorimArrayCreate, 3},
          {"exists", zorimArrayExists, 3},
          {"is_set", zorimArrayExists, 3},
          {"get", zorimArrayGetAll, 3},
          {"names", zorimArrayNames, 3},
          {"size", zorimArraySize, 3},
          {"trim", zorimArrayTrim, 3},
          {"sort", zorimArraySort, 3},
          {"list", zorimArraySort, 3},
          {"foreach", zorimArrayForeachRow, 3},
          {"statistics", zorimArrayStatistics, 3},
          {"unset", zorimArrayUnset, 3},
          {"walk", zorimArrayWalk, 3},
          {"item", zorimArrayItem, 4},
          {"find", zorimArrayFind, 4},
          {"set", zorimArraySetRow, 4},
          {"setint", zorimArraySetintRow, 4},
          {"append", zorimArrayAppend, 4},
          {"blank", zorimArrayBlank, 4},
      },
      Case::Any, "%s %s: Not implemented\r\n");
  return ensemble;
}

}  // namespace

namespace zorim {

int array_set_int(zorimInterpreter* interp, const char* name, const char* list, int* count, int64_t base,
                  bool is_const, bool nocase) {
  *count = 0;
  // An empty list is an error with no message, and count stays 0.
  if (!list || !*list) return ZORIM_ERROR;
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (var && !var_target_gone(var)) {
    zorimVar* target = var_target(var);
    // An existing name must already be an array and must not be constant, whether the link or its
    // target is checked.
    if (target->type != ZORIM_VAR_ARRAY)
      return zorimReportError(interp, "array setint: '%s' exists and is not an array\r\n", name), ZORIM_ERROR;
    if (target->is_constant || var->is_constant)
      return zorimReportError(interp, "%s: Can't assign to const '%s'\r\n", "array setint", name), ZORIM_ERROR;
  } else if (!var) {
    // A missing name is created as a plain variable and then turned into a 100-bucket array.
    if (set_var(interp, name, "<array>", -1) != 0 || !(var = zorimGetVar(interp, name, -1)) ||
        !::make_array_sized(var, kSetintBuckets))
      return zorimReportError(interp, "array setint: Failed to create array variable '%s'\r\n", name), ZORIM_ERROR;
  }
  SplitItems items;
  items.adopt(zorimListElements(list, items.holder(), nullptr, 0, 1));
  if (items.size() == 0) return ZORIM_ERROR;
  for (int i = 0; i < items.size(); ++i) {
    // Items are stored under keys base, base+1, and so on. The first failing store ends the
    // command, and items already stored remain.
    if (zorimArraySet(interp, name, key_of(base + i).c_str(), items[i], 0, is_const ? 1 : 0, nocase ? 1 : 0) != 0)
      return zorimReportError(interp, "array setint: Failed to create set array element for '%s'\r\n", name),
             ZORIM_ERROR;
  }
  *count = items.size();
  // The constant and nocase flags are set on the variable only after every element is stored.
  if (is_const) zorimVarConstOn(interp, name);
  if (nocase) zorimVarNocaseOn(interp, name);
  set_result_copy(interp, "");
  return ZORIM_OK;
}

}  // namespace zorim

int zorimArraySetInt(zorimInterpreter* interp, const char* name, const char* list, int* count, int base,
                     int is_const, int nocase) {
  int local = 0;
  // Callers may pass a null count, in which case a local variable receives it.
  return zorim::array_set_int(interp, name, list, count ? count : &local, base, is_const != 0, nocase != 0);
}

namespace {

// dim name size
int32_t zorimCommandDim(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // An existing array gets a message. Any other existing variable makes dim fail without one.
  if (zorimVar* var = zorimGetVar(interp, w[1], -1)) {
    if (zorim::var_target(var)->type == ZORIM_VAR_ARRAY) return w.fail("%s: Array '%s' already exists\r\n", w.name(), w[1]);
    return ZORIM_ERROR;
  }
  if (set_var(interp, w[1], "<array>", -1) != 0) return ZORIM_ERROR;
  zorimVar* var = zorimGetVar(interp, w[1], -1);
  // The size is at least 1, and a word that is not a number is read as 1. If the table cannot be
  // made, the new variable is removed again.
  if (!var || !make_array_sized(var, std::max(w.int32_or(2, 1), 1))) {
    if (var) zorim::frame_remove(var);
    return ZORIM_ERROR;
  }
  return ZORIM_OK;
}

// array_set name {key value ...} ?-const? ?-nocase?
// array_set name key value ?key value ...? ?-const? ?-nocase?
int32_t zorimCommandArraySet(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  // The two options stand last; each counts once however often it is given.
  bool is_const = false, nocase = false;
  int32_t words = argc;
  // The options are peeled off from the end but never below three words. `array_set a {k v} -const
  // -nocase -const` therefore leaves only the list.
  while (words > 3 && (w.is(words - 1, "-const", Case::Any) || w.is(words - 1, "-nocase", Case::Any))) {
    if (w.is(words - 1, "-const", Case::Any)) is_const = true;
    else nocase = true;
    --words;
  }
  const char* name = w[1];
  if (zorimVar* var = zorimGetVar(interp, name, -1); var && !zorim::var_target_gone(var)) {
    zorimVar* target = zorim::var_target(var);
    if (target->is_constant || var->is_constant)
      return w.fail("%s: Can't assign to const '%s'\r\n", "array set", name);
    if (target->type != ZORIM_VAR_ARRAY && target->type != ZORIM_VAR_AUTO)
      return w.fail("%s: Variable '%s' can't store an array\r\n", "array set", name);
  }
  zorim::SplitItems split;
  std::vector<const char*> items;
  // With exactly three words, word 2 is a key/value list. Otherwise the words from 2 up to the
  // options are the pairs.
  if (words == 3) {
    split.adopt(zorimListElements(w[2], split.holder(), nullptr, 0, 1));
    for (int i = 0; i < split.size(); ++i) items.push_back(split[i]);
  } else {
    for (int32_t i = 2; i < words; ++i) items.push_back(w[i]);
  }
  if (items.empty() || items.size() % 2 != 0)
    return w.fail("array set: Bad list pair count (%i) for '%s'\r\n", static_cast<int>(items.size()), name);
  int stored = 0;
  for (size_t i = 0; i + 1 < items.size(); i += 2)
    if (zorimArraySet(interp, name, items[i], items[i + 1], 0, 0, nocase ? 1 : 0) == 0) ++stored;
  if (is_const) zorimVarConstOn(interp, name);
  set_result_int(interp, stored);
  return ZORIM_OK;
}

// array subcommand name ?word ...?
int32_t zorimCommandArray(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  // Any subcommand starting with "exist" in any case, such as "exists", goes straight to the
  // exists check.
  if (argc >= 3 && strnicmp_ascii(argv[1], "exist", 5) == 0 && argv[2]) return zorimArrayExists(interp, argc, argv, privdata);
  return array_ensemble().run(interp, argc, argv, 3);
}

// array_to_string name ?-start n? ?-stop n? ?-stopstr text? ?-join text? ?-nocase?
int32_t zorimCommandArrayToString(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  int64_t start = 0, stop = 0;
  const char* stop_text = nullptr;
  const char* join = "";
  bool nocase = false;
  for (int32_t i = 2; i < argc; ++i) {
    const int option = w.which(i, {"-start", "-stop", "-stopstr", "-join", "-nocase"});
    if (option == 4) {
      nocase = true;
      continue;
    }
    // Every option except -nocase needs a following value. An unknown option or a missing value is
    // reported as an unknown option.
    if (option < 0 || !w.has(i + 1)) return w.fail(zorim::msg::kUnknownOption, w.name(), w[i]);
    ++i;
    if (option == 0) start = std::max(w.int32_or(i, 0), 0);
    else if (option == 1) stop = std::max(w.int32_or(i, 0), 0);
    else if (option == 2) stop_text = w[i];
    else join = w[i];
  }
  hash_table* table = table_of(interp, w[1]);
  if (!table) return w.fail("%s: Error accessing array '%s'\r\n", w.name(), w[1]);
  const int64_t count = table->count();
  // -stop is exclusive, and 0 or a value past the count means the end. With 5 elements, `-start 1
  // -stop 3` joins keys 1 and 2.
  int64_t end = stop > 0 && stop <= count ? stop : count;
  // A start at or past the count is moved to the last index. With 5 elements, -start 9 becomes 4.
  if (start >= count) start = std::max<int64_t>(count - 1, 0);
  std::string out;
  bool first = true;
  for (int64_t i = start; i < end; ++i) {
    const char* value = element_at(table, i);
    if (!value) continue;
    // The first value equal to the -stopstr text ends the joining and is not itself included.
    if (stop_text && (nocase ? stricmp_ascii(value, stop_text) == 0 : std::strcmp(value, stop_text) == 0)) break;
    if (!first) out += join;
    out += value;
    first = false;
  }
  set_result_copy(interp, out);
  return ZORIM_OK;
}

// string_to_array text name ?-chars? ?-asc? ?-stopchar c? ?-start n? ?-append?
int32_t zorimCommandStringToArray(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  bool chars = false, asc = false, append = false;
  char stop_char = 0;
  int64_t start = 0;
  for (int32_t i = 3; i < argc; ++i) {
    const int option = w.which(i, {"-chars", "-asc", "-append", "-stopchar", "-start"});
    if (option == 0) chars = true;
    else if (option == 1) asc = true;
    else if (option == 2) append = true;
    else if (option >= 3 && w.has(i + 1)) {
      ++i;
      if (option == 3) stop_char = w[i][0];
      else start = std::max(w.int32_or(i, 0), 0);
    } else {
      return w.fail(zorim::msg::kUnknownOption, w.name(), w[i]);
    }
  }
  const char* name = w[2];
  int64_t offset = 0;
  zorimVar* var = zorimGetVar(interp, name, -1);
  // -append ignores -start and numbers new elements after the current count. Without -append, an
  // existing variable is refused.
  if (append) {
    start = 0;
    if (!var) return w.fail("%s: Array variable '%s' does not exist with -append\r\n", w.name(), name);
    if (hash_table* table = table_of(interp, name)) offset = table->count();
  } else if (var) {
    return w.fail(zorim::msg::kArrayExists, w.name(), name);
  }
  const std::string text(w[1]);
  int64_t stored = 0;
  auto store = [&](const std::string& value) {
    // Elements are keyed offset + start + number already stored. For example, `-start 2` with two
    // lines gives keys 2 and 3.
    const int64_t index = offset + start + stored;
    if (zorimArraySet(interp, name, key_of(index).c_str(), value.c_str(), 0, 0, 0) != 0) {
      set_result_copy(interp, chars ? "0" : "");
      return w.fail("%s: Failed to write %s(%li)\r\n", w.name(), name, static_cast<long>(index)) == 0;
    }
    ++stored;
    return true;
  };
  if (chars) {
    // Each byte becomes one element. With -asc it becomes its decimal code, so "A" is stored as
    // "65". The -stopchar byte ends the split.
    for (char c : text) {
      if (stop_char && c == stop_char) break;
      if (!store(asc ? std::to_string(static_cast<unsigned char>(c)) : std::string(1, c))) return ZORIM_ERROR;
    }
  } else {
    size_t at = 0;
    // Lines are split at every '\r' or '\n', and empty pieces are skipped. For example, "a\r\nb"
    // stores "a" and "b".
    while (at < text.size()) {
      const size_t end = text.find_first_of("\r\n", at);
      const size_t stop = end == std::string::npos ? text.size() : end;
      if (stop > at && !store(text.substr(at, stop - at))) return ZORIM_ERROR;
      at = stop + 1;
    }
  }
  set_result_int(interp, stored);
  return ZORIM_OK;
}

// is_array name
int32_t zorimCommandIsArray(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorimVar* var = zorimGetVar(interp, w[1], -1);
  // A link counts as an array when its target is one. A link whose target is gone does not.
  const bool is = var && !zorim::var_target_gone(var) && zorim::var_target(var)->type == ZORIM_VAR_ARRAY;
  set_result_copy(interp, is ? "1" : "0");
  return ZORIM_OK;
}

}  // namespace

namespace zorim {

namespace {

// Each entry pairs a script command name with its handler, and register_array_commands() adds them
// all as one batch.
const CommandEntry kArrayCommands[] = {
    {"array", zorimCommandArray},
    {"dim", zorimCommandDim},
    {"array_set", zorimCommandArraySet},
    {"array_to_string", zorimCommandArrayToString},
    {"string_to_array", zorimCommandStringToArray},
    {"is_array", zorimCommandIsArray},
};

}  // namespace

void register_array_commands(CommandBatch& batch) { batch.add(kArrayCommands); }

}  // namespace zorim
