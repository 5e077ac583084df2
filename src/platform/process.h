// Child processes: running a command line through the system shell with this process's
// standard streams, and starting, watching and stopping a quiet program from an argument vector.
#pragma once

#include <string>
#include <vector>

namespace zplat {

// Every child gets the signal mask and default dispositions this process started with and only
// the descriptors 0-2.

// Runs `/bin/sh -c command` with the inherited standard streams and waits for it, SIGINT and
// SIGQUIT ignored meanwhile as system(3) does. The exit status, or 128 + the signal number when a
// signal ended it; -1 when it could not be started.
long run_shell_command(const char* command);
// Runs `text` (when not null) and then an interactive `${SHELL:-/bin/sh} -i`, waiting as
// run_shell_command does; `started` (when not null) runs once the shell has started. The exit
// status, or -1 when it could not be started.
long run_interactive_shell(const char* text, void (*started)() = nullptr);

// Starts the program of argv (argv[0] searched in PATH unless it holds a "/"), no shell, with
// this process's standard input and its standard output and error both on one pipe whose read
// end goes to *read_fd. The process id, or -1 (nothing left open).
long spawn_captured(const std::vector<std::string>& argv, int* read_fd);
// Starts it in its own process group, its standard streams on /dev/null. The process id, or -1.
long spawn_detached(const std::vector<std::string>& argv);
// Reads up to n bytes (a signal does not cut it short): the count, 0 at the end, -1 on failure.
long read_pipe(int fd, char* buffer, unsigned long n);
void close_pipe(int fd);
// Leaves a child to be reaped once it has ended, without waiting for it; reap_finished reaps
// every such child that has ended by now.
void reap_later(long pid);
void reap_finished();

long process_id();
long thread_id();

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
