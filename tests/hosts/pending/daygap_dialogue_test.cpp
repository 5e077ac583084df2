// daygap's dialogue end to end, as a user runs it: dates piped in, and typed in a real terminal.
// Kept out of the build until every command of the embedded script is registered; then it moves
// to tests/unit/ (tests/CMakeLists.txt hands it the program's path).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tempdir.h"
#include "tmux_session.h"

namespace {

TEST(DaygapDialogue, PipedDates) {
  struct {
    const char* input;
    const char* shown;
  } cases[] = {
      {"14/feb/2022\n01/mar/2022\n", "15 day(s) between 14/Feb/2022 and 01/Mar/2022"},
      {"01/mar/2022\n14/feb/2022\n", "15 day(s) between 01/Mar/2022 and 14/Feb/2022"},
      {"\n", "* Cancelled *"},
      {"xx\nyy\n", "Error in first date value, check format"},
      {"30/dec/1899\n01/mar/2022\n", "First date, 30/Dec/1899 is not valid or in incorrect format"},
      {"14/feb/2022\nxx\n", "Error in second date value, check format"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string in = dir.write("in.txt", c.input), out = dir / "out.txt";
    int status = std::system((std::string(ZORIM_DAYGAP) + " <" + in + " >" + out).c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.input;
    EXPECT_NE(TempDir::read(out).find(c.shown), std::string::npos) << c.input << TempDir::read(out);
  }
}

class Dialogue {
 public:
  Dialogue()
      : s_("daygapui", 80, 25, [](const std::string& dir) {
          return "cd '" + dir + "'\nstty -g > stty.before\n" + std::string(ZORIM_DAYGAP) +
                 "\necho $? > code\nstty -g > stty.after\nsleep 30";
        }) {}
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    std::istringstream in(s_.capture());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    lines.resize(25);
    return lines;
  }
  // The text of `length` cells at a 1-based row and column (the box's cells are UTF-8).
  std::string at(int row, int column, size_t length) const {
    const std::string line = rows()[static_cast<size_t>(row - 1)];
    std::string text;
    size_t cell = 1, taken = 0;
    for (size_t i = 0; i < line.size() && taken < length; ++cell) {
      size_t n = 1;
      while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
      if (cell >= static_cast<size_t>(column)) {
        text.append(line, i, n);
        ++taken;
      }
      i += n;
    }
    return text;
  }
  bool wait_at(int row, int column, const std::string& text) const {
    for (int i = 0; i < 250; ++i) {
      if (at(row, column, text.size()) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
  }
  // The row's background is the colour (SGR 40 + c, or 100 + c for the bright variant).
  bool background(int row, int colour) const {
    std::string line = coloured_row(row);
    return line.find("[" + std::to_string(40 + colour) + "m") != std::string::npos ||
           line.find("[" + std::to_string(100 + colour) + "m") != std::string::npos;
  }
  std::string coloured_row(int row) const {
    std::istringstream in(s_.capture(true));
    std::string line;
    for (int i = 0; i < row && std::getline(in, line); ++i) {
    }
    return line;
  }
  void keys(const std::string& k) const { s_.send_keys(k); }
  void finished() const {
    for (int i = 0; i < 250 && s_.file("stty.after").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(s_.file("code"), "0\n");
    EXPECT_EQ(s_.file("stty.before"), s_.file("stty.after"));
  }

 private:
  tmux_test::Session s_;
};

TEST(DaygapDialogue, TypedDatesInTheBox) {
  Dialogue d;
  ASSERT_TRUE(d.wait_at(10, 12, "First date:"));
  EXPECT_EQ(d.at(7, 12, 42), "Calculate the difference between two dates");
  EXPECT_EQ(d.at(9, 12, 32), "Input dates in dd/mmm/yyy format");
  EXPECT_TRUE(d.background(7, 4)) << d.coloured_row(7);  // on blue
  d.keys("14/feb/2022 Enter");
  ASSERT_TRUE(d.wait_at(11, 12, "Second date:"));
  d.keys("01/mar/2022 Enter");
  ASSERT_TRUE(d.wait_at(9, 14, "15 day(s) between 14/Feb/2022 and 01/Mar/2022"));
  EXPECT_TRUE(d.background(9, 2)) << d.coloured_row(9);  // on dark green
  d.finished();
}

TEST(DaygapDialogue, EscapeCancels) {
  Dialogue d;
  ASSERT_TRUE(d.wait_at(10, 12, "First date:"));
  d.keys("Escape");
  ASSERT_TRUE(d.wait_at(9, 30, "* Cancelled *"));
  EXPECT_TRUE(d.background(9, 1)) << d.coloured_row(9);  // on red
  d.finished();
}

}  // namespace
