// Path texts: splitting and extending path texts without touching the disk.
#include "support/paths.h"

#include <cstring>

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Last separator in the first len bytes, or -1.
long last_sep(const char* path, size_t len) {
  for (size_t i = len; i > 0; --i)
    if (is_sep(path[i - 1])) return static_cast<long>(i - 1);
  return -1;
}

// Copies len bytes and a terminator into out (ZORIM_MAX_PATH + 1 bytes); a longer text leaves out empty.
char* copy_bounded(char* out, const char* text, size_t len) {
  if (len > ZORIM_MAX_PATH) len = 0;
  std::memcpy(out, text, len);
  out[len] = 0;
  return out;
}

// Cuts trailing separators; a path made only of separators keeps its first.
void cut_trailing_seps(char* path) {
  size_t len = std::strlen(path);
  while (len > 1 && is_sep(path[len - 1])) --len;
  path[len] = 0;
}

}  // namespace

extern "C" {

// Trims trailing blanks, tabs and separators in place, then moves cut back to the separator before
// it once per dropped component. "C:\a\b\" with n 1 gives "C:\a", with n 2 gives "C:". "/a" with n
// 1 keeps "/". Running out of separators empties the text.
char* path_drop_components(char* path, int n) {
  if (!path || !*path || n <= 0) return path;
  size_t len = std::strlen(path);
  while (len > 0 && (path[len - 1] == ' ' || path[len - 1] == '\t')) --len;
  while (len > 0 && is_sep(path[len - 1])) --len;
  path[len] = 0;
  size_t cut = len;
  for (int dropped = 0; dropped < n; ++dropped) {
    long sep = last_sep(path, cut);
    if (sep < 0) {
      path[0] = 0;
      return path;
    }
    cut = static_cast<size_t>(sep);
  }
  // Dropping everything below the root keeps the root separator.
  path[cut == 0 ? 1 : cut] = 0;
  return path;
}

// A dot goes in only when ext lacks one. The check counts text, dot, ext and terminator, so "file"
// plus "txt" needs a capacity of 9; a text that does not fit comes back unchanged. An existing
// extension stays, giving "a.txt.bak".
char* path_add_extension(char* path, const char* ext, int capacity) {
  if (!path || !*path || !ext || !*ext) return path;
  size_t len = std::strlen(path), add = std::strlen(ext);
  bool dot = ext[0] != '.';
  if (capacity <= 0 || len + dot + add + 1 > static_cast<size_t>(capacity)) return path;
  if (dot) path[len++] = '.';
  std::memcpy(path + len, ext, add + 1);
  return path;
}

// Scans back from the end and stops at a separator, so a dot in a directory name is not taken. The
// result keeps its dot: "a.tar.gz" gives ".gz". A last component with no dot that ends in "*"
// gives ".*".
char* path_extension(const char* path, char* out) {
  if (!out) return nullptr;
  out[0] = 0;
  if (!path) return out;
  size_t len = std::strlen(path);
  for (size_t i = len; i > 0; --i) {
    char c = path[i - 1];
    if (c == '.') return copy_bounded(out, path + i - 1, len - i + 1);
    if (is_sep(c)) break;
  }
  if (len > 0 && path[len - 1] == '*') std::strcpy(out, ".*");
  return out;
}

char* path_extension_static(const char* path) {
  static char result[ZORIM_MAX_PATH + 1];
  return path_extension(path, result);
}

// Only a lone separator, or a drive letter, colon and separator, counts; "C:" alone is not a root.
short path_is_root(const char* path) {
  if (!path) return 0;
  size_t len = std::strlen(path);
  if (len == 1) return is_sep(path[0]);
  return len == 3 && is_letter(path[0]) && path[1] == ':' && is_sep(path[2]);
}

char* path_directory(const char* path, char* out, int n) {
  if (!out) return nullptr;
  if (n < 0) n = 0;
  // out is zeroed here because the memcpy calls below add no terminator; texts of n chars or more
  // give "".
  std::memset(out, 0, static_cast<size_t>(n) + 1);
  if (!path) return out;
  size_t len = std::strlen(path);
  if (len == 0 || len >= static_cast<size_t>(n)) return out;
  if (std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0) return std::strcpy(out, path);
  long sep = last_sep(path, len);
  if (sep >= 0) {
    std::memcpy(out, path, static_cast<size_t>(sep) + 1);
  } else if (std::strchr(path, ':')) {
    std::memcpy(out, path, len);
  } else {
    return out;
  }
  size_t got = std::strlen(out);
  // "C:\dir\f.txt" is copied up to its last separator and cut to "C:\dir", while "C:\f.txt" keeps
  // "C:\" because a drive root keeps its separator.
  bool drive = got >= 2 && got <= 3 && out[1] == ':';
  if (!drive) cut_trailing_seps(out);
  return out;
}

char* path_directory_static(const char* path) {
  static char result[ZORIM_MAX_PATH + 1];
  return path_directory(path, result, ZORIM_MAX_PATH);
}

// Gives the last component without its final extension: "C:\d\a.b.txt" gives "a.b". A text ending
// in a separator or colon gives "".
char* path_base_name(const char* path, char* out) {
  if (!out) return nullptr;
  std::memset(out, 0, ZORIM_MAX_PATH + 1);
  if (!path || !*path) return out;
  size_t len = std::strlen(path);
  char lastc = path[len - 1];
  if (is_sep(lastc) || lastc == ':') return out;
  size_t i = len;
  while (i > 0 && path[i - 1] != '.' && !is_sep(path[i - 1])) --i;
  if (i == 0) return copy_bounded(out, path, len);  // neither a dot nor a separator
  size_t at = i - 1;
  if (is_sep(path[at])) return copy_bounded(out, path + i, len - i);
  if (at == 0) return out;  // the name's only dot starts it
  // The walk back also stops at a drive colon, so "C:a.txt" gives "a".
  size_t start = at;
  while (start > 0 && !is_sep(path[start - 1]) && path[start - 1] != ':') --start;
  return copy_bounded(out, path + start, at - start);
}

// Takes everything after the last separator, with start 0 when there is none, so a text ending in
// a separator gives "".
char* path_file_name(const char* path, char* out) {
  if (!out) return nullptr;
  std::memset(out, 0, ZORIM_MAX_PATH + 1);
  if (!path || !*path || std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0) return out;
  size_t len = std::strlen(path);
  long sep = last_sep(path, len);
  size_t start = static_cast<size_t>(sep + 1);
  return copy_bounded(out, path + start, len - start);
}

char* path_file_name_static(const char* path) {
  static char result[ZORIM_MAX_PATH + 1];
  return path_file_name(path, result);
}

short has_wildcard(const char* text) { return text && std::strpbrk(text, "*?") != nullptr; }

// Nothing is added after an existing separator of either kind or after a bare drive such as "C:".
// len + 2 counts c and the terminator.
char* path_add_separator(char* path, char c, int capacity) {
  if (!path || !*path) return path;
  size_t len = std::strlen(path);
  if (is_sep(path[len - 1])) return path;
  if (len == 2 && is_letter(path[0]) && path[1] == ':') return path;
  if (capacity <= 0 || len + 2 > static_cast<size_t>(capacity)) return path;
  path[len] = c;
  path[len + 1] = 0;
  return path;
}

}  // extern "C"
