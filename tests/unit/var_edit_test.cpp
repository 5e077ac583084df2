// In-place edits of variable texts: what the string commands leave in the records (size, links,
// elements) and what they refuse (constants, typed records, links whose target is gone).
#include "interp/var_edit.h"

#include "core_commands_fixture.h"
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/commands_table.h"

#include <string>

namespace {

// Runs scripts against the registered core commands, then reads the raw records the commands left
// behind.
class VarEditTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    // Every script below calls these commands, so a failed registration stops here instead of
    // showing up as unrelated script errors.
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
  }
  // Level -1 looks in the current frame. The result is used without a null check, so call it only
  // after the script that makes the variable has succeeded.
  zorimVar* var(const char* name) { return zorimGetVar(&interp, name, -1); }
};

// After an edit, size is the new text's length. "abcdef" trimmed of "f" is 5. makestr gives three
// zero bytes with the terminator at index 3. Replacing "b" with empty text leaves "ac", size 2.
TEST_F(VarEditTest, EditsGiveTheValuesLengthToSize) {
  ASSERT_EQ(eval("set v abcdef; trim v f -var"), 0);
  EXPECT_EQ(global("v"), "abcde");
  EXPECT_EQ(var("v")->size, 5);
  ASSERT_EQ(eval("set w abcdef; makestr 3 NUL w"), 0);
  EXPECT_EQ(var("w")->size, 3);
  EXPECT_EQ(var("w")->val[0], 0);
  EXPECT_EQ(var("w")->val[3], 0);
  // A value holding zero bytes reads as the text before the first one.
  ASSERT_EQ(eval("set n [string length w -var]; trim w -var"), 0);
  EXPECT_EQ(global("n"), "0");
  ASSERT_EQ(eval("set x abc; replacechar x b {}"), 0);
  EXPECT_EQ(var("x")->size, 2);
}

TEST_F(VarEditTest, ConstantsAreNeverEdited) {
  ASSERT_EQ(zorimCreateConst(&interp, "k", "abc", 0, 0), 0);
  struct Case {
    const char* script;
    const char* printed;
  } cases[] = {
      {"string toupper k -var", "string toupper: Invalid argument \r\n"},
      {"string tolower -var k", "string tolower: Invalid argument \r\n"},
      {"setl k X", "setl: Variable type const object 'k' not handled \r\n"},
      {"trim k -var", "trim: Variable type const object 'k' not handled \r\n"},
      {"trimsuffix k c", "trimsuffix: Variable type const object 'k' not handled \r\n"},
      {"replacechar k a b", "replacechar: Variable type const object 'k' not handled \r\n"},
      {"mid k X 1", "mid: Can't assign to variable k of type const\r\n"},
      {"chomp k", "chomp: Variable 'k' is invalid \r\n"},
      {"makestr 3 x k", ""},
  };
  for (const auto& c : cases) {
    // makestr refuses without printing anything, which is why its expected text is empty. Every
    // case must still leave "abc".
    EXPECT_EQ(eval(c.script), ZORIM_ERROR) << c.script;
    EXPECT_EQ(printed(), c.printed) << c.script;
    EXPECT_EQ(global("k"), "abc") << c.script;
  }
  // Read-only forms still read the value.
  ASSERT_EQ(eval("set r [string length k -var][left k 2 -var][string index k 2 -var]"), 0);
  EXPECT_EQ(global("r"), "3abc");
  // An element of a constant array.
  ASSERT_EQ(eval("set ca(1) abc"), 0);
  // Marking the array constant also covers its elements, so the element edit is refused under the
  // element's full name.
  ASSERT_EQ(zorimVarConstOn(&interp, "ca"), 0);
  EXPECT_EQ(eval("replacechar ca(1) a b"), ZORIM_ERROR);
  EXPECT_EQ(printed(), "replacechar: Variable type const object 'ca(1)' not handled \r\n");
}

TEST_F(VarEditTest, SetLikeEditsRefuseTypedRecords) {
  ASSERT_EQ(eval("set a(1) x"), 0);
  for (const char* script : {"setl a X", "setr a X", "setc a X", "trim a -var", "trimprefix a <", "trimsuffix a >"}) {
    EXPECT_EQ(eval(script), ZORIM_ERROR) << script;
    EXPECT_NE(printed().find("Variable type array object 'a' not handled"), std::string::npos) << script;
  }
  EXPECT_EQ(value("a"), "<array>");
  // The ensemble's variable forms take the word itself as the text.
  ASSERT_EQ(eval("set r [string toupper a -var]"), 0);
  EXPECT_EQ(global("r"), "A");
}

TEST_F(VarEditTest, ElementLinkEditsReachTheElement) {
  ASSERT_EQ(eval("set a(1) abc"), 0);
  // A frame one level down, so "upvar 1" links e to the global element.
  zorimPushCallFrame(&interp, "p");
  // Upper-casing gives "ABC". The final element "BZ" and the result "A" fit setr replacing the
  // last character and chomp taking the first one off and returning it.
  ASSERT_EQ(eval("upvar 1 a(1) e; string toupper e -var; setr e Z; chomp e 1"), 0);
  EXPECT_EQ(result(), "A");
  // Dropped before the lookup so that "a" names the global array again.
  zorimDropCallFrame(&interp);
  char* text = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "a", "1", &text, 0));
  EXPECT_STREQ(text, "BZ");
  EXPECT_EQ(value("a"), "<array>");
}

TEST_F(VarEditTest, LinkToAnUnsetArrayIsNotFound) {
  ASSERT_EQ(eval("set a(1) abc"), 0);
  zorimPushCallFrame(&interp, "p");
  ASSERT_EQ(eval("upvar 1 a(1) e"), 0);
  // The array goes while the link still names it, so e is left without a target.
  ASSERT_EQ(zorimForceUnsetVar(&interp, "::a"), 0);
  ASSERT_EQ(eval("set r [string toupper e -var]"), 0);
  // The read-only form falls back to the word "e" itself. The write form reports e as not found.
  EXPECT_EQ(value("r"), "E");
  EXPECT_EQ(eval("setl e X"), ZORIM_ERROR);
  EXPECT_EQ(printed(), "setl: Variable 'e' not found \r\n");
  zorimDropCallFrame(&interp);
}

}  // namespace
