// Console and dialog commands on a real terminal: this test starts itself inside a private tmux
// server as a helper host that runs one script, then reads the screen and sends keys.
#include "interp/eval.h"
#include "interp/switches.h"
#include "interp/zorim.h"
#include "support/console.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Inside tmux: runs the script file with every command registered; exits with its code.
int script_helper(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  zorimInterpreter interp{};
  zorimInitInterp(&interp);
  zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
  zorim::switches().autoexec = 0;
  zorim::switches().escape = 1;
  int code = zorimEval(&interp, script.c_str(), 0, 0);
  console_flush();
  zorimFreeInterp(&interp);
  return code;
}

// A session running `script` through the helper; `before`/`after` shell lines around it.
class Terminal {
 public:
  Terminal(const std::string& name, const std::string& script, int cols = 80, int rows = 24)
      : session_(name, cols, rows, [&](const std::string& dir) {
          std::ofstream(dir + "/script.tcl") << script;
          return "cd '" + dir + "'; trap true INT; stty -g > stty.before; ZORIM_CONSOLE_SCRIPT=script.tcl '" +
                 tmux_test::self_path() + "'; echo $? > code; stty -g > stty.after; sleep 30";
        }) {}

  std::string screen(bool escapes = false) const { return session_.capture(escapes); }
  bool wait_for(const std::string& text) const {
    return tmux_test::wait_until([&] { return screen().find(text) != std::string::npos; });
  }
  // The exit code once the script ended (its code file and stty.after written), or -1.
  int code() const {
    if (tmux_test::wait_until([&] { return !session_.file("stty.after").empty(); }))
      return std::atoi(session_.file("code").c_str());
    ADD_FAILURE() << "the script's end (code, then stty.after):\n" << screen();
    return -1;
  }
  void keys(const std::string& keys) const { session_.send_keys(keys); }
  std::string file(const std::string& name) const { return session_.file(name); }

 private:
  tmux_test::Session session_;
};

class ConsoleTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmux_test::run("command -v tmux").empty()) << "tmux is not installed"; }
};

TEST_F(ConsoleTerminal, ClsFillsTheBackgroundAndLaterTextIsGreyOnBlack) {
  Terminal t("cls", "cls - blue; puts x; gotoxy 10 5; puts done");
  ASSERT_TRUE(t.wait_for("done")) << t.screen();
  EXPECT_EQ(t.code(), 0);
  // The cells the clear left keep its blue (the terminal shows them where text follows them);
  // "x" and "done" have the default colours.
  std::string coloured = t.screen(true);
  EXPECT_EQ(coloured.substr(0, 2), "x\n") << coloured;
  EXPECT_NE(coloured.find("\x1b[104m         \x1b[49mdone"), std::string::npos) << coloured;
}

TEST_F(ConsoleTerminal, TextcolorAndTheAttributeRead) {
  Terminal t("textcolor",
             "textcolor 20 1; set a [console attribute]; textcolor yellow -; set a \"$a [console attribute]\"\n"
             "textcolor - red; set a \"$a [console attribute]\"; textcolor; set a \"$a [console attribute]\"\n"
             "gotoxy 5 3; set a \"$a [console curx],[console cury]\"; puts \"\"; puts \"<$a>\"");
  ASSERT_TRUE(t.wait_for(">")) << t.screen();
  EXPECT_NE(t.screen().find("<20 30 206 7 5,3>"), std::string::npos) << t.screen();
  EXPECT_EQ(t.code(), 0);
}

TEST_F(ConsoleTerminal, BoxAndLogoArePositioned) {
  Terminal t("box", "cls; box 3 2 4 3; logo - - 10 6; gotoxy 1 12; puts done");
  ASSERT_TRUE(t.wait_for("done")) << t.screen();
  std::istringstream rows(t.screen());
  std::string row[12];
  for (std::string& r : row) std::getline(rows, r);
  EXPECT_EQ(row[1], "  \u2554\u2550\u2550\u2557");
  EXPECT_EQ(row[2], "  \u2551  \u2551");
  EXPECT_EQ(row[3], "  \u255A\u2550\u2550\u255D");
  EXPECT_EQ(row[5].substr(0, 14), "          ____");
  EXPECT_EQ(row[8].substr(0, 13), "         /___");
}

TEST_F(ConsoleTerminal, CtrlCEndsAWaitAndRestoresTheTerminal) {
  Terminal t("ctrlc", "puts ready; waitkey 100000; puts after");
  ASSERT_TRUE(t.wait_for("ready")) << t.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  t.keys("C-c");
  EXPECT_EQ(t.code(), 130);  // ended by the key, long before the wait would
  EXPECT_EQ(t.screen().find("after"), std::string::npos);
  EXPECT_EQ(t.file("stty.before"), t.file("stty.after"));
}

TEST_F(ConsoleTerminal, KeysAndTheInputField) {
  Terminal t("keys",
             "puts ready; set k [getkey -integer]; set j [getkey -integer]\n"
             "set r [input 8 dflt -var e -crlf]; puts \"<$k $j $r $e [waitkey 5000]>\"");
  ASSERT_TRUE(t.wait_for("ready")) << t.screen();
  t.keys("Up");
  ASSERT_TRUE(t.wait_for("dflt")) << t.screen();
  t.keys("h i Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  t.keys("q");
  ASSERT_TRUE(t.wait_for(">")) << t.screen();
  EXPECT_NE(t.screen().find("<224 72 hi 13 113>"), std::string::npos) << t.screen();
  EXPECT_EQ(t.code(), 0);
  EXPECT_EQ(t.file("stty.before"), t.file("stty.after"));
}

TEST_F(ConsoleTerminal, MessageBoxAndPickerLeaveTheScreenAsItWas) {
  Terminal t("dialogs",
             "puts top; set a [msgbox Question? Title 4]\n"
             "set p [get_fileopen *.txt,*.log Pick]\n"
             "puts \"<$a [right $p 6]>\"");
  ASSERT_TRUE(t.wait_for("[ Yes ]")) << t.screen();
  t.keys("Right Enter");
  ASSERT_TRUE(t.wait_for("Type: *.txt;*.log")) << t.screen();
  t.keys("a . t x t Enter");
  ASSERT_TRUE(t.wait_for("<7 ")) << t.screen();  // the picker draws a ">" of its own
  std::string shown = t.screen();
  shown.erase(shown.find_last_not_of('\n') + 1);
  EXPECT_EQ(shown, "top\n<7 /a.txt>");  // nothing of the dialogs is left
  EXPECT_EQ(t.code(), 0);
  EXPECT_EQ(t.file("stty.before"), t.file("stty.after"));
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* script = std::getenv("ZORIM_CONSOLE_SCRIPT")) return script_helper(script);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
