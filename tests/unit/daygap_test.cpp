// The built daygap program: its words, help box, exit codes and echoed script, run as a user
// runs it (stdout a pipe), and its help box in a real terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

// The help box on a terminal: a white-on-blue version line, the end mark, Escape closes it.
TEST(DaygapTerminal, HelpBoxClosesWithEscape) {
  ASSERT_FALSE(tmux_test::run("command -v tmux").empty()) << "tmux is not installed";
  tmux_test::Session s("daygap", 80, 25, [](const std::string& dir) {
    return "cd '" + dir + "'\nstty -g > stty.before\n" + std::string(ZORIM_DAYGAP) +
           " /?\necho $? > code\nstty -g > stty.after\nsleep 30";
  });
  auto wait_for = [&](const std::string& text) {
    for (int i = 0; i < 250; ++i) {
      if (s.capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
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
  for (int i = 0; i < 250 && s.file("stty.after").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(s.file("code"), "0\n");
  EXPECT_EQ(s.file("stty.before"), s.file("stty.after"));
}

}  // namespace
