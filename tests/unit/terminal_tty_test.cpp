// The console on a real terminal: this test program starts itself inside a private tmux server
// (ZORIM_TTY_HELPER names what the copy inside does) and checks keys, colours, cursor, size,
// the screen read-back and the terminal modes left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/console.h"
#include "tmux_session.h"

namespace {

// ---- the program inside tmux -------------------------------------------------------------

FILE* g_report = nullptr;

void report(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void report(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g_report, fmt, ap);
  va_end(ap);
  std::fputc('\n', g_report);
  std::fflush(g_report);
}

void helper_keys() {
  for (;;) {
    int c = console_read_key();
    report("%d", c);
    if (c == 'q') return;
  }
}

void helper_size() {
  for (;;) {
    int c = console_read_key();
    if (c == 'q') return;
    report("%d %d", console_width(), console_height());
  }
}

void helper_editor() {
  for (int i = 0; i < 3; ++i) {
    char buffer[64] = "";
    int end = console_input_line(buffer, 20, false, 0);
    report("%d %s", end, buffer);
  }
}

void helper_screen() {
  console_clear(' ', -1);  // the test runner's banner is on screen but not in the model
  console_set_attr(0x1E);
  std::fputs("YB", stdout);
  console_set_attr(0x4F);
  std::fputs("WR", stdout);
  console_reset_colour();
  std::fputs("DF", stdout);
  console_goto_xy(7, 4);
  report("%d %d", console_where_x(), console_where_y());
  console_read_key();
  // Wrapping, scrolling past the bottom, a box and a partial clear: the model must keep up.
  console_goto_xy(1, 28);
  for (int i = 0; i < 3; ++i) std::printf("%s\n", std::string(150, static_cast<char>('a' + i)).c_str());
  console_draw_box(10, 5, 12, 4, 0x1F, 0, 0);
  console_goto_xy(40, 10);
  std::fputs("tail text", stdout);
  console_goto_xy(42, 10);
  console_clear_eol(' ');
  console_scroll(1, 1, 30, 12, 2);
  console_goto_xy(5, 15);
  std::fputs("\xe2\x95\x94 end", stdout);
  char* screen = console_read_screen();
  std::string text = screen ? screen : "";
  std::free(screen);
  for (char& ch : text)
    if (ch == '\r') ch = '|';
  report("%s", text.c_str());
  console_read_key();
}

void helper_hold() {
  // Key mode is on; between reads Ctrl+C still signals.
  report("ready");
  for (;;) {
    if (console_key_waiting() && console_read_key() == 'q') return;
    usleep(10000);
  }
}

// Runs inside RUN_ALL_TESTS, after every static object of the library has been constructed.
class HelperStart : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* mode = std::getenv("ZORIM_TTY_HELPER");
    const char* out = std::getenv("ZORIM_TTY_OUT");
    if (!mode || !out) return;
    g_report = std::fopen(out, "a");
    if (!g_report) std::_Exit(2);
    console_open(0);
    // Keys may be sent once the layer is open (its cursor query answered): tell the test side.
    std::fclose(std::fopen((std::string(out) + ".ready").c_str(), "w"));
    std::string m = mode;
    if (m == "keys") helper_keys();
    if (m == "size") helper_size();
    if (m == "editor") helper_editor();
    if (m == "screen") helper_screen();
    if (m == "hold") helper_hold();
    std::exit(0);  // a normal exit: the terminal is restored by the layer's exit handler
  }
};
[[maybe_unused]] ::testing::Environment* const g_helper_start = ::testing::AddGlobalTestEnvironment(new HelperStart);

// ---- the test side -------------------------------------------------------------------------

using tmux_test::run;
using tmux_test::self_path;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

class Tmux {
 public:
  // The shell catches SIGINT (rather than ignoring it, which the helper would inherit) so that
  // it outlives an interrupted helper and records its status.
  explicit Tmux(const std::string& mode)
      : session_("tty", 100, 30, [&mode](const std::string& dir) {
          return "trap true INT; stty -g > " + dir + "/before; ZORIM_TTY_HELPER=" + mode + " ZORIM_TTY_OUT=" + dir +
                 "/out '" + self_path() + "'; echo $? > " + dir + "/status; stty -g > " + dir + "/after; sleep 30";
        }) {}
  std::string tmux() const { return session_.tmux(); }
  void keys(const std::string& k) {
    session_.send_keys(k);
    if (k == "Escape") std::this_thread::sleep_for(std::chrono::milliseconds(120));  // Esc must stand alone
  }
  std::string file(const std::string& name) const { return session_.file(name); }
  // Waits (with a deadline) until the helper has reported n lines.
  std::vector<std::string> wait_lines(size_t n) {
    std::vector<std::string> got;
    if (!tmux_test::wait_until([&] { return (got = lines_of(file("out"))).size() >= n; }))
      ADD_FAILURE() << "the helper reported " << got.size() << " of " << n << " lines:\n" << capture(false);
    return got;
  }
  // Waits until the helper has opened the console.
  void wait_ready() { wait_file("out.ready", true); }
  std::string wait_file(const std::string& name, bool exists_is_enough = false) {
    std::string s;
    if (!tmux_test::wait_until([&] {
          s = file(name);
          return !s.empty() || (exists_is_enough && std::ifstream(session_.dir() + "/" + name).good());
        }))
      ADD_FAILURE() << "no file " << name << " from the helper:\n" << capture(false);
    return s;
  }
  std::string capture(bool escapes) { return session_.capture(escapes); }
  std::string cursor() { return run(tmux() + " display -p '#{cursor_x},#{cursor_y}'"); }

 private:
  tmux_test::Session session_;
};

TEST(RealTerminal, KeysArriveAsConsoleCodes) {
  Tmux t("keys");
  ASSERT_FALSE(t.wait_file("before").empty()) << "tmux did not start";
  t.wait_ready();
  const char* names[] = {"F1", "F5", "F10", "F11", "F12", "Home", "End", "Up", "PgUp", "DC", "IC", "BSpace", "C-c", "M-o"};
  for (const char* k : names) t.keys(k);
  t.keys("Escape");
  t.keys("q");
  std::vector<std::string> got = t.wait_lines(28);
  std::vector<std::string> want = {"0",   "59",  "0",   "63", "0",   "68", "224", "133", "224",
                                   "134", "224", "71",  "224", "79", "224", "72", "224", "73",
                                   "224", "83",  "224", "82", "8",   "3",  "0",   "24",  "27", "113"};
  EXPECT_EQ(got, want);
  EXPECT_EQ(t.wait_file("status"), "0\n");  // Ctrl+C arrived as a key, the program lived on
  EXPECT_EQ(t.wait_file("after"), t.file("before"));
}

TEST(RealTerminal, SizeFollowsResize) {
  Tmux t("size");
  ASSERT_FALSE(t.wait_file("before").empty()) << "tmux did not start";
  t.wait_ready();
  t.keys("s");
  t.wait_lines(1);
  run(t.tmux() + " resize-window -x 90 -y 20");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  t.keys("s");
  t.keys("q");
  EXPECT_EQ(t.wait_lines(2), (std::vector<std::string>{"100 30", "90 20"}));
}

TEST(RealTerminal, EditorGetsControlKeys) {
  Tmux t("editor");
  ASSERT_FALSE(t.wait_file("before").empty()) << "tmux did not start";
  t.wait_ready();
  t.keys("abc Enter");
  t.keys("x C-c");
  t.keys("y C-z");
  EXPECT_EQ(t.wait_lines(3), (std::vector<std::string>{"13 abc", "3 ", "26 y"}));
  EXPECT_EQ(t.wait_file("status"), "0\n");  // neither interrupted nor stopped
  EXPECT_EQ(t.wait_file("after"), t.file("before"));
}

TEST(RealTerminal, ColoursCursorAndScreenReadBack) {
  Tmux t("screen");
  ASSERT_FALSE(t.wait_file("before").empty()) << "tmux did not start";
  std::vector<std::string> got = t.wait_lines(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "7 4");
  EXPECT_EQ(t.cursor(), "6,3\n");
  std::string first = lines_of(t.capture(true)).at(0);
  size_t yb = first.find("YB"), wr = first.find("WR"), df = first.find("DF");
  ASSERT_NE(yb, std::string::npos);
  ASSERT_NE(wr, std::string::npos);
  ASSERT_NE(df, std::string::npos);
  std::string before_yb = first.substr(0, yb), before_wr = first.substr(yb + 2, wr - yb - 2),
              before_df = first.substr(wr + 2, df - wr - 2);
  EXPECT_NE(before_yb.find("93"), std::string::npos) << before_yb;
  EXPECT_NE(before_yb.find("44"), std::string::npos) << before_yb;
  EXPECT_NE(before_wr.find("97"), std::string::npos) << before_wr;
  EXPECT_NE(before_wr.find("41"), std::string::npos) << before_wr;
  EXPECT_TRUE(before_df.find("39") != std::string::npos || before_df.find("[0m") != std::string::npos ||
              before_df.find("[m") != std::string::npos)
      << before_df;  // default colours, not white on black

  t.keys("n");
  got = t.wait_lines(2);
  ASSERT_GE(got.size(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Rows of the read-back are separated by "\r\n": the report turned "\r" into '|' and kept "\n".
  std::vector<std::string> reported = lines_of(t.file("out"));
  std::vector<std::string> screen_rows(reported.begin() + 1, reported.end());
  for (std::string& r : screen_rows) {
    if (!r.empty() && r.back() == '|') r.pop_back();
    r.erase(r.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> pane = lines_of(t.capture(false));
  for (std::string& r : pane) r.erase(r.find_last_not_of(' ') + 1);
  while (!pane.empty() && pane.back().empty()) pane.pop_back();
  EXPECT_EQ(screen_rows, pane);
  t.keys("n");
  EXPECT_EQ(t.wait_file("status"), "0\n");
}

TEST(RealTerminal, ModesRestoredAfterInterrupt) {
  Tmux t("hold");
  ASSERT_FALSE(t.wait_file("before").empty()) << "tmux did not start";
  t.wait_lines(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  t.keys("C-c");
  std::string status = t.wait_file("status");
  EXPECT_EQ(status, "130\n");  // killed by SIGINT after restoring the terminal
  EXPECT_EQ(t.wait_file("after"), t.file("before"));
}

TEST(RealTerminal, ModesRestoredAfterNormalExit) {
  Tmux t("hold");
  ASSERT_FALSE(t.wait_file("before").empty()) << "tmux did not start";
  t.wait_lines(1);
  t.keys("q");
  EXPECT_EQ(t.wait_file("status"), "0\n");
  EXPECT_EQ(t.wait_file("after"), t.file("before"));
}

}  // namespace
