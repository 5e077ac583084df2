// The reporters: what is stored in the error variables and what is printed under each switch,
// the call trace, cutting, format safety, recursion through a broken ::errorMsg, the word table.
#include "interp/report.h"

#include "interp/core_hooks.h"

#include "console_test_support.h"
#include "interp_fixture.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/source_marker.h"
#include "support/stack.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test starts and ends with the console test state reset, the call trace cleared and the
// source line marker reset, so no test sees another's trace entries or line number. TearDown also
// removes the help hook, because a test that installs fake_help would otherwise make later
// wrong-count reports call it instead of printing the word table.
class ReportTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    console_test::reset_all();
    // The call trace is one shared stack that reports print from, so leftover entries would show
    // up as extra "At:"/"In:" lines in later tests.
    call_trace_stack()->clear();
    source_line_marker_reset();
  }
  void TearDown() override {
    call_trace_stack()->clear();
    source_line_marker_reset();
    // Only HelpWordsLeadToTheHelpCommand installs a hook, but clearing it here keeps a failed
    // assertion in that test from leaving fake_help active.
    zorim::core_hooks().help = nullptr;
    console_test::reset_all();
    InterpTest::TearDown();
  }
  // What a report writes to standard output on a pipe (no colours, no padding).
  template <typename F>
  std::string printed(F&& report) {
    // The capture is built before the report runs and collects everything the report prints while
    // it lives; take() hands the collected text back.
    console_test::PlainStdout out;
    report();
    return out.take();
  }
};

TEST_F(ReportTest, MessageIsStoredWithItsLineEndAndPrintedWithABlank) {
  // The message is stored exactly as formatted, line end included, while the printed form puts one
  // blank before a single "\r\n".
  std::string out = printed([&] { zorimReportError(&interp, "%s: Variable '%s' not found\r\n", "set", "x"); });
  EXPECT_EQ(out, "set: Variable 'x' not found \r\n");
  EXPECT_EQ(value("::errorMsg"), "set: Variable 'x' not found\r\n");

  // A message without a line end is printed with the blank and no line end. A run of "\n\n" still
  // prints as one "\r\n", though the store keeps both line feeds.
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "no line end"); }), "no line end ");
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "lf only\n\n"); }), "lf only \r\n");
  EXPECT_EQ(value("::errorMsg"), "lf only\n\n");
}

TEST_F(ReportTest, WithoutInterpreterOrFormatNothingIsStored) {
  // With no interpreter the report still prints, but ::errorMsg stays unset. A null format prints
  // nothing at all.
  EXPECT_EQ(printed([&] { zorimReportError(nullptr, "free: %i\r\n", 3); }), "free: 3 \r\n");
  EXPECT_EQ(value("::errorMsg"), "<missing>");
  EXPECT_EQ(printed([&] { zorimReportError(&interp, nullptr); }), "");
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "%s", ""); }), " ");  // an empty message is a report
  EXPECT_EQ(value("::errorMsg"), "");
}

// Each row sets the four switches and gives the exact printout. Verbose prints the message.
// Single-step puts "Breakpoint " in front, and that replaces the "Error: " label that stacktrace
// brings with verbose or debug. Stacktrace also adds a blank line after the message. For example,
// {1,0,1,1} gives "Breakpoint m \r\n\r\n".
TEST_F(ReportTest, SwitchesDecideWhatIsPrinted) {
  auto& sw = zorim::switches();
  struct Case {
    int16_t verbose, debug;
    int32_t step, stacktrace;
    const char* out;
  } cases[] = {
      {1, 0, 0, 0, "m \r\n"},
      {0, 0, 0, 0, ""},
      {0, 1, 0, 0, ""},  // debug alone prints the label only, and there is none
      {1, 1, 0, 0, "m \r\n"},
      {0, 0, 1, 0, "Breakpoint "},
      {1, 0, 1, 0, "Breakpoint m \r\n"},
      {1, 0, 1, 1, "Breakpoint m \r\n\r\n"},
      {0, 1, 0, 1, "Error: \r\n"},
      {1, 0, 0, 1, "Error: m \r\n\r\n"},
  };
  for (const auto& c : cases) {
    sw.verbose = c.verbose;
    sw.debug = c.debug;
    sw.single_step = c.step;
    sw.stacktrace = c.stacktrace;
    // Seeding "old" before each case shows that the store below happens whatever the switches
    // print.
    set_var(&interp, "::errorMsg", "old", 0);
    // The streamed switch values name the failing row.
    EXPECT_EQ(printed([&] { zorimReportError(&interp, "m\r\n"); }), c.out)
        << c.verbose << c.debug << c.step << c.stacktrace;
    EXPECT_EQ(value("::errorMsg"), "m\r\n");
  }
}

TEST_F(ReportTest, QuietFlagSwallowsOneReport) {
  // Quiet works for one report only: the first report is stored but not printed, the flag drops
  // back to 0, and the next report prints normally.
  zorim::switches().quiet = 1;
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "first\r\n"); }), "");
  EXPECT_EQ(value("::errorMsg"), "first\r\n");
  EXPECT_EQ(zorim::switches().quiet, 0);
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "second\r\n"); }), "second \r\n");
}

TEST_F(ReportTest, CallTraceIsPrintedInnermostFirst) {
  zorim::switches().stacktrace = 1;
  // "outer" is pushed first, so it is printed last. The top entry gets "At:" and the rest get
  // "In:". Trailing whitespace such as "\t \n" is trimmed, and each entry ends with "\r\n".
  call_trace_stack()->pushstr("outer {a}\r\n");
  call_trace_stack()->pushstr("inner {b}\t \n");
  std::string out = printed([&] { zorimReportError(&interp, "m\r\n"); });
  EXPECT_EQ(out, "Error: m \r\n\r\n   At: inner {b}\r\n   In: outer {a}\r\n");
  EXPECT_EQ(call_trace_stack()->count(), 2);  // printing leaves the trace alone
}

// On a terminal: the message keeps the label's colour, the trace marks and the exception text
// have their own, the trace entries the default one.
TEST_F(ReportTest, ColoursOnATerminal) {
  // A 40x12 virtual terminal makes the console emit colours. Rows are compared with their trailing
  // blanks trimmed.
  zplat::term_test_virtual(40, 12);
  zorim::switches().stacktrace = 1;
  call_trace_stack()->pushstr("outer {a}");
  call_trace_stack()->pushstr("inner {b}");
  zorimReportError(&interp, "m\r\n");
  zorim::switches().stacktrace = 0;
  zorim::switches().single_step = 1;
  zorimReportError(&interp, "s");
  source_line_marker = 5;
  zorimReportException("f", nullptr);
  // The screen model is only filled once the console has been flushed.
  console_flush();
  const zplat::ScreenModel& screen = zplat::term_screen();
  std::vector<std::string> rows;
  for (int y = 0; y < 7; ++y) {
    std::string row = screen.row_text(y);
    rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Error: m", "", "   At: inner {b}", "   In: outer {a}",
                                            "Breakpoint s", "Exception in 'f' at line 5", ""}));
  // Cells are spot-checked. Columns 0 and 7 of row 0 share one attribute, so the label and the
  // message match. The "At:" and "In:" marks differ from each other, and the entry text at column
  // 8 has attribute 7. The final screen attribute is also 7, so no colour is left set.
  struct Cell {
    int x, y, attr;
  } cells[] = {{0, 0, 0x4F}, {7, 0, 0x4F},  {3, 2, 0x0E}, {5, 2, 0x0E}, {8, 2, 7},     {3, 3, 0x06},
               {8, 3, 7},    {0, 4, 0x68}, {11, 4, 0x68}, {0, 5, 0x0C}, {25, 5, 0x0C}};
  for (const auto& c : cells) EXPECT_EQ(screen.cell(c.x, c.y).attr, c.attr) << c.x << "," << c.y;
  EXPECT_EQ(screen.attr(), 7);
}

TEST_F(ReportTest, LongMessagesAreCutAt1024) {
  // A 2000-character message is cut to 1024 both in the store and on screen. The printout gets
  // only the blank, since the cut text carries no line end.
  const std::string long_text(2000, 'x');
  std::string out = printed([&] { zorimReportError(&interp, "%s", long_text.c_str()); });
  EXPECT_EQ(value("::errorMsg"), std::string(1024, 'x'));
  EXPECT_EQ(out, std::string(1024, 'x') + " ");
}

TEST_F(ReportTest, ArgumentsAreNeverReadAsFormats) {
  // The argument "%s%n%x" goes in as text and is stored verbatim, so formatting happens only once,
  // on the format string.
  printed([&] { zorimReportError(&interp, "%s: Unknown option '%s'\r\n", "option", "%s%n%x"); });
  EXPECT_EQ(value("::errorMsg"), "option: Unknown option '%s%n%x'\r\n");
}

TEST_F(ReportTest, BrokenErrorMsgNeitherRecursesNorCrashes) {
  // Turning ::errorMsg into an array makes storing the scalar message fail.
  set_var(&interp, "::errorMsg", "", 0);
  ASSERT_EQ(zorimSetVarType(&interp, "::errorMsg", ZORIM_VAR_ARRAY), 1);
  // The store's complaint is printed and does not itself trigger another report. The report's own
  // text still comes last: "boom \r\n" is the final 7 characters.
  std::string out = printed([&] { zorimReportError(&interp, "boom\r\n"); });
  // The store's own complaint is printed once, then the report itself.
  EXPECT_NE(out.find("errorMsg"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 7), "boom \r\n");
  // The wrong-count report still reaches its help line even though its ::errorMsg store fails.
  char set_word[] = "set";
  char* argv[] = {set_word};
  out = printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 1, argv), ZORIM_STOP); });
  EXPECT_NE(out.find("Try: help set\r\n"), std::string::npos) << out;

  // Under the quiet flag the complaint stays silent and the flag still swallows the report.
  zorim::switches().quiet = 1;
  // Under quiet, both the store's complaint and the report are silent.
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "boom\r\n"); }), "");
  EXPECT_EQ(zorim::switches().quiet, 0);
}

TEST_F(ReportTest, OlderSetStoresLineFeedOnlyAndPrintsTheSame) {
  // Under the older command set the store turns "\r\n" into "\n", and a plain "\n" is kept. The
  // printout is the same in both cases.
  zorim::switches().command_set = ZORIM_COMMANDS_OLDER;
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "%s: Bad expression\r\n", "calc"); }), "calc: Bad expression \r\n");
  EXPECT_EQ(value("::errorMsg"), "calc: Bad expression\n");
  EXPECT_EQ(printed([&] { zorimReportError(&interp, "%s: Bad expression\n", "calc"); }), "calc: Bad expression \r\n");
  EXPECT_EQ(value("::errorMsg"), "calc: Bad expression\n");
  // The wrong-count table keeps its own line ends.
  char set_word[] = "set";
  char* argv[] = {set_word};
  EXPECT_EQ(printed([&] { zorimWrongArgCount(&interp, 1, argv); }),
            "Wrong number of args (1) for 'set'\r\n\r\nArg\tValue\r\n0:\tset\r\n\r\n"
            "Arguments may need enclosing [] {} or \"\". Try: help set\r\n");
}

TEST_F(ReportTest, SourceLineMarkerSurvivesAReport) {
  // A report must leave source_line_marker as it found it, because exception reports quote it.
  source_line_marker = 77;
  printed([&] { zorimReportError(&interp, "x\r\n"); });
  EXPECT_EQ(source_line_marker, 77);
}

TEST_F(ReportTest, ExceptionReportQuotesTheSourceLine) {
  source_line_marker = 42;
  // The exception printout is a leading "\r\n", the function name and the source line. A
  // "(detail)" part follows only when the detail is non-empty. A null name leaves just "
  // (detail)".
  EXPECT_EQ(printed([] { zorimReportException("zorimEval", "boom"); }), "\r\nException in 'zorimEval' at line 42 (boom)\r\n");
  EXPECT_EQ(printed([] { zorimReportException("zorimGetVar", ""); }), "\r\nException in 'zorimGetVar' at line 42\r\n");
  EXPECT_EQ(printed([] { zorimReportException(nullptr, "only detail"); }), " (only detail)\r\n");
  zorim::switches().verbose = 0;
  // With verbose off, exception reports are silent, and turning debug on brings them back.
  EXPECT_EQ(printed([] { zorimReportException("x", "y"); }), "");
  zorim::switches().debug = 1;
  EXPECT_EQ(printed([] { zorimReportException("x", nullptr); }), "\r\nException in 'x' at line 42\r\n");
}

TEST_F(ReportTest, WrongCountPrintsTheWordTableWhateverTheSwitches) {
  // The word table is printed even with verbose off. The call sets ::errorCode to "6", stores a
  // fixed message and returns ZORIM_STOP. With zero words it returns ZORIM_ERROR and prints
  // nothing.
  zorim::switches().verbose = 0;
  char set_word[] = "set";
  char* argv[] = {set_word};
  std::string out = printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 1, argv), ZORIM_STOP); });
  EXPECT_EQ(out,
            "Wrong number of args (1) for 'set'\r\n\r\nArg\tValue\r\n0:\tset\r\n\r\n"
            "Arguments may need enclosing [] {} or \"\". Try: help set\r\n");
  EXPECT_EQ(value("::errorCode"), "6");
  EXPECT_EQ(value("::errorMsg"), "Wrong number of arguments");
  EXPECT_EQ(printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 0, argv), ZORIM_ERROR); }), "");
}

// Words up to 29 characters are shown whole. From 30 up, "..." is appended, and words longer than
// 50 are first cut to 50. For example, 60 'w's show as 50 'w's followed by "...".
TEST_F(ReportTest, WrongCountCutsLongWords) {
  struct Case {
    size_t length;
    std::string shown;
  } cases[] = {
      {29, std::string(29, 'w')},
      {30, std::string(30, 'w') + "..."},
      {35, std::string(35, 'w') + "..."},
      {60, std::string(50, 'w') + "..."},
  };
  for (const auto& c : cases) {
    std::string cmd = "cmd", word(c.length, 'w');
    char* argv[] = {cmd.data(), word.data()};
    std::string out = printed([&] { zorimWrongArgCount(&interp, 2, argv); });
    EXPECT_NE(out.find("\r\n1:\t" + c.shown + "\r\n"), std::string::npos) << c.length << out;
  }
  // A 70-character command name is cut to 50 in the heading, with no "..." added.
  std::string long_cmd(70, 'c');
  char* argv[] = {long_cmd.data()};
  std::string out = printed([&] { zorimWrongArgCount(&interp, 1, argv); });
  const std::string head = "Wrong number of args (1) for '" + std::string(50, 'c') + "'\r\n\r\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
}

// fake_help records the words it gets and returns 3, so the test can see that the help command's
// result becomes the wrong-count result.
std::vector<std::string> g_help_words;
int32_t fake_help(zorimInterpreter*, int32_t argc, char** argv, void*) {
  g_help_words.assign(argv, argv + argc);
  return 3;
}

TEST_F(ReportTest, HelpWordsLeadToTheHelpCommand) {
  std::string cmd = "lsort", list = "{b a}";
  // "/?", "--help" and "--HELP" as the last word all count as asking for help. Without a help hook
  // the table is printed. With one, help is called with the words {"help", command}, its result is
  // returned and nothing is printed.
  for (const char* word : {"/?", "--help", "--HELP"}) {
    std::string last = word;
    char* argv[] = {cmd.data(), list.data(), last.data()};

    EXPECT_EQ(printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 3, argv), ZORIM_STOP); }).substr(0, 21),
              "Wrong number of args ");  // no help command yet: the table

    zorim::core_hooks().help = fake_help;
    g_help_words.clear();
    EXPECT_EQ(printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 3, argv), 3); }), "");
    EXPECT_EQ(g_help_words, (std::vector<std::string>{"help", "lsort"}));
    EXPECT_EQ(std::string(argv[2]), word);  // the caller's words are untouched
    zorim::core_hooks().help = nullptr;
  }
  zorim::core_hooks().help = fake_help;
  std::string only = "/?", wrong = "/?x";
  // A help word that is itself the command does not count, and neither does "/?x". Both fall
  // through to the table and return ZORIM_STOP.
  char* alone[] = {only.data()};
  EXPECT_EQ(printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 1, alone), ZORIM_STOP); }).substr(0, 21),
            "Wrong number of args ");
  char* not_help[] = {cmd.data(), wrong.data()};
  printed([&] { EXPECT_EQ(zorimWrongArgCount(&interp, 2, not_help), ZORIM_STOP); });
}

}  // namespace
