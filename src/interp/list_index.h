// Caches beside variables' values for commands that only read them: the list text a dictionary
// variable's table reads as (what `$d` gives), and the elements of a long list text read by index
// again and again. An entry names the record and what its value stood at when it was made, and
// serves only while all of that still holds: any write of the value (a core writer, or outside
// code through the propagate routine) gives the record a new version, any write of a table a new
// table version.
#pragma once

#include "interp/list_text.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "interp/word_facts.h"
#include "interp/var_store.h"
#include "interp/zorim.h"

#include <array>
#include <string>
#include <string_view>


namespace zorim {

// Whether list text writes `word`, when not the first word, as it stands: not empty, no blank,
// nothing a reader acts on.
inline constexpr std::array<bool, 256> kBareChars = [] {
  std::array<bool, 256> bare{};
  bare.fill(true);
  for (const unsigned char c : std::string_view(" \t\r\n;\"{}[]$\\")) bare[c] = false;
  return bare;
}();
inline bool writes_bare(std::string_view word) {
  if (word.empty()) return false;
  bool bare = true;
  for (const char c : word) bare &= kBareChars[static_cast<unsigned char>(c)];
  return bare;
}
// writes_bare for a NUL-terminated word, giving its length found on the same pass.
inline bool writes_bare(const char* word, size_t& length) {
  bool bare = true;
  const char* p = word;
  for (; *p; ++p) bare &= kBareChars[static_cast<unsigned char>(*p)];
  length = static_cast<size_t>(p - word);
  return bare && length > 0;
}

// The record `var` reads through to, or null for a link whose target was unset. A record that
// is no link is its own, without the walk.
inline zorimVar* live_target(zorimVar* var) {
  if (!var->parent) return var;
  return var_target_gone(var) ? nullptr : var_target(var);
}

// Appends a table's pairs as zorimDictToList writes them.
void append_table_pairs(hash_table& table, std::string& out);
// The text zorimDictToList gives for a dictionary variable or a link to one ("" where that gives
// none), made again only after the table changed. Good until the next call.
std::string_view dictionary_text(zorimVar* var);
// The dictionary variable whose table's current text `text` is, when that is the text
// dictionary_text gave last and neither the record nor its table changed since; else null. For
// words that came without their record; it compares the texts (stopping at the first difference).
zorimVar* dictionary_of_text(const char* text);

// The elements of a record's value text as the list splitter reads them (empty elements kept), or
// null: a short text, the first read of a text (an index pays only when read again), a text with
// a quoted line end or one too large to keep. The caller's word must be that record's current
// text (see word_record). `plain` (when given) tells whether the text is bare words apart by
// blanks (no brace, quote, backslash, TAB or line end), which every list splitter cuts alike.
const ElementTexts* list_elements(zorimVar* var, bool* plain = nullptr);
// A record's text as it stood when it was indexed: the index serves while all of it still holds.
struct IndexedText {
  const zorimVar* var = nullptr;
  uint64_t stamp = 0;
  uint64_t version = 0;
  const char* text = nullptr;
  size_t length = 0;

  static IndexedText of(zorimVar* var, size_t length) {
    return {var, node_of(var)->listing_stamp, node_of(var)->version, var->val, length};
  }
  bool holds(zorimVar* record, size_t record_length) const {
    return var == record && node_of(record)->listing_stamp == stamp && node_of(record)->version == version &&
           record->val == text && record_length == length;
  }
};
// After `element` was added at the end of a record's value as one more bare element (a blank and
// its text, nothing a list splitter reads otherwise): the index of the text as it stood `before`,
// when there is one and the text is plain, takes the element and now stands for the new text.
void extend_list_index(zorimVar* var, const IndexedText& before, std::string_view element);
namespace detail {
inline size_t g_built_indexes = 0;  // indexes standing built: while none is, there is none to extend
// The index list_elements gave last: a loop reading one list by index finds it again without the
// search (any call of list_elements forgets it first).
struct LastElements {
  IndexedText key;
  const ElementTexts* elements = nullptr;
  bool plain = false;
};
inline LastElements g_last_elements;
}  // namespace detail
// list_elements for word `index` of the command being dispatched, when that word is a variable's
// current text; else null.
inline const ElementTexts* record_list_elements(zorimVar* var, bool* plain = nullptr);
inline const ElementTexts* word_list_elements(char** argv, int index, bool* plain = nullptr) {
  if (plain) *plain = false;
  return record_list_elements(word_record(argv, index), plain);
}
// word_list_elements for a record whose own text the caller's word is.
inline const ElementTexts* record_list_elements(zorimVar* var, bool* plain) {
  if (plain) *plain = false;
  if (!var || var->type == ZORIM_VAR_DICTIONARY) return nullptr;
  const detail::LastElements& last = detail::g_last_elements;
  if (last.key.var == var && last.key.holds(var, value_length(var))) {
    if (plain) *plain = last.plain;
    return last.elements;
  }
  return list_elements(var, plain);
}

// Handlers that only read their words, run no script and write no variable: the evaluator may
// hand them a long variable's own text as a word instead of a copy. `when` (null: always) tells
// from the words whether this call is such a one (a subcommand, say).
using WordReaderTest = bool (*)(int32_t argc, char** argv);
void add_word_reader(zorimHandler handler, WordReaderTest when = nullptr);
bool reads_words_only(zorimHandler handler, int32_t argc, char** argv);

}  // namespace zorim
