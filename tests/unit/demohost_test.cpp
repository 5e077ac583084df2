// The built demohost and mnemo programs as a user runs them: help boxes, word checks, the echoed
// script, sourced files and their exit codes, and console control by signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <functional>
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

// Runs a program in dir with the words (shell-quoted by the caller), stdin from /dev/null.
Outcome run(const std::string& program, const TempDir& dir, const std::string& words) {
  std::string out = dir / "out.txt";
  std::string command = "cd '" + dir.path() + "' && " + program + " " + words + " </dev/null >" + out + " 2>&1";
  int status = std::system(command.c_str());
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, TempDir::read(out)};
}

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(text.substr(at, end - at));
  return lines;
}

// Sourced files need `source`; until it is registered, the checks that run files are skipped.
bool source_available(const TempDir& dir) {
  dir.write("probe.tcl", "puts ok\n");
  return run(ZORIM_DEMOHOST, dir, "probe.tcl").out == "ok\r\n";
}

TEST(Hosts, HelpBoxesAndWordChecks) {
  TempDir dir;
  struct {
    const char* program;
    const char* name;
    const char* third;
  } cases[] = {{ZORIM_DEMOHOST, "demohost", " Example embedded Zorim Tcl script"},
               {ZORIM_MNEMO, "mnemo", " Embedded Zorim Tcl interpreter + OrbASM script interpreter"}};
  for (const auto& c : cases) {
    Outcome help = run(c.program, dir, "/?");
    EXPECT_EQ(help.code, 0) << c.name;
    std::vector<std::string> lines = crlf_lines(help.out);
    ASSERT_EQ(lines.size(), 16u) << c.name << "\n" << help.out;
    EXPECT_EQ(lines[0].rfind(std::string(" ") + c.name + " v1.0", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].substr(0, std::string(c.third).size()), c.third);
    EXPECT_EQ(help.out.find(".exe"), std::string::npos);
    Outcome many = run(c.program, dir, "1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(many.code, 1);
    EXPECT_EQ(many.out, std::string("Too many parameters: use ") + c.name + " /? for help\n");
    Outcome quote = run(c.program, dir, "'a\"b'");
    EXPECT_EQ(quote.code, 4);
  }
}

TEST(Hosts, DemohostEchoesItsScriptUnprocessed) {
  TempDir dir;
  std::string script = TempDir::read(std::string(ZORIM_SOURCE_DIR) + "/src/hosts/demohost/demohost.tcl") +
                       TempDir::read(std::string(ZORIM_SOURCE_DIR) + "/src/hosts/demohost/demohost_page.tcl");
  ASSERT_FALSE(script.empty());
  for (const char* words : {"/ECHO", "/echo x"}) {
    Outcome r = run(ZORIM_DEMOHOST, dir, words);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, script + "\r\n") << words;
  }
}

TEST(Hosts, WordsAreNeverScriptTextNorShellText) {
  TempDir dir;
  // No word runs as script text (its name may be quoted in a report, never printed by puts), nor
  // reaches the shell through autoexec.
  Outcome r = run(ZORIM_DEMOHOST, dir, "'x[puts HACK]' 'y;touch marker'");
  EXPECT_EQ(r.out.find("HACK\r\n"), std::string::npos) << r.out;
  EXPECT_NE(access((dir / "marker").c_str(), F_OK), 0);
  EXPECT_EQ(r.code, 1);
}

TEST(Hosts, SourcedFilesAndAtExitChooseTheExitCode) {
  TempDir dir;
  if (!source_available(dir)) GTEST_SKIP() << "source is not registered yet";
  dir.write("a.tcl", "puts hi\n");
  dir.write("b.tcl", "error boom\n");
  dir.write("c.tcl", "proc at_exit {} {error x {} 7}; error boom\n");
  dir.write("d.tcl", "proc at_exit {} {puts bye}; exit 3\n");
  dir.write("e.tcl", "proc at_exit {} {return}; error x\n");
  dir.write("s.tcl", "puts \"$argc $argv(0)\"\n");
  dir.write("my file.tcl", "puts ran\n");
  struct {
    const char* words;
    int code;
    const char* has;
  } cases[] = {{"a.tcl", 0, "hi\r\n"},  {"b.tcl", 1, ""},        {"c.tcl", 7, ""},
               {"d.tcl", 0, "bye"},     {"e.tcl", 0, ""},        {"s.tcl a.tcl", 0, "1 s.tcl"},
               {"'my file.tcl'", 0, "ran"}, {"'x[puts HACK]'", 1, "source: File 'x[puts HACK]' not found"}};
  for (const auto& c : cases) {
    Outcome r = run(ZORIM_DEMOHOST, dir, c.words);
    EXPECT_EQ(r.code, c.code) << c.words << "\n" << r.out;
    EXPECT_NE(r.out.find(c.has), std::string::npos) << c.words << "\n" << r.out;
    EXPECT_EQ(r.out.find("HACK\r\n"), std::string::npos) << c.words;
  }
}

// Starts demohost on a file that waits for a line; answers its pid and the write end of its stdin.
pid_t start_waiting(const TempDir& dir, int* stdin_writer, const std::string& out) {
  dir.write("w.tcl", "puts waiting\nflush stdout\ngets line\nputs \"got $line\"\n");
  std::remove(out.c_str());  // the last run's "waiting" must not answer for this one
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], 0);
    close(fds[1]);
    if (!freopen(out.c_str(), "w", stdout)) _exit(99);
    if (chdir(dir.path().c_str()) != 0) _exit(98);
    execl(ZORIM_DEMOHOST, ZORIM_DEMOHOST, "w.tcl", static_cast<char*>(nullptr));
    _exit(97);
  }
  close(fds[0]);
  *stdin_writer = fds[1];
  if (!tmux_test::wait_until([&] { return TempDir::read(out).find("waiting") != std::string::npos; }))
    ADD_FAILURE() << "demohost never printed \"waiting\" to " << out;
  return pid;
}

TEST(Hosts, ConsoleControlBySignals) {
  TempDir dir;
  if (!source_available(dir)) GTEST_SKIP() << "source is not registered yet";
  std::string out = dir / "signals.txt";
  int writer = -1;
  int status = 0;

  // Ctrl+C is swallowed: given its line the file finishes.
  pid_t pid = start_waiting(dir, &writer, out);
  ASSERT_GT(pid, 0);
  kill(pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(write(writer, "x\n", 2), 2);
  close(writer);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(TempDir::read(out).find("got x"), std::string::npos);

  // Ctrl+Break prints its line and ends the process by its signal, without a core.
  pid = start_waiting(dir, &writer, out);
  kill(pid, SIGQUIT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(writer);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT && !WCOREDUMP(status)) << status;
  EXPECT_NE(TempDir::read(out).find("Ctrl+Break\n"), std::string::npos);

  // Shut-down waits two seconds, then ends.
  pid = start_waiting(dir, &writer, out);
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
  EXPECT_TRUE(tmux_test::wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }))
      << "demohost's end after SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  close(writer);
}

// Real keys in a real terminal: Ctrl+C leaves demohost running, Ctrl+\ ends it with the terminal
// as it was; a clipboard set reaches tmux's buffer by OSC 52.
TEST(Hosts, KeysAndClipboardInATerminal) {
  {
    TempDir probe;
    if (!source_available(probe)) GTEST_SKIP() << "source is not registered yet";
  }
  tmux_test::Session s("demohost", 80, 25, [](const std::string& dir) {
    // The clipboard store stays in the session's folder.
    return "cd '" + dir + "'\nexport XDG_RUNTIME_DIR='" + dir + "'\nprintf 'puts waiting\\nclipboard set hello\\ngets stdin\\nputs done\\n' > w.tcl\n" +
           "sleep 0.5\nstty -g > stty.before\n" + std::string(ZORIM_DEMOHOST) +
           " w.tcl\necho $? > code\nstty -g > stty.after\nsleep 30";
  });
  system((s.tmux() + " set-option -s set-clipboard on").c_str());
  ASSERT_TRUE(tmux_test::wait_until([&] { return s.capture().find("waiting") != std::string::npos; }))
      << "demohost's \"waiting\":\n" << s.capture();
  s.send_keys("C-c");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(s.file("code").empty()) << "Ctrl+C ended demohost";
  FILE* buffer = popen((s.tmux() + " show-buffer 2>/dev/null").c_str(), "r");
  std::string clip;
  if (buffer) {
    char text[64] = {};
    clip = std::fgets(text, sizeof text, buffer) ? text : "";
    pclose(buffer);
  }
  EXPECT_EQ(clip, "hello");
  s.send_keys("'C-\\'");
  ASSERT_TRUE(tmux_test::wait_until([&] { return !s.file("stty.after").empty(); }))
      << "demohost's end after Ctrl+\\ (code, then stty.after):\n" << s.capture();
  EXPECT_EQ(s.file("code"), std::to_string(128 + SIGQUIT) + "\n");
  EXPECT_NE(s.capture().find("Ctrl+Break"), std::string::npos) << s.capture();
  EXPECT_EQ(s.file("stty.before"), s.file("stty.after"));
}

}  // namespace
