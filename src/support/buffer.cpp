// Text builders over a fixed chunk.
#include "support/buffer.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/heapstr.h"

namespace {

constexpr int kDefaultChunk = 8192;

}  // namespace

Buffer::Buffer() {
  // One byte past the chunk stays 0, so the chunk always reads as a terminated string.
  chunk_ = static_cast<char*>(std::calloc(kDefaultChunk + 1, 1));
  // When calloc fails the size stays 0, and the first addstr or addch ends the process through
  // fail_add.
  chunk_size_ = chunk_ ? kDefaultChunk : 0;
}

Buffer::Buffer(int n) {
  if (n <= 0) n = kDefaultChunk;
  chunk_ = static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1));
  // When the requested size cannot be had, the default size is tried before giving up.
  if (!chunk_) {
    n = kDefaultChunk;
    chunk_ = static_cast<char*>(std::calloc(kDefaultChunk + 1, 1));
    if (!chunk_) fatal_exit("FATAL: Malloc failed in ::Buffer()", 1);
  }
  chunk_size_ = n;
}

Buffer::~Buffer() {
  std::free(chunk_);
  std::free(text_);
  chunk_ = text_ = nullptr;
  chunk_size_ = fill_ = add_count_ = flush_count_ = 0;
  text_len_ = text_cap_ = 0;
}

void Buffer::fail_add(const char* s) const {
  char msg[160];
  // s is cut to 100 chars so the message fits the 160-byte array.
  std::snprintf(msg, sizeof msg, "FATAL: Buffer::addstr() s:%.100s buflen:%" PRId32 "\n", s ? s : "(null)",
                static_cast<int32_t>(chunk_size_));
  fatal_exit(msg, 1);
}

void Buffer::addstr(const char* s) {
  if (!s || chunk_size_ <= 0) fail_add(s);
  ++add_count_;
  for (; *s; ++s) {
    chunk_[fill_++] = *s;
    // Flushing at chunk_size keeps fill_ below it, so the next write stays inside the chunk.
    if (fill_ >= chunk_size_) flush();
  }
}

void Buffer::addch(char c) {
  if (chunk_size_ <= 0) fail_add("");
  ++add_count_;
  chunk_[fill_++] = c;
  if (fill_ >= chunk_size_) flush();
}

void Buffer::flush() {
  if (chunk_size_ <= 0) return;
  ++flush_count_;
  const size_t need = text_len_ + static_cast<size_t>(fill_) + 1;
  if (!text_ || need > text_cap_) {
    // Capacity doubles from 64: a first flush of 8192 chars needs 8193 bytes, which takes 16384.
    size_t cap = text_cap_ ? text_cap_ : 64;
    while (cap < need) cap *= 2;
    char* grown = static_cast<char*>(std::realloc(text_, cap));
    // Nothing can be added once the chunk cannot move out; ending beats losing text silently.
    if (!grown) fatal_exit("FATAL: Buffer::flush() out of memory\n", 1);
    text_ = grown;
    text_cap_ = cap;
  }
  std::memcpy(text_ + text_len_, chunk_, static_cast<size_t>(fill_));
  text_len_ += static_cast<size_t>(fill_);
  text_[text_len_] = 0;
  // Bytes past fill are zero already, so clearing the filled part zeroes the whole chunk.
  std::memset(chunk_, 0, static_cast<size_t>(fill_));
  fill_ = 0;
}

char* Buffer::detach() {
  if (chunk_size_ <= 0) return nullptr;
  // A first flush allocates text_ even with nothing filled, which is why detach gives "" rather
  // than null.
  flush();
  char* out = text_;
  text_ = nullptr;
  // The next flush starts the text anew from a 64-byte capacity.
  text_len_ = text_cap_ = 0;
  return out;
}

extern "C" {

int buffer_flush(char** text, char* chunk, int* fill) {
  // A chunk counts as empty when its first byte is 0, whatever *fill says.
  if (!chunk || !*chunk) {
    if (fill) *fill = 0;
    return 1;
  }
  if (text && fill && *fill > 0) {
    strappend(text, chunk, *fill);
    std::memset(chunk, 0, static_cast<size_t>(*fill));
  }
  if (fill) *fill = 0;
  return 0;
}

void buffer_addstr(char** text, const char* s, char* chunk, int* fill, int chunk_size) {
  if (!text || !s || !chunk || !fill || chunk_size <= 0) return;
  for (; *s; ++s) {
    chunk[(*fill)++] = *s;
    if (*fill >= chunk_size) {
      // This writes index chunk_size, so the chunk needs chunk_size + 1 bytes.
      chunk[*fill] = 0;
      buffer_flush(text, chunk, fill);
    }
  }
}

}  // extern "C"
