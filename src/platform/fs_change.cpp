// File-system changes: folders made and removed, files removed, moved, copied and created.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs.h"

namespace zplat {

namespace {

bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool copy_bytes(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    if (!write_all(out, buf, static_cast<size_t>(r))) return false;
  }
}

// Opens a regular file for copying; -1 for anything else. The open does not block (a FIFO
// without a writer would hold it), and blocking reads come back once the type is known.
int open_regular(const std::string& native, struct stat& st) {
  int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Copies src's bytes and mode into the open out; closes out and says whether all went well.
bool fill_copy(int in, const struct stat& st, int out) {
  bool ok = copy_bytes(in, out) && fchmod(out, st.st_mode & 07777) == 0;
  return close(out) == 0 && ok;
}

// Writes the open regular file `in` to dst (exclusively, or through a sibling temporary that then
// replaces the target) and closes `in`; a failed copy leaves nothing of its own behind.
FsCopy copy_to(int in, const struct stat& st, const std::string& dst, bool overwrite) {
  std::string written = dst;
  int out;
  if (overwrite) {
    written += ".XXXXXX";
    out = mkostemp(written.data(), O_CLOEXEC);
  } else {
    out = open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (out < 0) {
    int err = errno;
    close(in);
    return err == EEXIST && !overwrite ? FsCopy::exists : FsCopy::failed;
  }
  bool ok = fill_copy(in, st, out);
  close(in);
  if (ok && overwrite) ok = rename(written.c_str(), dst.c_str()) == 0;
  if (!ok) unlink(written.c_str());
  return ok ? FsCopy::copied : FsCopy::failed;
}

// A file moved to another file system: copied, then the source removed.
FsMove move_across(const std::string& src, const std::string& dst, bool overwrite) {
  struct stat st;
  int in = open_regular(src, st);
  if (in < 0) return FsMove::failed;
  const FsCopy copied = copy_to(in, st, dst, overwrite);
  if (copied != FsCopy::copied) return copied == FsCopy::exists ? FsMove::exists : FsMove::failed;
  if (unlink(src.c_str()) != 0) {
    // The source stays: take the copy back so the file exists once.
    unlink(dst.c_str());
    return FsMove::failed;
  }
  return FsMove::moved;
}

bool is_folder_no_follow(const std::string& native) {
  struct stat st;
  return lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool fs_mkdir(std::string_view path, unsigned mode) {
  std::string native = fs_native(path);
  return !native.empty() && mkdir(native.c_str(), mode) == 0;
}

bool fs_rmdir(std::string_view path) {
  std::string native = fs_native(path);
  return !native.empty() && rmdir(native.c_str()) == 0;
}

bool fs_remove(std::string_view path) {
  std::string native = fs_native(path);
  return !native.empty() && unlink(native.c_str()) == 0;
}

FsMove fs_move(std::string_view source, std::string_view target, bool overwrite) {
  std::string src = fs_native(source), dst = fs_native(target);
  if (src.empty() || dst.empty()) return FsMove::failed;
  if (overwrite) {
    if (is_folder_no_follow(dst)) return FsMove::failed;  // a folder is never replaced
    if (rename(src.c_str(), dst.c_str()) == 0) return FsMove::moved;
  } else {
    if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return FsMove::moved;
    if (errno == EEXIST) return FsMove::exists;
    if (errno == EINVAL) {
      // A file system without the no-replace flag: test, then move.
      struct stat st;
      if (lstat(dst.c_str(), &st) == 0) return FsMove::exists;
      if (rename(src.c_str(), dst.c_str()) == 0) return FsMove::moved;
    }
  }
  return errno == EXDEV ? move_across(src, dst, overwrite) : FsMove::failed;
}

FsCopy fs_copy_file(std::string_view source, std::string_view target, bool overwrite) {
  std::string src = fs_native(source), dst = fs_native(target);
  if (src.empty() || dst.empty()) return FsCopy::failed;
  struct stat st;
  int in = open_regular(src, st);
  if (in < 0) return FsCopy::failed;
  struct stat existing;
  if (stat(dst.c_str(), &existing) == 0 && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
    // The target is the source itself (a link to it too): never written, only kept or refused.
    close(in);
    return overwrite ? FsCopy::failed : FsCopy::exists;
  }
  if (overwrite && is_folder_no_follow(dst)) {
    close(in);
    return FsCopy::failed;
  }
  return copy_to(in, st, dst, overwrite);
}

FsCreate fs_create_exclusive(std::string_view path) {
  std::string native = fs_native(path);
  if (native.empty()) return FsCreate::failed;
  int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? FsCreate::exists : FsCreate::failed;
  close(fd);
  return FsCreate::created;
}

}  // namespace zplat
