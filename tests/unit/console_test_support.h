// Shared fixtures for the console tests: a captured stdout for Plain mode, a virtual terminal,
// and keys from a pipe the test owns. No test touches the real terminal.
#ifndef ZORIM_TESTS_CONSOLE_TEST_SUPPORT_H
#define ZORIM_TESTS_CONSOLE_TEST_SUPPORT_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/terminal_keys.h"
#include "platform/terminal_tty.h"
#include "support/console.h"

namespace console_test {

// Plain mode with stdout sent to a temporary file for the lifetime of the object.
class PlainStdout {
 public:
  PlainStdout() {
    zplat::term_test_plain();
    std::fflush(stdout);
    saved_ = stdout;
    file_ = std::tmpfile();
    stdout = file_;
  }
  ~PlainStdout() {
    restore();
    std::fclose(file_);
  }
  void restore() {
    if (stdout == file_) {
      std::fflush(file_);
      stdout = saved_;
    }
  }
  std::string take() {  // restores stdout first, so assertions print normally
    restore();
    std::string out;
    std::rewind(file_);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) out.append(buf, n);
    return out;
  }

 private:
  FILE* saved_ = nullptr;
  FILE* file_ = nullptr;
};

// Keys from a pipe: the bytes given, then (unless kept open) end of input.
class KeyPipe {
 public:
  explicit KeyPipe(const std::string& bytes, bool close_after = true) {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    send(bytes);
    if (close_after) close_writer();
    zplat::key_test_source(fds_[0]);
  }
  ~KeyPipe() {
    zplat::key_test_reset();
    close_writer();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  void send(const std::string& bytes) {
    if (!bytes.empty() && fds_[1] >= 0) {
      ssize_t w = write(fds_[1], bytes.data(), bytes.size());
      (void)w;
    }
  }
  void close_writer() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Fresh layer state around each test.
inline void reset_all() {
  zplat::term_test_reset();
  zplat::key_test_reset();
  console_test_reset();
  print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);
}

}  // namespace console_test

#endif
