// The registry of struct blocks: numbers count up from 1 and are never used twice in a process.
#include "interp/struct_blocks.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>

namespace zorim {

namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
};

struct Registry {
  std::unordered_map<uint64_t, Block> blocks;
  uint64_t last = 0;
};

// Never destroyed: a block freed while the process exits still finds its registry.
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}

}  // namespace

uint64_t struct_block_create(size_t size) {
  if (size == 0) size = 1;
  Block block;
  block.bytes.reset(new (std::nothrow) unsigned char[size]());
  if (!block.bytes) return 0;
  block.size = size;
  Registry& r = registry();
  try {
    r.blocks.emplace(++r.last, std::move(block));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return r.last;
}

std::span<unsigned char> struct_block_find(uint64_t number) {
  auto& blocks = registry().blocks;
  auto it = blocks.find(number);
  if (it == blocks.end()) return {};
  return {it->second.bytes.get(), it->second.size};
}

bool struct_block_free(uint64_t number) { return registry().blocks.erase(number) > 0; }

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
