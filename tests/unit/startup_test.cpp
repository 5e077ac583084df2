// The predefined variables, the console title and the rights behind it.
#include "interp/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>

#include "interp/arrays.h"
#include "interp_fixture.h"
#include "platform/account.h"
#include "platform/environment.h"
#include "platform/terminal_tty.h"
#include "support/account_rights.h"
#include "support/console.h"

namespace {

// Fixture that adds an array-element reader to InterpTest's interpreter and its scalar `value`
// helper.
class Startup : public InterpTest {
 protected:
  // Reads one element through zorimArrayGet. A failed lookup and a null text both come back as
  // "<missing>", so tests can tell an absent element from an empty one.
  std::string element(const char* array, const char* key) {
    char* out = nullptr;
    if (!zorimArrayGet(&interp, array, key, &out, 1) || !out) return "<missing>";
    return out;
  }
};

// The first word of the list is the program name and is not counted. The three words give argc 2,
// argv0 the second word, and argv(1) the third with its dollar escaped. Environment values land in
// `env` with backslashes doubled.
TEST_F(Startup, EnvironmentIsEscapedCaseInsensitiveAndNamed) {
  setenv("ZT", "C:\\dir", 1);
  // An entry with no name before its '=' cannot be made with setenv: put one in by hand.
  static char unnamed[] = "=hidden";
  // putenv keeps the pointer it is given, so the text must be static to outlive this call.
  putenv(unnamed);
  char name[] = "zorimtest", path[] = "/p/x", word[] = "a$b";
  char* list[] = {name, path, word};
  zorimSetPredefinedVars(&interp, 3, list);
  EXPECT_EQ(element("env", "zt"), "C:\\\\dir");
  // The entry with no name is skipped, not stored under an empty key.
  EXPECT_EQ(element("env", ""), "<missing>");
  EXPECT_EQ(value("argc"), "2");
  EXPECT_EQ(value("argv0"), "/p/x");
  EXPECT_EQ(element("argv", "1"), "a\\$b");
  zorimVar* env = zorimGetVar(&interp, "env", -1);
  ASSERT_NE(env, nullptr);
  EXPECT_TRUE(env->is_constant && env->is_protected && env->ignore_case);
  unsetenv("ZT");
}

// With no words, argc is 0, argv0 is empty and no argv array is made. tcl_config is expected to be
// absent here, since this test sets no configuration path.
TEST_F(Startup, ConstantsAndBuildDate) {
  EXPECT_EQ(zorimSetPredefinedVars(&interp, 0, nullptr), 0);
  EXPECT_EQ(value("argc"), "0");
  EXPECT_EQ(value("argv0"), "");
  EXPECT_EQ(value("argv"), "<missing>");
  // The expected shape is a four-digit year, a capitalised three-letter month and a two-digit day,
  // each separated by '/', then '@' and hh:mm:ss.
  EXPECT_TRUE(std::regex_match(value("tcl_date"), std::regex(R"(^\d{4}/[A-Z][a-z]{2}/\d{2}@\d{2}:\d{2}:\d{2}$)")));
  // On 64-bit builds win64 must read "True". Elsewhere the value is compared with itself, so only
  // the lookup is exercised.
  EXPECT_EQ(value("win64"), sizeof(void*) == 8 ? "True" : value("win64"));
  EXPECT_EQ(value("tcl_config"), "<missing>");
  zorimVar* pi = zorimGetVar(&interp, "pi", -1);
  ASSERT_NE(pi, nullptr);
  EXPECT_TRUE(pi->is_constant && pi->is_protected);
  // Unlike pi, autoexec_ran is published as a variable that can still be changed.
  zorimVar* ran = zorimGetVar(&interp, "autoexec_ran", -1);
  ASSERT_NE(ran, nullptr);
  EXPECT_FALSE(ran->is_constant);
}

TEST_F(Startup, ConfigurationPathIsPublishedEscaped) {
  // The square brackets in the path come back escaped with backslashes.
  zorimSetConfigPath("/etc/z[1].ini");
  zorimSetPredefinedVars(&interp, 0, nullptr);
  EXPECT_EQ(value("tcl_config"), "/etc/z\\[1\\].ini");
}

// Linear in the environment: 10,000 entries, one of a megabyte, and nothing left after release.
TEST_F(Startup, LargeEnvironment) {
  std::string big(1 << 20, 'v');
  setenv("ZORIM_BIG", big.c_str(), 1);
  for (int i = 0; i < 10000; ++i) setenv(("ZORIM_E" + std::to_string(i)).c_str(), "x", 1);
  zorimSetPredefinedVars(&interp, 0, nullptr);
  // An upper-case environment name is found through a lower-case key.
  EXPECT_EQ(element("env", "zorim_e9999"), "x");
  EXPECT_EQ(element("env", "ZORIM_BIG").size(), big.size());
  for (int i = 0; i < 10000; ++i) unsetenv(("ZORIM_E" + std::to_string(i)).c_str());
  unsetenv("ZORIM_BIG");
}

// Fixture that gives each test a virtual 80x25 terminal and the login name "ann". TearDown clears
// both overrides so no rights or name carry over.
class Title : public testing::Test {
 protected:
  void SetUp() override {
    zplat::term_test_virtual(80, 25);
    zplat::set_login_name_override("ann");
  }
  void TearDown() override {
    zplat::set_rights_override(-1, -1);
    zplat::set_login_name_override(nullptr);
    zplat::term_test_reset();
  }
  // The zero-filled buffer keeps the result terminated, and the title is read back as at most 1023
  // bytes.
  static std::string title() {
    char text[1024] = {};
    console_get_title(text, sizeof text);
    return text;
  }
};

// The 100-byte path is cut to 80. An empty or null script shows "<No file>". With admin rights but
// no elevation, the name slot is empty, leaving two spaces before "[Administrator]". When
// elevated, "[Elevated]" replaces the name.
TEST_F(Title, NamesAccountAndScript) {
  std::string path(100, 'p');
  path[0] = '/';
  struct Case {
    int elevated, admin;
    const char* script;
    std::string expected;
  } cases[] = {
      {0, 0, path.c_str(), "Zorim ann - " + path.substr(0, 80)},
      {0, 0, "", "Zorim ann - <No file>"},
      {0, 0, nullptr, "Zorim ann - <No file>"},
      {0, 1, "/s.tcl", "Zorim  [Administrator] - /s.tcl"},
      {1, 1, "/s.tcl", "Zorim [Elevated] - /s.tcl"},
  };
  for (const Case& c : cases) {
    zplat::set_rights_override(c.elevated, c.admin);
    // The rights queries see the override and report true as -1 and false as 0.
    EXPECT_EQ(is_process_elevated(), c.elevated ? -1 : 0);
    EXPECT_EQ(is_user_admin(), c.admin ? -1 : 0);
    zorimSetConsoleTitle(c.script);
    EXPECT_EQ(title(), c.expected);
  }
}

// A 26-byte login name leaves the name slot empty, while a 25-byte one is shown. The path of 100
// two-byte characters is cut at 80 characters, which is 160 bytes.
TEST_F(Title, LongNameCountsAsUnknownAndPathIsCutByCharacters) {
  zplat::set_rights_override(0, 0);
  zplat::set_login_name_override(std::string(26, 'u').c_str());
  std::string path;
  for (int i = 0; i < 100; ++i) path += "\xc3\xa9";  // two bytes, one character
  zorimSetConsoleTitle(path.c_str());
  EXPECT_EQ(title(), "Zorim  - " + path.substr(0, 160));
  zplat::set_login_name_override(std::string(25, 'u').c_str());
  // 10,000 escape bytes are written into the title as they are and cut to 80, like any other text.
  std::string noisy(10000, '\x1b');
  zorimSetConsoleTitle(noisy.c_str());
  EXPECT_EQ(title(), "Zorim " + std::string(25, 'u') + " - " + std::string(80, '\x1b'));
}

}  // namespace
