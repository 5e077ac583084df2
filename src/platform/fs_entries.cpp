// File-system entries: what a path names (stat) and the find-first emulation over a folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fs.h"

namespace zplat {

struct FsFind {
  std::vector<FsEntry> entries;
  size_t next = 0;
};

namespace {

bool has_wildcard_char(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Entry for a native path, following links; a link whose target is missing is the link itself.
bool read_entry(const char* native, std::string_view name, FsEntry& out) {
  struct statx sx;
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  if (statx(AT_FDCWD, native, 0, mask, &sx) != 0 && statx(AT_FDCWD, native, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0)
    return false;
  out.name.assign(name);
  bool folder = S_ISDIR(sx.stx_mode);
  out.size = folder ? 0 : static_cast<int64_t>(sx.stx_size);
  out.write_time = sx.stx_mtime.tv_sec;
  out.access_time = sx.stx_atime.tv_sec;
  // Creation is the birth time where the file system keeps one, else the last status change.
  out.creation_time = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
  out.attributes = folder ? FS_FOLDER : FS_ARCHIVE;
  if (!(sx.stx_mode & S_IWUSR)) out.attributes |= FS_READONLY;
  if (!name.empty() && name[0] == '.') out.attributes |= FS_HIDDEN;
  return true;
}

// Last component of a native path, trailing separators ignored ("/" for the root).
std::string_view last_component(std::string_view native) {
  while (native.size() > 1 && native.back() == '/') native.remove_suffix(1);
  size_t sep = native.rfind('/');
  if (sep == std::string_view::npos || native.size() == 1) return native;
  return native.substr(sep + 1);
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Names in ASCII case-insensitive order, ties broken byte-wise.
bool name_before(const FsEntry& a, const FsEntry& b) {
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
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const bool every = pattern == "*.*";
  std::string path = folder;
  const size_t base = path.size();
  while (struct dirent* d = readdir(dir)) {
    const char* name = d->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!every && !matches(name, pattern.c_str())) continue;
    path.resize(base);
    path += name;
    FsEntry entry;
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
  size_t sep = native.rfind('/');
  std::string_view last = sep == std::string_view::npos ? std::string_view(native) : std::string_view(native).substr(sep + 1);
  if (has_wildcard_char(last)) {
    std::string folder = sep == std::string::npos ? std::string() : native.substr(0, sep + 1);
    list_matches(folder, std::string(last), matches, find->entries);
  } else {
    FsEntry entry;
    if (read_entry(native.c_str(), last_component(native), entry)) find->entries.push_back(std::move(entry));
  }
  if (!fs_find_next(find, out)) {
    delete find;
    return nullptr;
  }
  return find;
}

bool fs_find_next(FsFind* find, FsEntry& out) {
  if (!find || find->next >= find->entries.size()) return false;
  out = std::move(find->entries[find->next++]);
  return true;
}

void fs_find_close(FsFind* find) { delete find; }

}  // namespace zplat
