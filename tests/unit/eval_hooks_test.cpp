// The single-step prompt on a real terminal: this test starts itself inside a private tmux server
// as a helper that runs scripts in single-step mode, and answers the prompt with keys.
#include "eval_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string self_path() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Inside tmux: two scripts in single-step mode; codes and variables go to the output file.
int step_helper(const char* out_path) {
  zorimInterpreter interp{};
  zorimInitInterp(&interp);
  zorimRegisterCommand(&interp, "set", eval_test::cmd_set, nullptr, 0);
  char watched[] = "a";
  char* names[] = {watched};
  string_vector_append(&interp.watch_names, 0, names, 1, 1);
  interp.watch_count = 1;
  zorim::switches().autoexec = 0;
  zorim::switches().single_step = 1;
  int first = zorimEval(&interp, "set a 1; set b 2; set c 3", 0, 0);
  zorim::switches().single_step = 1;
  int second = zorimEval(&interp, "set x 1; set y 2", 0, 0);
  auto value = [&](const char* name) {
    zorimVar* v = zorimGetVar(&interp, name, -1);
    return std::string(v && v->val ? v->val : "-");
  };
  std::ofstream out(out_path);
  out << first << " " << value("a") << value("b") << value("c") << " " << interp.watch_on << "\n"
      << second << " " << value("x") << value("y") << " " << zorim::switches().single_step << "\n";
  zorimFreeInterp(&interp);
  return 0;
}

class Tmux {
 public:
  Tmux() {
    signal(SIGINT, SIG_DFL);
    const char* base = std::getenv("ZORIM_TEST_TMP");
    std::string root = base ? base : "/tmp";
    run("mkdir -p '" + root + "'");
    std::string tmpl = root + "/stepXXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    dir_ = mkdtemp(buf.data()) ? buf.data() : "/tmp";
    socket_ = "zorim-step-" + std::to_string(getpid());
    std::ofstream(dir_ + "/run.sh") << "ZORIM_STEP_HELPER=" << dir_ << "/out '" << self_path()
                                    << "'; sleep 30\n";
    run(tmux() + " new-session -d -x 120 -y 30 'bash " + dir_ + "/run.sh' 2>&1");
  }
  ~Tmux() {
    run(tmux() + " kill-server 2>/dev/null");
    run("rm -rf '" + dir_ + "'");
  }
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string screen() { return run(tmux() + " capture-pane -p"); }
  // Waits until the screen shows `text`, then sends the key.
  bool answer(const std::string& text, const std::string& key) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) {
        run(tmux() + " send-keys " + key);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string output() {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(dir_ + "/out");
      std::stringstream ss;
      ss << in.rdbuf();
      std::string text = ss.str();
      if (std::count(text.begin(), text.end(), '\n') == 2) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

 private:
  std::string dir_;
  std::string socket_;
};

TEST(StepPromptTerminal, KeysInATerminal) {
  if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  // First script: i (info, asks again), w (watch on, asks again), n (runs set a), r (resumes).
  ASSERT_TRUE(t.answer("(1): Next [set]", "i")) << t.screen();
  ASSERT_TRUE(t.answer("Breakpoint stack:", "w")) << t.screen();
  ASSERT_TRUE(t.answer("Watch(ON)", "n")) << t.screen();
  ASSERT_TRUE(t.answer("'a'->'1'", "r")) << t.screen();
  // Second script: q ends it with 6 before its first command.
  ASSERT_TRUE(t.answer("(4): Next [set]", "q")) << t.screen();
  EXPECT_EQ(t.output(), "0 123 1\n6 -- 0\n") << t.screen();
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* out = std::getenv("ZORIM_STEP_HELPER")) return step_helper(out);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
