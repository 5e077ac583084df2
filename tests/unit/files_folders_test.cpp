// Files and folders commands where a script test cannot look: what `unlink` prints beside its
// result (full paths), and the failure roads that need real permissions (skipped as root, who
// may write everywhere).
#include "commands/system/files_folders.h"

#include "core_commands_fixture.h"
#include "tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class FilesFoldersTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    zorim::switches().escape = 0;
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_files_folders_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
  }
  std::string result() const { return interp.result ? interp.result : ""; }
};

TEST_F(FilesFoldersTest, UnlinkVerboseTellsEachPathAndEachFolderItPasses) {
  TempDir dir;
  CwdGuard cwd(dir.path());
  dir.write("1.tmp", "1");
  dir.write("2.tmp", "2");
  mkdir((dir / "x.tmp").c_str(), 0700);
  ASSERT_EQ(eval("unlink *.tmp -verbose"), ZORIM_OK);
  EXPECT_EQ(result(), "2");
  EXPECT_EQ(printed(), dir / "1.tmp\r\n" + dir / "2.tmp\r\n" + "unlink: x.tmp is a directory (0x10)\r\n");
  ASSERT_EQ(eval("unlink *.tmp -nocomplain"), ZORIM_OK);
  EXPECT_EQ(printed(), "");
}

TEST_F(FilesFoldersTest, UnlinkInAnUnwritableFolderFailsWithTheCount) {
  if (geteuid() == 0) GTEST_SKIP() << "root may delete in any folder";
  TempDir dir;
  CwdGuard cwd(dir.path());
  mkdir((dir / "ro").c_str(), 0700);
  dir.write("ro/b.tmp", "b");
  chmod((dir / "ro").c_str(), 0500);
  EXPECT_EQ(eval("unlink ro/*.tmp"), ZORIM_ERROR);
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(global("errorMsg"), "unlink: " + dir / "ro/b.tmp not found\r\n");
  EXPECT_EQ(eval("unlink ro/*.tmp -nocomplain"), ZORIM_OK);
  EXPECT_EQ(result(), "0");
  chmod((dir / "ro").c_str(), 0700);
  EXPECT_EQ(TempDir::read(dir / "ro/b.tmp"), "b");
}

TEST_F(FilesFoldersTest, AFailedReplacementLeavesTheOldTargetWhole) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write in any folder";
  TempDir dir;
  CwdGuard cwd(dir.path());
  dir.write("s.txt", "new");
  mkdir((dir / "locked").c_str(), 0700);
  dir.write("locked/s.txt", "old");
  chmod((dir / "locked").c_str(), 0500);
  // No temporary sibling can be made in a folder without write access.
  EXPECT_EQ(eval("copyfile s.txt locked/s.txt -y"), ZORIM_ERROR);
  EXPECT_EQ(result(), "0");
  chmod((dir / "locked").c_str(), 0700);
  EXPECT_EQ(TempDir::read(dir / "locked/s.txt"), "old");
}

}  // namespace
