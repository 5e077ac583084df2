// The command line: prompt expansion, the numeric result, the switches it restores, and the
// built test host fed hostile and large input; the editor in a real terminal.
#include "interp/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "interp/startup.h"
#include "interp/switches.h"
#include "interp_fixture.h"
#include "platform/account.h"
#include "platform/fs.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_tty.h"
#include "support/line_editor.h"
#include "tempdir.h"
#include "tmux_session.h"
#include "work_count.h"

namespace {

class CommandLine : public InterpTest {
 protected:
  void TearDown() override {
    zplat::key_test_reset();
    zplat::term_test_reset();
    zplat::set_login_name_override(nullptr);
    InterpTest::TearDown();
  }
  // Runs the loop over typed input; the virtual terminal keeps what it wrote.
  int loop(const std::string& input, const char* host = "", const char* prompt = nullptr) {
    zplat::term_test_virtual(200, 50);
    std::string path = dir_.write("in.txt", input);
    FILE* f = std::fopen(path.c_str(), "rb");
    zplat::key_test_source(fileno(f));
    int value = zorimCommandLoop(&interp, host, prompt);
    std::fclose(f);
    return value;
  }
  TempDir dir_;
};

TEST_F(CommandLine, PromptEscapes) {
  zplat::set_login_name_override("ann");
  interp.commands_run = 42;
  EXPECT_EQ(zorim::expand_prompt(&interp, "h", "$g$s$c$f$l$_$h"), "> ()<\nh");
  EXPECT_EQ(zorim::expand_prompt(&interp, "box", ZORIM_PROMPT_TEMPLATE_DEFAULT), "ann@box 42>");
  EXPECT_EQ(zorim::expand_prompt(&interp, "", "$U$K$n"), "ann42$n");  // any case; $n never matches
  EXPECT_EQ(zorim::expand_prompt(&interp, "", "$p"), zplat::fs_getcwd());
  EXPECT_TRUE(std::regex_match(zorim::expand_prompt(&interp, "", "$d $t"),
                               std::regex(R"(\d{2}-\d{2}-\d{4} \d{2}:\d{2}:\d{2})")));
  std::string long_template(300, 'x');
  EXPECT_EQ(zorim::expand_prompt(&interp, "", long_template.c_str()).size(), 255u);
}

// 255 "$p" in a folder of 4,000 characters: a 1 MB prompt, no fixed buffer.
TEST_F(CommandLine, PromptOfDeepFolder) {
  std::string deep = dir_.path();
  while (deep.size() < 4000) deep += "/" + std::string(200, 'd');
  std::filesystem::create_directories(deep);
  std::string back = zplat::fs_getcwd();
  ASSERT_TRUE(zplat::fs_chdir(deep));
  std::string tmpl;
  for (int i = 0; i < 127; ++i) tmpl += "$p";
  std::string text = zorim::expand_prompt(&interp, "", tmpl.c_str());
  zplat::fs_chdir(back);
  EXPECT_EQ(text.size(), 127 * deep.size());
}

// The editor over any key source: a 100 kB line, then 1,000 Ups over a short history.
TEST_F(CommandLine, EditorLongLineAndManyUps) {
  zplat::term_test_virtual(80, 25);
  zorim_edit_line_forget();
  std::string keys = std::string(100000, 'k') + "\x1b[D\x1b[Dmid\x7f\x1b[3~\n";
  for (int i = 0; i < 1000; ++i) keys += "\x1b[A";
  keys += "\x1b[B\x1b[B\n";
  std::string path = dir_.write("keys.txt", keys);
  FILE* f = std::fopen(path.c_str(), "rb");
  zplat::key_test_source(fileno(f));
  std::string line;
  ASSERT_TRUE(zorim_edit_line(line));
  EXPECT_EQ(line, std::string(99998, 'k') + "mi" + "k\n");
  ASSERT_TRUE(zorim_edit_line(line));
  EXPECT_EQ(line, "\n");  // past the newest recalled line: empty again
  EXPECT_FALSE(zorim_edit_line(line));  // end of input
  std::fclose(f);
}

TEST(LeadingInt32, Saturates) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {{"7", 7},          {" -12abc", -12},           {"abc", 0},
               {"", 0},           {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
               {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"+5", 5}};
  for (const auto& c : cases) EXPECT_EQ(zorim::leading_int32(c.text), c.value) << c.text;
}

TEST_F(CommandLine, ValueAndSwitchesRestored) {
  zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
  zorim::switches().autoexec = 1;
  zorim::switches().escape = 1;
  EXPECT_EQ(loop("set a 12\nputs x\n"), 12);
  EXPECT_EQ(zorim::switches().escape, 1);  // off for each round under autoexec, back on leaving
  std::string bytes = zplat::term_test_take_bytes();
  EXPECT_NE(bytes.find("Zorim> "), std::string::npos);
  EXPECT_NE(bytes.find("[0:ok]"), std::string::npos);
  EXPECT_EQ(loop("set a 3\nexit\nset a 9\n"), 3);  // exit ends the loop; the value is the last result
}

std::string run_host(const std::string& flags, const std::string& script, const std::string& input,
                     const TempDir& dir, int* status) {
  std::string s = dir.write("s.tcl", script);
  std::string in = dir.write("in.txt", input);
  std::string out = dir / "out.txt";
  *status = std::system((std::string(ZORIM_SCRIPT_HOST) + " " + flags + " " + s + " <" + in + " >" + out).c_str());
  return TempDir::read(out);
}

TEST(CommandLineHost, HostileInputThenEndOfInput) {
  TempDir dir;
  std::string input = std::string(1 << 20, 'y') + "\n" + std::string(100000, '[') + "\n";
  input += std::string("puts a\0b\n", 9) + "puts \xff\xfe\xc3\n" + "set last 5";
  int status = 0;
  std::string out = run_host("--cli", "option autoexec off\n", input, dir, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
  EXPECT_EQ(out.substr(out.size() - 7), "Zorim> ");
}

// The work per line does not grow with the lines read; a long line reads in linear work. The
// loop reads a file as the host reads its standard input.
TEST_F(CommandLine, LinearInLinesAndLineLength) {
  zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
  zorim::switches().autoexec = 0;
  EXPECT_TRUE(work_count::grows_linearly(
      [&](size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += "set a " + std::to_string(i) + "\n";
        int last = 0;
        const auto work = work_count::work_of([&] { last = loop(text); });
        EXPECT_EQ(last, static_cast<int>(n) - 1);
        zplat::term_test_take_bytes();
        return work;
      },
      1250));
  EXPECT_TRUE(work_count::grows_linearly(
      [&](size_t n) {
        const auto work = work_count::work_of([&] { loop("set s " + std::string(n, 'x') + "\n"); });
        EXPECT_EQ(value("s").size(), n);
        zplat::term_test_take_bytes();
        return work;
      },
      1u << 16));
}

// The editor in a real terminal: Left, Backspace, typing in the middle, recall with Up.
TEST(CommandLineTerminal, EditAndRecall) {
  tmux_test::Session s("cli", 80, 25, [](const std::string& dir) {
    return "cd " + dir + "\nstty -g > stty.before\nprintf 'option autoexec off\\n' > s.tcl\n" +
           std::string(ZORIM_SCRIPT_HOST) + " --cli s.tcl; echo \"rc=$?\" > rc.txt\nstty -g > stty.after\nsleep 30";
  });
  auto wait_for = [&](const std::string& text) {
    return tmux_test::wait_until([&] { return s.capture().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(wait_for("Zorim>")) << s.capture();
  auto count = [&](const std::string& text) {
    std::string screen = s.capture();
    size_t n = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++n;
    return n;
  };
  s.send_keys("'puts ac' Left b Enter");
  ASSERT_TRUE(wait_for("\nabc\n[0:ok]")) << s.capture();
  s.send_keys("Up Enter");
  EXPECT_TRUE(tmux_test::wait_until([&] { return count("\nabc\n[0:ok]") >= 2; }))
      << "the recalled line's second run:\n" << s.capture();
  EXPECT_EQ(count("\nabc\n[0:ok]"), 2u);
  s.send_keys("'puts abxd' Left BSpace Enter");
  ASSERT_TRUE(wait_for("\nabd\n[0:ok]")) << s.capture();
  s.send_keys("'puts \xc3\xa9y' Left BSpace Home Right Delete Enter");
  ASSERT_TRUE(wait_for("pts y")) << s.capture();  // whole characters deleted, the cursor moved
  s.send_keys("junk Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Esc alone, not the start of a key sequence
  s.send_keys("'puts ok' Enter");
  ASSERT_TRUE(wait_for("\nok\n[0:ok]")) << s.capture();
  s.send_keys("C-d");
  ASSERT_TRUE(tmux_test::wait_until([&] { return !s.file("stty.after").empty(); }))
      << "the host's end after Ctrl+D (rc.txt, then stty.after):\n" << s.capture();
  EXPECT_EQ(s.file("rc.txt"), "rc=0\n");
  EXPECT_EQ(s.file("stty.before"), s.file("stty.after"));
}

// Ctrl+C at the prompt interrupts the process as the terminal would (the key mode keeps it a key).
TEST(CommandLineTerminal, CtrlCInterrupts) {
  tmux_test::Session s("clic", 80, 25, [](const std::string& dir) {
    return "cd " + dir + "\nstty -g > stty.before\nprintf 'option autoexec off\\n' > s.tcl\n" +
           std::string(ZORIM_SCRIPT_HOST) + " --cli s.tcl; echo \"rc=$?\" > rc.txt\nstty -g > stty.after\nsleep 30";
  });
  ASSERT_TRUE(tmux_test::wait_until([&] { return s.capture().find("Zorim>") != std::string::npos; }))
      << "the prompt \"Zorim>\":\n" << s.capture();
  s.send_keys("abc C-c");
  ASSERT_TRUE(tmux_test::wait_until([&] { return !s.file("stty.after").empty(); }))
      << "the host's end after Ctrl+C (rc.txt, then stty.after):\n" << s.capture();
  EXPECT_EQ(s.file("rc.txt"), "rc=130\n");
  EXPECT_EQ(s.file("stty.before"), s.file("stty.after"));
}

}  // namespace
