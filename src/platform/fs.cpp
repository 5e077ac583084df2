// File-system layer: native paths, full paths, streams, file-system space and kind, the program's
// own file, the temporary folder and link targets.
#include "platform/fs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace zplat {

namespace {

// A letter followed by ':' as the first two characters, as in "c:" or "C:x"; texts shorter than
// two characters never match.
bool is_drive_form(std::string_view t) {
  char c = t.size() >= 2 ? t[0] : 0;
  return t.size() >= 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && t[1] == ':';
}

bool passing_failure(int err) { return err == EINTR || err == EAGAIN || err == ENFILE || err == ENOMEM; }

// Folds "." and ".." and doubled separators of an absolute native path.
std::string fold_absolute(const std::string& path) {
  // Each kept component is a view into path, which outlives parts here. A ".." above the root is
  // dropped, so "/../a" folds to "/a".
  std::vector<std::string_view> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t cut = rest.find('/');
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  // An empty result means the root ("/" or "/a/.." both give "/"). A trailing '/' on the input is
  // kept, so "/a/b/" gives "/a/b/".
  if (out.empty() || path.back() == '/') out += '/';
  return out;
}

}  // namespace

std::string fs_native(std::string_view text) {
  if (text.empty() || text.size() > ZORIM_MAX_PATH) return {};
  if (is_drive_form(text) || text.starts_with("\\\\")) return {};
  // The native text is later passed on as a C string, where an embedded NUL would silently cut the
  // path short.
  if (text.find('\0') != std::string_view::npos) return {};
  std::string native(text);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

// An errno of 0 yields the text "0" rather than strerror's success message.
std::string fs_error_text() { return errno ? std::string(std::strerror(errno)) : std::string("0"); }

std::string fs_getcwd() {
  char buf[ZORIM_MAX_PATH + 1];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool fs_chdir(std::string_view path) {
  std::string native = fs_native(path);
  return !native.empty() && chdir(native.c_str()) == 0;
}

std::string fs_full_path(std::string_view text) {
  std::string native = fs_native(text);
  if (native.empty()) return {};
  // A relative text is joined to the current folder before folding, so "x/../y" in /home gives
  // "/home/y". The folded result is then checked again against ZORIM_MAX_PATH.
  if (native[0] != '/') {
    std::string cwd = fs_getcwd();
    if (cwd.empty()) return {};
    native = cwd + "/" + native;
  }
  std::string full = fold_absolute(native);
  return full.size() > ZORIM_MAX_PATH ? std::string() : full;
}

FILE* fs_fopen(std::string_view path, const char* mode) {
  std::string native = fs_native(path);
  if (native.empty() || !mode) {
    errno = ENOENT;
    return nullptr;
  }
  std::string m(mode);
  // The 'e' mode letter makes glibc's fopen open the descriptor with O_CLOEXEC.
  if (m.find('e') == std::string::npos) m += 'e';  // close-on-exec
  return std::fopen(native.c_str(), m.c_str());
}

FILE* fs_fopen_retry(std::string_view path, const char* mode, int attempts, int pause_ms) {
  // attempt counts from 1, so attempts of 1 or less means a single try. The errno left by the
  // failed fs_fopen decides whether to pause and try again.
  for (int attempt = 1;; ++attempt) {
    FILE* f = fs_fopen(path, mode);
    if (f || attempt >= attempts || !passing_failure(errno)) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
}

FILE* fs_fopen_stream(std::string_view path, const char* mode, FsOpenFailure& why) {
  FILE* f = fs_fopen(path, mode);
  if (!f) {
    why = errno == EACCES || errno == EPERM ? FsOpenFailure::denied : FsOpenFailure::other;
    return nullptr;
  }
  struct stat st;
  // A read-only fopen can succeed on a folder, so such a stream is closed and reported as denied.
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    why = FsOpenFailure::denied;
    return nullptr;
  }
  why = FsOpenFailure::none;
  return f;
}

int64_t fs_stream_tell(FILE* stream) { return stream ? static_cast<int64_t>(ftello(stream)) : -1; }

bool fs_stream_seek(FILE* stream, int64_t offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  return stream && fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

bool fs_stream_valid(FILE* stream) {
  struct stat st;
  return stream && fstat(fileno(stream), &st) == 0;
}

int64_t fs_stream_length(FILE* stream) {
  struct stat st;
  if (!stream) return -1;
  // Buffered writes are flushed first, so the size fstat reports includes them.
  std::fflush(stream);
  return fstat(fileno(stream), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool fs_space(std::string_view path, int64_t& free_bytes, int64_t& total_bytes) {
  free_bytes = total_bytes = 0;
  std::string native = fs_native(path);
  struct statvfs sv;
  if (native.empty() || statvfs(native.c_str(), &sv) != 0) return false;
  // Block counts times the fragment size give bytes; f_bavail counts only blocks free to
  // unprivileged users. For example, 1000 blocks of 4096 give 4096000.
  free_bytes = static_cast<int64_t>(sv.f_bavail) * static_cast<int64_t>(sv.f_frsize);
  total_bytes = static_cast<int64_t>(sv.f_blocks) * static_cast<int64_t>(sv.f_frsize);
  return true;
}

int fs_drive_type(std::string_view path) {
  std::string native = fs_native(path);
  struct statfs sf;
  // A path that cannot be queried gives 1. Any file-system type not listed below counts as fixed
  // (3).
  if (native.empty() || statfs(native.c_str(), &sf) != 0) return 1;
  switch (static_cast<uint32_t>(sf.f_type)) {
    case 0x01021994u:  // tmpfs
    case 0x858458F6u:  // ramfs
      return 6;
    case 0x6969u:      // nfs
    case 0xFF534D42u:  // cifs
    case 0xFE534D42u:  // smb2
    case 0x517Bu:      // smb
      return 4;
    case 0x9660u:      // iso9660
    case 0x15013346u:  // udf
      return 5;
    default: return 3;
  }
}

std::string fs_exe_path(void* module) {
  if (module) {
    struct link_map* map = nullptr;
    // dlinfo yields the handle's link map, and the loader's recorded l_name is made absolute
    // through fs_full_path.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
    if (map->l_name && map->l_name[0]) return fs_full_path(map->l_name);
    // The main program's handle has an empty name: fall through to our own file.
  }
  char buf[ZORIM_MAX_PATH + 1];
  // readlink does not terminate its text, so the string is built from the length n. Reading at
  // most ZORIM_MAX_PATH bytes leaves buf one spare byte.
  ssize_t n = readlink("/proc/self/exe", buf, ZORIM_MAX_PATH);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string fs_temp_dir() {
  // Each variable must name an existing folder, checked with fs_stat, which follows links. The
  // first one that passes is returned absolute with a trailing '/'.
  for (const char* name : {"TMPDIR", "TEMP", "TMP", "temp"}) {
    const char* value = std::getenv(name);
    FsEntry entry;
    if (!value || !*value || !fs_stat(value, entry) || !entry.is_folder()) continue;
    std::string full = fs_full_path(value);
    if (full.empty()) continue;
    if (full.back() != '/') full += '/';
    return full;
  }
  FsEntry entry;
  return fs_stat("/tmp", entry) && entry.is_folder() ? std::string("/tmp/") : std::string();
}

std::string fs_link_target(std::string_view path) {
  std::string link = fs_full_path(path);
  if (link.empty()) return {};
  while (link.size() > 1 && link.back() == '/') link.pop_back();
  char buf[ZORIM_MAX_PATH + 1];
  ssize_t n = readlink(link.c_str(), buf, ZORIM_MAX_PATH);
  // A result of ZORIM_MAX_PATH bytes or more may have been cut, so it is refused. An n of 0 or -1
  // means no link or a failure.
  if (n <= 0 || n >= ZORIM_MAX_PATH) return {};
  std::string target(buf, static_cast<size_t>(n));
  // A relative target is resolved against the link's own folder: link /a/b/l with target ../c
  // gives /a/a/c folded to /a/c.
  if (target[0] == '/') return fs_full_path(target);
  return fs_full_path(link.substr(0, link.rfind('/') + 1) + target);
}

}  // namespace zplat
