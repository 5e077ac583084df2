// The registry of struct blocks: the storage of struct variables, handed to scripts as numbers.
// A number is accepted back only while its block lives, so no script text ever becomes a pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorim {

// A new zero-filled block of `size` bytes (at least one); its number, or 0 when out of memory.
uint64_t struct_block_create(size_t size);
// The live block of that number (empty when there is none).
std::span<unsigned char> struct_block_find(uint64_t number);
// Frees the block of that number; false when there is none.
bool struct_block_free(uint64_t number);
// The number a value text names ("%lu"), or 0 when the text is no live block's number.
uint64_t struct_block_number(const char* text);
// Blocks alive now.
size_t struct_block_count();

}  // namespace zorim
