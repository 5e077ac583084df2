// Text builders: a chunk that collects chars and moves into the accumulated text when full
// (class Buffer), and the same algorithm over a caller's own chunk (buffer_addstr, buffer_flush).
#ifndef ZORIM_SUPPORT_BUFFER_H
#define ZORIM_SUPPORT_BUFFER_H

#include <cstddef>

class Buffer {
 public:
  Buffer();
  // n <= 0 takes 8192.
  explicit Buffer(int n);
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // A null s, or a buffer without a chunk, ends the process (exit code 1).
  void addstr(const char* s);
  void addch(char c);
  // The part not yet flushed, terminated.
  char* getbuf() { return chunk_; }
  void flush();
  // Hands the whole text (a heap string, "" when nothing was added) to the caller and starts a new
  // one; null when the buffer has no chunk.
  char* detach();

  int chunk_size() const { return chunk_size_; }
  int fill() const { return fill_; }
  // Text moved out of the chunk so far (null before the first flush).
  const char* text() const { return text_; }
  int add_count() const { return add_count_; }
  int flush_count() const { return flush_count_; }

 private:
  [[noreturn]] void fail_add(const char* s) const;
  void init_chunk(size_t n);

  int chunk_size_ = 0;
  int fill_ = 0;
  char* chunk_ = nullptr;
  char* text_ = nullptr;
  int add_count_ = 0;
  int flush_count_ = 0;
  // The text grows geometrically so that appends stay amortised O(1).
  size_t text_len_ = 0;
  size_t text_cap_ = 0;
};

extern "C" {
// Appends fill chars of chunk to *text and zeroes them; *fill becomes 0. 1 when the chunk was null
// or empty (nothing appended), else 0.
int buffer_flush(char** text, char* chunk, int* fill);
// Appends s through the caller's chunk (chunk_size + 1 bytes), flushing it into *text when full.
// The caller finishes with buffer_flush and owns *text.
void buffer_addstr(char** text, const char* s, char* chunk, int* fill, int chunk_size);
}

#endif
