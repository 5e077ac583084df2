// Reading regular files in chunks on POSIX.
#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int platform_read_regular_file(const char* path, regular_file_sink sink, void* ctx) {
  if (!path || !*path || !sink) return 0;
  // O_NONBLOCK so that opening a FIFO without a writer returns at once; fstat then refuses it.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 0;
  }
  unsigned char chunk[65536];
  int ok = 1;
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = 0;
      break;
    }
    if (got == 0) break;
    sink(ctx, chunk, static_cast<size_t>(got));
  }
  close(fd);
  return ok;
}
