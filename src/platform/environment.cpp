// Environment entries, the kernel's word size and the account's rights, from POSIX calls.
#include "platform/environment.h"

#include <grp.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace zplat {

namespace {

// -1 means no override; set_rights_override stores 0 or 1 here, and process_elevated and
// user_in_admin_group then answer from these values without asking the system.
int g_elevated_override = -1;
int g_admin_override = -1;

bool group_is_admin(gid_t gid) {
  // sysconf gives -1 when no limit is known, so 1024 bytes are the fallback start. On ERANGE the
  // buffer grows fourfold, giving six tries from 1024 up to 1048576 bytes, after which the group
  // counts as not admin.
  long hint = sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 1024u);
  for (int tries = 0; tries < 6; ++tries) {
    group entry{};
    group* found = nullptr;
    int rc = getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (rc != 0 || !found || !found->gr_name) return false;
    std::string_view name = found->gr_name;
    return name == "sudo" || name == "wheel" || name == "admin";
  }
  return false;
}

}  // namespace

bool set_environment(const char* name, const char* value) {
  if (!name || !*name || std::strchr(name, '=')) return false;
  if (!value || !*value) return unsetenv(name) == 0;
  return setenv(name, value, 1) == 0;
}

char** environment_entries() { return environ; }

bool system_is_64bit() {
  // A 64-bit build needs no query. A 32-bit one reads the kernel's machine name and takes any name
  // containing "64" as a 64-bit kernel.
  if (sizeof(void*) == 8) return true;
  utsname u{};
  if (uname(&u) != 0) return false;
  std::string_view machine = u.machine;
  return machine.find("64") != std::string_view::npos;
}

bool process_elevated() {
  if (g_elevated_override >= 0) return g_elevated_override == 1;
  return geteuid() == 0;
}

bool user_in_admin_group() {
  if (g_admin_override >= 0) return g_admin_override == 1;
  if (geteuid() == 0) return true;
  if (group_is_admin(getegid())) return true;
  // getgroups(0, nullptr) only counts the supplementary groups. The loop is bounded by the second
  // call's result, so a -1 there skips it.
  int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = getgroups(n, groups.data());
  for (int i = 0; i < n; ++i)
    if (group_is_admin(groups[static_cast<size_t>(i)])) return true;
  return false;
}

// kill, not raise: a raised signal stays pending in a thread that blocks it.
void signal_interrupt_self() { kill(getpid(), SIGINT); }
void signal_stop_self() { kill(getpid(), SIGTSTP); }

void set_rights_override(int elevated, int admin) {
  g_elevated_override = elevated;
  g_admin_override = admin;
}

}  // namespace zplat
