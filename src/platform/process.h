// Child processes: running a command line through the system shell with this process's
// standard streams, and waiting for it.
#pragma once

namespace zplat {

// Runs `/bin/sh -c command` with the inherited standard streams and waits for it. The exit
// status, or 128 + the signal number when a signal ended it; -1 when it could not be started.
long run_shell_command(const char* command);

}  // namespace zplat
