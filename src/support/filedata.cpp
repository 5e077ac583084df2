// Whole files read and written, a file's lines, and a bounded line reader for streams.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fs.h"
#include "support/files.h"
#include "support/linereader.h"
#include "support/strsearch.h"

namespace {

constexpr int kMaxOpenAttempts = 100;
constexpr int kOpenPauseMs = 1000;

FILE* open_with_retries(const char* path, const char* mode, int retries) {
  // A retries value of 0 or less means a single attempt. Otherwise up to 100 attempts are made,
  // 1000 ms apart. A null or empty mode opens with "rb".
  int attempts = retries <= 0 ? 1 : std::min(retries, kMaxOpenAttempts);
  return zplat::fs_fopen_retry(path, mode && *mode ? mode : "rb", attempts, kOpenPauseMs);
}

// Lines handed out: a heap array grown geometrically and trimmed to the count at the end.
struct LineArray {
  char** items = nullptr;
  int count = 0, cap = 0;

  bool push(const std::string& line) {
    if (count == cap) {
      // The first growth makes room for 4096 lines, and each later growth doubles the size: 4096,
      // 8192, 16384.
      int grown = cap + std::max(cap, 4096);
      char** more = static_cast<char**>(std::realloc(items, sizeof(char*) * static_cast<size_t>(grown)));
      // On failure the lines pushed so far stay in the array, for release() to free.
      if (!more) return false;
      items = more;
      cap = grown;
    }
    char* copy = static_cast<char*>(std::malloc(line.size() + 1));
    if (!copy) return false;
    std::memcpy(copy, line.c_str(), line.size() + 1);
    items[count++] = copy;
    return true;
  }
  void release() {
    for (int i = 0; i < count; ++i) std::free(items[i]);
    std::free(items);
    items = nullptr;
    count = cap = 0;
  }
  char** hand_out() {
    if (count == 0) {
      release();
      return nullptr;
    }
    // Shrinks the array to the exact count. If the shrink fails, the larger block is still valid
    // and is returned. The caller owns the array and every string in it.
    char** exact = static_cast<char**>(std::realloc(items, sizeof(char*) * static_cast<size_t>(count)));
    return exact ? exact : items;
  }
};

}  // namespace

extern "C" {

int write_file(const char* path, const void* data, size_t n, int overwrite) {
  if (!path || !*path || !data) return 0;
  // With overwrite the file is truncated; otherwise it is opened with "ab+", which appends.
  FILE* f = zplat::fs_fopen(path, overwrite ? "wb" : "ab+");
  if (!f) return 0;
  // The flush and close run even after a failed write, so the file is closed either way. The
  // result is 1 only if all three steps succeed, and n = 0 counts as a success.
  bool ok = std::fwrite(data, 1, n, f) == n;
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

int64_t read_file(const char* path, char** holder, int64_t max, const char* mode, int retries) {
  zplat::FsEntry entry;
  // A missing or empty file gives 0. A positive max caps how many bytes are read.
  if (!path || !*path || !holder || !zplat::fs_stat(path, entry) || entry.size <= 0) return 0;
  int64_t size = entry.size;
  if (max > 0 && max < size) size = max;
  FILE* f = open_with_retries(path, mode, retries);
  if (!f) return 0;
  bool allocated = false;
  // A buffer supplied by the caller must hold size bytes, and this function does not terminate it.
  // A buffer allocated here is zeroed with one byte to spare, so the data ends in a NUL.
  if (!*holder) {
    *holder = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!*holder) {
      std::fclose(f);
      return 0;
    }
    allocated = true;
  }
  size_t got = std::fread(*holder, 1, static_cast<size_t>(size), f);
  std::fclose(f);
  // A buffer allocated here is freed again when nothing was read. The result may be less than
  // size.
  if (got == 0 && allocated) {
    std::free(*holder);
    *holder = nullptr;
  }
  return static_cast<int64_t>(got);
}

int read_file_lines(const char* path, char*** out, short* status, const char* mode, const char* skip_prefix,
                    int keep_empty, int retries) {
  short unused;
  if (!status) status = &unused;
  *status = 0;
  // status is 1 for bad arguments, 2 when the path is not found and 3 when it will not open. An
  // allocation failure also returns 0, but leaves status at 0.
  if (!path || !*path || !out) {
    *status = 1;
    return 0;
  }
  *out = nullptr;
  zplat::FsEntry entry;
  if (!zplat::fs_stat(path, entry)) {
    *status = 2;
    return 0;
  }
  FILE* f = open_with_retries(path, mode, retries);
  if (!f) {
    *status = 3;
    return 0;
  }
  const int prefix_len = skip_prefix ? static_cast<int>(std::strlen(skip_prefix)) : 0;
  zorim::LineReader reader(f);
  LineArray lines;
  std::string line;
  bool ok = true;
  while (ok && reader.next(line)) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() && !keep_empty) continue;
    // Lines whose start matches skip_prefix under strnicmp_ascii are left out.
    if (prefix_len > 0 && strnicmp_ascii(line.c_str(), skip_prefix, prefix_len) == 0) continue;
    ok = lines.push(line);
  }
  std::fclose(f);
  if (!ok) {
    lines.release();
    return 0;
  }
  int n = lines.count;
  *out = lines.hand_out();
  return n;
}

int fgetstr(FILE* stream, char* buffer, int n, int tab_spaces, int discard_rest) {
  // Returns -1 when the stream is already at its end and 0 for a null buffer. The buffer must hold
  // n + 1 bytes.
  if (!stream || std::feof(stream)) return -1;
  if (!buffer) return 0;
  if (n < 0) n = 0;
  int stored = 0, last = 0;
  bool read_any = false;
  while (stored < n) {
    int c = std::getc(stream);
    if (c == EOF || c == '\n') {
      buffer[stored] = 0;
      // A last line cut short by the end of the stream reads as a whole line.
      return c == '\n' || read_any ? 10 : -1;
    }
    read_any = true;
    last = c;
    if (c == '\r') continue;
    if (c == '\t' && tab_spaces > 0) {
      // A tab becomes tab_spaces spaces, cut short if the buffer fills. A CR is dropped but still
      // counts as read.
      for (int k = 0; k < tab_spaces && stored < n; ++k) buffer[stored++] = ' ';
      continue;
    }
    buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = 0;
  // When the buffer fills before the newline, the rest of the line stays in the stream and the
  // last byte read is returned instead of 10.
  if (!discard_rest) return last;
  // Skips to the end of the line. The end of the stream counts as a line end once anything has
  // been read.
  for (;;) {
    int c = std::getc(stream);
    if (c == '\n') return 10;
    if (c == EOF) return read_any ? 10 : -1;
    read_any = true;
  }
}

}  // extern "C"
