// Files and folders: existence and kind, sizes and space, folders made, files moved, the program's
// folder and link targets, all through the platform's file-system layer.
#include "support/files.h"

#include <cstring>
#include <string>

#include "platform/fs.h"
#include "support/dialogs.h"
#include "support/strsearch.h"
#include "support/heapstr.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Adapts wildcard_match, with its third argument 0, to the test fs_find_first takes.
bool wildcard_name_test(const char* name, const char* pattern) { return wildcard_match(name, pattern, 0) != 0; }

// The first entry a name (wildcards allowed) finds.
bool find_one(const char* name, zplat::FsEntry& entry) {
  if (!name || !*name) return false;
  // Only the first match is kept, and the search handle is closed straight away.
  zplat::FsFind* find = zplat::fs_find_first(name, entry, wildcard_name_test);
  if (!find) return false;
  zplat::fs_find_close(find);
  return true;
}

bool wildcard_in_name_part(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (is_sep(*p)) name = p + 1;
  return has_wildcard(name) != 0;
}

// The path without trailing separators; a leading one is kept.
std::string without_trailing_seps(const char* path) {
  std::string s(path);
  while (s.size() > 1 && is_sep(s.back())) s.pop_back();
  return s;
}

}  // namespace

extern "C" {

short file_exists(const char* name) {
  zplat::FsEntry entry;
  return find_one(name, entry);
}

short is_directory(const char* path) {
  if (!path || !*path || wildcard_in_name_part(path)) return 0;
  // The root in either form and "." count as folders without asking the file system.
  if (std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0 || std::strcmp(path, ".") == 0) return 1;
  zplat::FsEntry entry;
  return zplat::fs_stat(without_trailing_seps(path), entry) && entry.is_folder();
}

short is_directory_probe(const char* path) {
  if (!path || !*path) return 0;
  std::string probe(path);
  // Drops only one trailing separator. Wildcards reach find_one, so the answer is about the first
  // match.
  if (probe.size() > 1 && is_sep(probe.back())) probe.pop_back();
  zplat::FsEntry entry;
  return find_one(probe.c_str(), entry) && entry.is_folder();
}

short is_directory_name(const char* path) {
  // Turns away '?' or '*' anywhere in the path, not only in the name.
  if (!path || std::strpbrk(path, "?*")) return 0;
  return is_directory_probe(path);
}

int get_drive_type(const char* path) {
  if (!path || !*path) return 0;
  // A path that does not start with a separator is type 1 without asking the layer.
  return is_sep(path[0]) ? zplat::fs_drive_type(path) : 1;
}

short is_drive(const char* path) {
  int type = get_drive_type(path);
  // Types 2 to 6 give -1, in the -1 true convention; every other type gives 0.
  return type >= 2 && type <= 6 ? -1 : 0;
}

short stream_is_valid(FILE* stream) { return zplat::fs_stream_valid(stream); }

int64_t file_size64(const char* name) {
  zplat::FsEntry entry;
  // Gives 0 for a missing file or a wildcard in the name part.
  if (!name || !*name || wildcard_in_name_part(name) || !find_one(name, entry)) return 0;
  return entry.size;
}

// Sizes of 4 GiB or more wrap to their low 32 bits. file_size_low works the same way but also
// accepts wildcards.
uint32_t file_size(const char* name) { return static_cast<uint32_t>(file_size64(name)); }

uint32_t file_size_low(const char* name) {
  zplat::FsEntry entry;
  return find_one(name, entry) ? static_cast<uint32_t>(entry.size) : 0;
}

int64_t file_size_seek(const char* name) {
  zplat::FsEntry entry;
  if (!name || !*name || (zplat::fs_stat(name, entry) && entry.is_folder())) return 0;
  FILE* f = zplat::fs_fopen(name, "rb");
  if (!f) return 0;
  // ftell's -1 on failure is turned into 0 below, as are a folder and a failed open.
  int64_t size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : 0;
  std::fclose(f);
  return size < 0 ? 0 : size;
}

int64_t stream_length(FILE* stream) {
  int64_t n = zplat::fs_stream_length(stream);
  return n < 0 ? 0 : n;
}

int64_t disk_free_bytes(const char* path) {
  int64_t free_bytes, total;
  if (!path || !*path) return 0;
  // The path is made absolute before the space is asked for; 0 on any failure.
  std::string full = zplat::fs_full_path(path);
  return !full.empty() && zplat::fs_space(full, free_bytes, total) ? free_bytes : 0;
}

int64_t disk_total_size(const char* path) {
  int64_t free_bytes, total;
  if (!path || !*path) return 0;
  std::string full = zplat::fs_full_path(path);
  return !full.empty() && zplat::fs_space(full, free_bytes, total) ? total : 0;
}

char* full_path(const char* name, char* out) {
  if (!out || !name || !*name) return out;
  // out must hold ZORIM_MAX_PATH + 1 bytes. Zeroing it first makes the copied path end in a NUL. A
  // missing name leaves out untouched.
  std::memset(out, 0, ZORIM_MAX_PATH + 1);
  std::string full = zplat::fs_full_path(name);
  std::memcpy(out, full.data(), full.size());  // never longer than ZORIM_MAX_PATH
  return out;
}

int make_dirs(const char* path) {
  if (!path || !*path || zplat::fs_native(path).empty()) return 0;
  std::string folder = is_sep(path[0]) ? "/" : "";
  int made = 0;
  // Builds each prefix in turn with '/' between the parts and asks fs_mkdir for each, counting the
  // calls it reports as successful. Repeated separators collapse, and a leading one keeps the path
  // absolute. For example, "/a//b" tries "/a" and then "/a/b".
  for (const char* p = path; *p;) {
    while (is_sep(*p)) ++p;
    const char* end = p;
    while (*end && !is_sep(*end)) ++end;
    if (end == p) break;
    folder.append(p, static_cast<size_t>(end - p));
    if (zplat::fs_mkdir(folder, 0777)) ++made;
    folder += '/';
    p = end;
  }
  return made;
}

short relocate_file(const char* source, const char* target, short overwrite) {
  // Returns -1 when the source is missing, 0 when there is no target or the move fails, -2 when
  // the target exists and 1 when the file is moved.
  if (!source || !*source) return -1;
  std::string src = zplat::fs_full_path(source);
  zplat::FsEntry entry;
  if (src.empty() || !zplat::fs_stat(src, entry)) return -1;
  src = without_trailing_seps(src.c_str());
  std::string dst = target && *target ? zplat::fs_full_path(target) : std::string();
  if (dst.empty()) return 0;
  // When the target is a folder, the source keeps its own name inside it. Trailing separators were
  // stripped from the source so that rfind finds that name.
  if (zplat::fs_stat(dst, entry) && entry.is_folder()) {
    if (dst.back() != '/') dst += '/';
    dst += src.substr(src.rfind('/') + 1);
  }
  // Without overwrite, an existing target is refused before any move is tried.
  if (!overwrite && zplat::fs_stat(dst, entry)) return -2;
  switch (zplat::fs_move(src, dst, overwrite != 0)) {
    case zplat::FsMove::moved: return 1;
    case zplat::FsMove::exists: return -2;
    default: return 0;
  }
}

char* get_exe_dir(void* module) {
  std::string file = zplat::fs_exe_path(module);
  if (file.empty()) return nullptr;
  char dir[ZORIM_MAX_PATH + 1];
  path_directory(file.c_str(), dir, ZORIM_MAX_PATH);
  // A heap copy of the executable's folder, or null when that folder is empty.
  return *dir ? strdup(dir) : nullptr;
}

char* resolve_shortcut(const char* path) {
  if (!path || !*path) return nullptr;
  std::string target = zplat::fs_link_target(path);
  return target.empty() ? nullptr : strdup(target.c_str());
}

short get_shortcut_target(const char* path, char* out, int size) {
  if (!out || size <= 0) return 0;
  char* target = resolve_shortcut(path);
  if (!target) return 0;
  size_t len = std::strlen(target);
  // The target and its NUL are copied only when they fit in size bytes; otherwise out is left
  // untouched and 0 is returned.
  bool fits = len < static_cast<size_t>(size);
  if (fits) std::memcpy(out, target, len + 1);
  strfree(&target);
  return fits;
}

// owner and flags are not used.
char* BrowseForFolder(void* /*owner*/, uint32_t /*flags*/, const char* initial_folder, const char* title) {
  return dialogs::pick_folder(title, initial_folder);
}

}  // extern "C"
