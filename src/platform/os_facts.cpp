// System information over uname, the account databases and /proc.
#include "platform/os_facts.h"

#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <string.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zplat {

namespace {

// Kept per thread, so one thread's failure never replaces what another thread reads back through
// last_error.
thread_local int t_last_error = 0;

// Whole contents of a file that may report size 0 (/proc); nothing when it cannot be opened.
std::optional<std::string> read_text(const char* path) {
  // A /proc file may report size 0, so reading goes on until fread returns nothing instead of
  // trusting a size.
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    record_errno();
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return text;
}

// Reads a non-negative decimal number at p; false when there is none or it overflows.
bool read_number(std::string_view text, size_t& p, int64_t& out) {
  size_t start = p;
  int64_t v = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    int d = text[p] - '0';
    // The check comes before the multiply, so v * 10 + d never passes INT64_MAX.
    if (v > (INT64_MAX - d) / 10) return false;
    v = v * 10 + d;
    ++p;
  }
  out = v;
  // Returns false when no digit was at p. In every case p is left after the digits taken.
  return p > start;
}

std::string proc_path(long pid, const char* leaf) {
  // A pid of 0 means the calling process.
  return pid == 0 ? std::string("/proc/self/") + leaf
                  : "/proc/" + std::to_string(pid) + "/" + leaf;
}

}  // namespace

KernelVersion parse_kernel_release(std::string_view release) {
  KernelVersion v;
  // "5.15.0-91" gives 5, 15 and 0: the loop stops after the third number. Parts not reached keep
  // their initial values, which is all of them when the text starts with a non-digit.
  int* parts[] = {&v.major, &v.minor, &v.build};
  size_t p = 0;
  for (int i = 0; i < 3; ++i) {
    int64_t n = 0;
    // A number above INT32_MAX ends the parse, leaving that part and later ones untouched.
    if (!read_number(release, p, n) || n > INT32_MAX) break;
    *parts[i] = static_cast<int>(n);
    if (p >= release.size() || release[p] != '.') break;
    ++p;
  }
  return v;
}

KernelVersion kernel_version() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return parse_kernel_release(u.release);
}

std::string kernel_text() {
  utsname u{};
  // "Unknown" is returned when uname fails.
  if (uname(&u) != 0) return "Unknown";
  return std::string(u.sysname) + " " + u.release;
}

std::optional<std::string> os_release_pretty_name(const char* path) {
  auto text = read_text(path);
  if (!text) return std::nullopt;
  std::string_view rest(*text);
  constexpr std::string_view key = "PRETTY_NAME=";
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // Only lines starting exactly with the key count, and the first such line ends the search.
    if (line.substr(0, key.size()) != key) continue;
    std::string_view value = line.substr(key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
    // Matching quotes of either kind are removed, so "\"My OS 1\"" becomes "My OS 1".
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // An empty value counts as absent, so distribution_name moves on to the next file.
    if (value.empty()) return std::nullopt;
    return std::string(value);
  }
  return std::nullopt;
}

std::string distribution_name() {
  // The files are tried in order; uname's text is the last resort.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
    if (auto name = os_release_pretty_name(path)) return *name;
  return kernel_text();
}

bool running_32_on_64() {
  // Only a build with 4-byte pointers can answer true. It then decides by the machine name from
  // uname.
  if (sizeof(void*) != 4) return false;
  utsname u{};
  if (uname(&u) != 0) return false;
  std::string_view m(u.machine);
  return m == "x86_64" || m == "aarch64" || m.find("64") != std::string_view::npos;
}

std::optional<std::string> account_sid(std::string_view name) {
  // Names longer than any account database allows are refused before a lookup.
  if (name.empty() || name.size() > 256 || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string key(name);
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // When sysconf gives no size hint, 1024 bytes are used.
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 1024u);
  for (int tries = 0; tries < 6; ++tries) {
    passwd entry{};
    passwd* found = nullptr;
    int rc = getpwnam_r(key.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the buffer was too small. It grows fourfold, for at most six tries, and the
    // grown buffer carries over to the group lookup.
    if (rc == ERANGE) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    // A user match wins. The group database is asked only when no user has the name or the user
    // lookup failed.
    if (rc == 0 && found) return "S-1-22-1-" + std::to_string(found->pw_uid);
    break;
  }
  for (int tries = 0; tries < 6; ++tries) {
    group entry{};
    group* found = nullptr;
    int rc = getgrnam_r(key.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (rc == 0 && found) return "S-1-22-2-" + std::to_string(found->gr_gid);
    break;
  }
  // Finding no match in either database leaves ENOENT in the last-error slot.
  set_last_error(ENOENT);
  return std::nullopt;
}

int64_t resident_bytes_from(const char* statm_path) {
  auto text = read_text(statm_path);
  // -3 marks an unreadable file; -4 marks a malformed one or a byte count that would overflow.
  if (!text) return -3;
  // statm: total pages, then resident pages.
  size_t p = 0;
  int64_t total = 0, resident = 0;
  // The two numbers must be separated by exactly one space.
  if (!read_number(*text, p, total) || p >= text->size() || (*text)[p] != ' ') return -4;
  ++p;
  if (!read_number(*text, p, resident)) return -4;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) page = 4096;
  if (resident > INT64_MAX / page) return -4;
  // For example, 250 resident pages of 4096 bytes give 1024000 bytes.
  return resident * page;
}

int64_t resident_bytes(long pid) { return resident_bytes_from(proc_path(pid, "statm").c_str()); }

int64_t private_kilobytes_from(const char* rollup_path) {
  auto text = read_text(rollup_path);
  // Unlike resident_bytes_from, an unreadable file gives 0 rather than a negative code.
  if (!text) return 0;
  int64_t sum = 0;
  int seen = 0;
  std::string_view rest(*text);
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    for (std::string_view key : {"Private_Clean:", "Private_Dirty:"}) {
      if (line.substr(0, key.size()) != key) continue;
      size_t p = key.size();
      while (p < line.size() && line[p] == ' ') ++p;
      int64_t kb = 0;
      // Each value is capped at half of INT64_MAX, so the sum of the two cannot overflow.
      if (!read_number(line, p, kb) || kb > INT64_MAX / 2) return -4;
      sum += kb;
      ++seen;
    }
  }
  // The two keys must together match exactly twice. Private_Clean 120 and Private_Dirty 80 give
  // 200; a missing or repeated key gives -4.
  return seen == 2 ? sum : -4;
}

int64_t private_kilobytes(long pid) {
  return private_kilobytes_from(proc_path(pid, "smaps_rollup").c_str());
}

// These three touch only the calling thread's slot.
void set_last_error(int code) { t_last_error = code; }
void record_errno() { t_last_error = errno; }
int last_error() { return t_last_error; }

std::optional<std::string> error_text(int code) {
  char buffer[256];
  // The GNU form may return a static text instead of filling the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  if (!text) return std::nullopt;
  std::string s(text);
  // A code with no text of its own gives nothing instead of the library's generic message.
  if (s.rfind("Unknown error", 0) == 0) return std::nullopt;
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == '.')) s.pop_back();
  if (s.empty()) return std::nullopt;
  return s;
}

}  // namespace zplat
