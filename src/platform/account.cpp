// The effective user's login name through the reentrant password-database lookup.
#include "platform/account.h"

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace zplat {

namespace {
std::optional<std::string>& login_override() {
  static std::optional<std::string> name;
  return name;
}
}  // namespace

std::string login_name() {
  if (login_override()) return *login_override();
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 1024u);
  // A large account database entry may need more room than the hint: grow a few times.
  for (int tries = 0; tries < 6; ++tries) {
    passwd entry{};
    passwd* found = nullptr;
    int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (rc != 0 || !found || !found->pw_name) return {};
    return found->pw_name;
  }
  return {};
}

void set_login_name_override(const char* name) {
  if (name)
    login_override() = std::string(name);
  else
    login_override().reset();
}

}  // namespace zplat
