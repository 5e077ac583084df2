// Child processes: running a command line through the system shell with this process's
// standard streams, and starting, watching and stopping a quiet program from an argument vector.
#pragma once

#include <string>
#include <vector>

namespace zplat {

// Runs `/bin/sh -c command` with the inherited standard streams and waits for it. The exit
// status, or 128 + the signal number when a signal ended it; -1 when it could not be started.
long run_shell_command(const char* command);

// The absolute path of a program found in PATH, or "".
std::string find_program(const char* name);

// Starts argv[0] (an absolute path) with the words of argv, no shell, its standard streams on
// /dev/null. The process id, or -1.
long spawn_quiet(const std::vector<std::string>& argv);
// 1 while it runs; 0 once it ended (its exit status in *status, 128 + signal when killed), after
// which the id is reaped and means nothing; -1 for an id that is not a child of ours.
int process_poll(long pid, int* status);
// Ends it: SIGTERM, SIGKILL when it is still there after 200 ms; reaps it.
void process_stop(long pid);

}  // namespace zplat
