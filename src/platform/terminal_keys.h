// Keys from fd 0 (or a test-owned fd): terminal escape sequences decoded into the console's key
// codes (a code, or a prefix 0/224 and a second code), and a line read over the same buffer.
#ifndef ZORIM_PLATFORM_TERMINAL_KEYS_H
#define ZORIM_PLATFORM_TERMINAL_KEYS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zplat {

struct KeyCodes {
  int first = 0;
  int second = -1;  // -1: a single code; else first is the prefix 0 or 224
};

enum class Decoded {
  Key,        // *out holds a key; *used bytes belong to it
  Dropped,    // *used bytes were an unknown or over-long sequence
  Report,     // a cursor-position report; *out holds row (first) and column (second)
  Discard,    // an over-long sequence without its end yet: drop *used bytes and the rest of it
  NeedMore,   // an incomplete sequence: wait for more bytes (or decide at the end of input)
};

// Decodes the key at the start of [p, p + n). at_end: no further byte follows in time
// (Esc timeout or end of input). from_tty: LF and CR LF are Enter only from a pipe.
Decoded decode_key(const uint8_t* p, size_t n, bool at_end, bool from_tty, KeyCodes* out, size_t* used);

// The shared key source.
bool key_waiting();                 // a key can be read without blocking (end of input: always)
int key_read();                     // blocking; an extended key gives its prefix, then its second code
KeyCodes key_read_pair();           // blocking; the whole key at once
int key_read_marked(bool* prefix);  // as key_read; *prefix: the code is an extended key's prefix
void key_flush();                   // discards typed-ahead terminal input; piped input is kept
bool key_typed_at_terminal();       // a key typed at a terminal is waiting (end of input is not a key)
bool key_source_is_tty();
bool key_read_line(std::string& out);  // a line in line mode, '\n' kept; false at end of input
// A line of at most max_chars bytes besides carriage returns; '\n' kept when it was reached. The
// rest of a longer line stays for the next read. False at end of input with nothing read.
bool key_read_line_max(std::string& out, size_t max_chars);
bool key_end_met();  // a read met the end of input and nothing is left in the buffer
// Position of the next unread byte of the key source (held bytes counted), or -1 when it cannot
// seek (pipe, terminal). A seek drops the held bytes and the end flag; origin as fseek.
int64_t key_source_tell();
bool key_source_seek(int64_t offset, int origin);
bool key_take_cursor_report(int timeout_ms, int* row, int* col);  // 1-based

// Test hooks: read keys from fd (the test owns it), or back to fd 0 with fresh state.
void key_test_source(int fd);
void key_test_reset();

}  // namespace zplat

#endif
