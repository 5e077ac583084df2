// The allocator's own record of a block's size.
#include "platform/heap_block.h"

#include <malloc.h>

namespace zplat {

size_t heap_block_size(void* block) { return block ? malloc_usable_size(block) : 0; }

}  // namespace zplat
