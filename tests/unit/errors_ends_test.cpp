// Errors and ends: try, catch, error, die, stop, exit, halt and resume, cmdcount.
#include "core_commands_fixture.h"

#include <string>

namespace {

// Empty subclass of CoreCommandsTest, so every test here runs on that fixture's interpreter with
// the core commands and shares its eval, global, result and printed helpers.
class ErrorsEndsTest : public CoreCommandsTest {};

// The handler runs for an error (code 1) and for stop (code 6), and try then returns 0; a body
// that ends with 0 leaves the handler unrun, so r0 stays missing.
TEST_F(ErrorsEndsTest, TryRunsTheHandlerForErrorsAndStops) {
  EXPECT_EQ(eval("try {error boom} catch {set r caught}"), 0);
  EXPECT_EQ(global("r"), "caught");
  EXPECT_EQ(eval("try {set x 1} catch {set r0 1}"), 0);
  EXPECT_EQ(global("r0"), "<missing>");
  EXPECT_EQ(eval("try stop catch {set s 1}"), 0);
  EXPECT_EQ(global("s"), "1");
  // Other codes pass through without the handler.
  EXPECT_EQ(eval("catch {try {error x {} 3} catch {set r3 1}}"), 0);
  // The outer catch shows the inner code 3 as its result, which proves try passed it through
  // untouched.
  EXPECT_EQ(result(), "3");
  EXPECT_EQ(global("r3"), "<missing>");
  // The handler's code is try's code.
  EXPECT_EQ(eval("try {error a} catch {error b {} 4}"), 4);
}

// A third word other than "catch" is refused with code 1 and the syntax report before the body
// runs, so x is never set.
TEST_F(ErrorsEndsTest, TrySyntaxAndWordCount) {
  EXPECT_EQ(eval("try {set x 1} finally {set y 1}"), 1);
  EXPECT_EQ(printed(), "try: Error: Syntax is: try {code} catch {code} \r\n");
  EXPECT_EQ(global("x"), "<missing>");
  // Too few words is a different failure from a wrong keyword: code 6, not 1.
  EXPECT_EQ(eval("try {set x 1} catch"), 6);
}

// With -quiet the failure prints nothing, yet ::errorMsg still holds the full not-found report for
// the handler to read.
TEST_F(ErrorsEndsTest, TryQuietSwallowsTheReportAndClearsTheFlag) {
  EXPECT_EQ(eval("try {zzz} catch {set e $::errorMsg} -quiet"), 0);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(global("e"), "eval: Command or proc 'zzz' was not found (autoexec is OFF)\r\n");
  EXPECT_EQ(eval("try {set ok 1} catch {} -quiet"), 0);
  // The quiet switch is back to 0 even when the body succeeded and the handler never ran.
  EXPECT_EQ(zorim::switches().quiet, 0);
  // The next failure prints its report again, so -quiet did not leak past the try.
  EXPECT_EQ(eval("set nosuch"), 1);
  EXPECT_EQ(printed(), "set: Variable 'nosuch' not found \r\n");
}

// The three values joined read "00", so none of 9, i or 3 survives a try whose body succeeds.
TEST_F(ErrorsEndsTest, TryResetsTheErrorVariables) {
  EXPECT_EQ(eval("set errorCode 9; set errorInfo i; set errorLine 3; try {set x 1} catch {}"), 0);
  EXPECT_EQ(global("errorCode") + global("errorInfo") + global("errorLine"), "00");
}

// Each case: catch itself returns 0, its result is the inner code, and v gets the inner result or
// the failure's message.
TEST_F(ErrorsEndsTest, CatchGivesTheCodeAndFillsTheVariable) {
  struct Case {
    const char* script;
    const char* code;
    const char* var;
  } cases[] = {
      {"catch {error boom} v", "1", "boom"},
      {"catch {set a 5} v", "0", "5"},
      {"catch {} v", "0", ""},
      {"catch {error x {} 4} v", "4", "x"},
      {"catch {exit} v", "5", ""},  // no result and not a failure: nothing to keep
      {"catch {set nosuch} v -quiet", "1", "set: Variable 'nosuch' not found\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(c.script), 0) << c.script;
    EXPECT_EQ(result(), c.code) << c.script;
    EXPECT_EQ(global("v"), c.var) << c.script;
  }
  // None of the cases printed anything, the -quiet one included; a plain catch around a failure
  // does print (see the next test).
  EXPECT_EQ(printed(), "");
  // Catch with no script is a word-count failure, code 6.
  EXPECT_EQ(eval("catch"), 6);
}

TEST_F(ErrorsEndsTest, CatchKeepsTheReportedMessageOrTheResult) {
  EXPECT_EQ(eval("catch {error boom} v"), 0);
  EXPECT_EQ(global("errorMsg"), "boom");
  // A failure with an empty result leaves the reported message in place.
  EXPECT_EQ(eval("catch {set nosuch} v"), 0);
  EXPECT_EQ(global("errorMsg"), "set: Variable 'nosuch' not found\r\n");
  EXPECT_EQ(printed(), "set: Variable 'nosuch' not found \r\n");
  // A stop with no result hands the variable the last message.
  EXPECT_EQ(eval("catch stop v"), 0);
  // Stop's code 6 becomes catch's result, while v inherits the message left by the previous
  // failure.
  EXPECT_EQ(result(), "6");
  EXPECT_EQ(global("v"), "set: Variable 'nosuch' not found\r\n");
  // A code other than 0 with a result replaces the message.
  EXPECT_EQ(eval("catch {exit 3}"), 0);
  EXPECT_EQ(global("errorMsg"), "3");
}

// "-quiet" in third place is a variable name: it gets set's result "1", and the quiet switch is
// never touched.
TEST_F(ErrorsEndsTest, CatchThirdWordIsAlwaysTheVariable) {
  EXPECT_EQ(eval("catch {set q 1} -quiet"), 0);
  EXPECT_EQ(global("-quiet"), "1");
  EXPECT_EQ(zorim::switches().quiet, 0);
}

// Catch puts ::errorCode back to 0 even though the script set it to 9 beforehand.
TEST_F(ErrorsEndsTest, CatchResetsTheGlobalErrorVariables) {
  EXPECT_EQ(eval("set ::errorCode 9; catch {set x 1}"), 0);
  EXPECT_EQ(global("errorCode"), "0");
  EXPECT_EQ(global("errorLine"), "0");
}

// The fourth word is the returned code when it is a whole number (0, 3, 5); ENOENT, an empty word
// and "2abc" all fall back to 1, and the result is always the message "x".
TEST_F(ErrorsEndsTest, ErrorCodes) {
  struct Case {
    const char* script;
    int code;
  } cases[] = {
      {"error x", 1},        {"error x {} 0", 0},     {"error x {} 5", 5},
      {"error x {} 3", 3},   {"error x {} ENOENT", 1}, {"error x {} {}", 1},
      {"error x {} 2abc", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(c.script), c.code) << c.script;
    EXPECT_EQ(result(), "x") << c.script;
  }
  EXPECT_EQ(printed(), "");  // error reports nothing itself
  // Error with no words is a word-count failure, code 6.
  EXPECT_EQ(eval("error"), 6);
}

// The four words land in errorMsg, errorInfo, errorCode and errorLine; errorCode keeps ENOENT as
// written even though the return code falls back to 1.
TEST_F(ErrorsEndsTest, ErrorSetsTheErrorVariables) {
  EXPECT_EQ(eval("error msg info ENOENT 12"), 1);
  EXPECT_EQ(global("errorMsg"), "msg");
  EXPECT_EQ(global("errorInfo"), "info");
  EXPECT_EQ(global("errorCode"), "ENOENT");
  EXPECT_EQ(global("errorLine"), "12");
}

// Die prints its message with the backslash escape turned into a tab and always returns 5; without
// -code the previous result "r" stays, and -code 7 makes the result "7".
TEST_F(ErrorsEndsTest, DiePrintsUnescapedAndEndsWithExit) {
  EXPECT_EQ(eval("setresult r; die {Bye\\tnow}"), 5);
  EXPECT_EQ(printed(), "Bye\tnow\r\n");
  EXPECT_EQ(result(), "r");
  EXPECT_EQ(eval("die x -code 7"), 5);
  EXPECT_EQ(printed(), "x\r\n");
  EXPECT_EQ(result(), "7");
  EXPECT_EQ(eval("die -CODE 8"), 5);  // no message: the option is not one
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(result(), "8");
  EXPECT_EQ(eval("die"), 5);
  EXPECT_EQ(printed(), "");
}

// Stop returns 6 and keeps the previous result; exit returns 5, setting the result to its number
// when given one and otherwise keeping "r".
TEST_F(ErrorsEndsTest, StopAndExit) {
  EXPECT_EQ(eval("setresult r; stop"), 6);
  EXPECT_EQ(result(), "r");
  EXPECT_EQ(eval("exit 3"), 5);
  EXPECT_EQ(result(), "3");
  EXPECT_EQ(eval("setresult r; exit"), 5);
  EXPECT_EQ(result(), "r");
}

// A batch made with true as its second argument gets every error command except exit; stop is
// still there.
TEST_F(ErrorsEndsTest, ExitIsLeftOutWhenTheHostAsks) {
  zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, true);
  zorim::register_error_commands(batch);
  bool has_exit = false, has_stop = false;
  for (const auto& entry : batch.entries()) {
    has_exit = has_exit || std::string(entry.name) == "exit";
    has_stop = has_stop || std::string(entry.name) == "stop";
  }
  EXPECT_FALSE(has_exit);
  EXPECT_TRUE(has_stop);
}

// Halt turns on single stepping only while a breakpoint is set; the same handler called with
// "RESUME" as its word turns stepping off again.
TEST_F(ErrorsEndsTest, HaltStartsSteppingOnlyWithBreakpoints) {
  // Called directly: with stepping on, the evaluator would prompt before the next command.
  char halt[] = "halt", resume[] = "RESUME";
  char* halt_words[] = {halt};
  char* resume_words[] = {resume};
  auto& sw = zorim::switches();
  EXPECT_EQ(zorimCommandHalt(&interp, 1, halt_words, nullptr), 0);
  EXPECT_EQ(sw.single_step, 0);
  sw.breakpoint = 1;
  EXPECT_EQ(zorimCommandHalt(&interp, 1, halt_words, nullptr), 0);
  EXPECT_EQ(sw.single_step, 1);
  EXPECT_EQ(zorimCommandHalt(&interp, 1, resume_words, nullptr), 0);
  EXPECT_EQ(sw.single_step, 0);
  sw.breakpoint = 0;
  // With no breakpoint, halt inside a script lets the next command run without a prompt.
  EXPECT_EQ(eval("halt; set ok 1"), 0);
  EXPECT_EQ(global("ok"), "1");
}

// With a script, cmdcount returns how many commands that script ran (2); -reset zeroes
// interp.commands_run; with no words it returns the count since the reset, here the set plus
// cmdcount itself, 2.
TEST_F(ErrorsEndsTest, CmdCount) {
  EXPECT_EQ(eval("cmdcount {set a 1; set b 2}"), 0);
  EXPECT_EQ(result(), "2");
  EXPECT_EQ(eval("cmdcount -reset"), 0);
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(interp.commands_run, 0u);
  EXPECT_EQ(eval("set a 1; cmdcount"), 0);
  EXPECT_EQ(result(), "2");
  // The third word receives the script's result, 5, while the count (1) is the command's own
  // result.
  EXPECT_EQ(eval("cmdcount {set x 5} v"), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(global("v"), "5");
}

// Only the set counts, so the result is 1; the not-found command adds nothing, its report goes
// into v, and errorCode stays 0.
TEST_F(ErrorsEndsTest, CmdCountKeepsTheFailureInItsVariable) {
  EXPECT_EQ(eval("cmdcount {set a 1; nosuch} v"), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(global("v"), "eval: Command or proc 'nosuch' was not found (autoexec is OFF)\r\n");
  EXPECT_EQ(global("errorCode"), "0");
}

}  // namespace
