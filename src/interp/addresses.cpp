// The registry of addresses handed to scripts: numbers placed in one space, each naming a live
// object until that object changes or goes.
#include "interp/addresses.h"

#include "interp/value_store.h"
#include "interp/var_store.h"
#include "platform/heap_block.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <new>

namespace zorim {

namespace {

constexpr uint64_t kFirstNumber = uint64_t{1} << 20;  // above the small numbers scripts write by chance
constexpr uint64_t kEndNumber = uint64_t{1} << 31;    // below: every number fits a 32-bit read
constexpr uint64_t kGap = 16;                          // unused numbers after each object

struct FreeBytes {
  void operator()(unsigned char* p) const { std::free(p); }
};

struct Object {
  ObjectKind kind = ObjectKind::Struct;
  uint64_t span = 0;  // numbers covered: the block size, the text's length + 1, 1 for a record
  std::unique_ptr<unsigned char, FreeBytes> bytes;  // blocks
  VarNode* node = nullptr;                          // value texts and records
  const char* text = nullptr;                       // value texts: the text numbered ...
  uint64_t version = 0;                             // ... while the record still holds it
};

struct Registry {
  std::map<uint64_t, Object> objects;
  uint64_t next = kFirstNumber;
  size_t counts[4] = {};
};

// Never destroyed: records freed while the process exits still find it.
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}

// The first free run of `span` numbers from `next` on (then from the start again once the space is
// spent), a gap from its neighbours; 0 when none is left.
uint64_t place(Registry& r, uint64_t span) {
  if (span == 0 || span > kEndNumber - kFirstNumber) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    uint64_t candidate = r.next;
    auto it = r.objects.lower_bound(candidate);
    if (it != r.objects.begin()) {
      auto before = std::prev(it);
      candidate = std::max(candidate, before->first + before->second.span + kGap);
    }
    for (;;) {
      if (candidate > kEndNumber || span > kEndNumber - candidate) break;
      if (it == r.objects.end() || candidate + span + kGap <= it->first) return candidate;
      candidate = it->first + it->second.span + kGap;
      ++it;
    }
    r.next = kFirstNumber;
  }
  return 0;
}

uint64_t add(Object object) {
  Registry& r = registry();
  const uint64_t number = place(r, object.span);
  if (!number) return 0;
  const ObjectKind kind = object.kind;
  const uint64_t span = object.span;
  try {
    r.objects.emplace(number, std::move(object));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  r.next = number + span + kGap;
  ++r.counts[static_cast<int>(kind)];
  return number;
}

void remove(uint64_t number) {
  Registry& r = registry();
  auto it = r.objects.find(number);
  if (it == r.objects.end()) return;
  --r.counts[static_cast<int>(it->second.kind)];
  r.objects.erase(it);
}

uint64_t add_block(ObjectKind kind, size_t size) {
  if (size == 0) size = 1;
  if (size > kEndNumber - kFirstNumber) return 0;  // refused before any memory is taken
  Object object;
  object.kind = kind;
  object.span = size;
  object.bytes.reset(static_cast<unsigned char*>(std::calloc(size, 1)));
  if (!object.bytes) return 0;
  return add(std::move(object));
}

// A value text's entry stands while its record still holds that very text.
bool value_current(const Object& o) {
  const zorimVar& rec = o.node->rec;
  return rec.val == o.text && o.node->version == o.version && zplat::heap_block_size(rec.val) >= o.span;
}

// A write into a value text is a change of the value the store must know of; the number stays.
void note_write(Object& o, uint64_t number) {
  VarNode* node = o.node;
  VarExtra* extra = extra_of(node);  // made when the number was given
  extra->value_number = 0;  // the text stays, and with it its number
  before_value_change(&node->rec);
  extra->value_number = number;
  o.version = node->version;
  node->rec.changed = 1;
}

Resolved bounded(std::map<uint64_t, Object>::iterator it, uint64_t address, uint64_t length, bool to_end,
                 Access access) {
  Object& o = it->second;
  const uint64_t offset = address - it->first;
  uint64_t limit = o.span;
  unsigned char* base = nullptr;
  switch (o.kind) {
    case ObjectKind::Struct:
    case ObjectKind::Heap:
      base = o.bytes.get();
      break;
    case ObjectKind::Value:
      if (!value_current(o)) return {};
      if (access == Access::Write) {
        // Only a plain value is text to write: "<array>" and the like stand for what the record holds.
        // A link to an element holds a copy: writing it would not reach the element.
        const zorimVar& rec = o.node->rec;
        if (rec.is_constant || rec.type != ZORIM_VAR_AUTO || rec.subscript || rec.parent) return {};
        limit = o.span - 1;  // the terminator stays
      }
      base = reinterpret_cast<unsigned char*>(const_cast<char*>(o.text));
      break;
    case ObjectKind::Record:
      return {};
  }
  if (offset >= o.span || offset > limit) return {};
  if (to_end) length = limit - offset;
  if (length > limit - offset) return {};
  if (o.kind == ObjectKind::Value && access == Access::Write) note_write(o, it->first);
  return {base + offset, static_cast<size_t>(length)};
}

Resolved find(uint64_t address, uint64_t length, bool to_end, Access access) {
  auto& objects = registry().objects;
  auto it = objects.upper_bound(address);
  if (it == objects.begin()) return {};
  return bounded(std::prev(it), address, length, to_end, access);
}

}  // namespace

Resolved resolve(uint64_t address, uint64_t length, Access access) { return find(address, length, false, access); }

Resolved resolve_rest(uint64_t address, Access access) { return find(address, 0, true, access); }

uint64_t heap_block_create(size_t size) { return add_block(ObjectKind::Heap, size); }

bool heap_block_free(uint64_t number) {
  auto& objects = registry().objects;
  auto it = objects.find(number);
  if (it == objects.end() || it->second.kind != ObjectKind::Heap) return false;
  remove(number);
  return true;
}

uint64_t struct_block_create(zorimVar* owner, size_t size) {
  if (!owner) return 0;
  struct_block_release(owner);
  VarExtra* extra = extra_of(node_of(owner));
  if (!extra) return 0;
  const uint64_t number = add_block(ObjectKind::Struct, size);
  extra->block_number = number;
  return number;
}

uint64_t struct_block_of(zorimVar* owner) {
  const VarExtra* extra = owner ? node_of(owner)->extra : nullptr;
  return extra ? extra->block_number : 0;
}

Resolved struct_block_bytes(zorimVar* owner) {
  const uint64_t number = struct_block_of(owner);
  return number ? resolve_rest(number, Access::Read) : Resolved{};
}

void struct_block_release(zorimVar* owner) {
  if (!owner) return;
  VarExtra* extra = node_of(owner)->extra;
  if (!extra) return;
  if (extra->block_number) remove(extra->block_number);
  extra->block_number = 0;
}

uint64_t value_address(zorimVar* var) {
  if (!var) return 0;
  // A link's value is its target's; a link to an element shows its own copy of the element.
  zorimVar* target = var->subscript ? var : var_target(var);
  if (!target->val) return 0;
  VarNode* node = node_of(target);
  VarExtra* extra = extra_of(node);
  if (!extra) return 0;
  if (extra->value_number) {
    auto& objects = registry().objects;
    auto it = objects.find(extra->value_number);
    if (it != objects.end() && value_current(it->second)) return extra->value_number;
    forget_value_address(target);
  }
  Object object;
  object.kind = ObjectKind::Value;
  object.span = value_length(target) + 1;
  object.node = node;
  object.text = target->val;
  object.version = node->version;
  extra->value_number = add(std::move(object));
  return extra->value_number;
}

uint64_t record_address(zorimVar* var) {
  if (!var) return 0;
  VarNode* node = node_of(var);
  VarExtra* extra = extra_of(node);
  if (!extra) return 0;
  if (extra->record_number) return extra->record_number;
  Object object;
  object.kind = ObjectKind::Record;
  object.span = 1;
  object.node = node;
  extra->record_number = add(std::move(object));
  return extra->record_number;
}

zorimVar* record_at(uint64_t number) {
  auto& objects = registry().objects;
  auto it = objects.find(number);
  if (it == objects.end() || it->second.kind != ObjectKind::Record || !it->second.node->listed) return nullptr;
  return &it->second.node->rec;
}

void forget_value_address(zorimVar* var) {
  if (!var) return;
  VarExtra* extra = node_of(var)->extra;
  if (!extra) return;
  if (extra->value_number) remove(extra->value_number);
  extra->value_number = 0;
}

void forget_addresses(zorimVar* var) {
  if (!var) return;
  VarExtra* extra = node_of(var)->extra;
  if (!extra) return;
  forget_value_address(var);
  if (extra->record_number) remove(extra->record_number);
  extra->record_number = 0;
  struct_block_release(var);
}

size_t live_objects(ObjectKind kind) { return registry().counts[static_cast<int>(kind)]; }

}  // namespace zorim
