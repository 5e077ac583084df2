// The one registry of every address a script sees: struct blocks, `malloc` blocks, variables'
// value texts and variable records. Numbers lie in a space of our own (from 2^20, below 2^31, a
// gap after each object, none reused until the space is spent); no host pointer is ever shown and
// no script number is ever cast to one. A number reaches memory only through resolve().
#pragma once

#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

enum class Access : uint8_t { Read, Write };
enum class ObjectKind : uint8_t { Struct, Heap, Value, Record };

// Bytes an address resolved to; `data` is null when the address was refused (a span of no bytes
// inside a live object is still a success).
struct Resolved {
  unsigned char* data = nullptr;
  size_t size = 0;
  explicit operator bool() const { return data != nullptr; }
};

// The `length` bytes from `address` on, when they lie wholly inside one live object that allows
// the access: a block (struct or heap) to its end; a value text with its terminator to read,
// without it to write (a plain value's own text only, never a constant's); never a record. A write into a
// value text is made known to the variable store first (a lent result settles, lengths are
// counted anew, links copy again).
Resolved resolve(uint64_t address, uint64_t length, Access access);
// The bytes from `address` to the end of the live object holding it, as resolve() bounds them.
Resolved resolve_rest(uint64_t address, Access access);

// A zero-filled `malloc` block of `size` bytes (at least one); its number, or 0.
uint64_t heap_block_create(size_t size);
// Frees the heap block starting at that number; false when there is none.
bool heap_block_free(uint64_t number);

// A zero-filled struct block of `size` bytes owned by the record `owner` (which owns one block at
// most: an older one is freed); its number, or 0 when out of memory or numbers.
uint64_t struct_block_create(zorimVar* owner, size_t size);
// The number of the block a record owns (0 for none) and the block's bytes.
uint64_t struct_block_of(zorimVar* owner);
Resolved struct_block_bytes(zorimVar* owner);
// Frees the block a record owns, revoking its numbers.
void struct_block_release(zorimVar* owner);

// The number of a variable's current value text (a link's: its target's; a link to an element: its
// copy of the element, read only), the same while the text stays; 0 for no value or no numbers left.
uint64_t value_address(zorimVar* var);
// The number of a variable record: a handle, never readable bytes.
uint64_t record_address(zorimVar* var);
// The live, listed record a number names exactly, else null.
zorimVar* record_at(uint64_t number);

// Revocation, called by the variable store: before a record's value text changes or goes, and
// when a record is freed (its value, its own number and its block go together).
void forget_value_address(zorimVar* var);
void forget_addresses(zorimVar* var);

// Objects of a kind alive now.
size_t live_objects(ObjectKind kind);

}  // namespace zorim
