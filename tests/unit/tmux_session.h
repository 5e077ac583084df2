// A private tmux server running one shell script, for tests that need a real terminal.
#pragma once

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tmux_test {

// What a test waits for from a terminal or a child process (a prompt drawn, a file written, an
// exit) comes in well under a second even on a loaded two-core machine under the sanitizers: the
// deadline is only reached when something is wrong, and a wait that succeeds returns at once.
constexpr int kWaitSeconds = 60;

// Polls done() until it holds (true) or `seconds` passed (false).
inline bool wait_until(const std::function<bool()>& done, int seconds = kWaitSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

inline std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string self_path() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

class Session {
 public:
  // `script` gets the session's private folder and gives the shell script tmux runs.
  Session(const std::string& name, int width, int height, const std::function<std::string(const std::string&)>& script) {
    static int serial = 0;
    // A runner started in the background ignores SIGINT, and ignored signals are inherited by tmux
    // and everything it starts: give the server the default disposition.
    signal(SIGINT, SIG_DFL);
    const char* base = std::getenv("ZORIM_TEST_TMP");
    std::string root = base ? base : "/tmp";
    run("mkdir -p '" + root + "'");
    std::string tmpl = root + "/" + name + "XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    dir_ = mkdtemp(buf.data()) ? buf.data() : "/tmp";
    socket_ = "zorim-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::ofstream(dir_ + "/run.sh") << script(dir_) << "\n";  // a script file: no shell quoting layers
    run(tmux() + " new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " 'bash " +
        dir_ + "/run.sh' 2>&1");
  }
  ~Session() {
    run(tmux() + " kill-server 2>/dev/null");
    run("rm -rf '" + dir_ + "'");
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& dir() const { return dir_; }
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  void send_keys(const std::string& keys) const { run(tmux() + " send-keys " + keys); }
  std::string capture(bool escapes = false) const { return run(tmux() + " capture-pane -p" + (escapes ? " -e" : "")); }
  std::string file(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::string dir_;
  std::string socket_;
};

}  // namespace tmux_test
