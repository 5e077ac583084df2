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
#include <string>
#include <vector>

extern char** environ;

namespace zplat {
namespace {

// The signal mask and the ignored signals this process started with (a `nohup` start still
// holds for its children), taken before main runs.
struct StartSignals {
  sigset_t mask;
  sigset_t defaults;  // every signal that was not ignored at start
  StartSignals() {
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    sigemptyset(&defaults);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig == SIGKILL || sig == SIGSTOP) continue;
      struct sigaction sa {};
      if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler != SIG_IGN) sigaddset(&defaults, sig);
    }
  }
};
const StartSignals g_start_signals;

// The attributes every child starts with.
class ChildAttributes {
 public:
  explicit ChildAttributes(bool own_group) {
    ok_ = posix_spawnattr_init(&attr_) == 0;
    if (!ok_) return;
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (own_group) flags |= POSIX_SPAWN_SETPGROUP;
    // Under console control the four console signals are blocked here; the mask from before holds.
    const sigset_t* console_mask = console_signals_child_mask();
    posix_spawnattr_setsigmask(&attr_, console_mask ? console_mask : &g_start_signals.mask);
    posix_spawnattr_setsigdefault(&attr_, &g_start_signals.defaults);
    if (own_group) posix_spawnattr_setpgroup(&attr_, 0);
    posix_spawnattr_setflags(&attr_, flags);
  }
  ~ChildAttributes() {
    if (ok_) posix_spawnattr_destroy(&attr_);
  }
  ChildAttributes(const ChildAttributes&) = delete;
  ChildAttributes& operator=(const ChildAttributes&) = delete;
  const posix_spawnattr_t* get() const { return ok_ ? &attr_ : nullptr; }
  bool ok() const { return ok_; }

 private:
  posix_spawnattr_t attr_;
  bool ok_ = false;
};

// The descriptor plan: what the child's 0-2 become; everything above 2 is closed.
class ChildFiles {
 public:
  ChildFiles() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~ChildFiles() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  ChildFiles(const ChildFiles&) = delete;
  ChildFiles& operator=(const ChildFiles&) = delete;
  void null_stream(int fd) {
    if (ok_) ok_ = posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
  }
  void dup_to(int from, int fd) {
    if (ok_) ok_ = posix_spawn_file_actions_adddup2(&actions_, from, fd) == 0;
  }
  const posix_spawn_file_actions_t* finish() {
    if (ok_) ok_ = posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    return ok_ ? &actions_ : nullptr;
  }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

long start_child(const char* path, char* const* argv, ChildFiles& files, bool own_group) {
  ChildAttributes attr(own_group);
  const posix_spawn_file_actions_t* actions = files.finish();
  if (!attr.ok() || !actions) return -1;
  pid_t pid = -1;
  if (posix_spawn(&pid, path, actions, attr.get(), argv, environ) != 0) return -1;
  return pid;
}

long decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Ignores SIGINT and SIGQUIT from before a shell line starts until it has ended, as system(3)
// does: an interrupt typed at the terminal ends the child, not the interpreter. Under console
// control the handler's thread takes them instead.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    active_ = !console_signals_child_mask();
    if (!active_) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~InterruptsIgnored() {
    if (!active_) return;
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction old_int_ {}, old_quit_ {};
  bool active_ = false;
};

long wait_for(long pid) {
  if (pid < 0) return -1;
  int status = 0;
  for (;;) {
    if (waitpid(static_cast<pid_t>(pid), &status, 0) == pid) return decode_status(status);
    if (errno != EINTR) return -1;
  }
}

// Starts a shell line's child and waits for it with interrupts ignored; `started` runs once the
// child is there.
long run_and_wait(const char* path, char* const* argv, void (*started)() = nullptr) {
  InterruptsIgnored ignored;
  ChildFiles files;
  const long pid = start_child(path, argv, files, false);
  if (pid >= 0 && started) started();
  return wait_for(pid);
}

std::vector<char*> word_pointers(const std::vector<std::string>& argv) {
  std::vector<char*> words;
  words.reserve(argv.size() + 1);
  for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);
  return words;
}

// The path of a program word: itself when it holds a "/", else its PATH entry ("" for none).
std::string program_path(const std::string& word) {
  if (word.find('/') != std::string::npos) return word;
  return find_program(word.c_str());
}

std::vector<long> g_unreaped;

}  // namespace

long run_shell_command(const char* command) {
  if (!command) return -1;
  char sh[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  return run_and_wait("/bin/sh", argv);
}

long run_interactive_shell(const char* text, void (*started)()) {
  const char* shell = std::getenv("SHELL");
  std::string program = shell && *shell ? shell : "/bin/sh";
  if (!text) {
    char dash_i[] = "-i";
    char* argv[] = {program.data(), dash_i, nullptr};
    return run_and_wait(program.c_str(), argv, started);
  }
  // The text goes whole as a positional word: the shell runs it, then becomes the interactive one.
  char sh[] = "sh";
  char dash_c[] = "-c";
  char script[] = "eval \"$1\"; exec \"$2\" -i";
  char* argv[] = {sh, dash_c, script, sh, const_cast<char*>(text), program.data(), nullptr};
  return run_and_wait("/bin/sh", argv, started);
}

long spawn_captured(const std::vector<std::string>& argv, int* read_fd) {
  if (argv.empty() || !read_fd) return -1;
  std::string path = program_path(argv[0]);
  if (path.empty()) return -1;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  ChildFiles files;
  files.dup_to(ends[1], 1);
  files.dup_to(ends[1], 2);
  std::vector<char*> words = word_pointers(argv);
  long pid = start_child(path.c_str(), words.data(), files, false);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return -1;
  }
  *read_fd = ends[0];
  return pid;
}

long spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::string path = program_path(argv[0]);
  if (path.empty()) return -1;
  ChildFiles files;
  for (int fd : {0, 1, 2}) files.null_stream(fd);
  std::vector<char*> words = word_pointers(argv);
  return start_child(path.c_str(), words.data(), files, true);
}

long read_pipe(int fd, char* buffer, unsigned long n) {
  for (;;) {
    ssize_t got = read(fd, buffer, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void close_pipe(int fd) {
  if (fd >= 0) close(fd);
}

void reap_later(long pid) {
  if (pid > 0 && process_poll(pid, nullptr) == 1) g_unreaped.push_back(pid);
}

void reap_finished() {
  std::erase_if(g_unreaped, [](long pid) { return process_poll(pid, nullptr) != 1; });
}

long process_id() { return static_cast<long>(getpid()); }
long thread_id() { return static_cast<long>(gettid()); }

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
  std::vector<char*> words = word_pointers(argv);
  ChildFiles files;
  for (int fd : {0, 1, 2}) files.null_stream(fd);
  return start_child(argv[0].c_str(), words.data(), files, false);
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
