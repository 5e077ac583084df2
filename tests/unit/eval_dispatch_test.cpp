// Dispatch: not-found reports, `unknown`, code 2 from procedure entries and other commands, "::"
// command words and the frame they switch, frames' words, a table that moves during a call.
#include "eval_fixture.h"

#include "commands/system/processes.h"
#include "interp/command_kit.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eval_test::EvalTest;
using eval_test::recorded;
using Words = std::vector<std::string>;

// The unknown command stops the script with code 1, so b is never set; the printed report ends in
// a space before CR LF.
TEST_F(EvalTest, CommandNotFound) {
  std::string out;
  EXPECT_EQ(eval_quiet("set a 1; nosuch 1 2; set b 2", &out), 1);
  EXPECT_EQ(out, "eval: Command or proc 'nosuch' was not found (autoexec is OFF) \r\n");
  EXPECT_EQ(value("b"), "<missing>");
}

// Unknown gets the missing command's words with "unknown" put first; its code decides what happens
// next: 0 ends the script quietly, 2 goes on to the next command, and 5 ends it with 5.
TEST_F(EvalTest, UnknownGetsTheWordsAndDecidesWhetherToGoOn) {
  add("unknown", eval_test::cmd_unknown);
  eval_test::unknown_code() = 0;
  EXPECT_EQ(eval("foo bar; set after 1"), 0);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0], (Words{"unknown", "foo", "bar"}));
  EXPECT_EQ(value("after"), "<missing>");

  eval_test::unknown_code() = 2;
  EXPECT_EQ(eval("foo; set after 1"), 0);
  EXPECT_EQ(value("after"), "1");
  eval_test::unknown_code() = 5;
  EXPECT_EQ(eval("foo; set later 1"), 5);
  EXPECT_EQ(value("later"), "<missing>");
}

// Procret is registered with isproc 1 and plainret with 0, and a call frame is pushed so the
// commands run one level down.
TEST_F(EvalTest, ReturnCodeFromProcedureEntryGoesOnAtEveryLevel) {
  add("procret", eval_test::cmd_code, 1);
  add("plainret", eval_test::cmd_code, 0);
  ASSERT_NE(zorimPushCallFrame(&interp, "p"), nullptr);
  // A procedure's 2 as the last command of a nested body does not end the caller's run.
  EXPECT_EQ(eval("eval {procret 2}; set here 1"), 0);
  EXPECT_EQ(value("here"), "1");
  // Any other command's 2 ends the body: as 2 inside a handler, as 0 at the outermost level.
  EXPECT_EQ(eval("catch {plainret 2; set no 1}"), 0);
  EXPECT_EQ(result(), "2");
  EXPECT_EQ(value("no"), "<missing>");
  // At the outermost level the same 2 ends the script, yet eval returns 0.
  EXPECT_EQ(eval("plainret 2; set no 1"), 0);
  EXPECT_EQ(value("no"), "<missing>");
  // Drop the frame so that TearDown frees the interpreter at its global frame.
  zorimDropCallFrame(&interp);
}

// "::set" writes ::g and leaves the local g unset; after "::nosuch" fails inside catch, the frame
// is back at level 1, so the plain set lands in the procedure's frame.
TEST_F(EvalTest, DoubleColonCommandRunsGloballyAndFrameComesBack) {
  ASSERT_NE(zorimPushCallFrame(&interp, "p"), nullptr);
  std::string out;
  EXPECT_EQ(eval_quiet("::set g 9; catch {::nosuch}; set here 1", &out), 0);
  zorimCallFrame* frame = interp.callframe;
  EXPECT_EQ(frame->level, 1);
  EXPECT_EQ(value("here"), "1");
  EXPECT_EQ(value("::here"), "<missing>");
  EXPECT_EQ(value("::g"), "9");
  EXPECT_EQ(value("g"), "<missing>");
  zorimDropCallFrame(&interp);
}

// The frame that a "::" word switched away from comes back after unknown answers with 2, and again
// after a handler throws a C++ exception, which eval reports as code 1.
TEST_F(EvalTest, DoubleColonFrameComesBackFromUnknownAndExceptions) {
  add("unknown", eval_test::cmd_unknown);
  add("throw", [](zorimInterpreter*, int32_t, char**, void*) -> int32_t { throw std::runtime_error("boom"); });
  ASSERT_NE(zorimPushCallFrame(&interp, "p"), nullptr);
  zorimCallFrame* frame = interp.callframe;
  eval_test::unknown_code() = 2;
  EXPECT_EQ(eval("::nosuch; set after_unknown 1"), 0);
  EXPECT_EQ(interp.callframe, frame);
  EXPECT_EQ(value("after_unknown"), "1");
  EXPECT_EQ(value("::after_unknown"), "<missing>");
  std::string out;
  EXPECT_EQ(eval_quiet("::throw", &out), 1);
  EXPECT_EQ(interp.callframe, frame);
  zorimDropCallFrame(&interp);
}

// While a handler runs, the current frame's argc and argv are exactly the handler's own, including
// inside nested eval and brackets; afterwards they are back to 0 and null.
TEST_F(EvalTest, FrameWordsAreRestoredAfterEachCall) {
  add("peek", [](zorimInterpreter* in, int32_t argc, char** argv, void*) -> int32_t {
    zorimCallFrame* f = in->callframe;
    EXPECT_EQ(f->argc, argc);
    EXPECT_EQ(f->argv, argv);
    return ZORIM_OK;
  });
  EXPECT_EQ(eval("peek a b; eval {peek c}; peek [peek d] e"), 0);
  EXPECT_EQ(interp.callframe->argc, 0);
  EXPECT_EQ(interp.callframe->argv, nullptr);
}

// Registers 300 commands from inside a running handler, growing the command table while a call is
// in progress.
int32_t register_many(zorimInterpreter* interp, int32_t, char**, void*) {
  for (int i = 0; i < 300; ++i)
    zorimRegisterCommand(interp, ("made" + std::to_string(i)).c_str(), eval_test::cmd_rec, nullptr, 0);
  zorimSetResult(interp, "done", 0);
  return ZORIM_OK;
}

// Tracing is on for grow, so its trace line must still read the name and result "done" correctly
// after the table grew; the new made299 then dispatches to the recorder.
TEST_F(EvalTest, HandlerMayRegisterCommandsWhileItRuns) {
  add("grow", register_many);
  interp.trace_on = 1;
  char grow[] = "grow";
  char* names[] = {grow};
  ASSERT_EQ(string_vector_append(&interp.trace_names, 0, names, 1, 1), 1);
  interp.trace_count = 1;
  std::string out;
  EXPECT_EQ(eval_quiet("grow; made299 x", &out), 0);
  EXPECT_EQ(recorded().back(), (Words{"made299", "x"}));
  EXPECT_NE(out.find("Retn 0 (0)> 'grow' -> 'done'"), std::string::npos) << out;
}

// Only set is traced, so rec x prints nothing; commands_run starts at 0, and the Exec and Retn
// numbers (0, then 2) skip the untraced rec at 1.
TEST_F(EvalTest, TraceLines) {
  char set_name[] = "set";
  char* names[] = {set_name};
  ASSERT_EQ(string_vector_append(&interp.trace_names, 0, names, 1, 1), 1);
  interp.trace_count = 1;
  interp.trace_on = 1;
  interp.commands_run = 0;
  std::string out;
  EXPECT_EQ(eval_quiet("set a 1; rec x; set b {p q}", &out), 0);
  EXPECT_EQ(out,
            "Exec 0 (0)> 'set a 1'\r\nRetn 0 (0)> 'set' -> '1'\r\n"
            "Exec 2 (0)> 'set b {p q}'\r\nRetn 2 (0)> 'set' -> 'p q'\r\n");
}

// Depth reports how many entries the call trace holds: 0 while stacktrace is off, 2 inside eval
// and the bracket once it is on, and 0 again after the script.
TEST_F(EvalTest, CallTracePushedOnlyWhileStacktraceIsOn) {
  add("depth", [](zorimInterpreter* in, int32_t, char**, void*) -> int32_t {
    zorimSetResult(in, std::to_string(call_trace_stack()->count()).c_str(), 0);
    return ZORIM_OK;
  });
  EXPECT_EQ(eval("set d [depth]"), 0);
  EXPECT_EQ(value("d"), "0");
  zorim::switches().stacktrace = 1;
  std::string long_word(100, 'w');
  EXPECT_EQ(eval(("eval {set d [depth]} " + long_word).c_str()), 0);
  EXPECT_EQ(value("d"), "2");
  EXPECT_EQ(call_trace_stack()->count(), 0);
  // A full trace takes no more entries, and nothing is popped that was not pushed.
  for (int i = 0; i < call_trace_stack()->size(); ++i) call_trace_stack()->pushstr("filler");
  EXPECT_EQ(eval("set d [depth]"), 0);
  EXPECT_EQ(call_trace_stack()->count(), call_trace_stack()->size());
  call_trace_stack()->clear();
}

// Each case feeds keys to the single-step prompt; n, space, r and sequences ending in n run the
// command with code 0, while q, Ctrl-C and a run of keys ending in Q end it with 6 before set
// runs.
TEST_F(EvalTest, StepPromptKeys) {
  console_test::reset_all();
  add("vars", eval_test::cmd_rec);
  struct Case {
    const char* keys;
    int code;
    const char* ran;  // value of `ran` afterwards
  };
  const Case cases[] = {
      {"n", 0, "1"}, {" ", 0, "1"}, {"iwn", 0, "1"}, {"vn", 0, "1"}, {"r", 0, "1"}, {"q", 6, "<missing>"},
      {"\x03", 6, "<missing>"}, {"zzzQ", 6, "<missing>"},
  };
  for (const Case& c : cases) {
    set_var(&interp, "ran", "", -1);
    zorim::switches().single_step = 1;
    console_test::KeyPipe keys(c.keys);
    std::string out;
    {
      console_test::PlainStdout capture;
      EXPECT_EQ(eval("set ran 1"), c.code) << c.keys;
      out = capture.take();
    }
    EXPECT_EQ(value("ran"), c.code == 0 ? "1" : "") << c.keys;
    EXPECT_NE(out.find("(1): Next [set]  Info Next Trace Resume Vars Watch"), std::string::npos) << out;
    // Stepping, the command count and the watch flag are reset before the next case.
    zorim::switches().single_step = 0;
    interp.commands_run = 0;
    interp.watch_on = 0;
  }
}

// With autoexec on and the process commands registered, unknown words run as shell commands and
// give their exit status: 3 from sh, 1 from /bin/false; the 4 counted commands are the two sets
// and the two shell runs.
TEST_F(EvalTest, AutoexecRunsShellCommands) {
  zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
  zorim::register_process_commands(batch);  // fills the exec hook
  zorim::switches().autoexec = 1;
  std::string out;
  EXPECT_EQ(eval_quiet("set r [sh -c 'exit 3']; set f [/bin/false]", &out), 0);
  EXPECT_EQ(value("r"), "3");
  EXPECT_EQ(value("f"), "1");
  EXPECT_EQ(interp.commands_run, 4u);
}

}  // namespace
