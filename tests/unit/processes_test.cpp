// Processes: shell lines joined and run through the shell with inherited streams; the exit status
// as the result.
#include "eval_fixture.h"

#include "commands/system/processes.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using eval_test::EvalTest;

TEST_F(EvalTest, ExecRunsTheShell) {
  zorimRegisterCommand(&interp, "exec", zorimCommandExec, nullptr, 0);
  zorimRegisterCommand(&interp, "@", zorimCommandExec, nullptr, 0);
  zorimRegisterCommand(&interp, "EXEC", zorimCommandExec, nullptr, 0);
  struct Case {
    const char* script;
    int code;
    const char* result;
  };
  const Case cases[] = {
      {"exec true", 0, "0"},
      {"exec sh -c 'exit 7'", 0, "7"},
      {"@ false", 0, "1"},  // `@` drops its own word, as `exec` does
      {"EXEC sh -c 'kill -TERM \\$\\$'", 0, "143"},
      {"exec no-such-program-here", 0, "127"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(eval_quiet(c.script, &out), c.code) << c.script;
    EXPECT_EQ(result(), c.result) << c.script;
  }
}

TEST_F(EvalTest, ExecOutputFollowsEarlierOutput) {
  zorimRegisterCommand(&interp, "exec", zorimCommandExec, nullptr, 0);
  // The child writes to the same descriptor after what this process buffered before it.
  std::fflush(stdout);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  int saved = dup(1);
  dup2(fileno(file), 1);
  std::fputs("before ", stdout);
  int code = eval("exec echo child");
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  EXPECT_EQ(code, 0);
  std::string out(64, 0);
  std::rewind(file);
  out.resize(std::fread(out.data(), 1, out.size(), file));
  std::fclose(file);
  EXPECT_EQ(out, "before child\n");
}

TEST_F(EvalTest, ExecWithoutWordsIsWrongCount) {
  zorimRegisterCommand(&interp, "exec", zorimCommandExec, nullptr, 0);
  std::string out;
  EXPECT_EQ(eval_quiet("exec", &out), ZORIM_STOP);
}

}  // namespace

namespace {

size_t open_descriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Children of this process that have ended but were not reaped.
size_t zombie_children() {
  size_t n = 0;
  std::string self = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (state == "Z" && ppid == self) ++n;
  }
  return n;
}

TEST_F(EvalTest, SpawnedChildrenLeaveNoDescriptorOrZombie) {
  ASSERT_EQ(zorimRegisterCoreCommands(&interp, 1, ZORIM_COMMANDS_CURRENT), 0);
  size_t before = open_descriptors();
  ASSERT_EQ(eval("loop i 0 1000 {spawn - true}; loop i 0 1000 {spawn v -nowait true}"), ZORIM_OK);
  // Each child ends at once; one more process command reaps whichever had not ended before.
  ASSERT_EQ(eval("sleep 200; pid"), ZORIM_OK);
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(zombie_children(), 0u);
}

}  // namespace
