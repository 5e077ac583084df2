// An interpreter with the variable and error commands registered (autoexec off), a test-only
// `puts`, and standard output captured on a pipe so reports can be compared as text.
#pragma once

#include "console_test_support.h"
#include "interp/commands_table.h"
#include "interp/commands/errors_ends.h"
#include "interp/eval.h"
#include "interp/command_kit.h"
#include "interp/switches.h"
#include "interp/commands/var_commands.h"
#include "interp_fixture.h"

#include <cstdio>
#include <string>
#include <utility>

// A fresh interpreter (autoexec off) whose scripts' standard output is captured.
class CapturedOutputTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    console_test::reset_all();
    zorim::switches().autoexec = 0;
  }
  void TearDown() override {
    console_test::reset_all();
    InterpTest::TearDown();
  }

  // Standard output is captured only while the script runs, so failing checks still print.
  int eval(const char* script) {
    console_test::PlainStdout out;
    const int code = zorimEval(&interp, script, 0, 0);
    printed_ += out.take();
    return code;
  }
  // Everything the scripts wrote to standard output since the last call.
  std::string printed() { return std::exchange(printed_, std::string()); }

 private:
  std::string printed_;
};

class CoreCommandsTest : public CapturedOutputTest {
 protected:
  void SetUp() override {
    CapturedOutputTest::SetUp();
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_variable_commands(batch);
    zorim::register_error_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
    zorimRegisterCommand(&interp, "puts", puts_handler, nullptr, 0);
  }

  // The value of a variable of the global frame, "<missing>" when there is none.
  std::string global(const std::string& name) { return value(("::" + name).c_str()); }

 private:
  static int32_t puts_handler(zorimInterpreter*, int32_t argc, char** argv, void*) {
    std::fputs(argc > 1 ? argv[argc - 1] : "", stdout);
    std::fputs("\r\n", stdout);
    return 0;
  }
};
