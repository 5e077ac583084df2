// Variable and frame records: allocation, the per-frame name index and link reference counts.
#include "interp/var_store.h"

#include "interp/value_store.h"
#include "interp/var_payload.h"
#include "platform/heap_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace zorim {

namespace {

void release_ref(VarNode* node);

// Records of finished calls wait here for the next call, so a procedure call allocates little:
// a frame keeps its index's buckets, a variable record its block.
// The pools are never destroyed (they stay reachable), so a frame released during exit still
// finds its pool.
template <typename Node>
class NodePool {
 public:
  Node* take() {
    if (free_.empty()) return new (std::nothrow) Node();
    Node* n = free_.back();
    free_.pop_back();
    return n;
  }
  // `n` must be back in its start state.
  void give(Node* n) {
    if (free_.size() >= kKept) {
      delete n;
      return;
    }
    try {
      free_.push_back(n);
    } catch (const std::bad_alloc&) {
      delete n;
    }
  }

 private:
  static constexpr size_t kKept = 256;
  std::vector<Node*> free_;
};

NodePool<VarNode>& var_pool() {
  static auto* pool = new NodePool<VarNode>();
  return *pool;
}

NodePool<FrameNode>& frame_pool() {
  static auto* pool = new NodePool<FrameNode>();
  return *pool;
}

constexpr size_t kPooledBuckets = 64;  // frames with larger indexes give their memory back

// Lookups remember what they found until the next change of any frame's index: loops read the
// same few names over and over, and a remembered short name costs no hashing of the index.
using detail::g_index_epoch;

struct FindSlot {
  const FrameNode* frame = nullptr;
  uint64_t epoch = 0;
  VarNode* node = nullptr;  // null: the name is not in the frame
  uint32_t length = 0;
  char name[20] = {};
};
constexpr size_t kFindSlots = 256;
FindSlot g_find_slots[kFindSlots];

inline void index_changed() { ++g_index_epoch; }

inline FindSlot& find_slot(const FrameNode* frame, std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(frame) >> 4);
  return g_find_slots[(h ^ (h >> 11)) & (kFindSlots - 1)];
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
  index_changed();
  auto it = frame->index.find(node->rec.name ? node->rec.name : "");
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
  node->unset_slot = frame->unset.size();
  frame->unset.push_back(node);
}

// Takes a record that is back in its frame, or about to go, off the frame's unset list.
void forget_unset(VarNode* node) {
  if (!node->owner) return;
  auto& unset = node->owner->unset;
  const size_t slot = node->unset_slot;
  if (slot >= unset.size() || unset[slot] != node) return;
  unset[slot] = unset.back();
  unset[slot]->unset_slot = slot;
  unset.pop_back();
}

void destroy(VarNode* node) {
  before_value_change(&node->rec);
  if (!node->listed) forget_unset(node);
  if (node->rec.parent) {
    VarNode* target = node_of(node->rec.parent);
    node->rec.parent = nullptr;
    release_ref(target);
  }
  release_var_payload(&node->rec);
  std::free(node->rec.val);
  std::free(node->rec.name);
  std::free(node->rec.subscript);
  *node = VarNode{};
  var_pool().give(node);
}

void release_ref(VarNode* node) {
  if (--node->refs <= 0) destroy(node);
}

}  // namespace

bool assign_text(char** field, const char* text) {
  char* copy = nullptr;
  if (text && !(copy = heap_copy(text))) return false;
  std::free(*field);
  *field = copy;
  return true;
}

bool store_text(char** field, const char* text, size_t n) {
  if (zplat::heap_block_size(*field) > n) {
    std::memcpy(*field, text, n);
    (*field)[n] = 0;
    return true;
  }
  void* block = std::realloc(*field, n + 1);
  if (!block) return false;
  *field = static_cast<char*>(block);
  std::memcpy(*field, text, n);
  (*field)[n] = 0;
  return true;
}

bool write_plain_value(zorimVar* var, const char* text, size_t n) {
  if (!var || var->parent || var->subscript || var->type != ZORIM_VAR_AUTO || var->is_constant || var->is_pointer ||
      !node_of(var)->listed)
    return false;
  before_value_change(var);
  if (!store_text(&var->val, text, n)) return false;
  var->changed = 1;
  var->size = static_cast<int32_t>(n);
  return true;
}

zorimCallFrame* frame_new(int32_t level, zorimCallFrame* parent) {
  FrameNode* frame = frame_pool().take();
  if (!frame) return nullptr;
  frame->rec.level = level;
  frame->rec.parent = parent;
  frame->global = parent ? node_of(parent)->global : frame;
  return &frame->rec;
}

void frame_release(zorimCallFrame* rec) {
  if (!rec) return;
  FrameNode* frame = node_of(rec);
  zorimVar* v = rec->vars;
  rec->vars = nullptr;
  index_changed();
  frame->index.clear();
  while (v) {
    zorimVar* next = v->next;
    VarNode* node = node_of(v);
    node->listed = false;
    node->shadowed = nullptr;
    node->rec.next = nullptr;
    node->prev = nullptr;
    node->owner = nullptr;
    release_ref(node);
    v = next;
  }
  // Records unset here but still held by links outlive the frame: they can no longer come back
  // into it.
  for (VarNode* node : frame->unset) node->owner = nullptr;
  std::free(rec->proc_name);
  if (frame->index.bucket_count() > kPooledBuckets) {
    delete frame;
    return;
  }
  frame->rec = zorimCallFrame{};
  frame->global = nullptr;
  frame->unset.clear();
  frame_pool().give(frame);
}

zorimVar* frame_find(zorimCallFrame* rec, std::string_view name) {
  if (!rec) return nullptr;
  FrameNode* frame = node_of(rec);
  FindSlot* slot = nullptr;
  if (name.size() < sizeof slot->name) {
    slot = &find_slot(frame, name);
    if (slot->frame == frame && slot->epoch == g_index_epoch && slot->length == name.size() &&
        std::memcmp(slot->name, name.data(), name.size()) == 0)
      return slot->node ? &slot->node->rec : nullptr;
  }
  auto it = frame->index.find(name);
  VarNode* node = it == frame->index.end() ? nullptr : it->second;
  if (slot) {
    slot->frame = frame;
    slot->epoch = g_index_epoch;
    slot->node = node;
    slot->length = static_cast<uint32_t>(name.size());
    std::memcpy(slot->name, name.data(), name.size());
  }
  return node ? &node->rec : nullptr;
}

zorimVar* frame_push_new(zorimCallFrame* rec, std::string_view name) {
  if (!rec) return nullptr;
  VarNode* node = var_pool().take();
  if (!node) return nullptr;
  node->rec.name = heap_copy(name);
  if (!node->rec.name) {
    var_pool().give(node);
    return nullptr;
  }
  node->rec.level = rec->level;
  node->owner = node_of(rec);
  if (!frame_relist(&node->rec)) {
    std::free(node->rec.name);
    *node = VarNode{};
    var_pool().give(node);
    return nullptr;
  }
  return &node->rec;
}

bool frame_relist(zorimVar* var) {
  VarNode* node = node_of(var);
  FrameNode* frame = node->owner;
  if (!frame) return false;
  if (node->listed) return true;
  if (node->refs > 0) forget_unset(node);  // held while unset (a new record has no holds yet)
  index_changed();
  auto [it, fresh] = frame->index.try_emplace(std::string_view(var->name), node);
  if (!fresh) {
    node->shadowed = it->second;
    it->second = node;
  }
  var->next = frame->rec.vars;
  if (var->next) node_of(var->next)->prev = var;
  node->prev = nullptr;
  frame->rec.vars = var;
  node->listed = true;
  ++node->refs;  // the frame's own hold
  return true;
}

void frame_remove(zorimVar* var) {
  if (!var) return;
  VarNode* node = node_of(var);
  if (!node->listed) return;
  unlist(node);
  release_ref(node);
}

bool frame_swap_names(zorimVar* a, zorimVar* b) {
  VarNode* na = node_of(a);
  VarNode* nb = node_of(b);
  if (!na->listed || !nb->listed || na->owner != nb->owner || !na->owner) return false;
  if (a == b) return true;
  // Out of the index under the old names, back in under the new ones: the index keys are views of
  // the name texts, which move with the records.
  unlist(na);
  unlist(nb);
  std::swap(a->name, b->name);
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
