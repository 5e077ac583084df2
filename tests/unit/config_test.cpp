// Configuration files: sections, keys, comments and booleans, with either line end.
#include "support/config.h"

#include <gtest/gtest.h>

#include "tempdir.h"

namespace {

// Both "[config]" and "[Config]" name the same section, because section and key names match
// without regard to case. Lookups use only the first of them, so StackTrace under the second is
// never found. "Verbose = 1" has a blank before '=', so it is not found as "Verbose".
const char* const kConfig =
    "[config]\n"
    "  AutoExec=yes ; comment\n"
    "Verbose = 1\n"
    "Echo=maybe  \n"
    "Quoted=\"true\"\n"
    "[Other]\n"
    "x=1\n"
    "[Config]\n"
    "StackTrace=true\n";

// Puts "\r" before every '\n'. After the insert the '\n' sits at at+1, so the index steps by 2 to
// move past it. For example, "a\nb\n" becomes "a\r\nb\r\n".
std::string with_crlf(std::string text) {
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
  return text;
}

// With false the file has LF line ends and with true it has CRLF. The suite is instantiated for
// both values, so each test runs on both kinds of file.
class Config : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { path_ = dir_.write("z.ini", GetParam() ? with_crlf(kConfig) : kConfig); }
  const char* path() const { return path_.c_str(); }
  TempDir dir_;
  std::string path_;
};

TEST_P(Config, FindsKeysOfTheFirstMatchingSection) {
  struct Case {
    const char* section;
    const char* key;
    const char* want;  // null: not found
  } cases[] = {
      {"CONFIG", "autoexec", "yes"},
      {"config", "Verbose", nullptr},  // a blank before '='
      {"config", "Echo", "maybe"},
      {"config", "Quoted", "\"true\""},
      {"config", "StackTrace", nullptr},  // the search ends at [Other]
      {"other", "X", "1"},
      {"other", "AutoExec", nullptr},
      {"missing", "x", nullptr},
  };
  for (const Case& c : cases) {
    const char* got = ini_get_string(path(), c.section, c.key);
    if (c.want)
      EXPECT_STREQ(got, c.want) << c.section << "/" << c.key;
    else
      EXPECT_EQ(got, nullptr) << c.section << "/" << c.key;
  }
}

TEST_P(Config, ReadsBooleans) {
  struct Case {
    const char* key;
    // found is what ini_get_bool returns and value is what it stores through its pointer.
    int found, value;
  } cases[] = {{"AutoExec", 1, 1}, {"Echo", 1, 0}, {"Quoted", 1, 1}, {"Verbose", 0, 0}, {"StackTrace", 0, 0}};
  for (const Case& c : cases) {
    // Starts at 7 so the check below shows the call overwrites it, and writes 0 when the key is
    // missing or is not a true word.
    int32_t value = 7;
    EXPECT_EQ(ini_get_bool(path(), "Config", c.key, &value), c.found) << c.key;
    EXPECT_EQ(value, c.value) << c.key;
  }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, Config, ::testing::Values(false, true));

TEST(ConfigFile, MissingAndOddFiles) {
  TempDir dir;
  EXPECT_EQ(ini_get_string((dir / "missing.ini").c_str(), "a", "b"), nullptr);
  EXPECT_EQ(ini_get_string("", "a", "b"), nullptr);
  int32_t v = 5;
  // When the read fails, the out value is set to 0 as well as the return value being 0.
  EXPECT_EQ(ini_get_bool("", "a", "b", &v), 0);
  EXPECT_EQ(v, 0);

  // A 10000-byte header with no ']'. A key-less "=" line. A 300-byte key with a 400-byte value.
  // 255 'p' bytes running straight into "x=tail" on the same line. "x=yes" with blanks and CR
  // after it. A line holding only a blank. "t=" with padding and a ';' comment.
  std::string odd = "[" + std::string(10000, 'w') + "\n[s]\n=\n" + std::string(300, 'k') + "=" + std::string(400, 'v') +
                    "\n" + std::string(255, 'p') + "x=tail\nx=yes  \r\n \nt=  a b ;c\n";
  std::string path = dir.write("odd.ini", odd);
  const char* value = ini_get_string(path.c_str(), "s", std::string(300, 'k').c_str());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value), std::string(255, 'v'));  // values are cut to 255 bytes
  EXPECT_STREQ(ini_get_string(path.c_str(), "s", "x"), "yes");  // a long line's tail is no key
  // The blanks around "a b" and the ";c" comment are stripped, and the inner blank is kept.
  EXPECT_STREQ(ini_get_string(path.c_str(), "s", "t"), "a b");
  EXPECT_EQ(ini_get_string(path.c_str(), "s", "="), nullptr);
  // A header missing ']' does not open a section.
  EXPECT_EQ(ini_get_string(path.c_str(), std::string(10000, 'w').c_str(), "x"), nullptr);  // no ']'
}

}  // namespace
