// The built daygap program as a user runs it: its words, help box, exit codes and echoed script
// (stdout a pipe), its help box in a real terminal, and the date dialogue piped and typed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tempdir.h"
#include "tmux_session.h"

namespace {

struct Outcome {
  int code;
  std::string out;
};

// Runs daygap with the words (shell-quoted by the caller) and stdin from /dev/null.
Outcome daygap(const std::string& words, const std::string& env = "") {
  TempDir dir;
  std::string out = dir / "out.txt";
  int status = std::system((env + " " + ZORIM_DAYGAP + " " + words + " </dev/null >" + out + " 2>/dev/null").c_str());
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, TempDir::read(out)};
}

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(text.substr(at, end - at));
  if (at != text.size()) lines.push_back("<unterminated>" + text.substr(at));
  return lines;
}

TEST(Daygap, HelpBoxExitsZeroBeforeLaterWords) {
  for (const char* words : {"/?", "x /?", "'/?' 'a\"b'"}) {
    Outcome r = daygap(words);
    EXPECT_EQ(r.code, 0) << words;
    std::vector<std::string> lines = crlf_lines(r.out);
    ASSERT_EQ(lines.size(), 15u) << words << "\n" << r.out;
    EXPECT_EQ(lines[0].size(), 79u);
    EXPECT_EQ(lines[0].rfind(" daygap v1.00 (", 0), 0u);
    EXPECT_EQ(lines[2], " Embedded Zorim Tcl interpreter + script to calculate date differences");
    EXPECT_EQ(lines[4], " Syntax:  daygap </switches>");
    EXPECT_EQ(lines[8], " /ECHO      Echo the internal Tcl code");
    EXPECT_EQ(lines[14], "");
  }
}

TEST(Daygap, WordChecksAndExitCodes) {
  struct {
    std::string words;
    int code;
    std::string out;  // "*": anything but the two messages
  } cases[] = {
      {"'a\"b' '/?'", 4, "Syntax error: Embedded \" found. Don't end quoted paths with a \\ character\n"},
      {"1 2 3 4 5 6 7 8 9 10 11", 1, "Too many parameters: use daygap /? for help\n"},
      {"1 2 3 4 5 6 7 8 9 10 /debug /DEBUG", 0, "*"},
  };
  for (const auto& c : cases) {
    Outcome r = daygap(c.words);
    EXPECT_EQ(r.code, c.code) << c.words;
    if (c.out == "*") {
      EXPECT_EQ(r.out.find("Too many"), std::string::npos);
      EXPECT_EQ(r.out.find("Syntax error"), std::string::npos);
    } else {
      EXPECT_EQ(r.out, c.out);
    }
  }
}

TEST(Daygap, EchoPrintsThePreprocessedScript) {
  std::string golden = TempDir::read(std::string(ZORIM_HOST_TESTS) + "/daygap_echo.out");
  ASSERT_FALSE(golden.empty());
  for (const char* words : {"/ECHO", "x /echo"}) {
    Outcome r = daygap(words);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, golden) << words;
  }
  EXPECT_EQ(golden.find('#'), std::string::npos);  // comments are gone
}

// The script turns autoexec off first: commands it lacks never run as programs on PATH.
TEST(Daygap, MissingCommandsNeverReachTheShell) {
  TempDir bin;
  for (const char* name : {"const", "cls", "date", "input", "box", "proc"}) {
    std::string path = bin.write(name, "#!/bin/sh\ntouch '" + (bin / "marker") + "'\n");
    chmod(path.c_str(), 0755);
  }
  Outcome r = daygap("", "PATH='" + bin.path() + ":" + std::getenv("PATH") + "'");
  EXPECT_EQ(r.code, 0);
  struct stat st;
  EXPECT_NE(stat((bin / "marker").c_str(), &st), 0);
}

TEST(Daygap, ManyAndLongWords) {
  TempDir dir;
  std::string many;
  for (int i = 0; i < 10000; ++i) many += " /w" + std::to_string(i);
  // Through a file of words: 10,000 words stay well inside the argument limits.
  dir.write("words", many);
  Outcome r = daygap("$(cat '" + (dir / "words") + "')");
  EXPECT_EQ(r.code, 0);
  // Linux refuses one argument over 128 KiB: the longest word a program can be given.
  dir.write("word", "/" + std::string((128 << 10) - 2, 'w'));
  r = daygap("\"$(cat '" + (dir / "word") + "')\" /ECHO");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("option autoexec off", 0), 0u);
}

// The help box on a terminal: a white-on-blue version line, the end mark, Escape closes it and
// leaves the cursor in the first column.
TEST(DaygapTerminal, HelpBoxClosesWithEscape) {
  ASSERT_FALSE(tmux_test::run("command -v tmux").empty()) << "tmux is not installed";
  tmux_test::Session s("daygap", 80, 25, [](const std::string& dir) {
    return "cd '" + dir + "'\nstty -g > stty.before\n" + std::string(ZORIM_DAYGAP) +
           " /?\necho $? > code\nstty -g > stty.after\nsleep 30";
  });
  auto wait_for = [&](const std::string& text) {
    return tmux_test::wait_until([&] { return s.capture().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(wait_for("-- End - ESC to Close --")) << s.capture();
  std::string coloured = s.capture(true);
  // White (bright) on blue around the version line.
  size_t at = coloured.find(" daygap v1.00");
  ASSERT_NE(at, std::string::npos);
  std::string before = coloured.substr(0, at);
  EXPECT_NE(before.find("44"), std::string::npos) << before;
  EXPECT_NE(before.find("97"), std::string::npos) << before;
  s.send_keys("Escape");
  ASSERT_TRUE(tmux_test::wait_until([&] { return !s.file("stty.after").empty(); }))
      << "daygap's end after Escape (code, then stty.after):\n" << s.capture();
  EXPECT_EQ(s.file("code"), "0\n");
  EXPECT_EQ(s.file("stty.before"), s.file("stty.after"));
  // What the shell writes next starts at the left edge, not after the cleared end line.
  EXPECT_EQ(tmux_test::run(s.tmux() + " display-message -p '#{cursor_x}'"), "0\n");
}

// The dialogue end to end.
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
    return tmux_test::wait_until([&] { return at(row, column, text.size()) == text; });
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
    EXPECT_TRUE(tmux_test::wait_until([&] { return !s_.file("stty.after").empty(); }))
        << "daygap's end (code, then stty.after):\n" << s_.capture();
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
