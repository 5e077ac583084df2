// The usable size of a heap block: texts rewritten in place use all of it, so short values written
// over and over (counters, results) need no new block.
#ifndef ZORIM_PLATFORM_HEAP_BLOCK_H
#define ZORIM_PLATFORM_HEAP_BLOCK_H

#include <cstddef>

namespace zplat {

// Bytes of a block from malloc, calloc or realloc that may be written (at least what was asked
// for); 0 for null.
size_t heap_block_size(void* block);

// Bytes the allocator has handed out and not yet taken back (0 where it does not tell).
size_t heap_bytes_in_use();

}  // namespace zplat

#endif
