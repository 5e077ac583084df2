// The exec core: words joined and run through the shell with inherited streams; the exit status
// as the result.
#include "eval_fixture.h"

#include "commands/system/processes.h"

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
      {"@ false", 0, "127"},  // under `@` the name is the command's first word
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
