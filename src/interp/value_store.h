// The length-aware value store: writes bytes (zero bytes included) as a variable's value, the
// way `set` writes text, and reads back a value's bytes within what the value really holds.
#pragma once

#include "interp/number_words.h"
#include "interp/var_store.h"
#include "interp/zorim.h"
#include "support/numchars.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class hash_table;

namespace zorim {

// `result_kind` of a result that is a dictionary's text: `set` of such a result makes the
// variable a dictionary.
constexpr int32_t kDictionaryKind = 7;

enum class StoreResult {
  Stored,
  Constant,   // the variable or the one it stands for is a constant
  WrongType,  // not a plain value (array, dictionary, struct, stack, pointer)
  Failed,     // no name, no frame, or no memory
};

// Stores `bytes` as the value of the variable `name` (created when missing) with a zero byte after
// them: type auto, changed set and, with `record_length`, the recorded length (`size`) set to the
// byte count. Names with "(" go to the array element and links to their final target, as `set`
// does; an element holds text, so its value ends at the first zero byte. Reports nothing.
StoreResult store_bytes(zorimInterpreter* interp, const char* name, std::string_view bytes,
                        bool record_length = true);

// The bytes of a variable's value: those the store wrote, while the value is still that text;
// otherwise the value's text up to its terminator (empty for no value). Never reads past the
// value's own allocation.
std::string_view value_bytes(zorimVar* var);

// ---- Lengths and spare room ----

// The byte length of a record's value text: the one recorded beside the record while the value is
// still the text it was recorded for, otherwise counted (and recorded). 0 for no value.
size_t measure_value(zorimVar* var);
// Whether no terminator comes before `length` within the text's first eight bytes: a text code
// outside the core wrote into the block, or into a new block at the same address, without the
// propagate routine is seen where it is shorter than the recorded one's first eight bytes.
[[gnu::always_inline]] inline bool no_early_end(const char* text, uint32_t length, uint32_t capacity) {
  if (length == 0) return true;
  if (std::endian::native == std::endian::little && capacity >= 8) {
    uint64_t bytes;
    std::memcpy(&bytes, text, sizeof bytes);
    // A zero byte's top bit, exact up to the first zero byte.
    const uint64_t zeros = (bytes - 0x0101010101010101u) & ~bytes & 0x8080808080808080u;
    return (zeros & (length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1)) == 0;
  }
  for (uint32_t i = 0; i < length && i < 8; ++i)
    if (text[i] == 0) return false;
  return true;
}
inline size_t value_length(zorimVar* var) {
  if (!var || !var->val) return 0;
  const VarNode* node = node_of(var);
  if (node->text_block == var->val && var->val[node->text_length] == 0 &&
      no_early_end(var->val, node->text_length, node->text_capacity))
    return node->text_length;
  return measure_value(var);
}
// A record's text as a bound answer reads it now: false when the record has become a link or
// another type since the answer bound it (it reads otherwise then).
inline bool bound_record_text(zorimVar* var, std::string_view& text) {
  if (var->parent || var->type != ZORIM_VAR_AUTO) return false;
  text = var->val ? std::string_view(var->val, value_length(var)) : std::string_view("", 0);
  return true;
}
// value_length without the look at the text's first bytes, for a record whose length was found
// (value_length) since any code outside the core last ran: the loop step runner's passes.
inline size_t checked_length(zorimVar* var) {
  if (!var || !var->val) return 0;
  const VarNode* node = node_of(var);
  if (node->text_block == var->val && var->val[node->text_length] == 0) return node->text_length;
  return measure_value(var);
}
// Adds `bytes` at the end of a plain record's own value (no link, element, constant, pointer or
// other type: false, nothing written). The block grows geometrically, so n small appends cost
// O(n) in all; `changed` and `size` are set as `set` sets them.
bool append_to_value(zorimVar* var, std::string_view bytes);
// Puts `bytes` for the `removed` bytes at offset `at` of a plain record's own value, moving the
// tail once (false, nothing written: not such a record, a range past the text, `bytes` lying in
// the value itself, or memory out). `changed` and `size` are set as `set` sets them.
bool replace_in_value(zorimVar* var, size_t at, size_t removed, std::string_view bytes);
// The values append_element takes: shorter than this.
inline constexpr size_t kShortElement = 32;
// `lappend`'s write of values as list elements at the end of a plain record's text: each written
// as `list` writes it (append_list_word; the first as a first word when the text is empty), a
// blank before each unless the text is empty. The evaluator still reads the grown text as words
// and nothing more: where the words would make it read more, the whole text is written for it
// (secure_list_text). False, nothing written, for any other record or when memory runs out.
bool append_list_elements(zorimVar* var, const std::string_view* values, size_t count);
// append_list_elements of one short value: a bare one is copied straight in, and an index of the
// list's elements takes it rather than being made again. `digits`: the value is a number's digits.
// `length_found`: the record's length was found since code outside the core last ran (see
// checked_length).
bool append_element(zorimVar* var, const char* value, size_t length, bool digits, bool length_found = false);

// ---- Numbers beside the text ----
// A record may keep the integer its text reads as, when that text is a short plain decimal (what
// small_decimal reads), so readers of integer operands skip parsing. The number stands only while
// `rec.val` is the text block recorded with it: every core write starts a new record of the text
// (before_value_change), and code outside the core that replaces `val`, or edits it in place and
// calls the propagate routine, leaves the recorded block behind. Code outside the core that edits
// the text without that call breaks the embedding contract, but is never read as the old number:
// the text is compared with the number's digits before the number is used (at most 20 bytes).

// The value of the `n` digits (1 to 8) at `p`, which has eight bytes to read: false when any of
// them is no digit. The bytes after them do not count.
[[gnu::always_inline]] inline bool digit_word(const char* p, uint32_t n, uint64_t& value) {
  uint64_t bytes, digits;
  std::memcpy(&bytes, p, sizeof bytes);
  const uint64_t others = numchars::non_digit_bytes(bytes, digits);
  if (others & (n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1)) return false;
  value = numchars::digit_bytes_value(digits, n);
  return true;
}
// Whether `text`, in a block of `capacity` bytes, is the `length` digits (a '-' first for a
// negative) that write_int gives for `value`: read a word at a time where the block holds one,
// else a byte at a time, never past the text's terminator.
inline bool digits_of(const char* text, uint32_t length, uint32_t capacity, int64_t value) {
  const bool negative = value < 0;
  if (negative != (*text == '-')) return false;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const char* digits = text + negative;
  const uint32_t n = length - negative;
  uint64_t read = 0;
  if (std::endian::native == std::endian::little && n >= 1 && n <= 16 && capacity >= (n > 8 ? 16u : 8u) + negative) {
    static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    uint64_t low = 0;
    if (!digit_word(digits, n > 8 ? 8 : n, read)) return false;
    if (n > 8) {
      if (!digit_word(digits + 8, n - 8, low)) return false;
      read = read * kPowers[n - 8] + low;
    }
  } else {
    for (const char* p = digits; p < text + length; ++p) {
      const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'};
      if (d > 9) return false;
      read = read * 10 + d;
    }
  }
  return text[length] == 0 && read == magnitude;
}
// Whether a record's text (its recorded block) is still the digits of the number kept beside it:
// a short one compared as two words with its bytes as they were when the number was kept (0: not
// taken yet; it is taken once the digits are found to hold).
[[gnu::always_inline]] inline bool kept_text_holds(const VarNode* node, const char* text) {
  if (!short_text(node)) return digits_of(text, node->text_length, node->text_capacity, node->int_value);
  const uint64_t head = text_head(text, node->text_length);
  const uint64_t tail = text_tail(text, node->text_length);
  if (head == node->int_text && tail == node->int_tail) return true;
  if (node->int_text != 0 || !digits_of(text, node->text_length, node->text_capacity, node->int_value)) return false;
  const_cast<VarNode*>(node)->int_text = head;
  const_cast<VarNode*>(node)->int_tail = tail;
  return true;
}

// The number kept beside a record's text, its text checked; false when none stands.
[[gnu::always_inline]] inline bool record_int(const zorimVar* var, int64_t& value) {
  const VarNode* node = reinterpret_cast<const VarNode*>(var);
  if (!node->holds_int || node->text_block != var->val || !kept_text_holds(node, var->val)) return false;
  value = node->int_value;
  return true;
}
// record_int without the look at the text, for a record checked (check_kept_int) since any code
// outside the core last ran: the loop step runner's passes, between which only its steps run.
[[gnu::always_inline]] inline bool kept_int(const zorimVar* var, int64_t& value) {
  const VarNode* node = reinterpret_cast<const VarNode*>(var);
  if (!node->holds_int || node->text_block != var->val) return false;
  value = node->int_value;
  return true;
}
// Forgets the number kept beside a record (null: none) whose text is no longer its digits.
[[gnu::always_inline]] inline void check_kept_int(zorimVar* var) {
  if (!var) return;
  VarNode* node = reinterpret_cast<VarNode*>(var);
  if (node->holds_int && node->text_block == var->val && !kept_text_holds(node, var->val)) node->holds_int = false;
}
// Keeps `value` beside a record's text, which small_decimal has just read as `value`, when the text
// is the digits write_int gives for it (a counter's next step may then carry over them in place).
void remember_int(zorimVar* var, int64_t value);
// Writes `value`'s digits into a plain record's own block as write_plain_value writes a text, and
// keeps the number beside it; false, with nothing written, for any other record.
bool write_int_value(zorimVar* var, int64_t value);
// Whether a write of a record's text has more to do than the record's own fields: a loan of the
// text to settle, a registered address or a link's copy to forget (see before_value_change).
inline bool write_needs_care(const VarNode* node) {
  return node->lends_result || (node->extra && (node->extra->value_number || node->extra->copied_from));
}
// write_int_value for a plain listed record that keeps its number (for a step of one, checked by
// record_int or kept_text_holds: no step is carried into digits that are not the number's) and
// needs no care:
// the next count carried over the digits in place, any other value written whole into a block of
// kIntTextSize bytes or more. False, with nothing written, when the block is smaller.
[[gnu::always_inline]] inline bool count_in_place(zorimVar* var, int64_t value) {
  VarNode* node = node_of(var);
  char* text = var->val;
  uint32_t length = node->text_length;
  bool carried = false;
  // A kept number has at most 18 digits: the next one cannot overflow.
  if (node->int_value >= 0 && value == node->int_value + 1) {
    char* p = text + length - 1;
    while (*p == '9' && p != text) --p;
    if (*p != '9') {
      ++*p;
      for (++p; p < text + length; ++p) *p = '0';
      carried = true;
    }
  }
  if (!carried) {
    if (node->text_capacity < kIntTextSize) return false;
    length = static_cast<uint32_t>(write_int(text, value));
  }
  node->version = new_version();  // what before_value_change leaves when nothing needs care
  node->text_length = length;
  // Kept only as a text small_decimal reads back: at most 18 digits, with the text's word when it
  // is short (the digits were just written: next reads compare one word).
  node->holds_int = length - (value < 0) <= 18;
  node->int_value = value;
  const bool taken = short_text(node);
  node->int_text = taken ? text_head(text, length) : 0;
  node->int_tail = taken ? text_tail(text, length) : 0;
  var->changed = 1;
  var->size = static_cast<int32_t>(length);
  return true;
}

// ---- Results lent by variables ----
// A command whose result is a variable's whole value may lend that text as the result instead of
// copying it. The loan ends, the result becoming an ordinary heap copy, before the variable's text
// changes or goes, before a command that is not known to keep it runs, and when a public
// evaluation or a direct handler call returns, so code outside the core only ever sees an owned
// result. At most one loan stands at a time.

// Makes `var`'s own text (a plain record) the result without copying it, when `self` is the handler
// the dispatcher is running; a handler called directly by another one (a plug-in's, perhaps) gets
// an ordinary copy. `result_length` is left as it is, as every result setter leaves it.
void lend_result(zorimInterpreter* interp, zorimVar* var, zorimHandler self);
// lend_result for a command the dispatcher would be running, run without its handler call.
void lend_text(zorimInterpreter* interp, zorimVar* var);
// Turns a lent result into an ordinary heap copy (nothing when the result is not lent).
void settle_result(zorimInterpreter* interp);
// The result field, ready to be freed or replaced: a lent text is no longer the result's (the
// field gets back the block it held before the loan, or null) and stays with its variable, and the
// result's kind mark is cleared.
char** result_field(zorimInterpreter* interp);
// Called before a record's text is changed or freed: a result it lends becomes a copy first.
void before_value_change(zorimVar* var);
// Commands whose handlers neither read the result they find nor write a variable's text outside
// the guarded writers (every core command: the batch that registers them names them here): a lent
// result stays lent when one of them starts. Plug-ins, `unknown`, `exec` under autoexec and the
// debugging hooks settle it first, and so does every public entry point before it returns.
void keep_loan_across(zorimHandler handler);
// Whether the handler is one of those.
bool keeps_loan(zorimHandler handler);
// Settles a loan before a handler runs, unless the handler is one of those.
void settle_before_handler(zorimInterpreter* interp, zorimHandler handler);
// Settles the loan of `var`'s text before code changes that text where it stands.
void settle_loan_of(zorimVar* var);

// `set name word` for the handler `self`, with the word `argv[k]`: as zorimSetVarRef, but a plain
// variable's record takes the word's own buffer when `argv` is the evaluator's word vector, and
// lends its text as the result (see lend_result) instead of copying it twice more. A caller that
// searched `name` already hands `*found`: the record the search found in the current scope, links
// not followed (null: none), and no second search is made.
int set_from_word(zorimInterpreter* interp, const char* name, char** argv, int k, zorimHandler self,
                  zorimVar* const* found = nullptr);

// `set name(key) value` as the `set` handler stores it when the array is a table of its own (no
// link, constant or pointer) and the key needs no cleaning: the value left as the result (a
// bracket's result handed as `value` stays where it is). `hint` stands for the array's name and is
// kept up to date. False, with the table unchanged, when the handler must run.
struct VarHint;
bool set_element_word(zorimInterpreter* interp, const char* name, VarHint& hint, const char* value);

// ---- Results that stand for a table ----
// A dictionary writer whose result is the dictionary's whole text may leave a result that stands
// for the table instead: the result's own block holds the empty text until the table's text is
// written there. It is written when the result is settled (as a lent result is: before a handler
// not known to keep it, when a public evaluation or a direct handler call returns), when a core
// reader takes the result (realize_result: a bracket's result made a word, a condition's result
// tested), and before the table changes or goes. Replaced unread, it costs nothing: a loop of
// such writes whose results nobody reads makes no text. It counts as lent (result_is_lent), so
// whatever ends or settles a loan ends or writes it.
using TableTextWriter = std::string (*)(hash_table& table);
// The result `writer`'s text of `table`, with the dictionary kind: standing for the table when
// `self` is the handler the dispatcher is running and nothing would show the result at once (a
// trace), else written now.
void set_table_result(zorimInterpreter* interp, hash_table& table, TableTextWriter writer, zorimHandler self);
namespace detail {
struct StandingResult {
  hash_table* table = nullptr;  // null: no result stands
  TableTextWriter writer = nullptr;
  char* block = nullptr;  // the result's block while it stands
};
inline StandingResult g_standing;
inline zorimInterpreter* g_lending_interp = nullptr;  // the interpreter whose result is lent or stands
inline zorimHandler g_dispatched = nullptr;            // the handler the dispatcher is running
void write_standing_result(zorimInterpreter* interp);
inline uint64_t g_core_round = 1;  // see core_round
struct KnownRunning {
  zorimHandler handler = nullptr;
  bool core = false;
};
inline KnownRunning g_known_running;  // the handler core_running last looked at
}  // namespace detail
// Writes out a result that stands for a table; any other result, a lent one too, stays as it is.
inline void realize_result(zorimInterpreter* interp) {
  if (detail::g_standing.table && detail::g_lending_interp == interp) [[unlikely]]
    detail::write_standing_result(interp);
}
// For the length of a writer's change of `table`, which then replaces the result (or, failing,
// leaves the table as it was): a result standing for that table is neither written out nor
// dropped by the change itself.
class TableChange {
 public:
  explicit TableChange(hash_table* table);
  ~TableChange();
  TableChange(const TableChange&) = delete;
  TableChange& operator=(const TableChange&) = delete;

 private:
  hash_table* held_;  // the table whose standing result waits, or null
};

// The handler the dispatcher runs, for the length of its call.
// Code outside the core may run from its start to its end: each starts a new round (core_round).
class DispatchedHandler {
 public:
  explicit DispatchedHandler(zorimHandler handler) : saved_(detail::g_dispatched) {
    detail::g_dispatched = handler;
    ++detail::g_core_round;
  }
  ~DispatchedHandler() {
    detail::g_dispatched = saved_;
    ++detail::g_core_round;
  }
  DispatchedHandler(const DispatchedHandler&) = delete;
  DispatchedHandler& operator=(const DispatchedHandler&) = delete;

 private:
  zorimHandler saved_;
};
// The handler whose quick answer runs scripts (see answer_quickly), as the one the dispatcher runs
// while the answer runs: the answer is the core's own code, and each handler call its scripts make
// starts a new round itself, so the round goes on.
class AnsweringHandler {
 public:
  explicit AnsweringHandler(zorimHandler handler) : saved_(detail::g_dispatched) { detail::g_dispatched = handler; }
  ~AnsweringHandler() { detail::g_dispatched = saved_; }
  AnsweringHandler(const AnsweringHandler&) = delete;
  AnsweringHandler& operator=(const AnsweringHandler&) = delete;

 private:
  zorimHandler saved_;
};
inline bool result_is_lent(const zorimInterpreter* interp) { return interp && detail::g_lending_interp == interp; }

// ---- Rounds of core code ----
// A round lasts while no code outside the core can have run: it moves on at the start and the end
// of every handler call (DispatchedHandler, call_handler), and whoever runs bound answers while no
// core handler is the one running (an embedder's evaluation, a plug-in's) starts a new one first.
// A record whose kept number was checked against its text (record_int) in the current round still
// holds it, as only core writes came since: a bound answer checks its records once per round and
// reads them with kept_int after.
inline uint64_t core_round() { return detail::g_core_round; }
inline void new_core_round() { ++detail::g_core_round; }
// Whether the handler the dispatcher runs is one of the core's (keeps_loan), learnt once per handler.
inline bool core_running() {
  const zorimHandler running = detail::g_dispatched;
  detail::KnownRunning& known = detail::g_known_running;
  if (running != known.handler) known = {running, running && keeps_loan(running)};
  return known.core;
}

// ---- The result's block ----
// set_result_text records the block it wrote the result into and that block's usable bytes; the
// record stands until the core hands the result field out again (result_field), so short results
// written over and over ask the heap nothing.
namespace detail {
struct ResultRoom {
  const zorimInterpreter* interp = nullptr;
  const char* block = nullptr;
  size_t room = 0;
};
inline ResultRoom g_result_room;
}
// After a handler that may be outside code: it may have freed the result and put another block of
// another size at the same address, so the record no longer stands.
inline void forget_result_room() { detail::g_result_room.block = nullptr; }
// A short result block a loan displaced, kept for the next result written after the loan ends:
// a loop that alternates lent results and short written ones then asks the heap nothing.
namespace detail {
struct SpareResult {
  char* block = nullptr;
  size_t room = 0;  // its usable bytes
};
inline SpareResult g_spare_result;
}
// A heap block of `room` usable bytes (0: not known) no longer needed: kept as the spare when it is
// short and larger than the one kept, else freed. Null is nothing.
void keep_spare_block(char* block, size_t room);
// Takes the spare block as the result's (the result field must be empty) when it holds `n` bytes
// and a terminator; else null.
inline char* take_spare_result(zorimInterpreter* interp, size_t n) {
  detail::SpareResult& spare = detail::g_spare_result;
  if (n >= spare.room || interp->result) return nullptr;
  char* block = spare.block;
  detail::g_result_room = {interp, block, spare.room};
  spare = {};
  interp->result = block;
  return block;
}
// The result's own block, ready for a text of `n` bytes and its terminator written in place (the
// kind mark cleared, as result_field clears it), when the record stands for it and it is not
// lent; else null.
[[gnu::always_inline]] inline char* result_in_place(zorimInterpreter* interp, size_t n) {
  const detail::ResultRoom& r = detail::g_result_room;
  char* block = interp->result;
  if (!block || block != r.block || r.interp != interp || n >= r.room || result_is_lent(interp)) return nullptr;
  interp->result_kind = 0;
  return block;
}

}  // namespace zorim
