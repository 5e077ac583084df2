// Operator commands: the exception reports (printed only with verbose or debug on; code 1, result
// and ::errorMsg untouched) and stores refused by the setter of `set`.
#include "interp/commands/operators.h"

#include "core_commands_fixture.h"
#include "support/numtext.h"
#include "support/source_marker.h"

namespace {

// Extends the core-command fixture: before each test it collects the operator commands into a
// batch and registers all of its entries with the interpreter in one call.
class OperatorsTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_operator_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
  }
};

// Each failing operation must return 1 and leave the result, ::errorMsg and x as they were. The
// report names the command, except /=, which reports under its handler's name, and gives the line
// from source_line_marker.
TEST_F(OperatorsTest, ExceptionsLeaveResultAndMessage) {
  struct Case {
    const char* script;
    const char* name;
    const char* detail;
  } cases[] = {
      {"** 2 63", "**", "** Math overflow"},
      {"/ -9223372036854775808 -1", "/", "Integer math error"},
      {"/= x -1", "zorimCommandCombiMath", "/="},
      {"% 5 0", "%", "Division by zero"},
      {"% 5.0 0", "%", "Division by zero"},
      {"<< 1 -1", "<<", "Negative shift argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    for (bool verbose : {true, false}) {
      zorim::switches().verbose = verbose ? 1 : 0;
      // State is reset before each run so any change made by the failing command shows up.
      ASSERT_EQ(eval("set x -9223372036854775808; setresult before; set ::errorMsg untouched"), 0);
      const std::string script = std::string("setresult before; ") + c.script;
      // This makes the report's line number 0.
      source_line_marker = 0;
      EXPECT_EQ(eval(script.c_str()), 1);
      EXPECT_EQ(result(), "before");
      EXPECT_EQ(global("errorMsg"), "untouched");
      EXPECT_EQ(value("x"), "-9223372036854775808");
      const std::string expected =
          verbose ? "\r\nException in '" + std::string(c.name) + "' at line 0 (" + c.detail + ")\r\n" : "";
      EXPECT_EQ(printed(), expected);
    }
  }
}

// The store behind these operators refuses constants and arrays. Each script fails with the value
// unchanged and ::errorMsg naming the variable's type.
TEST_F(OperatorsTest, StoresRefusedOnConstantsAndContainers) {
  zorim::switches().verbose = 0;
  ASSERT_EQ(zorimCreateConst(&interp, "c", "1", 0, 0), 0);
  ASSERT_EQ(eval("set arr(1) 1"), 0);
  for (const char* script : {"+= c 1", "incr c", "+++ c", "decr c 2"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(eval(script), 1);
    EXPECT_EQ(value("c"), "1");
    EXPECT_EQ(global("errorMsg"), "set: Variable type const object 'c' not handled\r\n");
  }
  EXPECT_EQ(eval("*= arr 2"), 1);
  EXPECT_EQ(global("errorMsg"), "set: Variable type array object 'arr' not handled\r\n");
  // Reading the element back shows that the refused store left the array intact.
  EXPECT_EQ(eval("set arr(1)"), 0);
  EXPECT_EQ(result(), "1");
}

// Each operator writes through the upvar link into t: 1 + 4 = 5, incr gives 6 and +++ gives 7.
TEST_F(OperatorsTest, WritesGoThroughLinks) {
  ASSERT_EQ(eval("set t 1; upvar 0 t l; += l 4; incr l; +++ l"), 0);
  EXPECT_EQ(value("t"), "7");
  EXPECT_EQ(result(), "7");
}

// Prefixes 0x, &H, 0b, &b and 0o are taken, but a bare leading 0 is decimal, so "017" is 17. An
// unknown & prefix sets the flag, an invalid digit gives 0 and a fraction is cut. Text past 64
// bits wraps: 2^64 + 1 reads as 1.
TEST_F(OperatorsTest, OperandReading) {
  struct Case {
    const char* text;
    int64_t value;
    bool unknown;
  } cases[] = {
      {"0x1F", 31, false},  {"&H1f", 31, false}, {"0b101", 5, false},   {"&b11", 3, false},  {"0b12", 0, false},
      {"0o17", 15, false},  {"017", 17, false},  {"&q", 0, true},       {" -12x", -12, false}, {"1.9", 1, false},
      {"18446744073709551617", 1, false},        {"", 0, false},
  };
  for (const Case& c : cases) {
    bool unknown = false;
    EXPECT_EQ(zorim::read_operand_int(c.text, &unknown), c.value) << c.text;
    EXPECT_EQ(unknown, c.unknown) << c.text;
  }
}

// The short reading agrees with the general decimal reader wherever it accepts a text, and
// accepts exactly "-"? and 1 to 18 digits.
TEST_F(OperatorsTest, ShortDecimals) {
  const std::pair<const char*, bool> cases[] = {
      {"0", true},     {"-0", true},   {"7", true},    {"-7", true},  {"12", true},  {"007", true},
      {"123", true},   {"", false},    {"-", false},   {"1a", false}, {"a1", false}, {"12 ", false},
      {" 12", false},  {"+5", false},  {"--5", false}, {"1.0", false}, {"1e3", false}, {"9\xff", false},
      {"123456789012345678", true},    {"-999999999999999999", true},  {"1234567890123456789", false},
      {"-1234567890123456789", false}, {"12345678901234567", true},    {"00000000000000000000001", false},
  };
  // value starts at -1, which no accepted row yields, so a value that was never stored cannot
  // match.
  for (const auto& [text, accepted] : cases) {
    int64_t value = -1;
    EXPECT_EQ(zorim::small_decimal(text, value), accepted) << text;
    if (accepted) {
      EXPECT_EQ(value, dec_to_int64(text, nullptr)) << text;
    }
  }
}

}  // namespace
