// The text commands where scripts cannot reach today: the older command set's cmp and sc, and
// constants, which no target write may change.
#include "core_commands_fixture.h"
#include "interp/command_kit.h"
#include "interp/switches.h"

#include <string>
#include <string_view>

namespace {

class StringCommandsTest : public CoreCommandsTest {
 protected:
  void use_set(int command_set) {
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, command_set), ZORIM_OK);
  }
};

TEST_F(StringCommandsTest, OlderSetComparesItsOwnWay) {
  use_set(ZORIM_COMMANDS_OLDER);
  struct Case {
    const char* script;
    int code;
    const char* result;
  } cases[] = {
      {"cmp hello ell 2 0", ZORIM_OK, "0"},   // the word after the start reads 0: "0" at once
      {"cmp hello ell 2 99", ZORIM_OK, "1"},  // otherwise unused
      {"cmp hello xyz 0", ZORIM_OK, "0"},     // a start before the text, no message
      {"cmp hello ELL 2 -nocase", ZORIM_OK, "1"},
      {"sc ABC abc -nocase", ZORIM_OK, "1"},  // accepted, still case-sensitive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eval(c.script), c.code) << c.script;
    EXPECT_EQ(result(), c.result) << c.script;
    EXPECT_EQ(printed(), "") << c.script;
  }
  EXPECT_EQ(eval("cmp abc ab"), ZORIM_STOP);  // the start is required
  printed();
  EXPECT_EQ(eval("slice abcdef 4 2"), ZORIM_ERROR);
  EXPECT_EQ(global("errorMsg"), "slice: stop value 2 out of sequence\n");
  printed();
  EXPECT_EQ(eval("sc ab abc -verbose"), ZORIM_OK);
  EXPECT_EQ(printed(), "sc: String length mismatch: lvalue < rvalue, remaining 'c'...\n");
}

// A handler called with the result's own text as its word (as outside code may call it): the
// word is read before the result is replaced.
TEST_F(StringCommandsTest, EditsOfTheResultItself) {
  use_set(ZORIM_COMMANDS_CURRENT);
  const zorimCmd* string = zorimGetCommand(&interp, "string");
  ASSERT_NE(string, nullptr);
  const struct {
    const char* sub;
    const char* expected;
  } cases[] = {{"toupper", "ABCDEFGHIJ"}, {"tolower", "abcdefghij"}, {"reverse", "JihGfeDcbA"},
               {"trim", "AbcDefGhiJ"},     {"length", "10"},         {"range", "AbcDefGhiJ"}};
  for (const auto& c : cases) {
    zorim::start_empty_result(&interp);
    zorim::set_result_copy(&interp, "AbcDefGhiJ");
    char* words[] = {const_cast<char*>("string"), const_cast<char*>(c.sub), interp.result,
                     const_cast<char*>("0"), const_cast<char*>("end"), nullptr};
    const int32_t argc = std::string_view(c.sub) == "range" ? 5 : 3;
    EXPECT_EQ(string->handler(&interp, argc, words, nullptr), ZORIM_OK) << c.sub;
    EXPECT_EQ(result(), c.expected) << c.sub;
  }
}

TEST_F(StringCommandsTest, ConstantsRefuseEveryWrite) {
  use_set(ZORIM_COMMANDS_CURRENT);
  ASSERT_EQ(zorimCreateConst(&interp, "k", "a.b", 0, 0), 0);
  EXPECT_EQ(eval("map {. -} k"), ZORIM_ERROR);
  EXPECT_EQ(global("errorMsg"), "set: Variable type const object 'k' not handled\r\n");
  EXPECT_EQ(eval("chartok a,b , k"), ZORIM_ERROR);
  EXPECT_EQ(global("errorMsg"), "chartok: Variable 'k' type const not handled\r\n");
  EXPECT_EQ(eval("strtok a--b -- k"), ZORIM_ERROR);
  EXPECT_EQ(eval("strsplit a,b , k"), ZORIM_ERROR);
  EXPECT_EQ(result(), "a b");  // the list is still the result
  EXPECT_EQ(eval("randomstr 3 -var k -nocomplain"), ZORIM_ERROR);
  EXPECT_EQ(global("errorMsg"), "randomstr: Failed to set 'k'\r\n");
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(global("k"), "a.b");
  printed();
}

TEST_F(StringCommandsTest, RandomTextKeepsItsZeroBytes) {
  use_set(ZORIM_COMMANDS_CURRENT);
  // Class 5 draws every byte value, zero included: the stored length says how many there are.
  ASSERT_EQ(eval("randomstr 4000 5 -var r"), ZORIM_OK);
  zorimVar* var = zorimGetVar(&interp, "r", -1);
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->size, 4000);
}

}  // namespace
