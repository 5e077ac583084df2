// The length-aware value store: bytes written whole into a variable's value and read back within
// what the value holds.
#include "interp/value_store.h"

#include "interp/addresses.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/commands_table.h"
#include "interp/switches.h"
#include "support/hash_table.h"
#include "interp/list_index.h"
#include "interp/number_words.h"
#include "interp/var_store.h"
#include "platform/heap_block.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <new>
#include <string>

namespace zorim {

namespace {

// A heap copy of the bytes with a zero byte after them.
char* heap_bytes(std::string_view bytes) {
  auto* text = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (!text) return nullptr;
  if (!bytes.empty()) std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = 0;
  return text;
}

bool write_record(zorimVar* var, std::string_view bytes, bool record_length) {
  before_value_change(var);
  char* text = heap_bytes(bytes);
  if (!text) return false;
  VarExtra* extra = extra_of(node_of(var));
  try {
    if (!extra) throw std::bad_alloc();
    extra->stored_bytes.assign(bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    std::free(text);
    return false;
  }
  std::free(var->val);
  var->val = text;
  extra->stored_val = text;
  var->type = ZORIM_VAR_AUTO;
  if (record_length) var->size = static_cast<int32_t>(bytes.size());
  var->changed = 1;
  return true;
}

// The one loan standing (see value_store.h).
VarNode* g_lender = nullptr;

// The longest result block kept as the spare: short results are the ones written over and over.
constexpr size_t kSpareResultRoom = 256;

// Keeps a displaced result block (`room` usable bytes, 0: not known) as the spare, or frees it.
void park_result_block(char* block, size_t room) {
  if (!room) room = zplat::heap_block_size(block);
  detail::SpareResult& spare = detail::g_spare_result;
  if (room > kSpareResultRoom || spare.room >= room) {
    std::free(block);
    return;
  }
  std::free(spare.block);
  spare = {block, room};
}

// The handlers a lent result stays lent across: every core handler (see value_store.h).
HandlerMarks<2048> g_loan_keepers;

}  // namespace

void keep_spare_block(char* block, size_t room) {
  if (block) park_result_block(block, room);
}

StoreResult store_bytes(zorimInterpreter* interp, const char* name, std::string_view bytes, bool record_length) {
  if (!interp || !name || !*name || !interp->callframe) return StoreResult::Failed;
  if (bytes.size() > static_cast<size_t>(INT32_MAX) - 1) return StoreResult::Failed;
  // Elements and element links hold text: the value ends at its first zero byte.
  const std::string text = bytes.empty() ? std::string() : std::string(bytes.data(), strnlen(bytes.data(), bytes.size()));
  if (std::strchr(name, '(')) {
    if (zorimVar* array = zorimArrayFindVar(interp, name); array && var_target(array)->is_constant)
      return StoreResult::Constant;
    return zorimArraySetRef(interp, name, text.c_str(), 0, 0, 0) == 0 ? StoreResult::Stored : StoreResult::Failed;
  }
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (!var) {
    if (set_var(interp, name, "", -1) != 0 || !(var = zorimGetVar(interp, name, -1))) return StoreResult::Failed;
  }
  zorimVar* target = var_target(var);
  if (var->is_constant || target->is_constant) return StoreResult::Constant;
  if (var->subscript && var->parent) return set_var(interp, name, text.c_str(), -1) == 0 ? StoreResult::Stored
                                                                                            : StoreResult::Failed;
  if (var->type != ZORIM_VAR_AUTO || target->type != ZORIM_VAR_AUTO || target->is_pointer)
    return StoreResult::WrongType;
  // Every record of the chain shows the value, the final target included.
  for (zorimVar* r = var; r; r = r->parent)
    if (!write_record(r, bytes, record_length)) return StoreResult::Failed;
  return StoreResult::Stored;
}

std::string_view value_bytes(zorimVar* var) {
  if (!var) return {};
  zorimVar* source = var->subscript ? var : var_target(var);
  if (!source->val) source = var;
  if (!source->val) return {};
  const size_t length = std::strlen(source->val);
  VarExtra* extra = node_of(source)->extra;
  if (!extra) return {source->val, length};
  const std::string& stored = extra->stored_bytes;
  // The stored bytes stand for the value only while it is the same text the store wrote.
  if (extra->stored_val == source->val && length <= stored.size() &&
      (length == stored.size() || stored[length] == 0) && std::memcmp(source->val, stored.data(), length) == 0)
    return stored;
  if (extra->stored_val) {
    extra->stored_val = nullptr;
    std::string().swap(extra->stored_bytes);
  }
  return {source->val, length};
}

// value_length for a text not recorded yet: measured, then recorded.
size_t measure_value(zorimVar* var) {
  VarNode* node = node_of(var);
  const size_t length = std::strlen(var->val);
  record_text(node, length, length + 1);
  return length;
}

namespace {

// Room for `need` bytes in a plain record's block of `length` text bytes, growing it when short.
bool make_room(zorimVar* var, VarNode* node, size_t need, size_t length) {
  if (var->val && need <= node->text_capacity) return true;
  // At most twice the text plus a little: the spare room never exceeds the text's own length.
  const size_t capacity = std::max(need, std::min(2 * length + 16, static_cast<size_t>(INT32_MAX)));
  char* grown = static_cast<char*>(std::realloc(var->val, capacity));
  if (!grown) return false;
  if (!var->val) grown[0] = 0;
  var->val = grown;
  node->text_capacity = static_cast<uint32_t>(capacity);
  return true;
}

// A write of a plain record's text within its recorded block, which needs no care (see
// write_needs_care), ends here: the text is now `length` bytes, terminated, with what
// before_value_change and record_text would leave in the record's own fields.
void ended_in_block(zorimVar* var, VarNode* node, size_t length) {
  var->val[length] = 0;
  node->text_length = static_cast<uint32_t>(length);
  node->holds_int = false;
  node->version = new_version();
  var->size = static_cast<int32_t>(length);
  var->changed = 1;
}

}  // namespace

bool replace_in_value(zorimVar* var, size_t at, size_t removed, std::string_view bytes) {
  if (!var || !var->val || !is_plain_record(var)) return false;
  VarNode* node = node_of(var);
  const size_t length = value_length(var);
  if (at > length || removed > length - at) return false;
  const std::less_equal<const char*> at_or_before;
  if (at_or_before(var->val, bytes.data()) && !at_or_before(var->val + length, bytes.data())) return false;
  if (bytes.size() > static_cast<size_t>(INT32_MAX) - 1 - (length - removed)) return false;
  const size_t new_length = length - removed + bytes.size();
  const size_t tail = at + removed;
  // As append_to_value: the recorded block holds the new text and only the record's fields change.
  if (node->text_block == var->val && new_length < node->text_capacity && !write_needs_care(node)) {
    if (bytes.size() != removed) std::memmove(var->val + at + bytes.size(), var->val + tail, length - tail);
    if (!bytes.empty()) std::memcpy(var->val + at, bytes.data(), bytes.size());
    ended_in_block(var, node, new_length);
    return true;
  }
  before_value_change(var);
  if (!make_room(var, node, new_length + 1, length)) return false;
  if (bytes.size() != removed) std::memmove(var->val + at + bytes.size(), var->val + tail, length - tail);
  if (!bytes.empty()) std::memcpy(var->val + at, bytes.data(), bytes.size());
  var->val[new_length] = 0;
  record_text(node, new_length, node->text_capacity);
  var->size = static_cast<int32_t>(new_length);
  var->changed = 1;
  return true;
}

bool append_to_value(zorimVar* var, std::string_view bytes) {
  if (!var || !is_plain_record(var)) return false;
  VarNode* node = node_of(var);
  const size_t length = value_length(var);
  if (bytes.size() > static_cast<size_t>(INT32_MAX) - 1 - length) return false;
  // The usual growth: the recorded block has room after the text and nothing but the record's own
  // fields needs telling (what before_value_change and record_text leave, without the calls). The
  // block stays where it is, so bytes lying in the value itself are read where they are.
  if (var->val && node->text_block == var->val && length < node->text_capacity &&
      bytes.size() < node->text_capacity - length &&
      !write_needs_care(node)) {
    if (!bytes.empty()) std::memmove(var->val + length, bytes.data(), bytes.size());
    ended_in_block(var, node, length + bytes.size());
    return true;
  }
  const size_t need = length + bytes.size() + 1;
  before_value_change(var);
  // `bytes` may lie inside the value itself: kept as an offset while the block moves.
  const std::less_equal<const char*> at_or_before;
  const bool inside = var->val && at_or_before(var->val, bytes.data()) && !at_or_before(var->val + length, bytes.data());
  const size_t offset = inside ? static_cast<size_t>(bytes.data() - var->val) : 0;
  if (!make_room(var, node, need, length)) return false;
  const char* from = inside ? var->val + offset : bytes.data();
  if (!bytes.empty()) std::memmove(var->val + length, from, bytes.size());
  var->val[length + bytes.size()] = 0;
  record_text(node, length + bytes.size(), node->text_capacity);
  var->size = static_cast<int32_t>(length + bytes.size());
  var->changed = 1;
  return true;
}

namespace {

// Appends `text`, which adds `element` to the list value of `had` bytes, and lets an index of the
// list's elements take it rather than be built again.
[[gnu::noinline]] bool append_indexed(zorimVar* var, std::string_view text, size_t had, std::string_view element) {
  const IndexedText before = IndexedText::of(var, had);
  if (!append_to_value(var, text)) return false;
  extend_list_index(var, before, element);
  return true;
}

// Where the evaluator stands at the end of a record's text of `length` bytes, when that was
// recorded for this very text (see VarExtra); else null.
const ScriptEnd* known_list_end(zorimVar* var, size_t length) {
  const VarNode* node = node_of(var);
  const VarExtra* extra = node->extra;
  if (!extra || !extra->list_end_text || extra->list_end_text != var->val || extra->list_end_version != node->version ||
      extra->list_end_length != length)
    return nullptr;
  return &extra->list_end;
}

// Records where the evaluator stands at the end of the record's current text (null: not known).
void record_list_end(zorimVar* var, const ScriptEnd* end) {
  VarNode* node = node_of(var);
  VarExtra* extra = end ? extra_of(node) : node->extra;
  if (!extra) return;
  extra->list_end_text = nullptr;
  if (!end || !var->val) return;
  extra->list_end = *end;
  extra->list_end_version = node->version;
  extra->list_end_text = var->val;
  extra->list_end_length = value_length(var);
}

// append_element's write of bare `words` (element `element`) onto a text of `had` bytes whose
// evaluator's end was recorded: the end moves on over them.
[[gnu::noinline]] bool append_tracked(zorimVar* var, std::string_view words, size_t had, std::string_view element) {
  ScriptEnd end;
  const ScriptEnd* before = known_list_end(var, had);
  if (before) end = *before;
  const bool written = detail::g_built_indexes != 0 && had > 0 ? append_indexed(var, words, had, element)
                                                                 : append_to_value(var, words);
  // Bare words (all append_element writes here) after a text that leaves the evaluator between
  // words leave it there: only words after an open group are read again.
  bool known = before != nullptr;
  if (known && end.depth == 0) end = {};
  else if (known) known = continues_literal(words, true, end);
  if (written) record_list_end(var, known ? &end : nullptr);
  return written;
}

// append_list_elements of one word, away from append_element's own path.
[[gnu::noinline]] bool append_one(zorimVar* var, std::string_view word) { return append_list_elements(var, &word, 1); }

}  // namespace

bool append_list_elements(zorimVar* var, const std::string_view* values, size_t count) {
  if (!var || !is_plain_record(var)) return false;
  const size_t had = value_length(var);
  const std::string_view old(var->val ? var->val : "", had);
  std::string added;
  const bool exact = append_list_words(added, had > 0, values, count);
  // The evaluator must read the grown text as words and nothing more: only the new words are read
  // where the end of the text before them is known (each append records it).
  ScriptEnd end;
  bool literal;
  if (const ScriptEnd* known = known_list_end(var, had)) {
    end = *known;
    literal = true;
  } else {
    literal = continues_literal(old, false, end);
  }
  // Words each written for every reader leave the evaluator between words, as they found it.
  if (literal && !(exact && end.depth == 0)) literal = continues_literal(added, had > 0, end);
  if (literal) {
    if (!append_to_value(var, added)) return false;
    record_list_end(var, &end);
    return true;
  }
  // Words written for the list splitter alone, or a text before them read as more than words: the
  // whole text is written for the evaluator where it must be.
  std::string text;
  text.reserve(had + added.size());
  text.append(old).append(added);
  secure_list_text(text);
  end = {};
  const bool known = continues_literal(text, false, end);
  if (!replace_in_value(var, 0, had, text)) return false;
  record_list_end(var, known ? &end : nullptr);
  return true;
}

bool append_element(zorimVar* var, const char* value, size_t length, bool digits, bool length_found) {
  // The value goes after room for a blank, which is put in front when the text is not empty.
  constexpr size_t kAdded = kShortElement + 2;
  char added[kAdded];
  size_t n = 1;
  bool bare = length > 0;
  if (digits) {
    for (size_t i = 0; i < length; ++i) added[n + i] = value[i];
    n += length;
  } else {
    for (size_t i = 0; i < length; ++i) {
      const char c = value[i];
      bare &= kBareChars[static_cast<unsigned char>(c)];
      added[n++] = c;
    }
  }
  const size_t had = length_found ? checked_length(var) : value_length(var);
  // A word that is not bare, or a leading '#' opening the text, is written by the general writer.
  if (!bare || (had == 0 && value[0] == '#')) return append_one(var, {value, length});
  size_t first = 1;
  if (had > 0) added[--first] = ' ';
  VarNode* node = node_of(var);
  const std::string_view words(added + first, n - first);
  if (__builtin_expect(node->extra && node->extra->list_end_text, 0)) return append_tracked(var, words, had, {value, length});
  if (__builtin_expect(detail::g_built_indexes != 0, 0) && had > 0) return append_indexed(var, words, had, {value, length});
  const size_t grown = had + n - first;
  if (!var->val || node->text_block != var->val || grown >= node->text_capacity || grown >= INT32_MAX ||
      write_needs_care(node) || !is_plain_record(var))
    return append_to_value(var, words);
  // append_to_value's write into the room the block has, for a record with nothing else to see to:
  // with room to spare, the whole buffer in one fixed copy (what follows the terminator is no text).
  char* to = var->val + had;
  if (had + kAdded < node->text_capacity) std::memcpy(to, added + first, kAdded - 1);
  else std::memcpy(to, added + first, n - first);
  to[n - first] = 0;
  node->version = new_version();  // what before_value_change leaves when nothing needs care
  record_text(node, grown, node->text_capacity);
  var->size = static_cast<int32_t>(grown);
  var->changed = 1;
  return true;
}

void remember_int(zorimVar* var, int64_t value) {
  if (!var || !var->val) return;
  // Only the digits write_int gives: a counter's next value may then be written over them.
  const char* digits = var->val + (var->val[0] == '-');
  if (digits[0] == '0' && (digits[1] || digits != var->val)) return;
  VarNode* node = node_of(var);
  value_length(var);
  if (node->text_block != var->val) return;
  keep_int(node, value);
}

namespace {

// Writes the digits of `value`, the number after `last` whose digits `text` holds, by carrying in
// place; false when the text would grow (all nines) or `value` is no such step.
bool step_digits(char* text, size_t length, int64_t last, int64_t value) {
  if (last < 0 || last == INT64_MAX || value != last + 1 || length == 0) return false;
  char* p = text + length - 1;
  while (*p == '9') {
    if (p == text) return false;
    --p;
  }
  ++*p;
  for (++p; p < text + length; ++p) *p = '0';
  return true;
}

}  // namespace

bool write_int_value(zorimVar* var, int64_t value) {
  if (!var || !is_plain_record(var) || !node_of(var)->listed) return false;
  VarNode* node = node_of(var);
  // A step of one carries over the digits in place: only over digits checked to be the kept
  // number's (any other value is written whole).
  if (node->holds_int && node->text_block == var->val && !write_needs_care(node) &&
      (value != node->int_value + 1 || kept_text_holds(node, var->val)) && count_in_place(var, value))
    return true;
  const bool recorded = var->val && node->text_block == var->val;
  const int64_t last = node->int_value;
  const bool counted = recorded && node->holds_int && value == last + 1 && kept_text_holds(node, var->val);
  size_t length = node->text_length;
  // The block is used whole: digits of any count fit once it holds kIntTextSize bytes.
  size_t capacity = recorded ? node->text_capacity : 0;
  if (capacity < kIntTextSize && var->val) capacity = zplat::heap_block_size(var->val);
  before_value_change(var);  // a loan of the old text ends before the block can move
  if (!counted || !step_digits(var->val, length, last, value)) {
    if (capacity < kIntTextSize) {
      char* grown = static_cast<char*>(std::realloc(var->val, kIntTextSize));
      if (!grown) return false;
      var->val = grown;
      capacity = kIntTextSize;
    }
    length = write_int(var->val, value);
  }
  record_text(node, length, capacity);
  // Kept only as a text small_decimal reads back: at most 18 digits.
  if (length - (value < 0) <= 18) keep_int(node, value);
  var->changed = 1;
  var->size = static_cast<int32_t>(length);
  return true;
}

void lend_result(zorimInterpreter* interp, zorimVar* var, zorimHandler self) {
  if (!interp || !var || !var->val) return;
  if (!self || self != detail::g_dispatched) {
    std::free(*result_field(interp));
    interp->result = heap_bytes({var->val, value_length(var)});
    return;
  }
  lend_text(interp, var);
}

namespace {

// Ends a standing result without writing it: its block stays the result's.
void drop_standing() {
  if (hash_table::is_watched(detail::g_standing.table)) hash_table::watch(nullptr, nullptr);
  detail::g_standing = {};
  detail::g_lending_interp = nullptr;
}

// The watch's call: the table is about to change or go.
void write_before_change() {
  if (detail::g_standing.table) detail::write_standing_result(detail::g_lending_interp);
}

}  // namespace

namespace detail {

void write_standing_result(zorimInterpreter* interp) {
  const StandingResult standing = g_standing;
  drop_standing();
  if (!interp || interp->result != standing.block) return;  // replaced meanwhile: nothing stands
  char* copy = nullptr;
  try {
    const std::string text = standing.writer(*standing.table);
    copy = heap_bytes(text);
  } catch (const std::bad_alloc&) {
  }
  if (!copy) return;  // out of memory: the empty text stays
  std::free(interp->result);
  interp->result = copy;  // the kind mark stays: the result is the table's text now
}

}  // namespace detail

void set_table_result(zorimInterpreter* interp, hash_table& table, TableTextWriter writer, zorimHandler self) {
  const Switches& sw = switches();
  const bool shown = (interp->trace_on && interp->trace_names) || sw.stacktrace || sw.single_step;
  if (!self || self != detail::g_dispatched || shown) {
    const std::string text = writer(table);
    set_result_text(interp, text.data(), text.size());
    interp->result_kind = kDictionaryKind;
    return;
  }
  const detail::StandingResult& standing = detail::g_standing;
  if (standing.table == &table && standing.writer == writer && detail::g_lending_interp == interp &&
      interp->result == standing.block) {
    // It stands for this table already, and goes on standing for what the table now holds.
    hash_table::watch(&table, write_before_change);
    interp->result_kind = kDictionaryKind;
    return;
  }
  set_result_text(interp, "", 0);  // ends a loan or a standing result of this interpreter
  if (!interp->result) return;
  if (detail::g_lending_interp) settle_result(detail::g_lending_interp);  // another interpreter's
  forget_result_room();  // nothing writes into the block in place while it stands
  detail::g_standing = {&table, writer, interp->result};
  detail::g_lending_interp = interp;
  hash_table::watch(&table, write_before_change);
  interp->result_kind = kDictionaryKind;
}

TableChange::TableChange(hash_table* table) : held_(nullptr) {
  if (table && detail::g_standing.table == table) {
    held_ = table;
    hash_table::watch(nullptr, nullptr);
  }
}

TableChange::~TableChange() {
  if (held_ && detail::g_standing.table == held_) hash_table::watch(held_, write_before_change);
}

void lend_text(zorimInterpreter* interp, zorimVar* var) {
  // What result_field does, with the block it frees kept as the spare.
  interp->result_kind = 0;
  const detail::ResultRoom known = detail::g_result_room;
  forget_result_room();
  if (result_is_lent(interp) && !g_lender) drop_standing();  // its block is parked below
  if (result_is_lent(interp)) {
    g_lender->lends_result = false;  // its text stays with its variable
  } else {
    if (detail::g_lending_interp) settle_result(detail::g_lending_interp);  // another interpreter's loan
    if (char* old = interp->result) park_result_block(old, known.block == old && known.interp == interp ? known.room : 0);
  }
  interp->result = var->val;
  g_lender = node_of(var);
  g_lender->lends_result = true;
  detail::g_lending_interp = interp;
}

void settle_result(zorimInterpreter* interp) {
  if (!result_is_lent(interp)) return;
  if (!g_lender) {
    detail::write_standing_result(interp);
    return;
  }
  VarNode* lender = g_lender;
  const std::string_view text{lender->rec.val, value_length(&lender->rec)};
  char* copy = heap_bytes(text);
  lender->lends_result = false;
  g_lender = nullptr;
  detail::g_lending_interp = nullptr;
  interp->result = copy;  // null when out of memory: an absent result, never a dangling one
}

char** result_field(zorimInterpreter* interp) {
  // Whoever replaces the result replaces what marked it: a dictionary mark left by a script a
  // command ran (catch, a loop) must not outlive that script's text.
  interp->result_kind = 0;
  forget_result_room();  // the caller may replace the block
  if (result_is_lent(interp) && !g_lender) {
    drop_standing();  // its block is the result's, for the caller to replace
  } else if (result_is_lent(interp)) {
    g_lender->lends_result = false;
    g_lender = nullptr;
    detail::g_lending_interp = nullptr;
    interp->result = nullptr;  // the text stays with its variable
  }
  return &interp->result;
}

void before_value_change(zorimVar* var) {
  if (!var) return;
  VarNode* node = node_of(var);
  if (node->lends_result) settle_result(detail::g_lending_interp);
  if (VarExtra* extra = node->extra) {
    if (extra->value_number) forget_value_address(var);
    extra->copied_from = nullptr;
  }
  node->text_block = nullptr;  // the recorded length and number no longer stand for the text
  node->holds_int = false;
  node->version = new_version();
}

void keep_loan_across(zorimHandler handler) { g_loan_keepers.add(handler); }

bool keeps_loan(zorimHandler handler) { return g_loan_keepers.has(handler); }

void settle_before_handler(zorimInterpreter* interp, zorimHandler handler) {
  if (result_is_lent(interp) && !g_loan_keepers.has(handler)) settle_result(interp);
}

void settle_loan_of(zorimVar* var) {
  if (var && node_of(var)->lends_result) settle_result(detail::g_lending_interp);
}

}  // namespace zorim
