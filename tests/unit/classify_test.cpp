// Value classifier, digit and element-reference tests, the control-character printer and the
// program listing's keyword list.
#include "interp/classify.h"

#include "console_test_support.h"
#include "interp_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string kind_of(const char* text) {
  char out[ZORIM_CLASSIFY_BUFFER];
  return zorimClassifyValue(text, out, sizeof out) ? out : "<none>";
}

// The boundary sits at 2147483648: -2147483648 is still "integer", while 2147483648 becomes
// "int64". Prefixes 0x or &h, 0b or &b, and 0o pick the base, and a prefix with no digits still
// counts as that kind. A digit foreign to the base gives "string". Balanced braces give "list",
// while a lone "{" is a string.
TEST(ClassifyValue, Kinds) {
  struct Case {
    const char* text;
    const char* kind;
  } cases[] = {
      {"3.5", "float"},     {"-.5", "float"},     {"1.2.3", "string"},
      {"1e5", "sci"},       {"-2.5E+3", "sci"},   {"1e", "string"},
      {"e5", "string"},     {"+e5", "string"},    {"12", "integer"},
      {"-2147483648", "integer"}, {"2147483648", "int64"}, {"3000000000", "int64"},
      {"99999999999999999999", "int64"},  // saturates instead of overflowing
      {"0X1F", "hexint"},   {"&hff", "hexint"},   {"0x", "hexint"},
      {"0x1G", "string"},   {"&b101", "binary"},  {"0B", "binary"},
      {"0b102", "string"},  {"0o17", "octal"},    {"0o8", "string"},
      {"{a b}", "list"},    {"{", "string"},      {"abc", "string"},
      {"", "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(kind_of(c.text), c.kind) << "'" << c.text << "'";
}

// Null text, or a buffer one byte shorter than ZORIM_CLASSIFY_BUFFER, returns 0 and writes nothing
// to out.
TEST(ClassifyValue, RefusesNullTextAndSmallBuffer) {
  char out[ZORIM_CLASSIFY_BUFFER] = "untouched";
  EXPECT_EQ(zorimClassifyValue(nullptr, out, sizeof out), 0);
  EXPECT_EQ(zorimClassifyValue("12", out, ZORIM_CLASSIFY_BUFFER - 1), 0);
  EXPECT_STREQ(out, "untouched");
}

// For each base test, an empty string counts as valid digits, while null does not.
TEST(ClassifyDigits, Bases) {
  EXPECT_EQ(zorimIsOctalDigits("01234567"), 1);
  EXPECT_EQ(zorimIsOctalDigits("8"), 0);
  EXPECT_EQ(zorimIsBinaryDigits("0110"), 1);
  EXPECT_EQ(zorimIsBinaryDigits("012"), 0);
  EXPECT_EQ(zorimIsHexDigits("09afAF"), 1);
  EXPECT_EQ(zorimIsHexDigits("g"), 0);
  for (auto test : {zorimIsOctalDigits, zorimIsBinaryDigits, zorimIsHexDigits}) {
    EXPECT_EQ(test(""), 1);
    EXPECT_EQ(test(nullptr), 0);
  }
}

// The mantissa needs at least one digit. The exponent must have digits right after the 'e' and
// must end the text, so "1e" and "1e5x" fail.
TEST(ClassifyScientific, MantissaNeedsADigitAndExponentMustFollow) {
  EXPECT_EQ(zorimIsScientific("1e5"), 1);
  EXPECT_EQ(zorimIsScientific(".5e-3"), 1);
  EXPECT_EQ(zorimIsScientific("e5"), 0);
  EXPECT_EQ(zorimIsScientific("-.E5"), 0);
  EXPECT_EQ(zorimIsScientific("1e"), 0);
  EXPECT_EQ(zorimIsScientific("12"), 0);
  EXPECT_EQ(zorimIsScientific("1x2e5"), 0);
  EXPECT_EQ(zorimIsScientific("1e5x"), 0);
  EXPECT_EQ(zorimIsScientific(nullptr), 0);
}

// A reference is a name, optionally led by '$', whose first character is not a digit. It is
// followed by a non-empty subscript and a closing parenthesis.
TEST(ClassifyElementRef, Forms) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"a(1)", 1}, {"$a(1)", 1},   {"_x(key)", 1}, {"&p(k)", 1}, {".v(k)", 1},
      {"(1)", 0},  {"a()", 0},     {"1a(2)", 0},   {"a(1", 0},   {"a", 0},
      {"$", 0},    {"$(1)", 0},    {"a(", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zorimIsElementRef(c.text), c.expected) << "'" << c.text << "'";
  EXPECT_EQ(zorimIsElementRef(nullptr), 0);
}

// Console state is reset both before and after each test, so output settings do not carry over
// between them.
class PrintShowingControls : public testing::Test {
 protected:
  void SetUp() override { console_test::reset_all(); }
  void TearDown() override { console_test::reset_all(); }
};

// The return value counts the characters printed: "a\tb\x07c" gives 5. The second call gives 6,
// with each of the four bytes in "\xc3\xa9\r\n" shown as one substitute between the angle
// brackets.
TEST_F(PrintShowingControls, SubstitutesControlsAndHighBytesOneEach) {
  console_test::PlainStdout out;
  EXPECT_EQ(zorimPrintShowingControls('?', "%s", "a\tb\x07" "c"), 5);
  // "é" is two bytes above 127: two substitutes.
  EXPECT_EQ(zorimPrintShowingControls('?', "<%s>", "\xc3\xa9\r\n"), 6);
  EXPECT_EQ(out.take(), "a?b c<" "????" ">");
}

// A null format, or one that expands to nothing, prints nothing and returns 0.
TEST_F(PrintShowingControls, EmptyOrNullFormatPrintsNothing) {
  console_test::PlainStdout out;
  EXPECT_EQ(zorimPrintShowingControls('?', nullptr), 0);
  EXPECT_EQ(zorimPrintShowingControls('?', "%s", ""), 0);
  EXPECT_EQ(out.take(), "");
}

// Output stops at 1024 characters, and the return value matches what was printed.
TEST_F(PrintShowingControls, CutsAt1024Characters) {
  console_test::PlainStdout out;
  std::string long_text(2000, 'x');
  EXPECT_EQ(zorimPrintShowingControls('?', "%s", long_text.c_str()), 1024);
  EXPECT_EQ(out.take(), std::string(1024, 'x'));
}

// The first line becomes a header padded with blanks to 79 columns (6 characters plus 73). Each
// line ends in CRLF.
TEST_F(PrintShowingControls, ListingShowsTheFirstLineAsHeader) {
  zorimInterpreter interp{};
  char title[] = "# demo", line[] = "set x 1";
  char* lines[] = {title, line};
  console_test::PlainStdout out;
  EXPECT_EQ(zorimListProgram(&interp, lines, 2, 0, 0), 0);  // not paged: no key read
  EXPECT_EQ(out.take(), std::string("# demo") + std::string(73, ' ') + "\r\nset x 1\r\n");
}

// The result is ordered by length, longest first, so the six-character "#greet" precedes the
// commands. Procedure names carry a '#'. "myproc y" yields "#y" because "proc" plus a blank
// matches inside it, while "procs z" yields nothing.
TEST(ProgramKeywords, CommandsThenProceduresLongestFirst) {
  char set[] = "set", puts[] = "puts", incr[] = "incr";
  zorimCmd table[] = {{incr, nullptr, nullptr, 0}, {puts, nullptr, nullptr, 0}, {set, nullptr, nullptr, 0}};
  zorimInterpreter interp{};
  interp.commands = table;
  interp.command_count = 3;
  char line1[] = "proc greet {who} {puts $who}";
  // Any "proc" with a blank or TAB after it counts, also inside a longer word; "procs" does not.
  char line2[] = "proc\tx {} {}; myproc y {}; procs z";
  char* lines[] = {line1, line2};
  EXPECT_EQ(zorim::program_keywords(&interp, lines, 2),
            (std::vector<std::string>{"#greet", "incr", "puts", "set", "#x", "#y"}));
}

// Without a command table the list is empty, even when a line defines a procedure.
TEST(ProgramKeywords, NoTableNoKeywords) {
  zorimInterpreter interp{};
  char line[] = "proc p {} {}";
  char* lines[] = {line};
  EXPECT_TRUE(zorim::program_keywords(&interp, lines, 1).empty());
}

}  // namespace
