// What the system says about itself and about processes: kernel version, distribution name,
// account identifiers, memory of a process, and the calling thread's last failure.
#ifndef ZORIM_PLATFORM_OS_FACTS_H
#define ZORIM_PLATFORM_OS_FACTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zplat {

struct KernelVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
};

// The leading dotted numbers of a release text ("6.1.0-18-amd64" -> 6 1 0); missing parts are 0.
KernelVersion parse_kernel_release(std::string_view release);
// The running kernel's release numbers.
KernelVersion kernel_version();
// The running kernel's name and release ("Linux 6.1.0-18-amd64").
std::string kernel_text();

// PRETTY_NAME of an os-release file (quotes removed); nothing when the file or the key is missing.
std::optional<std::string> os_release_pretty_name(const char* path);
// The distribution's name from /etc/os-release or /usr/lib/os-release, else kernel_text().
std::string distribution_name();

// A 32-bit build running on a 64-bit kernel.
bool running_32_on_64();

// "S-1-22-1-<uid>" for a user, else "S-1-22-2-<gid>" for a group; nothing for an unknown name.
std::optional<std::string> account_sid(std::string_view name);

// Resident bytes of a process (pid 0: this one) from its statm: -3 unreadable, -4 unparsable.
int64_t resident_bytes(long pid);
// Private_Clean + Private_Dirty in kB of a process's smaps_rollup: 0 unreadable, -4 unparsable.
int64_t private_kilobytes(long pid);
// The same readers over a given file (statm, smaps_rollup).
int64_t resident_bytes_from(const char* statm_path);
int64_t private_kilobytes_from(const char* rollup_path);

// The calling thread's last platform failure: set by failing platform calls, read by the reporters.
void set_last_error(int code);
void record_errno();  // set_last_error(errno)
int last_error();
// The system's text for an error code with trailing CR, LF and '.' cut; nothing when it has none.
std::optional<std::string> error_text(int code);

}  // namespace zplat

#endif
