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
#include <bit>
#include <cstring>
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

inline constexpr size_t kShortestIndexed = 256;  // shorter texts split faster than a lookup pays
// The elements of a record's value text as the list splitter reads them (empty elements kept), or
// null: a short text, the first read of a text (an index pays only when read again), a text with
// a quoted line end or one too large to keep. The caller's word must be that record's current
// text (see word_record). `plain` (when given) tells whether the text is bare words apart by
// blanks (no brace, quote, backslash, TAB or line end), which every list splitter cuts alike.
// `shortest`: the shortest text indexed (a command that reads every element on each call, as a
// search does, gains from an index of a shorter text than one that reads a single element).
const ElementTexts* list_elements(zorimVar* var, bool* plain = nullptr, size_t shortest = kShortestIndexed);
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
inline const ElementTexts* record_list_elements(zorimVar* var, bool* plain = nullptr,
                                                size_t shortest = kShortestIndexed);
inline const ElementTexts* word_list_elements(char** argv, int index, bool* plain = nullptr,
                                              size_t shortest = kShortestIndexed) {
  if (plain) *plain = false;
  return record_list_elements(word_record(argv, index), plain, shortest);
}
// word_list_elements for a record whose own text the caller's word is.
inline const ElementTexts* record_list_elements(zorimVar* var, bool* plain, size_t shortest) {
  if (plain) *plain = false;
  if (!var || var->type == ZORIM_VAR_DICTIONARY) return nullptr;
  const detail::LastElements& last = detail::g_last_elements;
  if (last.key.var == var && last.key.holds(var, value_length(var))) {
    if (plain) *plain = last.plain;
    return last.elements;
  }
  return list_elements(var, plain, shortest);
}

// ---- Variables written with one element after another (loop variables, lassign's names) ----

// The number whose write_int digits the `length` bytes at `text` are (at most 18 digits, as a
// record keeps a number beside its text).
inline bool written_int(const char* text, size_t length, int64_t& value) {
  const size_t sign = length > 0 && text[0] == '-';
  const size_t digits = length - sign;
  if (digits == 0 || digits > 18 || (text[sign] == '0' && (digits > 1 || sign))) return false;
  uint64_t v = 0;
  for (size_t i = sign; i < length; ++i) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - unsigned{'0'};
    if (d > 9) return false;
    v = v * 10 + d;
  }
  value = sign ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

// A variable written with one element after another, found through its frame slot (when it has
// one): once its name finds a plain record whose block holds the element, the text goes over the
// old one in place; any other record is written as set_var writes it, whose recorded size it
// leaves as set_var leaves it. An element that is a number's digits as write_int writes them is
// written as that number, kept beside the text: a counting command reads it without parsing it.
class ElementVar {
 public:
  // `name`: NUL-terminated; `slot`: its interned name (null: found by its text).
  ElementVar(zorimInterpreter* interp, const char* name, const VarName* slot)
      : interp_(interp), name_(name), slot_(slot) {}
  // `number`: the element read as a number (see next_plain_element and written_int), or null;
  // `end`: the last byte that may be read from the element on (its text's terminator). False when
  // set_var failed.
  [[gnu::always_inline]] bool write(std::string_view element, const int64_t* number, const char* end) {
    if (write_plain(element, number, end)) return true;
    ++general_writes;
    return set_var(interp_, name_, std::string(element).c_str(), -1) == 0;
  }
  // write() when the name finds a plain record through its slot; else false, nothing written.
  [[gnu::always_inline]] bool write_plain(std::string_view element, const int64_t* number, const char* end) {
    zorimVar* var = slot_ && interp_->callframe ? slot_find(interp_, slot_) : nullptr;
    if (!var) return false;
    if (writable(var) && element.size() < node_of(var)->text_capacity) {
      put(var, element, number, end);
      return true;
    }
    if (!is_plain_record(var)) return false;
    const int32_t size = var->size;
    if (!(number ? write_int_value(var, *number) : write_plain_value(var, element.data(), element.size()))) return false;
    var->size = size;
    return true;
  }
  // The writes that went to set_var (which may have made a record or reached through a link).
  uint64_t general_writes = 0;

 private:
  // A record write_plain_value writes in its own block with nothing more to do.
  static bool writable(zorimVar* var) {
    const VarNode* node = node_of(var);
    return is_plain_record(var) && node->listed && !write_needs_care(node) && var->val && node->text_block == var->val;
  }
  // write_plain_value's write into the block, which holds the element; the recorded size stays.
  static void put(zorimVar* var, std::string_view element, const int64_t* number, const char* end) {
    VarNode* node = node_of(var);
    const size_t n = element.size();
    if (std::endian::native == std::endian::little && n < 8 && node->text_capacity >= 8 && end - element.data() >= 7) {
      // Eight bytes at once, those past the element turned into its terminator.
      uint64_t bytes;
      std::memcpy(&bytes, element.data(), 8);
      bytes &= (uint64_t{1} << (8 * n)) - 1;
      std::memcpy(var->val, &bytes, 8);
    } else {
      std::memmove(var->val, element.data(), n);  // the element may be a text of the record
      var->val[n] = 0;
    }
    node->text_length = static_cast<uint32_t>(n);
    node->holds_int = false;
    if (number) keep_int(node, *number, false);
    node->version = new_version();
    var->changed = 1;
  }

  zorimInterpreter* interp_;
  const char* name_;
  const VarName* slot_;
};

// Handlers that only read their words, run no script and write no variable: the evaluator may
// hand them a long variable's own text as a word instead of a copy. `when` (null: always) tells
// from the words whether this call is such a one (a subcommand, say).
using WordReaderTest = bool (*)(int32_t argc, char** argv);
void add_word_reader(zorimHandler handler, WordReaderTest when = nullptr);
bool reads_words_only(zorimHandler handler, int32_t argc, char** argv);

}  // namespace zorim
