// Unique temporary files: a random name in a folder, created exclusively so no other process or
// planted link can claim it between the choice and the use.
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "support/files.h"
#include "support/random.h"

namespace {

constexpr int kMaxTries = 100;

// The folder with a trailing '/', or empty when it is unusable.
std::string temp_folder(const char* folder, bool create) {
  if (!folder || !*folder) return zplat::fs_temp_dir();
  std::string full = zplat::fs_full_path(folder);
  if (full.empty()) return {};
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  zplat::FsEntry entry;
  if (!zplat::fs_stat(full, entry)) {
    if (!create || !zplat::fs_mkdir(full, 0700) || !zplat::fs_stat(full, entry)) return {};
  }
  if (!entry.is_folder()) return {};
  if (full.back() != '/') full += '/';
  return full;
}

}  // namespace

extern "C" {

char* make_temp_filename(const char* folder, const char* extension, int length, int create_folder, int kind) {
  static char result[ZORIM_MAX_PATH + 1];
  if (folder && folder[0] == '\\' && folder[1] == '\\') return nullptr;
  if (length > ZORIM_MAX_PATH) length = ZORIM_MAX_PATH;
  if (length < 0) length = 0;
  std::string dir = temp_folder(folder, create_folder != 0);
  if (dir.empty()) return nullptr;
  // Kinds that can draw separators or control bytes would name other places or unreadable names.
  if (kind == 5 || kind == 11) kind = 1;
  seed_rand(0);
  std::vector<char> text(static_cast<size_t>(length) + 1);
  char name[ZORIM_MAX_PATH + 1];
  for (int attempt = 0; attempt < kMaxTries; ++attempt) {
    random_text(text.data(), length, kind, 1);
    if (dir.size() + static_cast<size_t>(length) > ZORIM_MAX_PATH) return nullptr;
    std::memcpy(name, dir.data(), dir.size());
    std::memcpy(name + dir.size(), text.data(), static_cast<size_t>(length) + 1);
    size_t before = std::strlen(name);
    if (extension && *extension && std::strlen(path_add_extension(name, extension, sizeof name)) == before)
      return nullptr;  // the extension does not fit
    switch (zplat::fs_create_exclusive(name)) {
      case zplat::FsCreate::created: return std::strcpy(result, name);
      case zplat::FsCreate::exists: continue;
      default: return nullptr;
    }
  }
  return nullptr;
}

}  // extern "C"
