// The allocator's own record of a block's size.
#include "platform/heap_block.h"

#include <malloc.h>

namespace zplat {

size_t heap_block_size(void* block) { return block ? malloc_usable_size(block) : 0; }

size_t heap_bytes_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace zplat
