// File-system entries: what a path names (stat) and the find-first emulation over a folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fs.h"

namespace zplat {

// fs_find_first reads and sorts every match up front. next indexes the entry fs_find_next hands
// out next, and each entry is moved out as it is given.
struct FsFind {
  std::vector<FsEntry> entries;
  size_t next = 0;
};

namespace {

bool has_wildcard_char(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Entry for a native path, following links; a link whose target is missing is the link itself.
// The name is looked at first without following, so a plain entry costs one status query.
bool read_entry(const char* native, std::string_view name, FsEntry& out) {
  struct statx sx;
  // STATX_BTIME is only requested. stx_mask tells afterwards whether the file system actually
  // filled the birth time.
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  if (statx(AT_FDCWD, native, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) return false;
  const bool link = S_ISLNK(sx.stx_mode);
  // If following the link fails because the target is missing, sx keeps the link's own status, so
  // a dangling link is reported as itself.
  if (link) {
    struct statx target;
    if (statx(AT_FDCWD, native, 0, mask, &target) == 0) sx = target;
  }
  out.name.assign(name);
  out.link = link;
  bool folder = S_ISDIR(sx.stx_mode);
  out.size = folder ? 0 : static_cast<int64_t>(sx.stx_size);
  out.write_time = sx.stx_mtime.tv_sec;
  out.access_time = sx.stx_atime.tv_sec;
  // Creation is the birth time where the file system keeps one, else the last status change.
  out.creation_time = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
  // Every non-folder gets FS_ARCHIVE. Read-only means the owner's write bit is clear, whoever the
  // caller is, and a leading '.' marks the entry hidden.
  out.attributes = folder ? FS_FOLDER : FS_ARCHIVE;
  if (!(sx.stx_mode & S_IWUSR)) out.attributes |= FS_READONLY;
  if (!name.empty() && name[0] == '.') out.attributes |= FS_HIDDEN;
  return true;
}

// Last component of a native path, trailing separators ignored ("/" for the root).
std::string_view last_component(std::string_view native) {
  while (native.size() > 1 && native.back() == '/') native.remove_suffix(1);
  // For example, "/a/b/" gives "b", "/" gives "/", and a name without '/' comes back whole.
  size_t sep = native.rfind('/');
  if (sep == std::string_view::npos || native.size() == 1) return native;
  return native.substr(sep + 1);
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Names in ASCII case-insensitive order, ties broken byte-wise.
bool name_before(const FsEntry& a, const FsEntry& b) {
  // Both directions are compared case-folded. When neither is less, the names differ only in
  // letter case, and plain byte order decides, so "B" sorts before "b" and the order is total.
  const bool less = std::lexicographical_compare(
      a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
        return static_cast<unsigned char>(lower_ascii(x)) < static_cast<unsigned char>(lower_ascii(y));
      });
  const bool more = std::lexicographical_compare(
      b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), [](char x, char y) {
        return static_cast<unsigned char>(lower_ascii(x)) < static_cast<unsigned char>(lower_ascii(y));
      });
  return less != more ? less : a.name < b.name;
}

void list_matches(const std::string& folder, const std::string& pattern, FsNameTest matches,
                  std::vector<FsEntry>& out) {
  // An empty folder means the pattern had no '/'. The current folder is then listed, and each name
  // alone serves as its path.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  // "*.*" skips the matcher entirely, so names without a dot match too.
  const bool every = pattern == "*.*";
  std::string path = folder;
  const size_t base = path.size();
  while (struct dirent* d = readdir(dir)) {
    const char* name = d->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!every && !matches(name, pattern.c_str())) continue;
    // One buffer is reused: it is cut back to the folder prefix, which ends in '/', before each
    // name is appended.
    path.resize(base);
    path += name;
    FsEntry entry;
    // An entry whose status cannot be read, for instance one removed meanwhile, is left out
    // without notice.
    if (read_entry(path.c_str(), name, entry)) out.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(out.begin(), out.end(), name_before);
}

}  // namespace

bool fs_stat(std::string_view path, FsEntry& out) {
  std::string native = fs_native(path);
  return !native.empty() && read_entry(native.c_str(), last_component(native), out);
}

FsFind* fs_find_first(std::string_view pattern, FsEntry& out, FsNameTest matches) {
  std::string native = fs_native(pattern);
  if (native.empty()) return nullptr;
  auto find = new FsFind;
  // Only the last component is searched for wildcards. Without any, the exact path is looked up
  // and yields at most one entry.
  size_t sep = native.rfind('/');
  std::string_view last = sep == std::string_view::npos ? std::string_view(native) : std::string_view(native).substr(sep + 1);
  if (has_wildcard_char(last)) {
    std::string folder = sep == std::string::npos ? std::string() : native.substr(0, sep + 1);
    list_matches(folder, std::string(last), matches, find->entries);
  } else {
    FsEntry entry;
    if (read_entry(native.c_str(), last_component(native), entry)) find->entries.push_back(std::move(entry));
  }
  // The first entry is handed out here. With none, the find is freed and null returned, so a
  // caller never holds an empty find.
  if (!fs_find_next(find, out)) {
    delete find;
    return nullptr;
  }
  return find;
}

bool fs_find_next(FsFind* find, FsEntry& out) {
  if (!find || find->next >= find->entries.size()) return false;
  // The entry is moved out, leaving an emptied FsEntry in the vector; the index advances so each
  // entry is handed out once.
  out = std::move(find->entries[find->next++]);
  return true;
}

void fs_find_close(FsFind* find) { delete find; }

bool fs_status(std::string_view path, FsStatus& out) {
  std::string native = fs_native(path);
  struct statx sx;
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  if (native.empty() || statx(AT_FDCWD, native.c_str(), 0, mask, &sx) != 0) return false;
  out.size = static_cast<int64_t>(sx.stx_size);
  out.atime = sx.stx_atime.tv_sec;
  out.mtime = sx.stx_mtime.tv_sec;
  // Unlike read_entry, links are followed with no fallback, so a dangling link makes fs_status
  // fail.
  out.ctime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
  out.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out.rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  out.ino = sx.stx_ino;
  out.mode = sx.stx_mode;
  out.nlink = sx.stx_nlink;
  out.uid = sx.stx_uid;
  out.gid = sx.stx_gid;
  return true;
}

bool fs_access(std::string_view path, int wanted) {
  std::string native = fs_native(path);
  int mode = ((wanted & FS_CAN_READ) ? R_OK : 0) | ((wanted & FS_CAN_WRITE) ? W_OK : 0) |
             ((wanted & FS_CAN_EXECUTE) ? X_OK : 0);
  // With no bit requested, only existence (F_OK) is tested. access checks against the real user
  // and group, not the effective ones.
  return !native.empty() && access(native.c_str(), mode == 0 ? F_OK : mode) == 0;
}

int64_t fs_read_regular(std::string_view path, int64_t offset, void* buffer, size_t n) {
  std::string native = fs_native(path);
  // A negative offset is refused before anything is opened.
  if (native.empty() || offset < 0) return -1;
  // Non-blocking, so a FIFO without a writer cannot hold the caller; the type is checked next.
  int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int64_t got = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    size_t done = 0;
    char* out = static_cast<char*>(buffer);
    // The loop reads until n bytes are in or pread returns 0 or fails. got then holds the bytes
    // read so far, which is 0 when n is 0.
    while (done < n) {
      ssize_t r = pread(fd, out + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      done += static_cast<size_t>(r);
    }
    got = static_cast<int64_t>(done);
  }
  close(fd);
  return got;
}

}  // namespace zplat
