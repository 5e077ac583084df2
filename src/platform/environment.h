// The process environment and the rights of the account it runs as.
#ifndef ZORIM_PLATFORM_ENVIRONMENT_H
#define ZORIM_PLATFORM_ENVIRONMENT_H

namespace zplat {

// The NAME=value entries of the process environment, null-terminated; borrowed until it changes.
char** environment_entries();

// setenv(3); an empty or null value unsets. False for a name that is empty or holds "=".
bool set_environment(const char* name, const char* value);
// A 64-bit program, or a 32-bit one on a 64-bit kernel.
bool system_is_64bit();

// The effective user is root.
bool process_elevated();
// Root, or the effective group or a supplementary group is sudo, wheel or admin.
bool user_in_admin_group();

// Ctrl+C and Ctrl+Z typed to a line editor: the process signals itself as the terminal would.
void signal_interrupt_self();
void signal_stop_self();

// Test seam: 0 or 1 overrides each answer above until -1 clears it.
void set_rights_override(int elevated, int admin);

}  // namespace zplat

#endif
