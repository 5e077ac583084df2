// Dictionaries: the `dict` ensemble over dictionary texts (key value ... list texts) and
// dictionary variables (type 7, a 100-bucket table). Results that are dictionary texts carry the
// result kind 7, which `set` stores as a dictionary variable through `dict set`.
#include "commands/data/dict_commands.h"

#include "commands/data/container_text.h"
#include "interp/arrays.h"
#include "interp/addresses.h"
#include "interp/command_kit.h"
#include "interp/list_index.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/quick_call.h"
#include "interp/report.h"
#include "interp/commands/var_management.h"
#include "interp/value_store.h"
#include "interp/var_payload.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/hash_table.h"
#include "support/strsearch.h"

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using zorim::Case;
using zorim::SplitItems;
using zorim::Words;
using zorim::ListTextBuilder;
using zorim::set_result_copy;
using zorim::set_result_int;
using zorim::set_result_text;

// dict subcommand ?word ...? (the handler the dispatcher runs for every subcommand)
int32_t zorimCommandDict(zorimInterpreter* interp, int32_t argc, char** argv, void*);

constexpr int kDictionaryBuckets = 100;
constexpr int kScratchBuckets = 50;
constexpr int kNestingLimit = 1000;

void set_dict_result(zorimInterpreter* interp, const std::string& text) {
  set_result_copy(interp, text);
  interp->result_kind = zorim::kDictionaryKind;
}

// A dictionary text's items (null items read as "").
struct Items {
  explicit Items(const char* text) { items.adopt(zorimSplitArgs(text ? text : "", items.holder(), 0, 0)); }
  int size() const { return items.size(); }
  const char* operator[](int i) const { return items[i]; }
  SplitItems items;
};

// The dictionary variable a name designates (a link's target), or null.
zorimVar* dict_var(zorimInterpreter* interp, const char* name) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (!var || zorim::var_target_gone(var)) return nullptr;
  zorimVar* target = zorim::var_target(var);
  return target->type == ZORIM_VAR_DICTIONARY ? target : nullptr;
}

// The dictionary variable w[2] for set, lappend and append: made when missing; null after a report.
zorimVar* dict_var_for_write(Words& w) {
  zorimInterpreter* interp = w.interp();
  const char* name = w[2];
  zorimVar* var = zorim::word_var(interp, w.argv(), 2);
  if (zorimVar* target = var ? zorim::live_target(var) : nullptr) {
    if (target->type == ZORIM_VAR_DICTIONARY) return target;
    w.fail(zorim::msg::kNotADictionary, w.name(), w[1], name);
    return nullptr;
  }
  if (set_var(interp, name, "<dict>", -1) != 0 || !(var = zorimGetVar(interp, name, -1))) {
    w.fail("%s %s: Can't create dictionary var '%s'\r\n", w.name(), w[1], name);
    return nullptr;
  }
  var = zorim::var_target(var);
  auto* table = new (std::nothrow) hash_table(kDictionaryBuckets, 0);
  if (!table) {
    zorim::frame_remove(var);
    w.fail("%s %s: Can't create dictionary var '%s'\r\n", w.name(), w[1], name);
    return nullptr;
  }
  zorim::release_var_payload(var);
  var->table = table;
  var->type = ZORIM_VAR_DICTIONARY;
  var->changed = 1;
  return var;
}

// Also the text a result standing for a dictionary's table is written as (see set_table_result).
std::string table_text(hash_table& table) {
  zorim::TableListing all(table);
  ListTextBuilder out;
  for (int i = 0; i < all.size(); ++i) {
    out.dict_word(all.key(i));
    out.dict_word(all.value(i));
  }
  return std::move(out.finish());
}

// The nested text for keys[from..] and the value: "k2 {k3 v}" for k2 k3 v.
std::string nested_text(const std::vector<const char*>& keys, size_t from, const char* value) {
  ListTextBuilder out;
  out.dict_word(keys[from]);
  out.dict_word(from + 1 == keys.size() ? value : nested_text(keys, from + 1, value).c_str());
  return std::move(out.finish());
}

// `level` with the value at keys[from..] replaced (first match per level, missing levels made).
std::string replace_at_path(const char* level, const std::vector<const char*>& keys, size_t from,
                            const char* value, int depth) {
  Items items(level);
  std::vector<std::string> words;
  words.reserve(static_cast<size_t>(items.size()) + 2);
  for (int i = 0; i < items.size(); ++i) words.emplace_back(items[i]);
  if (words.size() % 2 != 0) words.emplace_back();
  bool done = false;
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    if (words[i] != keys[from]) continue;
    if (from + 1 == keys.size() || depth >= kNestingLimit) words[i + 1] = value;
    else words[i + 1] = replace_at_path(words[i + 1].c_str(), keys, from + 1, value, depth + 1);
    done = true;
    break;
  }
  ListTextBuilder out;
  for (const std::string& word : words) out.dict_word(word.c_str());
  if (!done) {
    out.dict_word(keys[from]);
    out.dict_word(from + 1 == keys.size() ? value : nested_text(keys, from + 1, value).c_str());
  }
  return std::move(out.finish());
}

// The result of set: the pair as list text.
void set_pair_result(zorimInterpreter* interp, const char* key, const char* value) {
  size_t k = 0, v = 0;
  // A first word starting with '#' is written otherwise.
  if (*key != '#' && zorim::writes_bare(key, k) && zorim::writes_bare(value, v)) {
    // Straight into the result's block, unless a word lies in the part written.
    const size_t n = k + 1 + v;
    auto apart = [n](const char* block, const char* word) {
      const auto at = reinterpret_cast<uintptr_t>(word), start = reinterpret_cast<uintptr_t>(block);
      return at < start || at > start + n;
    };
    if (char* block = zorim::result_in_place(interp, n); block && apart(block, key) && apart(block, value)) {
      std::memcpy(block, key, k);
      block[k] = ' ';
      std::memcpy(block + k + 1, value, v);
      block[n] = 0;
      return;
    }
    char small[128];
    if (k + v + 1 <= sizeof small) {
      std::memcpy(small, key, k);
      small[k] = ' ';
      std::memcpy(small + k + 1, value, v);
      set_result_text(interp, small, k + 1 + v);
      return;
    }
  }
  ListTextBuilder out;
  out.dict_word(key);
  out.dict_word(value);
  set_result_copy(interp, out.finish());
}

// Whether every splitter reads `text` back as the one word the table text writes for it.
// Blanks other than line ends are no matter here; '#' is.
constexpr std::array<bool, 256> kPlainChars = [] {
  std::array<bool, 256> plain = zorim::kBareChars;
  plain[' '] = plain['\t'] = true;
  plain['#'] = false;
  return plain;
}();
// Also gives the text's length, found on the same pass.
bool reads_back_plain(const char* text, size_t* length = nullptr) {
  bool plain = true;
  const char* p = text;
  for (; *p; ++p) plain &= kPlainChars[static_cast<unsigned char>(*p)];
  if (length) *length = static_cast<size_t>(p - text);
  return plain;
}

// The dictionary variable whose table's text w[2] is (see word_record), or null. A word that came
// without its record (a first run, a bracket) is compared with the last dictionary text made.
zorimVar* word_dictionary(Words& w) {
  zorimVar* var = zorim::word_record(w.argv(), 2);
  if (!var) var = zorim::dictionary_of_text(w[2]);
  return var && var->type == ZORIM_VAR_DICTIONARY && var->table ? var : nullptr;
}

// The table's own text for `key` (null: none) when the key reads back plain, as the table's text
// would give it (`plain_length`: the key's length, known to read back plain; SIZE_MAX: measured
// and tested here).
const char* plain_key_value(hash_table& table, const char* key, size_t plain_length = SIZE_MAX) {
  if (plain_length == SIZE_MAX && !reads_back_plain(key, &plain_length)) return nullptr;
  char* value = nullptr;
  table.get(std::string_view(key, plain_length), &value);
  return value;
}

// The value of `key` in `table` (and its length) when key and value read back plain; else null.
const char* plain_table_value(hash_table& table, const char* key, size_t* length) {
  const char* value = plain_key_value(table, key);
  return value && reads_back_plain(value, length) ? value : nullptr;
}

// The value of key w[3] (and its length) when w[2] is a dictionary variable's current text, which
// the table holds as the text would give it; null otherwise.
const char* table_value(Words& w, size_t& length) {
  zorimVar* var = word_dictionary(w);
  return var ? plain_table_value(*var->table, w[3], &length) : nullptr;
}

// The write of `dict set` with one key (`value_length`: the value's own).
bool write_pair(zorimVar* var, std::string_view key, const char* value, size_t value_length) {
  if (!var->table->set(key, value, value_length, 1)) return false;
  var->changed = 1;
  return true;
}

// The nested lookup of get and filter: from the dictionary text w[2], or when the first key's
// value is known, from that value on.
int32_t nested_lookup(Words& w, const char* first_value = nullptr) {
  zorimInterpreter* interp = w.interp();
  std::string level = first_value ? first_value : w[2];
  const char* stopped = "";
  bool found = first_value && w.count() == 4;
  for (int32_t k = first_value ? 4 : 3; k < w.count(); ++k) {
    Items items(level.c_str());
    stopped = w[k];
    if (items.size() == 1) break;
    if (items.size() % 2 != 0) return w.fail("%s %s: Missing value to go with key\r\n", w.name(), w[1]);
    int at = -1;
    for (int i = 0; i + 1 < items.size(); i += 2)
      if (std::strcmp(items[i], w[k]) == 0) {
        at = i;
        break;
      }
    if (at < 0) break;
    level = items[at + 1];
    if (k + 1 == w.count()) {
      found = true;
      stopped = "";
    }
  }
  if (found) {
    set_result_copy(interp, level);
    return ZORIM_OK;
  }
  set_result_copy(interp, "");
  if (zorimGetVar(interp, w[2], -1))
    return w.fail("%s %s: Received varname '%s', expected dict list rvalue\r\n", w.name(), w[1], w[2]);
  return w.fail("%s %s: Key '%s' not known in dictionary\r\n", w.name(), w[1], stopped);
}

int32_t dict_create(Words& w) {
  if (w.exactly(3)) return w.wrong_count();
  if ((w.count() - 2) % 2 != 0) return w.fail("%s %s: Mismatched key/value pair\r\n", w.name(), w[1]);
  if (w.count() == 2) {
    set_result_copy(w.interp(), "");
    return ZORIM_OK;
  }
  ListTextBuilder out;
  for (int32_t i = 2; i < w.count(); ++i) out.dict_word(w[i]);
  set_dict_result(w.interp(), out.finish());
  return ZORIM_OK;
}

int32_t dict_set(Words& w) {
  if (!w.at_least(5)) return w.wrong_count();
  zorimVar* var = dict_var_for_write(w);
  if (!var) return ZORIM_ERROR;
  if (!var->table) return w.fail("%s set:Unexpected error setting '%s'\r\n", w.name(), w[2]);
  const char* value = w[w.count() - 1];
  const char* first = w[3];
  const zorim::TableChange change(var->table);  // the result is replaced below
  if (w.count() == 5) {
    if (!write_pair(var, first, value, std::strlen(value)))
      return w.fail("%s set:Unexpected error setting '%s'\r\n", w.name(), w[2]);
    set_pair_result(w.interp(), first, value);
    return ZORIM_OK;
  }
  std::string stored = value;
  hash_node* entry = var->table->find(first);  // read and written through one lookup
  {
    std::vector<const char*> keys;
    for (int32_t i = 4; i < w.count() - 1; ++i) keys.push_back(w[i]);
    const char* old = entry ? entry->value : nullptr;
    if (old && *old) stored = replace_at_path(old, keys, 0, value, 0);
    else stored = nested_text(keys, 0, value);
  }
  if (!(entry ? var->table->replace(entry, stored.c_str(), stored.size(), 1) : var->table->set(first, stored.c_str(), 1)))
    return w.fail("%s set:Unexpected error setting '%s'\r\n", w.name(), w[2]);
  var->changed = 1;
  set_pair_result(w.interp(), first, stored.c_str());
  return ZORIM_OK;
}

int32_t dict_get(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  if (w.exactly(3)) {
    set_result_copy(w.interp(), w[2]);
    return ZORIM_OK;
  }
  size_t length = 0;
  const char* value = table_value(w, length);
  if (value && w.count() == 4) {
    set_result_text(w.interp(), value, length);
    return ZORIM_OK;
  }
  return nested_lookup(w, value);
}

int32_t dict_item(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  const bool nocase = w.find("-nocase", Case::Exact, 4) != 0;
  const bool glob = w.find("-glob", Case::Exact, 4) != 0;
  const char* fallback = "";
  for (int32_t i = 4; i < w.count(); ++i)
    if (!w.is(i, "-nocase") && !w.is(i, "-glob")) fallback = w[i];
  // A dictionary variable's text: its one pair of an exact key is the table's entry, when key and
  // value read back as the text writes them.
  if (zorimVar* var = nocase || glob ? nullptr : word_dictionary(w)) {
    size_t key_length;
    if (reads_back_plain(w[3], &key_length)) {
      const char* value = plain_key_value(*var->table, w[3], key_length);
      if (!value) {
        set_result_copy(w.interp(), fallback);
        return ZORIM_OK;
      }
      if (size_t length; reads_back_plain(value, &length)) {
        set_result_text(w.interp(), value, length);
        return ZORIM_OK;
      }
    }
  }
  Items items(w[2]);
  for (int i = 0; i < items.size(); i += 2) {
    const char* key = items[i];
    const bool match = glob ? wildcard_match(key, w[3], nocase ? 1 : 0) != 0
                            : (nocase ? stricmp_ascii(key, w[3]) == 0 : std::strcmp(key, w[3]) == 0);
    if (match) {
      set_result_copy(w.interp(), items[i + 1]);
      return ZORIM_OK;
    }
  }
  set_result_copy(w.interp(), fallback);
  return ZORIM_OK;
}

int32_t dict_walk(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  zorimVar* var = dict_var(w.interp(), w[2]);
  if (!var || !var->table) return w.fail(zorim::msg::kDictionaryNotFound, w.name(), w[1], w[2]);
  int32_t limit = 0;
  if (w.has(3) && w[3][0] != '-') limit = std::max(w.int32_or(3, 0), 0);
  var->table->dump(limit, 0, w.find("-bare", Case::Exact, 3) ? 1 : 0);
  return ZORIM_OK;
}

// Display only: a table by its host address; a record by its registry number (0 for none), the
// one number of it a script could hand back.
uintptr_t shown(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uint64_t shown(zorimVar* var) { return var ? zorim::record_address(var) : 0; }

int32_t dict_debug(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  zorimVar* var = zorimGetVar(w.interp(), w[2], -1);
  const std::string rule(70, '-');
  console_set_fore(13);
  console_printf("%s\r\nDict object\t0x%" PRIx64 " (%.40s)\r\n%s\r\n", rule.c_str(), shown(var), w[2], rule.c_str());
  console_reset_colour();
  if (var) {
    console_printf("this->next\t0x%" PRIx64 "\r\n", shown(var->next));
    console_printf("this->parent\t0x%" PRIx64 "\r\n", shown(var->parent));
    console_printf("this->val\t%.50s\r\n", var->val ? var->val : "");
    zorimVar* target = zorim::var_target(var);
    console_printf("this->table\t0x%" PRIxPTR "\r\n", shown(target->table));
    if (target->table) target->table->info(w.has(3) ? std::max(w.int32_or(3, 0), 0) : 0);
  }
  console_set_fore(13);
  console_printf("%s\r\n", rule.c_str());
  console_reset_colour();
  return ZORIM_OK;
}

int32_t dict_info(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  zorimVar* var = dict_var(w.interp(), w[2]);
  if (!var || !var->table) return ZORIM_ERROR;
  console_printf("Dictionary '%s' at address 0x%" PRIx64 " %i item(s)\r\n", w[2], shown(var), var->table->count());
  var->table->statistics();
  return ZORIM_OK;
}

int32_t dict_exists(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  zorimVar* var = dict_var(w.interp(), w[2]);
  bool yes = var && var->table;
  if (yes && w.has(3)) {
    yes = false;
    for (int32_t i = 3; i < w.count() && !yes; ++i) yes = var->table->get(w[i], nullptr) != 0;
  }
  set_result_copy(w.interp(), yes ? "1" : "0");
  return ZORIM_OK;
}

int32_t dict_size(Words& w) {
  if (!w.exactly(3)) return w.wrong_count();
  if (zorimVar* var = zorimGetVar(w.interp(), w[2], -1)) {
    zorimVar* target = zorim::var_target(var);
    if (target->type != ZORIM_VAR_DICTIONARY) return w.fail("%s %s: Not a dictionary\r\n", w.name(), w[1]);
    if (target->table) set_result_int(w.interp(), target->table->count());
    return ZORIM_OK;
  }
  // The table's text holds one pair per entry.
  if (zorimVar* var = word_dictionary(w)) {
    set_result_int(w.interp(), var->table->count());
    return ZORIM_OK;
  }
  Items items(w[2]);
  if (items.size() % 2 != 0) return w.fail("%s %s: Mismatched key/value pair in '%s'\r\n", w.name(), w[1], w[2]);
  set_result_int(w.interp(), items.size() / 2);
  return ZORIM_OK;
}

// The removal of unset from a dictionary variable's table, and its result.
void unset_keys(zorimInterpreter* interp, zorimVar* var, const char* const* keys, int n) {
  const zorim::TableChange change(var->table);  // the result is replaced below
  for (int i = 0; i < n; ++i) var->table->erase(keys[i]);
  var->changed = 1;
  zorim::set_table_result(interp, *var->table, table_text, zorimCommandDict);
}

int32_t dict_unset(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  zorimVar* var = dict_var(w.interp(), w[2]);
  if (!var) return w.fail(zorim::msg::kNotADictionary, w.name(), w[1], w[2]);
  if (!var->table) return ZORIM_OK;
  unset_keys(w.interp(), var, w.argv() + 3, w.count() - 3);
  return ZORIM_OK;
}

// Pairs of a text into a scratch table; false (reported by the caller) for an odd count.
bool fill_scratch(hash_table& table, const char* text, bool need_even) {
  Items items(text);
  if (need_even && items.size() % 2 != 0) return false;
  for (int i = 0; i < items.size(); i += 2) table.set(items[i], i + 1 < items.size() ? items[i + 1] : "", 1);
  return true;
}

int32_t dict_merge(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  if (w.exactly(3)) {
    set_dict_result(w.interp(), w[2]);
    return ZORIM_OK;
  }
  hash_table table(kScratchBuckets, 0);
  for (int32_t i = 2; i < w.count(); ++i)
    if (!fill_scratch(table, w[i], true))
      return w.fail("%s %s: Missing value to go with key in '%s'\r\n", w.name(), w[1], w[i]);
  set_dict_result(w.interp(), table_text(table));
  return ZORIM_OK;
}

// The two iterator names of for and map; false when the word holds another count.
bool iterator_names(const char* word, std::string& key, std::string& value, int& count) {
  Items items(word);
  count = items.size();
  if (count != 2) return false;
  key = items[0];
  value = items[1];
  return true;
}

int32_t dict_for(Words& w) {
  if (!w.exactly(5)) return w.wrong_count();
  zorimInterpreter* interp = w.interp();
  std::string key_name, value_name;
  int n = 0;
  if (!iterator_names(w[2], key_name, value_name, n))
    return w.fail("%s %s: Incorrect number of iterator variables (%li)\r\n", w.name(), w[1], static_cast<long>(n));
  for (int which = 0; which < 2; ++which) {
    zorimVar* var = zorimGetVar(interp, which ? value_name.c_str() : key_name.c_str(), -1);
    if (var && zorim::value_holder(var)->type != ZORIM_VAR_AUTO)
      return w.fail(which ? "%s %s: valueVariable exists and is not an auto type\r\n"
                          : "%s %s: keyVariable exists and is not an auto type\r\n",
                    w.name(), w[1]);
  }
  Items items(w[3]);
  zorim::LoopBody body(w[4]);
  int32_t code = ZORIM_ERROR;
  for (int i = 0; i + 1 < items.size(); i += 2) {
    if (zorim::write_result_var(w, key_name.c_str(), items[i], false) != ZORIM_OK)
      return w.fail("%s %s: Failed to set keyVariable '%s'\r\n", w.name(), w[1], key_name.c_str());
    if (zorim::write_result_var(w, value_name.c_str(), items[i + 1], false) != ZORIM_OK)
      return w.fail("%s %s: Failed to set valueVariable '%s'\r\n", w.name(), w[1], value_name.c_str());
    code = body.run(interp);
    if (!zorim::walk_goes_on(code)) {
      code = zorim::walk_end_code(code);
      break;
    }
    code = ZORIM_OK;
  }
  if (code == ZORIM_OK || items.size() < 2) set_result_copy(interp, "");
  return code;
}

// keys_or_values from the table whose text w[2] is, when the text gives back every key and the
// wanted values as they stand in the table; false (nothing set) otherwise.
bool table_keys_or_values(Words& w, bool values) {
  zorimVar* var = word_dictionary(w);
  if (!var) return false;
  zorim::TableListing all(*var->table);
  ListTextBuilder out;
  for (int i = 0; i < all.size(); ++i) {
    if (!reads_back_plain(all.key(i))) return false;
    if (w.has(3) && !wildcard_match(all.key(i), w[3], 1)) continue;
    const char* item = values ? all.value(i) : all.key(i);
    if (!reads_back_plain(item)) return false;
    out.dict_word(item);
  }
  set_result_copy(w.interp(), out.finish());
  return true;
}

// keys and values: the keys (or values) of the pairs whose key matches the pattern.
int32_t keys_or_values(Words& w, bool values) {
  if (!w.at_least(3)) return w.wrong_count();
  if (table_keys_or_values(w, values)) return ZORIM_OK;
  Items items(w[2]);
  if (items.size() % 2 != 0)
    return w.fail(zorim::msg::kMismatchedPairs, w.name(), w[1], static_cast<long>(items.size()));
  ListTextBuilder out;
  for (int i = 0; i < items.size(); i += 2) {
    if (w.has(3) && !wildcard_match(items[i], w[3], 1)) continue;
    out.dict_word(items[values ? i + 1 : i]);
  }
  set_result_copy(w.interp(), out.finish());
  return ZORIM_OK;
}

int32_t dict_remove(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  if (w.exactly(3)) {
    set_result_copy(w.interp(), w[2]);
    return ZORIM_OK;
  }
  hash_table table(kScratchBuckets, 0);
  if (!fill_scratch(table, w[2], true))
    return w.fail(zorim::msg::kMismatchedPairs, w.name(), w[1], static_cast<long>(Items(w[2]).size()));
  for (int32_t i = 3; i < w.count(); ++i)
    if (!table.erase(w[i])) return w.fail("%s %s: Failed to remove key '%s'\r\n", w.name(), w[1], w[i]);
  set_dict_result(w.interp(), table_text(table));
  return ZORIM_OK;
}

int32_t dict_replace(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  if (w.exactly(3)) {
    set_result_copy(w.interp(), w[2]);
    return ZORIM_OK;
  }
  if ((w.count() - 3) % 2 != 0)
    return w.fail(zorim::msg::kMismatchedPairs, w.name(), w[1], static_cast<long>(w.count() - 3));
  hash_table table(kScratchBuckets, 0);
  fill_scratch(table, w[2], false);
  for (int32_t i = 3; i + 1 < w.count(); i += 2) table.set(w[i], w[i + 1], 1);
  set_dict_result(w.interp(), table_text(table));
  return ZORIM_OK;
}

// `dict lappend` of words to a value that is not empty: the words with the blanks before them
// added at its end, in place, when they read back as written (the whole text needs no securing).
// False, with the table unchanged, when the value must be written again whole.
bool append_words(hash_table& table, hash_node* entry, const char* const* items, int n) {
  // Bare words (the usual case) go on as they stand, with no list writing and no allocation.
  char bare[128];
  size_t used = 0;
  for (int i = 0; i < n; ++i) {
    size_t length;
    if (!zorim::writes_bare(items[i], length) || used + 1 + length > sizeof bare) {
      used = SIZE_MAX;
      break;
    }
    bare[used++] = ' ';
    std::memcpy(bare + used, items[i], length);
    used += length;
  }
  if (used != SIZE_MAX) return table.append(entry, bare, used, 1) != 0;
  zorim::KeptListText tail;
  for (int i = 0; i < n; ++i) {
    tail->text() += ' ';
    tail->item(items[i]);  // written as a word after the first
  }
  return tail->exact() && table.append(entry, tail->text().data(), tail->text().size(), 1);
}

// The write of lappend to a dictionary variable's table, and its result; false (the table as it
// was, the result untouched) when memory runs out.
bool append_items(zorimInterpreter* interp, zorimVar* var, const char* key, const char* const* items, int n) {
  hash_table& table = *var->table;
  const zorim::TableChange change(&table);  // a refused store leaves the table as it was
  hash_node* entry = table.find(key);
  const char* old = entry ? entry->value : nullptr;
  if (!old || !*old || table.is_binary() || !append_words(table, entry, items, n)) {
    ListTextBuilder value(old ? old : "");
    for (int i = 0; i < n; ++i) value.dict_word(items[i]);
    const std::string& text = value.finish();
    if (!(entry ? table.replace(entry, text.c_str(), text.size(), 1) : table.set(key, text.c_str(), text.size(), 1)))
      return false;
  }
  var->changed = 1;
  zorim::set_table_result(interp, table, table_text, zorimCommandDict);
  return true;
}

int32_t dict_lappend(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  zorimVar* var = dict_var_for_write(w);
  if (!var) return ZORIM_ERROR;
  if (!var->table) return ZORIM_ERROR;
  return append_items(w.interp(), var, w[3], w.argv() + 4, w.count() - 4) ? ZORIM_OK : ZORIM_ERROR;
}

int32_t dict_append(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  zorimVar* var = dict_var_for_write(w);
  if (!var || !var->table) {
    set_result_copy(w.interp(), "");
    return ZORIM_ERROR;
  }
  hash_table& table = *var->table;
  const zorim::TableChange change(&table);  // the result is replaced below
  hash_node* entry = table.find(w[3]);
  // The words go onto the value where it stands, in one write (one word as it is).
  std::string joined;
  std::string_view added;
  if (w.count() == 5) {
    added = w[4];
  } else {
    for (int32_t i = 4; i < w.count(); ++i) joined += w[i];
    added = joined;
  }
  const bool in_place = entry && entry->value && !table.is_binary();
  std::string value;
  if (!in_place) value.append(entry && entry->value ? entry->value : "").append(added);
  if (in_place ? !table.append(entry, added.data(), added.size(), 1) : !table.set(w[3], value.c_str(), 1)) {
    set_result_copy(w.interp(), "");
    return w.fail("%s %s: Failed to set key '%s' in dictionary '%s'\r\n", w.name(), w[1], w[3], w[2]);
  }
  var->changed = 1;
  set_pair_result(w.interp(), w[3], in_place ? entry->value : value.c_str());
  w.interp()->result_kind = zorim::kDictionaryKind;
  return ZORIM_OK;
}

int32_t dict_filter(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  return dict_get(w);
}

int32_t dict_map(Words& w) {
  if (!w.at_least(5)) return w.wrong_count();
  zorimInterpreter* interp = w.interp();
  std::string key_name, value_name;
  int n = 0;
  if (!iterator_names(w[2], key_name, value_name, n))
    return w.fail("%s %s: Expected list pair for keyVariable + valueVariable (found %li)\r\n", w.name(), w[1],
                  static_cast<long>(n));
  hash_table table(kScratchBuckets, 0);
  Items items(w[3]);
  for (int i = 0; i < items.size(); i += 2) {
    const char* key = *items[i] ? items[i] : "{}";
    const char* value = i + 1 < items.size() && *items[i + 1] ? items[i + 1] : "{}";
    table.set(key, value, 1);
  }
  // The walk follows a snapshot: the body's writes to the table never disturb it.
  zorim::TableListing pairs(table);
  zorim::LoopBody body(w[4]);
  for (int i = 0; i < pairs.size(); ++i) {
    if (zorim::write_result_var(w, key_name.c_str(), pairs.key(i), false) != ZORIM_OK)
      return w.fail("%s %s: Failed to set keyVariable '%s'\r\n", w.name(), w[1], key_name.c_str());
    if (zorim::write_result_var(w, value_name.c_str(), pairs.value(i), false) != ZORIM_OK)
      return w.fail("%s %s: Failed to set valueVariable '%s'\r\n", w.name(), w[1], value_name.c_str());
    const int32_t code = body.run(interp);
    if (code == ZORIM_CONTINUE) continue;
    if (code != ZORIM_OK) return code;
    const char* key = zorimResolveName(interp, key_name.c_str());
    if (!zorimGetVar(interp, key_name.c_str(), -1) || !key)
      return w.fail("%s %s: Failed to access keyVariable '%s'\r\n", w.name(), w[1], key_name.c_str());
    const std::string new_key = key;
    const char* value = zorimResolveName(interp, value_name.c_str());
    if (!zorimGetVar(interp, value_name.c_str(), -1) || !value)
      return w.fail("%s %s: Failed to access valueVariable '%s'\r\n", w.name(), w[1], value_name.c_str());
    table.set(new_key.c_str(), value, 1);
  }
  set_dict_result(interp, table_text(table));
  return ZORIM_OK;
}

int32_t dict_with(Words& w) {
  if (!w.at_least(4)) return w.wrong_count();
  zorimInterpreter* interp = w.interp();
  bool unset_after = false;
  const char* body_text = w[w.count() - 1];
  for (int32_t i = 3; i < w.count(); ++i) {
    if (w.is(i, "-unset")) unset_after = true;
    else body_text = w[i];
  }
  zorimVar* var = zorimGetVar(interp, w[2], -1);
  if (!var || zorim::var_target_gone(var)) return w.fail(zorim::msg::kSubVariableNotFound, w.name(), w[1], w[2]);
  zorimVar* target = zorim::var_target(var);
  // A dictionary variable's pairs are its table's; any other value is read as a dictionary text.
  std::string text;
  if (target->type == ZORIM_VAR_DICTIONARY && target->table) text = table_text(*target->table);
  else if (target->val) text = target->val;
  else {
    set_result_copy(interp, "");
    return w.fail(zorim::msg::kSubUnexpectedError, w.name(), w[1]);
  }
  Items items(text.c_str());
  if (items.size() % 2 != 0)
    return w.fail(zorim::msg::kMismatchedPairs, w.name(), w[1], static_cast<long>(w.count() - 3));
  std::vector<std::string> keys;
  for (int i = 0; i + 1 < items.size(); i += 2) {
    keys.emplace_back(items[i]);
    if (zorim::write_result_var(w, items[i], items[i + 1], false) != ZORIM_OK)
      return w.fail("%s %s: Failed to set '%s'\r\n", w.name(), w[1], items[i]);
  }
  const int32_t code = zorim::LoopBody(body_text).run(interp);
  if (unset_after) {
    for (const std::string& key : keys)
      if (zorim::call_handler(interp, zorimCommandUnset, {"unset", key, "-nocomplain"}) != ZORIM_OK)
        return w.fail("%s %s: Failed to unset '%s'\r\n", w.name(), w[1], key.c_str());
  }
  return code;
}

int32_t dict_clear(Words& w) {
  if (!w.at_least(3)) return w.wrong_count();
  const bool nocomplain = w.find("-nocomplain", Case::Exact, 2) != 0;
  int64_t done = 0;
  for (int32_t i = 2; i < w.count(); ++i) {
    if (!zorimDictClear(w.interp(), w[i]) && !nocomplain) {
      set_result_int(w.interp(), done);
      return w.fail("%s %s: Failed to clear dictionary '%s'\r\n", w.name(), w[1], w[i]);
    }
    ++done;
  }
  set_result_int(w.interp(), done);
  return ZORIM_OK;
}

#define ZORIM_DICT_ROW(name, fn)                                                    \
  int32_t zorimDict_##name(zorimInterpreter* interp, int32_t argc, char** argv, void*) { \
    Words w(interp, argc, argv);                                                    \
    return fn(w);                                                                   \
  }
ZORIM_DICT_ROW(create, dict_create)
ZORIM_DICT_ROW(get, dict_get)
ZORIM_DICT_ROW(item, dict_item)
ZORIM_DICT_ROW(walk, dict_walk)
ZORIM_DICT_ROW(debug, dict_debug)
ZORIM_DICT_ROW(info, dict_info)
ZORIM_DICT_ROW(exists, dict_exists)
ZORIM_DICT_ROW(size, dict_size)
ZORIM_DICT_ROW(unset, dict_unset)
ZORIM_DICT_ROW(merge, dict_merge)
ZORIM_DICT_ROW(for, dict_for)
ZORIM_DICT_ROW(remove, dict_remove)
ZORIM_DICT_ROW(replace, dict_replace)
ZORIM_DICT_ROW(lappend, dict_lappend)
ZORIM_DICT_ROW(append, dict_append)
ZORIM_DICT_ROW(filter, dict_filter)
ZORIM_DICT_ROW(map, dict_map)
ZORIM_DICT_ROW(with, dict_with)
ZORIM_DICT_ROW(clear, dict_clear)
#undef ZORIM_DICT_ROW

int32_t zorimDict_keys(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return keys_or_values(w, false);
}

int32_t zorimDict_values(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return keys_or_values(w, true);
}

// Also `set`'s hook for dictionaries (words from "dict" on); it stands below.
int32_t zorimCommandDictSet(zorimInterpreter* interp, int32_t argc, char** argv, void*);

const zorim::Ensemble& dict_ensemble() {
  static const zorim::Ensemble ensemble(
      {
          {"create", zorimDict_create},   {"set", zorimCommandDictSet},   {"get", zorimDict_get},
          {"item", zorimDict_item},       {"walk", zorimDict_walk},       {"debug", zorimDict_debug},
          {"info", zorimDict_info},       {"exists", zorimDict_exists},   {"size", zorimDict_size},
          {"unset", zorimDict_unset},     {"merge", zorimDict_merge},     {"for", zorimDict_for},
          {"keys", zorimDict_keys},       {"values", zorimDict_values},   {"remove", zorimDict_remove},
          {"replace", zorimDict_replace}, {"lappend", zorimDict_lappend}, {"append", zorimDict_append},
          {"filter", zorimDict_filter},   {"map", zorimDict_map},         {"with", zorimDict_with},
          {"clear", zorimDict_clear},
      },
      Case::Any, zorim::msg::kUnknownOption);
  return ensemble;
}

// dict set var key ?key ...? value
int32_t zorimCommandDictSet(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  return dict_set(w);
}

// dict subcommand ?word ...?
int32_t zorimCommandDict(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  interp->result_kind = 0;
  return dict_ensemble().run(interp, argc, argv, 2);
}

// ---- The quick answer: get, set, unset and lappend as their handlers do them ----

// The dictionary record literal word 2 names in the current frame, when it is no link and holds
// its table; null otherwise (the handler then finds links, makes a missing one or reports).
zorimVar* quick_dictionary(const zorim::QuickCall& call) {
  zorimVar* var = zorim::quick_named(call, 2);
  return var && !var->parent && var->type == ZORIM_VAR_DICTIONARY && var->table ? var : nullptr;
}

// The value of `key` in a dictionary record's table as the result, when the handler would read it
// so from the table's text (see plain_table_value); false, with nothing changed, otherwise.
bool give_table_value(zorimInterpreter* interp, zorimVar* var, const char* key) {
  if (!var || var->type != ZORIM_VAR_DICTIONARY || !var->table || var->table->is_binary()) return false;
  size_t length = 0;
  const char* value = plain_table_value(*var->table, key, &length);
  if (!value) return false;
  interp->result_kind = 0;
  set_result_text(interp, value, length);
  return true;
}

// `dict get $name key` bound: the dictionary record and the key's record or literal.
struct GetMemo {
  zorimVar* dictionary;
  zorimVar* key;        // null for the literal
  const char* literal;
  // The records' names, by which they are found again where the command runs (see
  // QuickCall::any_frame); null for a record that has none.
  const zorim::VarName* dictionary_name;
  const zorim::VarName* key_name;
};

bool get_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const GetMemo& m = zorim::memo_as<GetMemo>(memo);
  static char empty[1] = {0};
  bool checked = false;
  zorimVar* dictionary = zorim::bound_found(interp, m.dictionary, m.dictionary_name, checked);
  zorimVar* key = m.key ? zorim::bound_record(interp, m.key, m.key_name, checked) : nullptr;
  if (!dictionary || dictionary->parent || (m.key && !key)) return false;
  const char* text = key ? (key->val ? key->val : empty) : m.literal;
  if (!give_table_value(interp, dictionary, text)) return false;
  code = ZORIM_OK;
  return true;
}

bool quick_get(zorim::QuickCall& call) {
  if (call.argc != 4) return false;
  const zorim::QuickWord& dictionary = call.words[2];
  const zorim::QuickWord& key = call.words[3];
  if (!dictionary.text) {
    // The record of a `$name` word, its text not made.
    if (!give_table_value(call.interp, dictionary.var, key.text)) return false;
    // A literal's text is the plan's own, kept while the script lives; a gathered text is not.
    if (key.var || key.keep) {
      zorim::memo_as<GetMemo>(call.memo) = {dictionary.var, key.var, key.var ? nullptr : key.text,
                                            dictionary.source, key.var ? key.source : nullptr};
      call.bind(get_bound);
      if (dictionary.source && (!key.var || key.source)) call.any_frame();
    }
    return true;
  }
  // A word that came without its record is the dictionary's current text when it is the last made.
  return !dictionary.var && give_table_value(call.interp, zorim::dictionary_of_text(dictionary.text), key.text);
}

bool quick_set(zorim::QuickCall& call) {
  zorimVar* var = call.argc == 5 ? quick_dictionary(call) : nullptr;
  if (!var) return false;
  const char* key = call.words[3].text;
  const char* value = call.words[4].text;
  const zorim::TableChange change(var->table);  // the result is replaced below
  if (!write_pair(var, key, value, std::strlen(value))) return false;  // the handler reports it
  call.interp->result_kind = 0;
  set_pair_result(call.interp, key, value);
  return true;
}

// The texts of words from..argc-1, in `texts`.
void quick_texts(const zorim::QuickCall& call, int from, const char** texts) {
  for (int k = from; k < call.argc; ++k) texts[k - from] = call.words[k].text;
}

bool quick_unset(zorim::QuickCall& call) {
  constexpr int kMost = 8;
  zorimVar* var = call.argc <= 3 + kMost ? quick_dictionary(call) : nullptr;
  if (!var) return false;
  const char* keys[kMost];
  quick_texts(call, 3, keys);
  // The result may stand for the table as the handler's does.
  const zorim::DispatchedHandler dispatched(zorimCommandDict);
  unset_keys(call.interp, var, keys, call.argc - 3);
  return true;
}

bool quick_lappend(zorim::QuickCall& call) {
  constexpr int kMost = 8;
  zorimVar* var = call.argc >= 4 && call.argc <= 4 + kMost ? quick_dictionary(call) : nullptr;
  if (!var) return false;
  const char* items[kMost];
  quick_texts(call, 4, items);
  const zorim::DispatchedHandler dispatched(zorimCommandDict);
  return append_items(call.interp, var, call.words[3].text, items, call.argc - 4);
}

// Whether a word is the subcommand `name`: its length, then its bytes in one compare.
template <size_t N>
bool names(const zorim::QuickWord& word, const char (&name)[N]) {
  return word.length == N - 1 && std::memcmp(word.text, name, N - 1) == 0;
}

bool dict_quick(zorim::QuickCall& call) {
  if (call.argc < 3) return false;
  // Only `get` reads a dictionary record that came without its text, and only as its third word.
  for (int k = 0; k < call.argc; ++k)
    if (!call.words[k].text && k != 2) return false;
  const zorim::QuickWord& sub = call.words[1];
  if (names(sub, "get")) return quick_get(call);
  if (!call.words[2].text) return false;
  if (names(sub, "set")) return quick_set(call);
  if (names(sub, "unset")) return quick_unset(call);
  if (names(sub, "lappend")) return quick_lappend(call);
  return false;
}

}  // namespace

namespace zorim {

namespace {

const CommandEntry kDictCommands[] = {
    {"dict", zorimCommandDict},
};

}  // namespace

// `dict get`, `size`, `keys`, `values`, `item` and `filter` only read their words.
bool dict_get_call(int32_t argc, char** argv) {
  if (argc <= 2) return false;
  const char* word = argv[1];
  switch (word[0]) {
    case 'g': return word[1] == 'e' && word[2] == 't' && !word[3];
    case 's': return std::strcmp(word, "size") == 0;
    case 'k': return std::strcmp(word, "keys") == 0;
    case 'v': return std::strcmp(word, "values") == 0;
    case 'i': return std::strcmp(word, "item") == 0;
    case 'f': return std::strcmp(word, "filter") == 0;
    default: return false;
  }
}

void register_dict_commands(CommandBatch& batch) {
  batch.add(kDictCommands);
  add_word_reader(zorimCommandDict, dict_get_call);
  answer_quickly(zorimCommandDict, dict_quick, false, true);
  core_hooks().dict_set = zorimCommandDictSet;
}

}  // namespace zorim
