// Variable and frame records: allocation, the per-frame name index and link reference counts.
#include "interp/var_store.h"

#include "interp/addresses.h"
#include "interp/value_store.h"
#include "interp/short_moves.h"
#include "interp/var_payload.h"
#include "platform/heap_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZORIM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORIM_ASAN 1
#endif
#endif
#if defined(ZORIM_ASAN)
#include <sanitizer/asan_interface.h>
#define ZORIM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ZORIM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ZORIM_POISON(p, n) ((void)(p), (void)(n))
#define ZORIM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zorim {

namespace {

void release_ref(VarNode* node);
void destroy(VarNode* node);

// Frames of finished calls wait here for the next call, so a procedure call allocates little: a
// frame keeps its index's buckets and its kept records. The pool is never destroyed (it stays
// reachable), so a frame released during exit still finds its pool. The waiting frames are chained
// through their own `next_free`: taking and giving touch no other block.
class FramePool {
 public:
  FrameNode* take() {
    FrameNode* n = free_;
    if (!n) return new (std::nothrow) FrameNode();
    free_ = n->next_free;
    n->next_free = nullptr;
    --count_;
    return n;
  }
  // `n` must be back in its start state, its kept records aside.
  void give(FrameNode* n) {
    if (count_ >= kKept) {
      drop(n);
      return;
    }
    n->next_free = free_;
    free_ = n;
    ++count_;
  }
  static void drop(FrameNode* n) {
    while (VarNode* kept = n->kept) {
      n->kept = kept->shadowed;
      kept->shadowed = nullptr;
      destroy(kept);
    }
    std::free(n->spare_name);
    delete n;
  }

 private:
  // As many as the deepest procedure nesting holds at once: recursion to any allowed depth takes
  // its frames from the pool once warm.
  static constexpr size_t kKept = 1024;
  FrameNode* free_ = nullptr;
  size_t count_ = 0;
};

// Variable records come from slabs and go back to a free list, never to the heap: creating many
// variables costs one allocation per slab, not one per record. The public record and its short
// name are poisoned for the address checker while on the free list, so a use after release is
// still caught (the spare blocks the node keeps stay visible to the leak checker).
class VarSlab {
 public:
  VarNode* take() {
    if (free_.empty() && !grow()) return nullptr;
    VarNode* n = free_.back();
    free_.pop_back();
    ZORIM_UNPOISON(n, kPoisoned);
    return n;
  }
  // `n` must be back in its start state. Never fails: the free list holds room for every record.
  void give(VarNode* n) {
    ZORIM_POISON(n, kPoisoned);
    free_.push_back(n);
  }

 private:
  static constexpr size_t kPerSlab = 128;
  static constexpr size_t kPoisoned = sizeof(zorimVar) + VarNode::kShortName;
  struct Slab {
    VarNode nodes[kPerSlab];
  };

  bool grow() {
    try {
      // Room grows by half, not by one slab, so that making many variables copies the lists a
      // few times, not once per slab.
      const size_t records = slabs_.size() * kPerSlab + kPerSlab;
      if (free_.capacity() < records) free_.reserve(records + records / 2);
      if (slabs_.capacity() < slabs_.size() + 1) slabs_.reserve(slabs_.size() + 1 + slabs_.size() / 2);
    } catch (const std::bad_alloc&) {
      return false;
    }
    auto* slab = new (std::nothrow) Slab();
    if (!slab) return false;
    slabs_.emplace_back(slab);
    for (size_t i = kPerSlab; i-- > 0;) give(&slab->nodes[i]);
    return true;
  }

  std::vector<std::unique_ptr<Slab>> slabs_;
  std::vector<VarNode*> free_;
};

[[gnu::always_inline]] inline VarSlab& var_pool() {
  static auto* pool = new VarSlab();
  return *pool;
}

// Constant-initialised and trivially destroyed: no guard on each use, and still there during exit.
constinit FramePool g_frame_pool;
[[gnu::always_inline]] inline FramePool& frame_pool() { return g_frame_pool; }

constexpr size_t kPooledBuckets = 64;  // frames with larger indexes give their memory back
constexpr size_t kLinearVars = 8;      // frames with more records build a name index
constexpr size_t kSpareBlock = 64;     // name and value blocks up to this size wait in pooled nodes

// A block kept for reuse and its usable size.
struct Spare {
  char*& block;
  uint32_t& size;
};

// The spare blocks a record keeps: in its side record, or none while it has none (a block is
// then only ever taken from them, never kept).
char* g_no_block = nullptr;
uint32_t g_no_size = 0;
Spare spare_name_of(VarNode* node) {
  if (VarExtra* e = node->extra) return {e->spare_name, e->spare_name_size};
  return {g_no_block, g_no_size};
}
Spare spare_val_of(VarNode* node) {
  if (VarExtra* e = node->extra) return {e->spare_val, e->spare_val_size};
  return {g_no_block, g_no_size};
}

// Side records made only to keep spare blocks, at most kSpareHomes of them: the pool hands out the
// records released last first, so a procedure's locals find theirs, while releasing a million
// variables at once makes none.
constexpr size_t kSpareHomes = 1024;
size_t g_spare_homes = 0;
void home_for_spares(VarNode* node) {
  if (node->extra || g_spare_homes >= kSpareHomes) return;
  if (extra_of(node)) ++g_spare_homes;
}

// A usable size as the records keep it: 0 (not known) past what 32 bits hold.
uint32_t kept_size(size_t size) { return size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0; }

// A block holding the `n` bytes of `text` and a terminator: the spare when it holds them (it is
// then taken), else a new one. Null when out of memory.
[[gnu::always_inline]] inline char* block_for(Spare spare, const char* text, size_t n, uint32_t* size = nullptr) {
  char* block = spare.block;
  if (block && spare.size > n) {
    spare.block = nullptr;
    if (size) *size = spare.size;
  } else {
    block = static_cast<char*>(std::malloc(n + 1));
    if (!block) return nullptr;
    if (size) *size = kept_size(zplat::heap_block_size(block));
  }
  move_bytes(block, text, n);
  block[n] = 0;
  return block;
}

// A block that is done with: kept as the spare when small and the place is free, freed otherwise.
// `known` is its usable size when known (0: asked of the heap).
[[gnu::always_inline]] inline void keep_spare(Spare spare, char* block, size_t known = 0) {
  if (!block) return;
  if (&spare.block == &g_no_block) {
    std::free(block);
    return;
  }
  const size_t size = spare.block ? 0 : known ? known : zplat::heap_block_size(block);
  if (size && size <= kSpareBlock) {
    spare.block = block;
    spare.size = static_cast<uint32_t>(size);
  } else {
    std::free(block);
  }
}

// A record's name: in the node when short, else in a heap block (the spare when it fits). False
// when out of memory, with no name set.
bool set_name(VarNode* node, std::string_view name) {
  char* text = node->short_name;
  if (name.size() < VarNode::kShortName) {
    move_bytes(text, name.data(), name.size());
    text[name.size()] = 0;
  } else if (!(text = block_for(spare_name_of(node), name.data(), name.size(),
                                &node->name_size))) {
    return false;
  }
  node->rec.name = text;
  node->name_length = static_cast<uint32_t>(name.size());
  return true;
}

bool short_named(const VarNode* node) { return node->rec.name == node->short_name; }

// Gives up the record's name: a heap block is kept as the spare or freed.
[[gnu::always_inline]] inline void drop_name(VarNode* node) {
  if (!short_named(node)) {
    home_for_spares(node);  // the block waits there (freed when there is none)
    keep_spare(spare_name_of(node), node->rec.name, node->name_size);
  }
  node->rec.name = nullptr;
  node->name_length = 0;
  node->name_size = 0;
}

bool same_name(const VarNode* node, std::string_view name) {
  if (node->name_length != name.size()) return false;
  if (name.size() > 8) return std::memcmp(node->rec.name, name.data(), name.size()) == 0;
  // A local's name is a few bytes: compared here, not by a library call.
  for (size_t i = 0; i < name.size(); ++i)
    if (node->rec.name[i] != name[i]) return false;
  return true;
}

// The same for a terminated name: equal bytes up to its end, and a record name of that length (a
// record name may hold a zero byte).
bool same_name(const VarNode* node, const char* name) {
  const char* own = node->rec.name;
  size_t i = 0;
  while (own[i] == name[i]) {
    if (!name[i]) return i == node->name_length;
    ++i;
  }
  return false;
}

// Adds a listed record to its frame's index as the newest record of its name.
void index_add(FrameNode* frame, VarNode* node) {
  auto [it, fresh] = frame->index.try_emplace(std::string_view(node->rec.name, node->name_length), node);
  if (!fresh) {
    node->shadowed = it->second;
    it->second = node;
    ++detail::g_shadow_epoch;  // the older record is no longer what its name finds
    ++frame->shadow;
  }
}

// The frame outgrew walking its list: the index is built from the list, oldest record first, so the
// newest of each name ends up in front.
void build_index(FrameNode* frame) {
  zorimVar* last = frame->rec.vars;
  while (last && last->next) last = last->next;
  for (zorimVar* v = last; v; v = node_of(v)->prev) index_add(frame, node_of(v));
  frame->indexed = true;
}

// Listed records whose names start as a number text can.
size_t g_numeric_names = 0;
using detail::g_listing_epoch;

bool numeric_name(const char* name) {
  // One bit per byte from '+' to '9': "+", "-", "." and the digits are set.
  const unsigned d = name ? static_cast<unsigned>(static_cast<unsigned char>(*name)) - '+' : 64;
  return d < 15 && ((0x7FEDu >> d) & 1);
}

void unlist(VarNode* node) {
  FrameNode* frame = node->owner;
  if (!node->listed || !frame) return;
  zorimVar* next = node->rec.next;
  if (node->prev) node->prev->next = next;
  else if (frame->rec.vars == &node->rec) frame->rec.vars = next;
  if (next) node_of(next)->prev = node->prev;
  node->rec.next = nullptr;
  node->prev = nullptr;
  --frame->listed;
  auto it = frame->indexed ? frame->index.find(std::string_view(node->rec.name, node->name_length)) : frame->index.end();
  if (it != frame->index.end()) {
    if (it->second == node) {
      if (node->shadowed) it->second = node->shadowed;
      else frame->index.erase(it);
    } else {
      for (VarNode* n = it->second; n; n = n->shadowed) {
        if (n->shadowed == node) {
          n->shadowed = node->shadowed;
          break;
        }
      }
    }
  }
  node->shadowed = nullptr;
  node->listed = false;
  node->listing_stamp = 0;
  ++g_listing_epoch;
  frame->listing_epoch = ++detail::g_frame_epochs;
  if (numeric_name(node->rec.name)) --g_numeric_names;
  if (node->refs > 1) {  // a link still holds it: it waits on the frame's unset list
    if (VarExtra* e = extra_of(node)) e->unset_slot = frame->unset.size();
    frame->unset.push_back(node);
  }
}

// Takes a record that is back in its frame, or about to go, off the frame's unset list.
void forget_unset(VarNode* node) {
  if (!node->owner) return;
  auto& unset = node->owner->unset;
  size_t slot = node->extra ? node->extra->unset_slot : 0;
  if (slot >= unset.size() || unset[slot] != node) {
    // No side record could be made for it: looked for.
    slot = 0;
    while (slot < unset.size() && unset[slot] != node) ++slot;
    if (slot == unset.size()) return;
  }
  unset[slot] = unset.back();
  if (VarExtra* e = unset[slot]->extra) e->unset_slot = slot;
  unset.pop_back();
}

// Back to the start state field by field, all but the name and the value block: assigning a whole
// new node clears its few hundred bytes the slow way on every release.
[[gnu::always_inline]] inline void reset_state(VarNode* node) {
  zorimVar& r = node->rec;  // the public layout never changes: its fields one by one
  r.subscript = nullptr;
  r.type = r.size = r.level = 0;
  r.is_pointer = r.is_constant = r.is_protected = r.ignore_case = r.changed = 0;
  r.list = nullptr;
  std::memset(r.variant, 0, sizeof r.variant);
  r.parent = r.next = nullptr;
  r.stack = nullptr;
  r.table = nullptr;
  node->refs = 0;
  node->owner = nullptr;
  node->shadowed = nullptr;
  node->listed = false;
  node->prev = nullptr;
  node->listing_stamp = 0;
  if (VarExtra* e = node->extra) {
    // The spare blocks stay: they are for the record this one becomes next.
    e->unset_slot = 0;
    if (e->stored_bytes.capacity() > kSpareBlock) std::string().swap(e->stored_bytes);
    else e->stored_bytes.clear();
    e->stored_val = nullptr;
    e->copied_from = nullptr;
    e->copied_version = 0;
    e->copied_val = nullptr;
    e->value_number = e->record_number = e->block_number = 0;  // forgotten by the registry first
    e->list_end_text = nullptr;
  }
  node->text_length = 0;
  node->lends_result = false;
  node->holds_int = false;
  node->version = 0;
}

void reset_node(VarNode* node) {
  static_assert(sizeof(VarNode) == 232, "a field added to VarNode is reset here too");
  reset_state(node);
  node->rec.val = node->rec.name = nullptr;
  std::memset(node->short_name, 0, sizeof node->short_name);
  node->name_length = 0;
  node->text_block = nullptr;
  node->text_capacity = 0;
  node->name_size = 0;
}

void destroy(VarNode* node) {
  if (node->lends_result) before_value_change(&node->rec);  // the rest of its work is reset below
  // Only a record the registry numbered has anything there to forget.
  if (const VarExtra* e = node->extra; e && (e->value_number | e->record_number | e->block_number))
    forget_addresses(&node->rec);
  if (!node->listed && node->owner) forget_unset(node);
  if (node->rec.parent) {
    VarNode* target = node_of(node->rec.parent);
    node->rec.parent = nullptr;
    release_ref(target);
  }
  if (node->rec.table || node->rec.stack || node->rec.list) release_var_payload(&node->rec);
  drop_name(node);
  if (node->rec.val) home_for_spares(node);  // the block waits there (freed when there is none)
  keep_spare(spare_val_of(node), node->rec.val, node->text_block == node->rec.val ? node->text_capacity : 0);
  if (node->rec.subscript) std::free(node->rec.subscript);
  reset_node(node);
  var_pool().give(node);
}

void release_ref(VarNode* node) {
  if (--node->refs <= 0) destroy(node);
}

}  // namespace

VarExtra* extra_of(VarNode* node) {
  if (!node->extra) node->extra = new (std::nothrow) VarExtra();
  return node->extra;
}

bool assign_text(char** field, const char* text) {
  char* copy = nullptr;
  if (text && !(copy = heap_copy(text))) return false;
  std::free(*field);
  *field = copy;
  return true;
}

bool store_text(char** field, const char* text, size_t n, size_t* room) {
  if (const size_t size = zplat::heap_block_size(*field); size > n) {
    move_bytes(*field, text, n);
    (*field)[n] = 0;
    if (room) *room = size;
    return true;
  }
  void* block = std::realloc(*field, n + 1);
  if (!block) return false;
  *field = static_cast<char*>(block);
  std::memcpy(*field, text, n);
  (*field)[n] = 0;
  if (room) *room = zplat::heap_block_size(block);
  return true;
}

bool write_plain_value(zorimVar* var, const char* text, size_t n) {
  if (!var || !is_plain_record(var) || !node_of(var)->listed) return false;
  VarNode* node = node_of(var);
  // The block's size as recorded while the record still holds that block: a short text written
  // over and over (a counter) goes in place without asking the heap.
  size_t room = node->text_block == var->val ? node->text_capacity : 0;
  before_value_change(var);
  if (var->val && n < room) {
    std::memmove(var->val, text, n);  // `text` may lie in the value itself
    var->val[n] = 0;
  } else {
    if (!store_text(&var->val, text, n)) return false;
    room = zplat::heap_block_size(var->val);
  }
  record_text(node, n, room);
  var->changed = 1;
  var->size = static_cast<int32_t>(n);
  return true;
}

zorimCallFrame* frame_new(int32_t level, zorimCallFrame* parent, const char* proc_name) {
  FrameNode* frame = frame_pool().take();
  if (!frame) return nullptr;
  if (proc_name && !(frame->rec.proc_name = block_for({frame->spare_name, frame->spare_name_size}, proc_name,
                                                      std::strlen(proc_name), &frame->proc_name_size))) {
    frame_pool().give(frame);
    return nullptr;
  }
  frame->rec.level = level;
  frame->rec.parent = parent;
  frame->global = parent ? node_of(parent)->global : frame;
  frame->listing_epoch = ++detail::g_frame_epochs;
  return &frame->rec;
}

zorimCallFrame* frame_new_lent_name(int32_t level, zorimCallFrame* parent, const char* proc_name) {
  zorimCallFrame* frame = frame_new(level, parent);
  if (!frame) return nullptr;
  frame->proc_name = const_cast<char*>(proc_name);
  node_of(frame)->name_lent = true;
  return frame;
}

namespace {

// Records a frame keeps for its next use: as many as a procedure's usual parameters.
constexpr uint32_t kKeptRecords = 4;

// A record nothing but its frame holds and nothing outside the store knows of: a plain scalar
// with a short name and a small value block of known size, no link, payload, registry number or lent
// result. Its frame may keep it past its end.
// keepable but for the record's kind: what it holds and who knows of it.
bool keepable_block(const VarNode* node) {
  const VarExtra* e = node->extra;
  return node->refs == 1 && !node->lends_result && short_named(node) && node->rec.val &&
         node->text_block == node->rec.val && node->text_capacity <= kSpareBlock && !node->rec.is_protected &&
         !node->rec.ignore_case && !node->rec.table && !node->rec.stack && !node->rec.list &&
         (!e || !(e->value_number | e->record_number | e->block_number));
}
bool keepable(const VarNode* node) { return is_plain_record(&node->rec) && keepable_block(node); }

// A link to a whole variable (`global`, `upvar`) that only its frame holds, its text in a block the
// store recorded: it lets go of its target and its record is kept as a plain record would be, so a
// procedure that links the same names call after call takes them back. False, nothing changed,
// for any other record.
bool let_go_of_target(VarNode* node) {
  zorimVar& r = node->rec;
  if (!r.parent || r.subscript || r.is_constant || r.is_pointer || !keepable_block(node)) return false;
  VarNode* target = node_of(r.parent);
  r.parent = nullptr;
  r.type = ZORIM_VAR_AUTO;
  release_ref(target);
  return true;
}

// reset_state for a keepable record unlisted by its frame: what keepable and the unlisting leave
// as they are is not written again.
[[gnu::always_inline]] inline void reset_kept(VarNode* node) {
  zorimVar& r = node->rec;
  r.size = r.level = 0;
  r.changed = 0;
  std::memset(r.variant, 0, sizeof r.variant);
  node->refs = 0;
  if (node->extra) {
    reset_state(node);
    return;
  }
  node->text_length = 0;
  node->holds_int = false;
  node->version = 0;
}

// A record the frame kept under `name` whose block holds `n` bytes and a terminator, taken off the
// kept list (null: none).
VarNode* take_kept(FrameNode* frame, std::string_view name, size_t n) {
  for (VarNode** at = &frame->kept; VarNode* k = *at; at = &k->shadowed) {
    if (!same_name(k, name)) continue;
    if (n >= k->text_capacity) return nullptr;
    *at = k->shadowed;
    k->shadowed = nullptr;
    --frame->kept_count;
    return k;
  }
  return nullptr;
}

}  // namespace

namespace {

// The records of a frame's list from `v` on, which no longer belong to it: kept for the frame's
// next use where they may be, else released.
void let_go_of_records(FrameNode* frame, zorimVar* v) {
  while (v) {
    zorimVar* next = v->next;
    VarNode* node = node_of(v);
    if (g_numeric_names != 0 && node->listed && numeric_name(node->rec.name)) --g_numeric_names;
    node->listed = false;
    node->listing_stamp = 0;
    node->shadowed = nullptr;
    node->rec.next = nullptr;
    node->prev = nullptr;
    node->owner = nullptr;
    if (frame->kept_count < kKeptRecords && (keepable(node) || let_go_of_target(node))) {
      reset_kept(node);
      node->shadowed = frame->kept;
      frame->kept = node;
      ++frame->kept_count;
    } else {
      release_ref(node);
    }
    v = next;
  }
}

// What a frame's end leaves of it, whether it goes to the pool or waits parked: its records'
// unset list, its name and its place in the frames. False when its index grew too large to keep.
bool end_frame(FrameNode* frame) {
  zorimCallFrame* rec = &frame->rec;
  ++g_listing_epoch;
  frame->listing_epoch = ++detail::g_frame_epochs;
  // Records unset here but still held by links outlive the frame: they can no longer come back
  // into it.
  for (VarNode* node : frame->unset) node->owner = nullptr;
  frame->unset.clear();
  if (!frame->name_lent) keep_spare({frame->spare_name, frame->spare_name_size}, rec->proc_name, frame->proc_name_size);
  frame->name_lent = false;
  frame->proc_name_size = 0;
  rec->proc_name = nullptr;
  rec->level = 0;
  rec->argc = 0;
  rec->argv = nullptr;
  rec->parent = nullptr;
  frame->global = nullptr;
  return frame->index.bucket_count() <= kPooledBuckets;
}

// Frames waiting parked beside their procedures, and how many may wait: a deep recursion parks
// one frame per level.
size_t g_parked_frames = 0;
constexpr size_t kParkedFrames = 1024;

// reset_kept for a parameter's record that stays listed in its parked frame.
[[gnu::always_inline]] inline void reset_parked(VarNode* node) {
  const uint64_t stamp = node->listing_stamp;
  FrameNode* owner = node->owner;
  zorimVar* next = node->rec.next;
  zorimVar* prev = node->prev;
  reset_kept(node);  // a side record's reset clears the listing too: it is put back
  node->listed = true;
  node->refs = 1;
  node->owner = owner;
  node->listing_stamp = stamp;
  node->rec.next = next;
  node->prev = prev;
}

}  // namespace

void frame_release(zorimCallFrame* rec) {
  if (!rec) return;
  FrameNode* frame = node_of(rec);
  zorimVar* v = rec->vars;
  rec->vars = nullptr;
  if (frame->indexed) frame->index.clear();
  frame->indexed = false;
  frame->listed = 0;
  frame->param_shape = 0;
  frame->param_count = 0;
  let_go_of_records(frame, v);
  if (!end_frame(frame)) {
    FramePool::drop(frame);
    return;
  }
  frame->rec = zorimCallFrame{};
  frame_pool().give(frame);
}

void frame_note_param(zorimCallFrame* rec, zorimVar* var) {
  FrameNode* frame = node_of(rec);
  const uint32_t at = frame->param_count;
  if (at < FrameNode::kParamSlots) {
    frame->params[at] = var;
    frame->param_stamps[at] = node_of(var)->listing_stamp;
  }
  if (at <= FrameNode::kParamSlots) frame->param_count = at + 1;
}

bool frame_park(zorimCallFrame*& parked, zorimCallFrame* rec, uint32_t count) {
  FrameNode* frame = node_of(rec);
  if (count == 0 || frame->param_count != count || count > FrameNode::kParamSlots || frame->indexed ||
      frame->listed < count || g_parked_frames >= kParkedFrames)
    return false;
  // The parameters are the oldest records, newest first at the list's end; records the body made
  // stand in front of them.
  zorimVar* v = rec->vars;
  for (size_t newer = frame->listed - count; newer > 0; --newer) v = v->next;
  zorimVar* const first_param = v;
  for (uint32_t i = count; i-- > 0; v = v->next)
    if (v != frame->params[i] || node_of(v)->listing_stamp != frame->param_stamps[i] || !keepable(node_of(v)))
      return false;
  if (v || frame->index.bucket_count() > kPooledBuckets) return false;
  if (first_param != rec->vars) {
    zorimVar* newer = rec->vars;
    node_of(node_of(first_param)->prev)->rec.next = nullptr;
    node_of(first_param)->prev = nullptr;
    rec->vars = first_param;
    frame->listed = count;
    let_go_of_records(frame, newer);
  }
  for (uint32_t i = 0; i < count; ++i) reset_parked(node_of(frame->params[i]));
  end_frame(frame);
  frame->next_free = parked ? node_of(parked) : nullptr;
  parked = rec;
  ++g_parked_frames;
  return true;
}

zorimCallFrame* frame_unpark(zorimCallFrame*& parked, int32_t level, zorimCallFrame* parent, const char* proc_name) {
  FrameNode* frame = node_of(parked);
  parked = frame->next_free ? &frame->next_free->rec : nullptr;
  frame->next_free = nullptr;
  --g_parked_frames;
  frame->rec.level = level;
  frame->rec.parent = parent;
  frame->rec.proc_name = const_cast<char*>(proc_name);
  frame->name_lent = true;
  frame->global = node_of(parent)->global;
  ++g_listing_epoch;
  frame->listing_epoch = ++detail::g_frame_epochs;
  return &frame->rec;
}

zorimVar* frame_rebind(zorimCallFrame* rec, uint32_t i, const char* text, size_t n, const int64_t* number) {
  FrameNode* frame = node_of(rec);
  VarNode* node = node_of(frame->params[i]);
  size_t capacity = node->text_capacity;
  if (n < capacity) {
    move_bytes(node->rec.val, text, n);
    node->rec.val[n] = 0;
  } else if (!store_text(&node->rec.val, text, n, &capacity)) {
    return nullptr;
  }
  node->rec.level = rec->level;
  record_text(node, n, capacity);
  if (number) keep_int(node, *number);
  node->rec.changed = 1;
  // A new listing for the new call: what was found of the last one no longer stands.
  node->listing_stamp = ++detail::g_last_listing_stamp;
  frame->param_stamps[i] = node->listing_stamp;
  return &node->rec;
}

void frame_drop_parked(zorimCallFrame*& parked) {
  while (zorimCallFrame* rec = parked) {
    FrameNode* frame = node_of(rec);
    parked = frame->next_free ? &frame->next_free->rec : nullptr;
    frame->next_free = nullptr;
    --g_parked_frames;
    frame_release(rec);
  }
}

zorimVar* frame_find(zorimCallFrame* rec, std::string_view name) {
  if (!rec) return nullptr;
  FrameNode* frame = node_of(rec);
  if (!frame->indexed) {
    for (zorimVar* v = rec->vars; v; v = v->next)
      if (same_name(node_of(v), name)) return v;
    return nullptr;
  }
  auto it = frame->index.find(name);
  return it == frame->index.end() ? nullptr : &it->second->rec;
}

zorimVar* frame_find(zorimCallFrame* rec, const char* name) {
  if (!rec || !node_of(rec)->indexed) {
    for (zorimVar* v = rec ? rec->vars : nullptr; v; v = v->next)
      if (same_name(node_of(v), name)) return v;
    return nullptr;
  }
  return frame_find(rec, std::string_view(name));
}

namespace {

// `fresh`: the frame lists no record of the name (a procedure's distinct parameters in its new
// frame): nothing to look for behind it.
[[gnu::always_inline]] inline bool relist(zorimVar* var, bool fresh = false) {
  VarNode* node = node_of(var);
  FrameNode* frame = node->owner;
  if (!frame) return false;
  if (node->listed) return true;
  if (node->refs > 0) forget_unset(node);  // held while unset (a new record has no holds yet)
  if (frame->indexed) index_add(frame, node);
  else if (!fresh && frame->listed && frame_find(&frame->rec, std::string_view(var->name, node->name_length))) {
    ++detail::g_shadow_epoch;  // the older record is no longer what its name finds
    ++frame->shadow;
  }
  var->next = frame->rec.vars;
  if (var->next) node_of(var->next)->prev = var;
  node->prev = nullptr;
  frame->rec.vars = var;
  node->listed = true;
  node->listing_stamp = ++detail::g_last_listing_stamp;
  ++g_listing_epoch;
  frame->listing_epoch = ++detail::g_frame_epochs;
  if (numeric_name(var->name)) ++g_numeric_names;
  ++node->refs;  // the frame's own hold
  if (++frame->listed > kLinearVars && !frame->indexed) build_index(frame);
  return true;
}

[[gnu::always_inline]] inline zorimVar* push_new(zorimCallFrame* rec, std::string_view name, bool fresh = false) {
  if (!rec || name.size() > UINT32_MAX) return nullptr;
  VarNode* node = var_pool().take();
  if (!node) return nullptr;
  if (!set_name(node, name)) {
    var_pool().give(node);
    return nullptr;
  }
  node->rec.level = rec->level;
  node->owner = node_of(rec);
  if (!relist(&node->rec, fresh)) {
    node->owner = nullptr;
    drop_name(node);
    var_pool().give(node);
    return nullptr;
  }
  return &node->rec;
}

}  // namespace

zorimVar* frame_push_new(zorimCallFrame* rec, std::string_view name) { return push_new(rec, name); }

zorimVar* frame_push_value(zorimCallFrame* frame, std::string_view name, const char* text, size_t n,
                           const int64_t* number, bool fresh) {
  if (!frame) return nullptr;
  if (VarNode* node = node_of(frame)->kept ? take_kept(node_of(frame), name, n) : nullptr) {
    // A parameter of the last call through this frame: name and block are there already.
    move_bytes(node->rec.val, text, n);
    node->rec.val[n] = 0;
    node->rec.level = frame->level;
    node->owner = node_of(frame);
    relist(&node->rec, fresh);
    record_text(node, n, node->text_capacity);
    if (number) keep_int(node, *number);
    node->rec.changed = 1;
    return &node->rec;
  }
  zorimVar* var = push_new(frame, name, fresh);
  if (!var) return nullptr;
  VarNode* node = node_of(var);
  uint32_t capacity = 0;
  if (!(var->val = block_for(spare_val_of(node), text, n, &capacity))) {
    frame_remove(var);
    return nullptr;
  }
  // Known now: neither a read of its length nor its release asks the heap.
  record_text(node, n, capacity ? capacity : n + 1);
  if (number) keep_int(node, *number);
  var->changed = 1;
  return var;
}

bool frame_relist(zorimVar* var) { return relist(var); }

void frame_remove(zorimVar* var) {
  if (!var) return;
  VarNode* node = node_of(var);
  if (!node->listed) return;
  unlist(node);
  release_ref(node);
}

namespace {

// Two records exchange names: heap blocks change hands, a short name is copied into the other
// record's own buffer (a name text never points into another record).
void swap_names(VarNode* a, VarNode* b) {
  if (short_named(a) && short_named(b)) {
    std::swap(a->short_name, b->short_name);
  } else if (short_named(a) || short_named(b)) {
    VarNode* inner = short_named(a) ? a : b;  // the short name moves into `outer`'s buffer
    VarNode* outer = inner == a ? b : a;
    std::memcpy(outer->short_name, inner->short_name, sizeof inner->short_name);
    inner->rec.name = outer->rec.name;
    outer->rec.name = outer->short_name;
  } else {
    std::swap(a->rec.name, b->rec.name);
  }
  std::swap(a->name_length, b->name_length);
  std::swap(a->name_size, b->name_size);
}

}  // namespace

bool numeric_names_listed() { return g_numeric_names != 0; }
bool frame_swap_names(zorimVar* a, zorimVar* b) {
  VarNode* na = node_of(a);
  VarNode* nb = node_of(b);
  if (!na->listed || !nb->listed || na->owner != nb->owner || !na->owner) return false;
  if (a == b) return true;
  // Out of the index under the old names, back in under the new ones: the index keys are views of
  // the name texts, which move with the records.
  unlist(na);
  unlist(nb);
  swap_names(na, nb);
  frame_relist(a);
  frame_relist(b);
  --na->refs;  // relisting took the frame's hold a second time
  --nb->refs;
  return true;
}

void var_link(zorimVar* link, zorimVar* target) {
  if (!link || link == target) return;
  if (link->parent) release_ref(node_of(link->parent));
  link->parent = target;
  if (target) ++node_of(target)->refs;
}

zorimVar* var_target(zorimVar* var) {
  // Chains are short; the bound stops a cycle made through a plug-in's direct writes.
  for (int guard = 0; var && var->parent && guard < 1000; ++guard) var = var->parent;
  return var;
}

bool link_revive(zorimVar* link) {
  if (!var_target_gone(link)) return false;
  zorimVar* target = var_target(link);
  if (!frame_relist(target)) {
    var_link(link, nullptr);
    link->type = ZORIM_VAR_AUTO;
    link->is_pointer = link->is_constant = link->is_protected = link->ignore_case = 0;
    return true;
  }
  if (!link->subscript) link->type = target->type;
  link->size = target->size;
  link->is_pointer = target->is_pointer;
  link->is_constant = target->is_constant;
  link->is_protected = target->is_protected;
  link->ignore_case = target->ignore_case;
  return true;
}

bool var_target_gone(zorimVar* var) {
  zorimVar* target = var_target(var);
  return target != var && !node_of(target)->listed;
}

}  // namespace zorim

#include <cstddef>
#include <type_traits>

// Plug-ins read these records by field offset: they must stay plain C layouts.
static_assert(std::is_standard_layout_v<zorimVar>);
static_assert(std::is_standard_layout_v<zorimCallFrame>);
static_assert(std::is_standard_layout_v<zorimInterpreter>);
static_assert(std::is_standard_layout_v<zorimCmd>);
static_assert(std::is_standard_layout_v<zorim::VarNode> && offsetof(zorim::VarNode, rec) == 0);
static_assert(offsetof(zorim::FrameNode, rec) == 0);
