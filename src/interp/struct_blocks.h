// The registry of struct blocks and `malloc` blocks, handed to scripts as numbers. A number is
// accepted back only while its block lives, so no script text ever becomes a pointer. A block's
// number is the address of its first byte in a space of our own: the numbers inside it address
// its bytes, and a gap after each block keeps one block's end from naming the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorim {

enum class BlockKind : uint8_t { Struct, Heap };

// A new zero-filled block of `size` bytes (at least one); its number, or 0 when out of memory.
uint64_t struct_block_create(size_t size, BlockKind kind = BlockKind::Struct);
// The live block of that number (empty when there is none).
std::span<unsigned char> struct_block_find(uint64_t number);
// Frees the block of that number; false when there is none.
bool struct_block_free(uint64_t number);
// Frees the block of that kind starting at that number; false when there is none.
bool struct_block_free(uint64_t number, BlockKind kind);
// The `length` bytes from `address` on when they lie wholly inside one live block, else empty.
std::span<unsigned char> block_bytes(uint64_t address, uint64_t length);
// The number a value text names ("%lu"), or 0 when the text is no live block's number.
uint64_t struct_block_number(const char* text);
// Blocks alive now.
size_t struct_block_count();

}  // namespace zorim
