// The single-step prompt on a real terminal: this test starts itself inside a private tmux server
// as a helper that runs scripts in single-step mode, and answers the prompt with keys.
#include "eval_fixture.h"
#include "tmux_session.h"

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
  Tmux()
      : session_("step", 120, 30, [](const std::string& dir) {
          return "ZORIM_STEP_HELPER=" + dir + "/out '" + tmux_test::self_path() + "'; sleep 30";
        }) {}
  std::string screen() { return session_.capture(); }
  // Waits until the screen shows `text`, then sends the key.
  bool answer(const std::string& text, const std::string& key) {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) {
        session_.send_keys(key);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string output() {
    for (int i = 0; i < 200; ++i) {
      std::string text = session_.file("out");
      if (std::count(text.begin(), text.end(), '\n') == 2) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

 private:
  tmux_test::Session session_;
};

TEST(StepPromptTerminal, KeysInATerminal) {
  ASSERT_FALSE(tmux_test::run("command -v tmux").empty()) << "tmux is not installed";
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
