// Configuration files: finding one key of one section in an INI file.
#include "support/config.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/fs.h"
#include "support/files.h"
#include "support/linereader.h"
#include "support/strsearch.h"

namespace {

constexpr size_t kMaxValue = 255;
constexpr int kOpenAttempts = 500;
constexpr int kOpenPauseMs = 100;

std::string_view trim(std::string_view s, const char* set) {
  size_t first = s.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  // A text made only of set chars trims to an empty view.
  return s.substr(first, s.find_last_not_of(set) - first + 1);
}

bool is_section(const std::string& line, const char* section) {
  // Empty lines are skipped before this call, so line[0] exists.
  if (line[0] != '[') return false;
  size_t close = line.find(']', 2);
  if (close == std::string::npos) return false;
  // "[ Main ]" gives close = 7, and the view " Main " trims to "Main".
  std::string name(trim(std::string_view(line).substr(1, close - 1), " \t"));
  return stricmp_ascii(name.c_str(), section) == 0;
}

}  // namespace

extern "C" {

char* ini_get_string(const char* path, const char* section, const char* key) {
  static char value[kMaxValue + 1];
  if (!path || !*path || !section || !*section || !key || !*key || !file_exists(path)) return nullptr;
  FILE* f = zplat::fs_fopen_retry(path, "rb", kOpenAttempts, kOpenPauseMs);
  if (!f) return nullptr;
  const size_t key_len = std::strlen(key);
  zorim::LineReader reader(f);
  std::string line;
  bool in_section = false;
  char* found = nullptr;
  // Lines before the wanted header are only tested as headers; once inside the section, the next
  // '[' line ends the search.
  while (reader.next(line)) {
    size_t end = line.find_last_not_of(" \r\n");
    line.resize(end == std::string::npos ? 0 : end + 1);
    if (line.empty()) continue;
    if (!in_section) {
      in_section = is_section(line, section);
      continue;
    }
    if (line[0] == '[') break;
    std::string_view entry(line);
    entry.remove_prefix(std::min(entry.find_first_not_of(' '), entry.size()));
    // The '=' must directly follow the key: for the key "name", "name = x" puts '=' at 5, not 4,
    // and is skipped.
    if (entry.find('=') != key_len || strnicmp_ascii(entry.data(), key, static_cast<int>(key_len)) != 0) continue;
    std::string_view v = entry.substr(key_len + 1);
    size_t comment = v.find(';');
    // Only a value that carries a ';' comment is trimmed; otherwise the text after '=' is kept as
    // written. For example, "key= on ;x" gives "on".
    if (comment != std::string_view::npos) v = trim(v.substr(0, comment), " \t");
    size_t n = std::min(v.size(), kMaxValue);
    std::memcpy(value, v.data(), n);
    value[n] = 0;
    found = value;
    break;
  }
  std::fclose(f);
  return found;
}

int ini_get_bool(const char* path, const char* section, const char* key, int32_t* out) {
  // *out is cleared first, so every failure leaves it 0.
  if (out) *out = 0;
  if (!path || !*path) return 0;
  const char* value = ini_get_string(path, section, key);
  if (!value) return 0;
  // Quotes, ';', spaces and tabs are trimmed from both ends, so "\"Yes\"" counts as yes; any other
  // word, "2" included, still returns 1 with *out 0.
  std::string word(trim(value, "; \t\""));
  bool yes = stricmp_ascii(word.c_str(), "yes") == 0 || stricmp_ascii(word.c_str(), "true") == 0 || word == "1";
  if (out) *out = yes ? 1 : 0;
  return 1;
}

}  // extern "C"
