// Temporary files: created exclusively under a random name, never through a planted link.
#include "support/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>

#include "support/random.h"
#include "tempdir.h"

namespace {

// Points TMPDIR at the fixture's own directory so names made in the default folder land there, and
// puts the variable back afterwards.
class TempName : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    // had_ tells an unset TMPDIR from an empty one, so TearDown restores exactly the earlier
    // state.
    had_ = old != nullptr;
    if (had_) saved_ = old;
    setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    had_ ? setenv("TMPDIR", saved_.c_str(), 1) : unsetenv("TMPDIR");
    // The random state is reset so a seed set in one test does not carry into the next.
    random_state_reset();
  }
  TempDir dir_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(TempName, CreatesAnEmptyPrivateFile) {
  // The extension is given without a dot and the name still ends in ".tmp"; with a fifth argument
  // of 1 the random part is lowercase letters.
  const char* name = make_temp_filename(nullptr, "tmp", 8, 1, 1);
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(std::regex_match(name, std::regex(dir_.path() + "/[a-z]{8}\\.tmp"))) << name;
  struct stat st;
  ASSERT_EQ(lstat(name, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0);
  // Exactly 0600: no group or other access to the new file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(TempName, APlantedLinkIsNeverFollowed) {
  const std::string victim = dir_ / "victim";
  // The link points at a victim path that does not exist yet, so any write through the link would
  // create it.
  ASSERT_EQ(symlink(victim.c_str(), (dir_ / "aoopuhnp.tmp").c_str()), 0);
  mt_seed(5489);  // the first draw is that name
  const char* name = make_temp_filename(nullptr, ".tmp", 8, 1, 1);
  ASSERT_NE(name, nullptr);
  // The taken name must be skipped rather than opened, and victim staying absent proves nothing
  // went through the link.
  EXPECT_NE(std::string(name), dir_ / "aoopuhnp.tmp");
  EXPECT_FALSE(std::filesystem::exists(victim));
}

TEST_F(TempName, FoldersGivenAndMade) {
  // Relative folders resolve against the fixture directory; the guard restores the working
  // directory afterwards.
  CwdGuard cwd(dir_.path());
  std::filesystem::create_directory("work");
  struct Case {
    const char* folder;
    std::string in;
  } cases[] = {
      {"./work", dir_ / "work/"},
      {"work\\", dir_ / "work/"},
      {"..", std::filesystem::path(dir_.path()).parent_path().string() + "/"},
      {dir_.path().c_str(), dir_.path() + "/"},
  };
  // Each case checks the prefix: "./" is dropped, a trailing backslash becomes a slash, ".."
  // resolves to the parent and an absolute folder is kept, each followed by one '/'. With a fifth
  // argument of 3 and no extension the name is six digits.
  for (const Case& c : cases) {
    const char* name = make_temp_filename(c.folder, nullptr, 6, 0, 3);
    ASSERT_NE(name, nullptr) << c.folder;
    EXPECT_EQ(std::string(name).substr(0, c.in.size()), c.in) << c.folder;
    EXPECT_TRUE(std::regex_match(name + c.in.size(), std::regex("[0-9]{6}"))) << name;
    unlink(name);
  }
  EXPECT_EQ(make_temp_filename("fresh", nullptr, 8, 0, 1), nullptr);  // missing and not to be made
  const char* made = make_temp_filename("fresh", nullptr, 8, 1, 1);
  ASSERT_NE(made, nullptr);
  struct stat st;
  ASSERT_EQ(stat("fresh", &st), 0);
  // A folder made on demand gets mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TempName, UnusableFoldersAndKinds) {
  // Folders written as network shares or drive letters, a 5000-character path and a path naming a
  // regular file are all refused with null.
  EXPECT_EQ(make_temp_filename("\\\\srv\\share", nullptr, 8, 1, 1), nullptr);
  EXPECT_EQ(make_temp_filename("c:\\temp", nullptr, 8, 1, 1), nullptr);
  EXPECT_EQ(make_temp_filename(std::string(5000, 'd').c_str(), nullptr, 8, 1, 1), nullptr);
  EXPECT_EQ(make_temp_filename(dir_.write("file", "").c_str(), nullptr, 8, 1, 1), nullptr);
  // Kinds 5 and 11 give lowercase-letter names like kind 1, with no extension when none is given.
  for (int kind : {5, 11}) {
    const char* name = make_temp_filename(nullptr, nullptr, 12, 0, kind);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(std::regex_match(name, std::regex(dir_.path() + "/[a-z]{12}"))) << name;
  }
}

}  // namespace
