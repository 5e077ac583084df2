// Shell commands and quiet programs through posix_spawn, waitpid and kill.
#include "platform/process.h"

#include "platform/console_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

extern char** environ;

namespace zplat {

long run_shell_command(const char* command) {
  if (!command) return -1;
  char sh[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  pid_t pid = 0;
  // A host that takes console signals on a thread still lets its children receive them.
  ChildSignalMask mask;
  if (posix_spawn(&pid, "/bin/sh", nullptr, mask.attributes(), argv, environ) != 0) return -1;
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, 0) == pid) break;
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) {
    // The shell reports 127 when it could not find or run the program.
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace zplat

namespace zplat {

std::string find_program(const char* name) {
  const char* path = std::getenv("PATH");
  if (!name || !*name || std::strchr(name, '/') || !path) return "";
  std::string dirs(path);
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    at = end + 1;
    if (dir.empty() || dir[0] != '/') continue;  // only absolute entries: no program from the current folder
    std::string full = dir + "/" + name;
    struct stat st {};
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

long spawn_quiet(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return -1;
  std::vector<char*> words;
  for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = -1;
  ChildSignalMask mask;
  int r = posix_spawn(&pid, argv[0].c_str(), &actions, mask.attributes(), words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return r == 0 ? static_cast<long>(pid) : -1;
}

int process_poll(long pid, int* status) {
  if (pid <= 0) return -1;
  int raw = 0;
  pid_t r = waitpid(static_cast<pid_t>(pid), &raw, WNOHANG);
  if (r == 0) return 1;
  if (r != static_cast<pid_t>(pid)) return -1;
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return 0;
}

void process_stop(long pid) {
  if (pid <= 0 || process_poll(pid, nullptr) != 1) return;
  kill(static_cast<pid_t>(pid), SIGTERM);
  for (int i = 0; i < 20; ++i) {
    if (process_poll(pid, nullptr) != 1) return;
    timespec ts{0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  kill(static_cast<pid_t>(pid), SIGKILL);
  int raw = 0;
  while (waitpid(static_cast<pid_t>(pid), &raw, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace zplat
