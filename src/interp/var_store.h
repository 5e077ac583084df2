// Ownership of variable records and call frames: every zorimVar and zorimCallFrame the core
// allocates lives inside a node that carries a name index and reference counts beside the record.
#pragma once

#include "interp/frame_index.h"
#include "interp/list_text.h"
#include "interp/zorim.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zorim {

struct FrameNode;

struct VarNode;

// What only some records use, made on first use and kept with the record through its reuse, so a
// plain variable's record stays small.
struct VarExtra {
  size_t unset_slot = 0;  // its place in the frame's `unset` list while it is there
  // Bytes the value store last wrote (zero bytes kept) and the value text they were written as;
  // they stand for the value only while `rec.val` is still that text (see value_store.h).
  std::string stored_bytes;
  const char* stored_val = nullptr;
  // For a link: the target text its own copy was last taken from (see vars.cpp, refresh_link).
  const VarNode* copied_from = nullptr;
  uint64_t copied_version = 0;
  const char* copied_val = nullptr;
  // Registry numbers (addresses.h): of the value text, of the record, and the struct block owned.
  uint64_t value_number = 0;
  uint64_t record_number = 0;
  uint64_t block_number = 0;
  // Small blocks a released record kept for the name and value of the record it becomes next, so a
  // procedure's locals cost no allocation once the pool is warm.
  char* spare_name = nullptr;
  char* spare_val = nullptr;
  uint32_t spare_name_size = 0;  // the usable bytes of each
  uint32_t spare_val_size = 0;
  // Where the evaluator stands at the end of the value text as list elements were last appended
  // to it (see value_store.cpp, append_list_elements): it stands while the record's version, text
  // and length are still these.
  uint64_t list_end_version = 0;
  const char* list_end_text = nullptr;
  size_t list_end_length = 0;
  ScriptEnd list_end;
};

// A variable record with its bookkeeping. `rec` comes first so a zorimVar* is a VarNode*.
// A short name held in `short_name` follows the record: finding a name by the index touches no
// other block.
struct VarNode {
  static constexpr size_t kShortName = 16;  // names shorter than this live in the node itself
  zorimVar rec{};
  char short_name[kShortName] = {};  // `rec.name` points here when the name fits (it stays terminated)
  int refs = 0;                   // 1 while listed in a frame, +1 for every link standing for it
  uint32_t name_length = 0;       // strlen(rec.name): frames without an index compare names by it
  FrameNode* owner = nullptr;     // the frame it was created in; null once that frame is gone
  VarNode* shadowed = nullptr;    // an older record of the same name in the same frame
  bool listed = false;            // in its frame's list (false: unset while a link holds it)
  bool lends_result = false;      // the interpreter's result is this record's text (value_store.h)
  bool holds_int = false;         // `int_value` is what `text_block` reads as (value_store.h, record_int)
  uint32_t name_size = 0;         // the usable bytes of a heap `rec.name`'s block (0: not known)
  zorimVar* prev = nullptr;       // the record before it in its frame's list: removal is O(1)
  uint64_t listing_stamp = 0;     // new at every listing, 0 while not listed (see VarHint)
  // The value text's length and block size, recorded by the value store; they hold only while
  // `rec.val` is still `text_block` (code outside the store may replace the text). 32 bits keep the
  // record small: a longer text is measured again (see value_length). Whoever records a text block
  // clears `holds_int` unless it writes the number too.
  const char* text_block = nullptr;
  uint32_t text_length = 0;
  uint32_t text_capacity = 0;
  int64_t int_value = 0;
  uint64_t int_text = 0;      // a short text's bytes as the number was kept (0: not taken; see keep_int)
  uint64_t int_tail = 0;      // and its bytes past the first eight (see text_tail)
  uint64_t version = 0;       // changes with every core write of the value text (see new_version)
  VarExtra* extra = nullptr;  // made on first use (see extra_of)
};

struct VarName;
// Where a frame keeps the record a name found in it (see var_slots.h): it stands while the record
// keeps the listing stamp it had and the frame's shadow count is unchanged.
struct FrameSlot {
  const VarName* name = nullptr;
  zorimVar* var = nullptr;
  uint64_t stamp = 0;
  uint64_t shadow = 0;
};

struct FrameNode {
  zorimCallFrame rec{};
  FrameNode* global = nullptr;  // the level-0 frame of the same interpreter
  // A frame of a few records (a procedure's, most often) finds names by walking its list, newest
  // first; past that many it builds `index` once and keeps it.
  size_t listed = 0;
  bool indexed = false;
  frame_name_index index;       // name -> newest record of that name
  std::vector<VarNode*> unset;  // records of this frame unset while a link still holds them
  char* spare_name = nullptr;   // the block of a released frame's procedure name, for the next
  uint32_t spare_name_size = 0;  // its usable bytes
  uint32_t proc_name_size = 0;   // the usable bytes of `rec.proc_name`'s block (only frames set it)
  bool name_lent = false;        // `rec.proc_name` is its procedure's own text, not the frame's block
  // Plain records of the frame's last use that nothing held when it ended, with their names and
  // value blocks, chained through `shadowed`: the next call's parameters of those names take them
  // back instead of a record from the pool.
  VarNode* kept = nullptr;
  uint32_t kept_count = 0;
  // The parameters a procedure call gave the frame as new records, in order, with their listing
  // stamps (see frame_note_param, frame_park), and the definition's number (0: none given). While
  // the frame lists exactly these, each still listed since, a name finds the one record of that
  // name among them: a body's `$param` finds its record by place (see param_slot).
  static constexpr uint32_t kParamSlots = 8;
  uint64_t param_shape = 0;
  uint32_t param_count = 0;
  zorimVar* params[kParamSlots];  // only the first `param_count` are read
  uint64_t param_stamps[kParamSlots];
  FrameNode* next_free = nullptr;  // the next frame in the pool (or parked) while this one waits there
  // Moves on (to a value no frame had before) whenever the frame lists or unsets a record, when it
  // is made and when it ends: a record found in this frame stays the one a search finds, and stays
  // alive, while this holds.
  uint64_t listing_epoch = 0;
  // Moves on whenever a record may have come in front of another of the same name in this frame:
  // the slots found before then no longer stand.
  uint64_t shadow = 0;
  static constexpr size_t kSlots = 16;
  FrameSlot slots[kSlots];
};

inline VarNode* node_of(zorimVar* v) { return reinterpret_cast<VarNode*>(v); }
// A plain scalar whose own text is its value: no link, element, container, constant or pointer.
inline bool is_plain_record(const zorimVar* var) {
  return !var->parent && !var->subscript && var->type == ZORIM_VAR_AUTO && !var->is_constant && !var->is_pointer;
}
// Records `rec.val` as the value text of `length` bytes in a block of `capacity` (none past 32
// bits: such a text is measured again) and forgets a number kept for an earlier text.
inline void record_text(VarNode* node, size_t length, size_t capacity) {
  node->holds_int = false;
  if (length >= UINT32_MAX || capacity > UINT32_MAX) {
    node->text_block = nullptr;
    return;
  }
  node->text_block = node->rec.val;
  node->text_length = static_cast<uint32_t>(length);
  node->text_capacity = static_cast<uint32_t>(capacity);
}
// A text of `length` bytes (below eight) in a block of eight bytes or more, as one word: its bytes
// and its terminator, those past the terminator read as 0.
// A text of eight to fifteen bytes gives its first eight bytes (see text_tail for the rest).
inline uint64_t text_head(const char* text, uint32_t length) {
  uint64_t bytes;
  std::memcpy(&bytes, text, sizeof bytes);
  if (length >= 8) return bytes;
  return std::endian::native == std::endian::little ? bytes & (~uint64_t{0} >> (56 - 8 * length)) : 0;
}
// The bytes past the first eight of a text of eight to fifteen bytes in a block of sixteen or more,
// as text_head reads a shorter one; 0 for a text of fewer than eight.
inline uint64_t text_tail(const char* text, uint32_t length) {
  return length >= 8 ? text_head(text + 8, length - 8) : 0;
}
// Whether a record's recorded text is short enough to be compared with its number as two words.
[[gnu::always_inline]] inline bool short_text(const VarNode* node) {
  return std::endian::native == std::endian::little &&
         ((node->text_length < 8 && node->text_capacity >= 8) ||
          (node->text_length < 16 && node->text_capacity >= 16));
}
// Keeps `value` beside the record's recorded text, which is its digits as write_int writes them,
// with the text's word when `now`; else that is taken when the number is first read (see
// kept_text_holds): a loop's writes that its own steps read back never take it.
inline void keep_int(VarNode* node, int64_t value, bool now = true) {
  node->int_value = value;
  node->holds_int = true;
  const bool taken = now && short_text(node);
  node->int_text = taken ? text_head(node->rec.val, node->text_length) : 0;
  node->int_tail = taken ? text_tail(node->rec.val, node->text_length) : 0;
}
// The record's side record, made when missing: null only when out of memory.
VarExtra* extra_of(VarNode* node);
inline FrameNode* node_of(zorimCallFrame* f) { return reinterpret_cast<FrameNode*>(f); }

// A frame whose procedure name is `proc_name` (null: none). Null when out of memory.
zorimCallFrame* frame_new(int32_t level, zorimCallFrame* parent, const char* proc_name = nullptr);
// The same with the name read in place: `proc_name` must outlive the frame.
zorimCallFrame* frame_new_lent_name(int32_t level, zorimCallFrame* parent, const char* proc_name);
inline zorimCallFrame* frame_global(zorimCallFrame* frame) {
  return frame ? &node_of(frame)->global->rec : nullptr;
}
inline uint64_t frame_epoch(const zorimCallFrame* frame) {
  return frame ? reinterpret_cast<const FrameNode*>(frame)->listing_epoch : 0;
}
// Releases every variable of the frame and the frame record itself.
void frame_release(zorimCallFrame* frame);

// A procedure call's frame may wait parked beside its procedure when the call ends, its
// parameters' records still listed in it, so that the next call binds them in place: no record
// is listed, searched for or released again.
// Notes `var`, just pushed fresh by frame_push_value, as the frame's next parameter.
void frame_note_param(zorimCallFrame* frame, zorimVar* var);
// Ends `frame` as frame_release does, but when it lists its `count` noted parameters, each still
// a keepable plain record, behind any others, those stay listed and the frame waits at the head
// of `parked`. False, nothing changed, otherwise (frame_release then ends it).
bool frame_park(zorimCallFrame*& parked, zorimCallFrame* frame, uint32_t count);
// The frame at the head of `parked` (not empty), made current's child at `level` with its
// procedure name read in place (`proc_name` must outlive the frame).
zorimCallFrame* frame_unpark(zorimCallFrame*& parked, int32_t level, zorimCallFrame* parent, const char* proc_name);
// An unparked frame's parameter `i` given the `n` bytes of `text` (and `number`, as
// frame_push_value keeps it), listed anew. Null when out of memory.
zorimVar* frame_rebind(zorimCallFrame* frame, uint32_t i, const char* text, size_t n, const int64_t* number);
// Releases every frame waiting in `parked`.
void frame_drop_parked(zorimCallFrame*& parked);

// Makes `frame` current for a scope (null: stays as it is); the old frame comes back however the
// scope is left.
class FrameSwitch {
 public:
  FrameSwitch(zorimInterpreter* interp, zorimCallFrame* frame) : interp_(interp), saved_(interp->callframe) {
    if (frame) interp->callframe = frame;
  }
  ~FrameSwitch() { interp_->callframe = saved_; }
  FrameSwitch(const FrameSwitch&) = delete;
  FrameSwitch& operator=(const FrameSwitch&) = delete;

 private:
  zorimInterpreter* interp_;
  zorimCallFrame* saved_;
};

// Exact lookup in one frame, records unset behind a link excluded (they are not listed).
zorimVar* frame_find(zorimCallFrame* frame, std::string_view name);
// The same for a terminated name, which a small frame compares without measuring it first.
zorimVar* frame_find(zorimCallFrame* frame, const char* name);
// A new zero-filled record named `name`, pushed at the head of the frame's list.
zorimVar* frame_push_new(zorimCallFrame* frame, std::string_view name);
// A new record named `name` whose value is the `n` bytes of `text` (changed set, as a write
// sets it), pushed at the head of the frame's list. Null, with nothing listed, when out of memory.
// `number`, when given, is kept beside the text (see record_int): the text must be its digits as
// write_int writes them. `fresh`: the caller knows the frame lists no record of the name.
zorimVar* frame_push_value(zorimCallFrame* frame, std::string_view name, const char* text, size_t n,
                           const int64_t* number = nullptr, bool fresh = false);
// Takes the record out of its frame's list and releases it, unless a link still holds it.
void frame_remove(zorimVar* var);
// Puts a record that was unset while a link held it back at the head of its frame.
bool frame_relist(zorimVar* var);

namespace detail {
inline uint64_t g_listing_epoch = 0;
inline uint64_t g_last_version = 0;
inline uint64_t g_last_listing_stamp = 0;
inline uint64_t g_shadow_epoch = 0;
inline uint64_t g_frame_epochs = 0;  // the last FrameNode::listing_epoch given
}
// A value version never given before to any record: a record taken again from the pool never
// repeats a version its predecessor had, so (record, version) names one text for good.
inline uint64_t new_version() { return ++detail::g_last_version; }
// Counts changes to what any frame lists under any name: a record found by name in a frame is
// the one a new search would find while this is unchanged.
inline uint64_t frame_listing_epoch() { return detail::g_listing_epoch; }

// FrameNode::listing_epoch of a frame (0 for none).
inline uint64_t frame_epoch(const zorimCallFrame* frame);
// The last listing epoch given to any frame: a frame whose epoch is no later has not moved since.
inline uint64_t frame_epochs_given() { return detail::g_frame_epochs; }

// Counts listings that may have put a record in front of another of the same name in its frame.
inline uint64_t frame_shadow_epoch() { return detail::g_shadow_epoch; }

// Whether a listed variable of any frame has a name a number text could be ("0"-"9", "+", "-" or
// "." first): while none has, looking up a number's text finds nothing.
bool numeric_names_listed();

// Two records listed in one frame exchange their names (the index follows). False, with nothing
// changed, when either is not listed or they belong to different frames.
bool frame_swap_names(zorimVar* a, zorimVar* b);
// How many holds a record has: 1 while only its frame holds it, more while links stand for it.
inline int var_holds(zorimVar* var) { return node_of(var)->refs; }

// Makes `link` stand for `target` (links own no table, stack or member list).
void var_link(zorimVar* link, zorimVar* target);
// The variable a link chain ends at (the record itself when it is no link).
zorimVar* var_target(zorimVar* var);
// The record whose type a variable's value has: a link to one array element holds the element's
// text itself (writes go on to the element); any other link stands for its final target.
inline zorimVar* value_holder(zorimVar* var) { return var && var->subscript && var->parent ? var : var_target(var); }
// A link about to be written whose target was unset: the target comes back in its own frame (or,
// when that frame is gone, the link turns plain) and the link takes its type and flags again.
// False when there was nothing to revive.
bool link_revive(zorimVar* link);
// True when a link's final target was unset and not written again.
bool var_target_gone(zorimVar* var);
// The record a write through `var` may grow or replace in place: `var` itself for a plain record;
// for a scalar link whose chain holds only untyped, unconstrained scalar links and ends at a plain
// listed record, that target (the links' copies are taken again when next read: see link_written).
// Null for anything else, and for every link while quick paths are off or a debugging hook is armed.
zorimVar* written_through(zorimInterpreter* interp, zorimVar* var);
// After a write of written_through(interp, var)'s target: every link of the chain shows the change
// as a write through it leaves it (changed, size).
void link_written(zorimVar* var);
// Brings a link's copy of its target's text up to date for a reader of `val` that found the record
// without a lookup (a frame listing); nothing for any other record or a link whose target is gone.
void link_catch_up(zorimVar* var);
// The same, false when the link reads as not found (its target is gone, or its element missing).
bool link_read(zorimVar* var);

// Replaces a heap text field with a copy of `text` (null stays null). False when out of memory.
bool assign_text(char** field, const char* text);
// Replaces a heap text field with `n` bytes of `text`, in the field's own block when it holds them
// (short texts written over and over cost no allocation). `text` may lie in the field's own
// terminated text: the block then holds the copy, which moves within it. `room`, when given, gets
// the block's usable bytes (read once: the result's record of its block wants them too).
bool store_text(char** field, const char* text, size_t n, size_t* room = nullptr);
// Writes a plain variable (no link, no type, not constant, not a pointer) as the full setter
// would; false, with nothing written, for any other record.
bool write_plain_value(zorimVar* var, const char* text, size_t n);
// set_var(interp, name, value, -1) of a name interned by var_name (var_slots.h), in `frame` (the
// global one for "::name"), found through the frame's slots instead of a search.
int set_var_named(zorimInterpreter* interp, zorimCallFrame* frame, const VarName* name, const char* value);

}  // namespace zorim
