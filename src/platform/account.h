// The account the process runs as: the effective user's login name.
#ifndef ZORIM_PLATFORM_ACCOUNT_H
#define ZORIM_PLATFORM_ACCOUNT_H

#include <string>

namespace zplat {

// The effective user's login name; "" when the system cannot say.
std::string login_name();

// Test seam: a non-null name is answered by login_name() until it is cleared with null.
void set_login_name_override(const char* name);

}  // namespace zplat

#endif
