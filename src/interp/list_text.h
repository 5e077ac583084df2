/* List text: the splitters that cut text into string vectors, the joiners that build list text
   and the escaping routines. Plain C declarations; results are heap strings the caller frees. */
#ifndef ZORIM_INTERP_LIST_TEXT_H
#define ZORIM_INTERP_LIST_TEXT_H

#include <stdint.h>

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Splitters: *out must be null on entry (else 0 and no work); a null out or count_only only
   counts. Elements may be null, meaning the empty text. Free with string_vector_free. */
int zorimListElements(const char* text, char*** out, int* quoted_eol, int16_t count_only, int16_t keep_empty);
int zorimListCount(const char* text);
/* zorimSplitArgs is declared in zorim.h: plug-ins receive it. */
int zorimSplitQuotedWords(const char* text, char*** out, int16_t count_only);
int zorimSplitBraceGroups(const char* text, char*** out);

/* Joiners: heap copies, caller frees; null for no words. The words are not changed. */
char* zorimJoinList(char** words, int count, int max);
char* zorimJoinArgsFrom(char** words, int count, int first);

/* Escaping: both escapers give a heap copy, caller frees ("" for null); zorimUnescape works in
   place and returns its own text. */
char* zorimEscapeForList(const char* text);
char* zorimEscapeText(const char* text);
char* zorimUnescape(char* text);

#ifdef __cplusplus
}

#include "support/numchars.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorim {
// What zorimListElements (empty elements kept) would give, without building the other elements:
// answers the element count and copies element `index` to `out` ("" when there is none).
int list_element_at(const char* text, int64_t index, std::string& out, int* quoted_eol);
// Who reads a word back first where no writing serves every reader: list text is read by the
// list splitter, a script built from words by the evaluator.
enum class WordReader { List, Script };
// Appends `word` written so that the list splitter, the word splitter and the evaluator read it
// back as that one word: bare when none acts on anything in it (a leading '#' counts for the
// first word of a command), in braces when its braces pair up for all (after a blank for a first
// word whose group `eval` would run as a script of its own), in double quotes when nothing acts
// inside them, else in pieces ("a{"{$b}: quoted runs, braced pieces) that the list splitter and
// the evaluator join back (the word splitter reads each piece as a word of its own). Where no text
// serves both (an unpaired '"', a final backslash) list text is written for the list splitter (in
// braces when they pair up for both splitters) and a script for the evaluator (double quotes with
// '"', '$', '[' and a final backslash escaped).
// False when the word was written for the list splitter alone: the evaluator may read the text
// around it as more than words, so the finished text goes through secure_list_text.
bool append_list_word(std::string& out, std::string_view word, bool first, WordReader reader = WordReader::List);
// Whether `runs`, words one blank apart, is what append_list_word writes for those words with a
// blank between two (the first as a first word when `first`): every word bare.
bool written_as_they_stand(std::string_view runs, bool first);
// Whether append_list_word writes `word` bare, as it stands, looking at nothing but its bytes.
bool bare_list_word(std::string_view word, bool first);
// Whether the evaluator reads `text` as one command of literal words: no variable, bracket,
// expansion or second command.
bool reads_as_literal_words(std::string_view text);
// Where the evaluator stands after a text that reads as literal words: between words (depth 0),
// or inside a brace group that a word written for the list splitter alone left open, with the
// group's depth, whether a double quote inside it shields braces, and whether a final backslash
// takes the next character.
struct ScriptEnd {
  int32_t depth = 0;
  bool quoted = false;
  bool hidden = false;
};
// Whether `more`, read after a text (`after_text`; else alone) that left the evaluator at `end`,
// still reads as literal words, and does not leave it inside double quotes: then `end` tells
// where the evaluator stands after `more`. Appending list words thus checks only the new words.
bool continues_literal(std::string_view more, bool after_text, ScriptEnd& end);
// Finishes list text in which some word was written for the list splitter alone: where the
// evaluator would read more than words, each such word is written for the evaluator instead
// (the evaluator's safety wins over the list splitter's exact reading for that text).
void secure_list_text(std::string& text);
// List text written word by word. A word written for the list splitter alone (append_list_word
// gave false) makes finish() secure the whole text once it is complete (secure_list_text).
class ListTextBuilder {
 public:
  ListTextBuilder() = default;
  explicit ListTextBuilder(std::string text) : text_(std::move(text)) {}
  // A word as append_list_word writes it.
  void word(std::string_view word, bool first, WordReader reader = WordReader::List) {
    exact_ = append_list_word(text_, word, first, reader) && exact_;
  }
  // A container item: an empty one as "{}"; the text's first item is written as `list` writes a
  // first word (a command word to `eval`).
  void item(const char* item);
  // A blank (unless the text is empty), then the item by the rule above.
  void dict_word(const char* item);
  // A list of `count` items (empty ones as "{}") as one item of this text, in braces wherever
  // they read back: the pairs of an array listing.
  void sublist(const char* const* items, size_t count);
  // Bytes that are no word: blanks, the braces around a pair.
  std::string& text() { return text_; }
  // Another builder's text at the end, with its need to be secured.
  void append(const ListTextBuilder& other) {
    text_ += other.text_;
    exact_ = exact_ && other.exact_;
  }
  // Whether the text needs no securing: every word was written as it reads back.
  bool exact() const { return exact_; }
  // The complete text, secured where it must be.
  std::string& finish() {
    if (!exact_) secure_list_text(text_);
    exact_ = true;
    return text_;
  }

 private:
  std::string text_;
  bool exact_ = true;
};
// Appends `words` to `out` as list words, a blank before each but the first unless `after_text`
// (then there is text before them; else the first is written as a first word). False when some
// word was written for the list splitter alone (see append_list_word).
bool append_list_words(std::string& out, bool after_text, const std::string_view* words, size_t count);
// zorimJoinList with the reader chosen: a heap text or null (no words).
char* join_list_words(char** words, int count, WordReader reader);
// Appends `text` escaped as zorimEscapeText escapes it.
void append_escaped_text(std::string& out, std::string_view text);
// The element count zorimListElements gives (empty elements kept), or `limit` when there are at
// least that many: the walk stops there when no quoted line end can follow (no '"' in the text).
int list_count_upto(const char* text, int64_t limit, int* quoted_eol);
// Whether the list splitters read `text` as the runs of bytes between blanks and line ends: no
// TAB, quote or brace in it.
bool plain_list_text(const char* text);
// The element of plain list text that starts at or after `p`, with `p` moved past it; false when
// there is none.
inline bool next_plain_run(const char*& p, std::string_view& run) {
  while (*p == ' ' || *p == '\r' || *p == '\n') ++p;
  if (!*p) return false;
  const char* start = p;
  while (*p && *p != ' ' && *p != '\r' && *p != '\n') ++p;
  run = std::string_view(start, static_cast<size_t>(p - start));
  return true;
}
// The elements of plain list text, in order: each(start, length) for every run of bytes between
// blanks and line ends, as the list splitters read them.
template <class Each>
void each_plain_run(const char* text, Each each) {
  const char* p = text;
  for (std::string_view run; next_plain_run(p, run);) each(run.data(), run.size());
}
// The digits at `p` and their value, eight bytes read at once: false when all eight are digits.
inline bool leading_digits(const char* p, size_t& count, uint64_t& value) {
  uint64_t bytes, digits;
  std::memcpy(&bytes, p, 8);
  const uint64_t others = numchars::non_digit_bytes(bytes, digits);
  if (!others) return false;
  count = static_cast<size_t>(__builtin_ctzll(others)) >> 3;
  value = count == 0 ? 0 : numchars::digit_bytes_value(digits, static_cast<unsigned>(count));
  return true;
}
// What a byte is to the runs of plain list text: its end (0), between runs (1) or in one (2).
inline constexpr std::array<uint8_t, 256> kPlainRunBytes = [] {
  std::array<uint8_t, 256> kinds{};
  kinds.fill(2);
  kinds[0] = 0;
  kinds[' '] = kinds['\r'] = kinds['\n'] = 1;
  return kinds;
}();
// next_plain_run that also reads the run as a number when it is that number's digits as write_int
// writes them (at most 18 digits: what a record keeps beside its text): 2 and `number` set for such
// a run, 1 for any other, 0 when there is none. `end` is where the text's terminator is.
inline int next_plain_element(const char*& p, const char* end, std::string_view& run, int64_t& number) {
  auto kind = [](const char* at) { return kPlainRunBytes[static_cast<unsigned char>(*at)]; };
  while (kind(p) == 1) ++p;
  if (!*p) return 0;
  const char* start = p;
  const bool negative = *p == '-';
  const char* digits = p + negative;
  size_t count;
  uint64_t value;  // wraps past 19 digits, when it is no longer read
  if (std::endian::native != std::endian::little || end - digits < 8 || !leading_digits(digits, count, value)) {
    const char* q = digits;
    value = 0;
    for (unsigned d; (d = static_cast<unsigned>(static_cast<unsigned char>(*q)) - unsigned{'0'}) <= 9; ++q)
      value = value * 10 + d;
    count = static_cast<size_t>(q - digits);
  }
  const char* q = digits + count;
  bool decimal = count - 1 < 18 && (*digits != '0' || (count == 1 && !negative));
  if (kind(q) == 2) {
    decimal = false;
    while (kind(q) == 2) ++q;
  }
  p = q;
  run = std::string_view(start, static_cast<size_t>(q - start));
  if (!decimal) return 1;
  number = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return 2;
}
// For plain list text: element `back` counted from the last one (0), or the first element when
// there are not that many; false when there is no element.
bool plain_element_from_end(const char* text, int64_t back, std::string_view& element);
// Element `index` as the list splitter reads it (empty elements kept), as a span of `text` itself
// with nothing copied; `count` answers the elements counted, up to max(index + 1, 2). False when
// some element read is other than a span of the text (a TAB, a brace inside a bare run, a group
// joined to more text or left open) or the text holds a double quote: the full walk reads those.
bool list_element_span(const char* text, int64_t index, std::string_view& element, int64_t& count);
// Element `index` alone ("" when there is none); the walk ends at that element.
void list_element_copy(const char* text, int64_t index, std::string& out);

// The elements zorimListElements gives, held in one block instead of one heap text each: for
// commands that only read them. Element i is a terminated text of length(i) bytes.
class ElementTexts {
 public:
  // *quoted_eol (when given) tells whether the text held a quoted line end, as the splitter reports.
  void split(const char* text, bool keep_empty, int* quoted_eol = nullptr);
  size_t size() const { return starts_.size(); }
  const char* operator[](size_t i) const { return store_.data() + starts_[i]; }
  // Element i, or "" past the last one.
  const char* text_or_empty(size_t i) const { return i < starts_.size() ? (*this)[i] : ""; }
  size_t length(size_t i) const { return (i + 1 < starts_.size() ? starts_[i + 1] : store_.size()) - starts_[i] - 1; }
  // The bytes of every element and its terminator.
  size_t bytes() const { return store_.size(); }
  void clear() {
    store_.clear();
    starts_.clear();
  }
  // One more element after the last.
  void push_back(std::string_view element) {
    starts_.push_back(store_.size());
    store_.append(element).push_back(0);
  }

 private:
  void split_plain(const char* text, size_t length);

  std::string store_;
  std::vector<size_t> starts_;
};

// An ElementTexts whose blocks go on to the next use when this one is done (while they are not
// large): commands that split a list on every call allocate nothing once the blocks have grown
// to their lists. A use inside another takes fresh blocks.
class KeptElements {
 public:
  KeptElements() : elements_(std::move(spare())) {}
  ~KeptElements() {
    if (elements_.bytes() <= kKeptBytes) spare() = std::move(elements_);
  }
  KeptElements(const KeptElements&) = delete;
  KeptElements& operator=(const KeptElements&) = delete;
  ElementTexts& operator*() { return elements_; }
  ElementTexts* operator->() { return &elements_; }

 private:
  static constexpr size_t kKeptBytes = size_t{1} << 16;
  static ElementTexts& spare();
  ElementTexts elements_;
};

// A ListTextBuilder whose block goes on to the next use when this one is done (while it is not
// large): commands that write a list result on every call allocate nothing for it once the block
// has grown to their results. A use inside another takes a fresh block.
class KeptListText {
 public:
  KeptListText() : out_(std::move(spare())) { out_.text().clear(); }
  ~KeptListText() {
    if (out_.text().capacity() <= kKeptBytes) spare() = std::move(out_.text());
  }
  KeptListText(const KeptListText&) = delete;
  KeptListText& operator=(const KeptListText&) = delete;
  ListTextBuilder& operator*() { return out_; }
  ListTextBuilder* operator->() { return &out_; }

 private:
  static constexpr size_t kKeptBytes = size_t{1} << 16;
  static std::string& spare();
  ListTextBuilder out_;
};

// The string vector a splitter hands out, freed on every way out; a null element reads as "".
//     SplitItems items;
//     items.adopt(zorimSplitArgs(text, items.holder(), 0, 0));
class SplitItems {
 public:
  SplitItems() = default;
  ~SplitItems() { string_vector_free(&items_, count_); }
  SplitItems(const SplitItems&) = delete;
  SplitItems& operator=(const SplitItems&) = delete;

  char*** holder() { return &items_; }
  void adopt(int count) { count_ = items_ && count > 0 ? count : 0; }
  int size() const { return count_; }
  const char* operator[](int i) const { return i >= 0 && i < count_ && items_[i] ? items_[i] : ""; }
  // The elements in place, for the joiners and for editing one slot (null elements stay null).
  char** data() { return items_; }

 private:
  char** items_ = nullptr;
  int count_ = 0;
};
}  // namespace zorim
#endif

#endif
