// The macro preprocessor: results and messages of the driver, directives, built-in macros, the
// state it must put back, and texts that end inside a construct or grow large.
#include "console_test_support.h"
#include "interp/eval.h"
#include "interp/preprocessor.h"
#include "interp/switches.h"
#include "interp_fixture.h"
#include "platform/account.h"
#include "tempdir.h"
#include "support/kv_list.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Each test starts with the current command set registered, autoexec off and no script path;
// TearDown clears the login name override and the script path so nothing carries into the next
// test.
class PreprocessorTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    console_test::reset_all();
    // Registering the current set makes the message line end "\r\n", which is why every expected
    // message below ends that way.
    zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
    zorim::switches().autoexec = 0;
    zorimScriptPath[0] = '\0';
  }
  void TearDown() override {
    zplat::set_login_name_override(nullptr);
    zorimScriptPath[0] = '\0';
    console_test::reset_all();
    InterpTest::TearDown();
  }

  // Preprocesses a heap copy of text; text_ and printed_ hold what came out. Checks the state
  // that every call must put back.
  int run(const std::string& source) {
    // zorimPreprocess takes the text by address and may hand back another buffer or null; whatever
    // comes back is released with std::free below.
    char* text = zorim::heap_copy(source);
    // These are taken before the call and compared after it, whatever the result: #if and #exec
    // must leave the global interpreter, autoexec and the command set as they found them.
    zorimInterpreter* before = _pglobal_interp;
    const int16_t autoexec = zorim::switches().autoexec;
    const int32_t set = zorim::switches().command_set;
    int r;
    {
      console_test::PlainStdout out;
      // Negative for an error, otherwise the length of the preprocessed text, e.g. 16 for "set a
      // 1\r\nputs $a".
      r = zorimPreprocess(&text, "", 1, 1);
      // Taken inside the block so stdout is restored before any failed expectation prints.
      printed_ = out.take();
    }
    EXPECT_EQ(_pglobal_interp, before);
    EXPECT_EQ(zorim::switches().autoexec, autoexec);
    EXPECT_EQ(zorim::switches().command_set, set);
    text_ = text ? text : "<null>";
    std::free(text);
    return r;
  }

  std::string text_;
  std::string printed_;
};

struct Case {
  const char* text;
  int result;
  const char* printed;
  const char* after;  // the preprocessed text; null when not checked
};

// Each fault has its own code: -1 an #if without #endif, -2 a stray #endif, -3 a bad escape, -4 an
// open quote, -5 unbalanced braces, -6 square brackets, -7 parentheses, -9 a failing #exec or
// #echo, -11 an unclosed comment, -12 an #exit with text after it, and -10 a null text.
TEST_F(PreprocessorTest, ResultsAndMessages) {
  // An #exit followed only by line ends returns the length of what came before it, 6 for "puts a";
  // an empty or comment-only text returns 0.
  const Case cases[] = {
      {"proc f {} {\n puts x\n", -5,
       "Error: 1 too many { braces\r\nError: Open brace started at line 1, last closing brace at 1\r\n", nullptr},
      // A "}" too many stops the pass at that brace, and is counted.
      {"set a {x}\nputs b}\nputs c\n", -5,
       "Error: 1 too many } braces\r\nError: Open brace started at line 1, last closing brace at 2\r\n", nullptr},
      {"#define A 1\n#define B 1\n#ifdef A\n#ifdef B\n#endif\n#endif\n", -1,
       "Preprocessor error near line 5\r\nError: #if(def) without matching #endif, or nested #if(def) near line: 5\r\n"
       "       Did you intend a macro '#if' or the comment '# if' ?\r\n",
       nullptr},
      {"puts a\n#endif\n", -2, "Preprocessor error near line 2\r\nError: Unexpected #endif near line: 2\r\n", nullptr},
      {"puts \\xZZ\n", -3, "Error: Invalid Hex or Octal escape sequence near line 1\r\n", nullptr},
      {"puts \"abc\n", -4, "Error: Mismatched double quotes (1)\r\n", nullptr},
      {"puts [a\n", -6, "Error: 1 too many '[' brackets. Missing ']' bracket(s) near line 1\r\n", nullptr},
      {"puts a]\n", -6, "Error: 1 too many ']' brackets. Missing '[' bracket(s) near line 1\r\n", nullptr},
      {"puts (a\n", -7, "Error: 1 too many ( brackets\r\n", nullptr},
      // An error recorded on the first line counts, though its line counter is 0.
      {"puts a;#exec error boom\nputs b\n", -9,
       "Error: Error in #if or #exec macro expression 'error boom'\r\nPreprocessor error near line 1\r\n"
       "Unhandled error near line 0\r\n",
       "puts a;"},
      {"puts a\n#exit 1\nputs b\n", -12, "", "puts a"},
      {"puts a\n#exit\n\n# c\n", -12, "", "puts a"},
      // Only line ends after the word: the pass ends normally.
      {"puts a\r\n#exit\r\n", 6, "", "puts a"},
      {"# only a comment\n", 0, "", ""},
      {"", 0, "", ""},
      // A quoted #define value without its closing quote: the next line feed reports it.
      {"#define Q \"abc\nputs Q\n", -4,
       "Error: Quote mismatch near line 2 (Count:1)\r\n       Check \\\\path escapes, \\\" combinations and mismatched "
       "\"quotes\r\nPreprocessor error near line 3\r\nError: Mismatched double quotes (1)\r\n",
       nullptr},
      {"#echo a /* b\n", -9, "Error: Mismatched /* ... */ comment\r\nPreprocessor error near line 1\r\nUnhandled error near line 0\r\n",
       nullptr},
      // A comment that never ends refuses the whole text, naming the line where it opened.
      {"puts a\nset p src/*.c\nputs b\n", -11, "Error: Unterminated /* comment started at line 2\r\n", ""},
      {"#if {error x}\n#endif\n", -1,
       "Error: Error in #if or #exec macro expression 'error x'\r\nPreprocessor error near line 1\r\n"
       "Error: #if(def) without matching #endif, or nested #if(def) near line: 1\r\n"
       "       Did you intend a macro '#if' or the comment '# if' ?\r\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run(c.text), c.result);
    EXPECT_EQ(printed_, c.printed);
    if (c.after) {
      EXPECT_EQ(text_, c.after);
    }
  }
  // These are called directly because run() always supplies a heap copy; a null text and a null
  // pointer to it both give -10.
  char* none = nullptr;
  EXPECT_EQ(zorimPreprocess(&none, "", 1, 1), -10);
  EXPECT_EQ(zorimPreprocess(nullptr, "", 1, 1), -10);
}

// On success the return equals the output's length, so cases with expected text check both; the
// #if [expr-free] case only checks its code.
TEST_F(PreprocessorTest, TextsAndDirectives) {
  // Rules these cases pin: a # outside quotes starts a comment even mid-word and takes the spaces
  // before it; empty lines ending in a bare line feed go while CR LF ones stay; a #define without
  // a value gives 1; a replacement is not scanned again, so A and B defined as each other stop
  // after one step; names are replaced beside brackets but not inside double quotes.
  const Case cases[] = {
      {"set a 1   # one\nputs $a\n", 0, "", "set a 1\r\nputs $a"},
      {"x#y\nputs \"x#y\"\n", 0, "", "x\r\nputs \"x#y\""},
      {"a\n\n\nb\r\n\r\nc\n", 0, "", "a\nb\r\n\r\nc"},
      {"#define X\n#ifdef X\nputs X\n#endif\n", 0, "", "puts 1"},
      {"#ifndef X\nputs none\n#else\nputs some\n#endif\n", 0, "", "puts none"},
      {"#if 0\nputs no\n#else\nputs yes\n#endif\n", 0, "", "puts yes"},
      {"#if {set e {}}\nputs kept\n#endif\n", 0, "", "puts kept"},
      {"#if [expr-free]\nputs x\n#endif\n", -1, nullptr, nullptr},
      // Only __LINE__ is left: nothing is replaced any more.
      {"#undef True\n#undef False\nputs True __LINE__\n", 0, "", "puts True __LINE__"},
      // __LINE__ is resolved when the definition is read, before any line set it.
      {"#define L __LINE__\nputs L\nputs L\n", 0, "", "puts 0\nputs 0"},
      {"#define V #__LINE__ # a comment\nputs V\n", 0, "", "puts 1"},
      {"#define Q \"two words\" # q\nputs Q\n", 0, "", "puts two words"},
      {"#define E \"\"\nputs [E]\n", 0, "", "puts []"},
      {"#define A B\n#define B A\nputs A\n", 0, "", "puts B"},
      {"#define W world\nputs {W}[W](W) \"W\" W's\n", 0, "", "puts {world}[world](world) \"W\" world's"},
      {"puts \\x41\\x22\\x00\\101\\0\\777\\t|\\q\\{\\8\n", 0, "", "puts A\\x22\\x00A?\xff\t|\\q\\{\\8"},
      {"puts a\\\n   b\\\r\n\r\nc\n", 0, "", "puts a   bc"},
      {"/* one\n two */ puts #__LINE__ x\n", 0, "", "puts 2"},
      {"puts #__HOST__\n", 0, "", "puts <unknown>"},
      {"#junk here\nputs a\n", 0, "", "puts a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int r = run(c.text);
    if (c.after) {
      EXPECT_EQ(r, static_cast<int>(std::strlen(c.after)));
      EXPECT_EQ(text_, c.after);
    } else {
      EXPECT_EQ(r, c.result);
    }
    if (c.printed) {
      EXPECT_EQ(printed_, c.printed);
    }
  }
}

TEST_F(PreprocessorTest, EscapeSwitchOffCopiesBackslashPairs) {
  zorim::switches().escape = 0;
  EXPECT_GT(run("puts \\x41 \\{\n"), 0);
  EXPECT_EQ(text_, "puts \\x41 \\{");
}

TEST_F(PreprocessorTest, BuiltinMacrosFromOutsideAreEscaped) {
  EXPECT_GT(run("puts #__FILE__\n"), 0);
  EXPECT_EQ(text_, "puts <unknown>");
  // Brackets in the path gain backslashes, whether #__FILE__ is used directly or through a
  // #define.
  std::strcpy(zorimScriptPath, "/srv/a b/[x].tcl");
  EXPECT_GT(run("puts #__FILE__\n#define F #__FILE__\nputs F\n"), 0);
  EXPECT_EQ(text_, "puts /srv/a b/\\[x\\].tcl\nputs /srv/a b/\\[x\\].tcl");

  zplat::set_login_name_override("a$b");
  EXPECT_GT(run("puts #__USER__\n"), 0);
  EXPECT_EQ(text_, "puts a\\$b");
  // An empty login name expands to "<unknown>" when used directly, yet a #define of it leaves U
  // unreplaced.
  zplat::set_login_name_override("");
  EXPECT_GT(run("puts #__USER__\n#define U #__USER__\nputs U\n"), 0);
  EXPECT_EQ(text_, "puts <unknown>\nputs U");
  zplat::set_login_name_override(std::string(25, 'u').c_str());
  EXPECT_GT(run("puts #__USER__\n"), 0);
  EXPECT_EQ(text_, "puts <unknown>");

  // Only the width and the colon at index 16 are checked, since the values change: "puts ", eight
  // date digits, a space, then two hour digits.
  EXPECT_GT(run("puts #__DATE__ #__TIME__\n"), 0);
  ASSERT_EQ(text_.size(), std::strlen("puts 20260101 12:00:00"));
  EXPECT_EQ(text_[16], ':');
}

TEST_F(PreprocessorTest, ScratchInterpreterKeepsItsVariablesAndRunsNoPrograms) {
  // #exec runs in a separate interpreter: q, set there, is missing from the fixture's interpreter.
  EXPECT_GT(run("#exec set q 1\nputs a\n"), 0);
  EXPECT_EQ(value("q"), "<missing>");

  TempDir dir;
  const std::string marker = dir / "ran";
  // Even with autoexec on, an #exec naming an outside program fails with -9 and makes no file.
  zorim::switches().autoexec = 1;
  EXPECT_EQ(run("#exec touch " + marker + "\n"), -9);
  EXPECT_EQ(run("#exec nosuch\n"), -9);
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The same words run by the caller do start the program, so the check above can fail.
  {
    console_test::PlainStdout out;
    zorimEval(&interp, ("touch " + marker).c_str(), 0, 0);
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST_F(PreprocessorTest, SwitchesTheTextSets) {
  // A #define of NDEBUG sets the ndebug switch and a lower-case #undef clears it; run() does not
  // restore these switches.
  EXPECT_GT(run("#define NDEBUG\nputs a\n"), 0);
  EXPECT_EQ(zorim::switches().ndebug, 1);
  EXPECT_GT(run("#undef ndebug\nputs a\n"), 0);
  EXPECT_EQ(zorim::switches().ndebug, 0);
  // A {*} anywhere in the text sets expand_marker.
  EXPECT_GT(run("puts a\nputs {*}$x\n"), 0);
  EXPECT_EQ(zorim::switches().expand_marker, 1);
}

TEST_F(PreprocessorTest, OlderCommandSet) {
  zorimInterpreter older{};
  zorimInitInterp(&older);
  // Registering the older set, even on another interpreter, switches the line end to "\n" and
  // changes the wording of the messages.
  zorimRegisterCoreCommands(&older, 0, ZORIM_COMMANDS_OLDER);
  EXPECT_GT(run("#define D #__DATE__\n#define ANSWER 42\n#deflist\nputs D\n"), 0);
  EXPECT_EQ(text_, "puts 1");
  // #deflist pads each name to 30 columns ("D" plus 29 spaces), then prints a tab and the value:
  // the predefined True, False and __LINE__ come first, then the definitions in order. Under this
  // set, D, defined from #__DATE__, holds 1.
  EXPECT_EQ(printed_, std::string("True") + std::string(26, ' ') + "\t1\nFalse" + std::string(25, ' ') + "\t0\n__LINE__" +
                          std::string(22, ' ') + "\t0\nD" + std::string(29, ' ') + "\t1\nANSWER" + std::string(24, ' ') +
                          "\t42\n\n");
  EXPECT_EQ(run("#exec x /* y\n"), -9);
  EXPECT_EQ(printed_, "Error: Mismatched /* ... */ comment found\nPreprocessor error near line 1\nUnhandled error near line 0\n");
  EXPECT_STREQ(zorim::line_end(), "\n");
  // The next SetUp registers the current set again, which puts "\r\n" back.
  zorimFreeInterp(&older);
}

TEST_F(PreprocessorTest, CompilePassReportsToTheCaller) {
  // An unreadable calc expression gives -8 and leaves its message in the fixture's ::errorMsg.
  EXPECT_EQ(run("puts [calc 1+]"), -8);
  EXPECT_EQ(value("::errorMsg"), "Preprocessor: Bad expression at line 1, near 'calc 1+]'\r\n");
  // Three signs in a row give -13 and leave the text unchanged.
  EXPECT_EQ(run("puts [expr 1+++2]"), -13);
  EXPECT_EQ(text_, "puts [expr 1+++2]");
  EXPECT_EQ(value("::errorMsg"), "Preprocessor: Improper combination of + or - in '1+++2'\r\n");
  // With N replaced, calc folds N*2 to 8 and turns a braced ternary into the ? command.
  EXPECT_GT(run("#define N 4\nputs [calc N*2] [calc {$x ? 1 : 2}]\n"), 0);
  EXPECT_EQ(text_, "puts [8] [? $x 1 2]");

  zorimInterpreter older{};
  zorimInitInterp(&older);
  zorimRegisterCoreCommands(&older, 0, ZORIM_COMMANDS_OLDER);
  // Makes the fixture's interpreter global again, since value() reads its ::errorMsg and run()
  // expects the pointer unchanged.
  _pglobal_interp = &interp;
  EXPECT_EQ(run("puts [calc 1+]"), -8);
  EXPECT_EQ(value("::errorMsg"), "Bad preprocessor expression at line 1, near 'calc 1+]'\n");
  // Under the older set the three signs are accepted.
  EXPECT_GT(run("puts [expr 1+++2]"), 0);
  zorimFreeInterp(&older);
}

TEST_F(PreprocessorTest, PassReportsWhatTheDriverReads) {
  char* text = zorim::heap_copy("{\n[a]\n\"q\"\n#define X 1\n");
  // Each counter starts at 9, so every expectation below shows that the pass wrote it.
  int32_t brace = 9, open_line = 9, directive = 9, lines = 9, quotes = 9;
  zorimPreprocessReport report{};
  report.brace_balance = &brace;
  report.open_brace_line = &open_line;
  report.directive_line = &directive;
  report.line_count = &lines;
  report.quote_count = &quotes;
  {
    console_test::PlainStdout out;
    ASSERT_NE(zorimPreprocessPass(&text, &report, 1), nullptr);
  }
  EXPECT_EQ(brace, 1);
  EXPECT_EQ(open_line, 1);
  EXPECT_EQ(directive, 4);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(quotes, 2);
  EXPECT_STREQ(text, "{\n[a]\n\"q\"");
  EXPECT_NE(zorimPreprocessPass(&text, nullptr, 0), nullptr);
  std::free(text);
}

TEST_F(PreprocessorTest, MacroSubstWords) {
  kv_list macros;
  macros.set_str("W", "world");
  macros.set_str("Wo", "x");
  char* text = zorim::heap_copy("\"W (W) Wor;W'W\"");
  // On success the text pointer itself is returned. Only whole words match, so Wo does not match
  // inside Wor, and the outer quotes are removed.
  EXPECT_EQ(zorimMacroSubstWords(&text, &macros), text);
  // A double quote belongs to its word: the first and last words are not names.
  EXPECT_STREQ(text, "W (world) Wor;world'W");
  // A null list and an empty text both return null, and the empty text stays empty.
  EXPECT_EQ(zorimMacroSubstWords(&text, nullptr), nullptr);
  std::free(text);
  char* empty = zorim::heap_copy("");
  EXPECT_EQ(zorimMacroSubstWords(&empty, &macros), nullptr);
  EXPECT_STREQ(empty, "");
  std::free(empty);
}

TEST_F(PreprocessorTest, LargeTextsStayLinear) {
  std::string braces = std::string(5000, '{') + "x" + std::string(5000, '}');
  // 5000 nested braces around x come back whole: 10001 characters.
  EXPECT_EQ(run(braces), 10001);
  EXPECT_EQ(run(std::string(100000, '{')), -5);
  EXPECT_EQ(run(std::string(100000, '}')), -5);
  // The #define line and the final line feed are dropped, so 2^20 letters return 2^20; 2^20
  // leading spaces before x are stripped, so that text returns 1.
  EXPECT_EQ(run("#define T 1\n" + std::string(1 << 20, 'a') + "\n"), 1 << 20);
  EXPECT_EQ(run("#define T 1\n" + std::string(1 << 20, ' ') + "x\n"), 1);
  std::string program;
  for (int i = 0; i < 1000; ++i) program += "#define M" + std::to_string(i) + " " + std::to_string(i) + "\n";
  // On each of the 200000 lines, M17 gives 17 and the predefined True gives 1.
  for (int i = 0; i < 200000; ++i) program += "set v M17 $M999 True\n";
  EXPECT_GT(run(program), 0);
  EXPECT_EQ(text_.substr(0, 15), "set v 17 $999 1");  // names inside words are replaced too
  std::string groups;  // each group's end is found without copying the text after it
  // A multiplication inside braces gains parentheses: $a+1*2 becomes $a+(1*2).
  for (int i = 0; i < 40000; ++i) groups += "set v [expr {$a+1*2}]\n";
  EXPECT_GT(run(groups), 0);
  EXPECT_EQ(text_.substr(0, 25), "set v [expr {$a+(1*2)}]\ns");
  std::string name(5000, 'N');
  // The 5000-character name is replaced; its 4999-character tail, a different word, is not.
  EXPECT_GT(run("#define " + name + " 7\nputs " + name + " " + name.substr(1) + "\n"), 0);
  EXPECT_EQ(text_, "puts 7 " + name.substr(1));
}

TEST_F(PreprocessorTest, ManyKeysDefinedRemovedAndDefinedAgain) {
  // Enough keys for the index to grow several times, half of them removed (their places stay
  // taken until it grows again), some defined again, and a long name removed and defined again.
  const std::string long_name(70, 'L');
  std::string program;
  for (int i = 0; i < 100; ++i) program += "#define K" + std::to_string(i) + " V" + std::to_string(i) + "\n";
  for (int i = 0; i < 100; i += 2) program += "#undef K" + std::to_string(i) + " x\n";
  program += "#define K10 again\n#define " + long_name + " long\n#undef " + long_name + " x\n";
  program += "puts K4 K5 K10 K98 K99 " + long_name + "\n";
  program += "#ifdef K6\nputs six\n#else\nputs nosix\n#endif\n";
  program += "#define " + long_name + " back\nputs " + long_name + "\n";
  for (int i = 100; i < 300; ++i) program += "#define K" + std::to_string(i) + " W\n";
  program += "puts K3 K11 K12 K299\n";
  // Traced: K4, K98 and K12 were removed and stay as written; K5, K99, K3 and K11 give their V
  // values; K10 gives again; K6 is gone, so #else runs; the long name stays while removed and
  // gives back once defined again; K299 gives W.
  EXPECT_GT(run(program), 0);
  EXPECT_EQ(text_, "puts K4 V5 again K98 V99 " + long_name + "\nputs nosix\nputs back\nputs V3 V11 K12 W");
}

TEST_F(PreprocessorTest, TextsEndingInsideAConstruct) {
  const char* endings[] = {"\\", "\\x4", "\\1", "/*", "#define A", "#define A ", "#ifdef", "#ifdef A", "#if", "#if 1",
                           "#exec", "#exec set a", "#echo", "#echo a", "#undef", "\"", "{*}", "#", "a\\\r", "#__LINE__"};
  for (const char* ending : endings) {
    for (const char* tail : {"", "\n"}) {
      SCOPED_TRACE(std::string(ending) + tail);
      // The return is ignored, so only run()'s checks of the restored state apply, for each ending
      // with and without a final line feed.
      run(std::string("puts a\n") + ending + tail);
    }
  }
}

}  // namespace
