// The registry of struct and heap blocks: numbers grow with the sizes handed out and are never used
// twice in a process.
#include "interp/struct_blocks.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <map>

namespace zorim {

namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
  BlockKind kind = BlockKind::Struct;
};

// Numbers start above the small ones a script writes by chance; 16 unused numbers follow each block.
constexpr uint64_t kFirstNumber = 4096;
constexpr uint64_t kGap = 16;

struct Registry {
  std::map<uint64_t, Block> blocks;
  uint64_t next = kFirstNumber;
};

// Never destroyed: a block freed while the process exits still finds its registry.
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}

}  // namespace

uint64_t struct_block_create(size_t size, BlockKind kind) {
  if (size == 0) size = 1;
  Registry& r = registry();
  if (size > UINT64_MAX / 4 - r.next) return 0;  // the number space never wraps
  Block block;
  block.bytes.reset(new (std::nothrow) unsigned char[size]());
  if (!block.bytes) return 0;
  block.size = size;
  block.kind = kind;
  const uint64_t number = r.next;
  try {
    r.blocks.emplace(number, std::move(block));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  r.next = number + size + kGap;
  return number;
}

std::span<unsigned char> struct_block_find(uint64_t number) {
  auto& blocks = registry().blocks;
  auto it = blocks.find(number);
  if (it == blocks.end()) return {};
  return {it->second.bytes.get(), it->second.size};
}

bool struct_block_free(uint64_t number) { return registry().blocks.erase(number) > 0; }

bool struct_block_free(uint64_t number, BlockKind kind) {
  auto& blocks = registry().blocks;
  auto it = blocks.find(number);
  if (it == blocks.end() || it->second.kind != kind) return false;
  blocks.erase(it);
  return true;
}

std::span<unsigned char> block_bytes(uint64_t address, uint64_t length) {
  auto& blocks = registry().blocks;
  auto it = blocks.upper_bound(address);
  if (it == blocks.begin()) return {};
  --it;
  const uint64_t offset = address - it->first;
  const Block& block = it->second;
  if (offset >= block.size || length > block.size - offset) return {};
  return {block.bytes.get() + offset, static_cast<size_t>(length)};
}

uint64_t struct_block_number(const char* text) {
  if (!text || *text < '1' || *text > '9') return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long number = std::strtoull(text, &end, 10);
  if (errno || *end) return 0;
  return struct_block_find(number).empty() ? 0 : number;
}

size_t struct_block_count() { return registry().blocks.size(); }

}  // namespace zorim
