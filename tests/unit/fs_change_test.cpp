// File-system changes: moves that never replace by accident, copies, exclusive creation.
#include "platform/fs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tempdir.h"

namespace {

// lstat does not follow links, so a link counts as present whether or not its target exists.
bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// With overwrite false, fs_move answers exists for a taken target and touches neither file. With
// true, the source replaces the target and disappears.
TEST(FsMove, NeverReplacesWithoutOverwrite) {
  TempDir dir;
  std::string a = dir.write("a", "A"), b = dir.write("b", "B");
  EXPECT_EQ(zplat::fs_move(a, b, false), zplat::FsMove::exists);
  EXPECT_EQ(TempDir::read(a), "A");
  EXPECT_EQ(TempDir::read(b), "B");
  EXPECT_EQ(zplat::fs_move(a, b, true), zplat::FsMove::moved);
  EXPECT_FALSE(exists(a));
  EXPECT_EQ(TempDir::read(b), "A");
  EXPECT_EQ(zplat::fs_move(dir / "missing", dir / "c", false), zplat::FsMove::failed);

  std::filesystem::create_directory(dir / "d");
  std::filesystem::create_directory(dir / "e");
  EXPECT_EQ(zplat::fs_move(b, dir / "d", true), zplat::FsMove::failed);  // a folder is never replaced
  // A folder cannot replace a folder either, and the source folder stays where it was.
  EXPECT_EQ(zplat::fs_move(dir / "e", dir / "d", true), zplat::FsMove::failed);
  EXPECT_TRUE(exists(dir / "e"));
  EXPECT_EQ(zplat::fs_move(dir / "e", dir / "f", false), zplat::FsMove::moved);  // folders move by name
}

// /dev/shm serves as a second file system here: the move copies the bytes, keeps the 0640 mode and
// removes the source.
TEST(FsMove, AcrossFileSystemsCopiesThenRemoves) {
  if (access("/dev/shm", W_OK) != 0) GTEST_SKIP() << "no /dev/shm";
  TempDir dir;
  std::string shm = "/dev/shm/zorim_move_" + std::to_string(getpid());
  std::filesystem::create_directory(shm);
  std::string src = dir.write("f", "payload");
  // This mode differs from the usual default, so the check after the move shows the mode was
  // carried over.
  chmod(src.c_str(), 0640);
  EXPECT_EQ(zplat::fs_move(src, shm + "/f", false), zplat::FsMove::moved);
  EXPECT_FALSE(exists(src));
  EXPECT_EQ(TempDir::read(shm + "/f"), "payload");
  struct stat st;
  stat((shm + "/f").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  src = dir.write("g", "new");
  std::ofstream(shm + "/g") << "old";
  // The taken-target rule is the same across file systems: exists without overwrite, replaced with
  // it.
  EXPECT_EQ(zplat::fs_move(src, shm + "/g", false), zplat::FsMove::exists);
  EXPECT_EQ(zplat::fs_move(src, shm + "/g", true), zplat::FsMove::moved);
  EXPECT_EQ(TempDir::read(shm + "/g"), "new");
  // Only f and g remain in the folder, so the replacement left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shm), {}), 2);  // no temporary left over

  std::filesystem::create_directory(dir / "folder");
  // A folder does not move across file systems, and the source folder stays.
  EXPECT_EQ(zplat::fs_move(dir / "folder", shm + "/folder", false), zplat::FsMove::failed);
  EXPECT_TRUE(exists(dir / "folder"));
  std::filesystem::remove_all(shm);
}

// The bytes and the 0750 mode are copied. A taken target answers exists unless overwrite is true,
// and a folder as source fails.
TEST(FsCopy, CopiesBytesAndModeOnlyWhereAllowed) {
  using zplat::FsCopy;
  TempDir dir;
  std::string src = dir.write("s", std::string(200000, 'z'));
  chmod(src.c_str(), 0750);
  EXPECT_EQ(zplat::fs_copy_file(src, dir / "t", false), FsCopy::copied);
  EXPECT_EQ(TempDir::read(dir / "t"), std::string(200000, 'z'));
  struct stat st;
  stat((dir / "t").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_EQ(zplat::fs_copy_file(src, dir / "t", false), FsCopy::exists);
  symlink("nowhere", (dir / "dangling").c_str());
  EXPECT_EQ(zplat::fs_copy_file(src, dir / "dangling", false), FsCopy::exists);  // kept, not written through
  dir.write("u", "u");
  EXPECT_EQ(zplat::fs_copy_file(dir / "u", dir / "t", true), FsCopy::copied);
  EXPECT_EQ(TempDir::read(dir / "t"), "u");
  EXPECT_EQ(zplat::fs_copy_file(src, src, true), FsCopy::failed);  // onto itself: refused, not truncated
  EXPECT_EQ(zplat::fs_copy_file(src, src, false), FsCopy::exists);  // or kept, as any existing target
  // The 200000-byte size read afterwards shows that neither self-copy truncated the file.
  EXPECT_EQ(TempDir::read(src).size(), 200000u);
  EXPECT_EQ(zplat::fs_copy_file(dir.path(), dir / "x", false), FsCopy::failed);
}

// Replacing the link named t puts a regular file in its place and leaves victim's "keep"
// untouched. The three entries left are victim, t and s.
TEST(FsCopy, ReplacingGoesThroughATemporaryAndNeverThroughALink) {
  using zplat::FsCopy;
  TempDir dir;
  std::string victim = dir.write("victim", "keep");
  symlink("victim", (dir / "t").c_str());
  dir.write("s", "new");
  EXPECT_EQ(zplat::fs_copy_file(dir / "s", dir / "t", true), FsCopy::copied);
  struct stat st;
  ASSERT_EQ(lstat((dir / "t").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(TempDir::read(dir / "t"), "new");
  EXPECT_EQ(TempDir::read(victim), "keep");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);  // no temporary left
  // A FIFO is refused without blocking on its open.
  mkfifo((dir / "fifo").c_str(), 0600);
  // A FIFO as source fails, and fs_read_regular refuses it with -1 as well.
  EXPECT_EQ(zplat::fs_copy_file(dir / "fifo", dir / "f2", false), FsCopy::failed);
  char buf[4];
  EXPECT_EQ(zplat::fs_read_regular(dir / "fifo", 0, buf, sizeof buf), -1);
  // From the three-byte file s, with 1 as the second argument, fs_read_regular reports 2 bytes
  // read into the four-byte buffer.
  EXPECT_EQ(zplat::fs_read_regular(dir / "s", 1, buf, sizeof buf), 2);
}

// fs_create_exclusive makes an empty file with mode 0600 and answers exists for any taken name, a
// link included, without creating the link's target. A missing parent folder fails.
TEST(FsCreate, ExclusiveAndNeverThroughALink) {
  TempDir dir;
  EXPECT_EQ(zplat::fs_create_exclusive(dir / "n"), zplat::FsCreate::created);
  struct stat st;
  ASSERT_EQ(stat((dir / "n").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(zplat::fs_create_exclusive(dir / "n"), zplat::FsCreate::exists);
  symlink((dir / "victim").c_str(), (dir / "trap").c_str());
  EXPECT_EQ(zplat::fs_create_exclusive(dir / "trap"), zplat::FsCreate::exists);
  EXPECT_FALSE(exists(dir / "victim"));
  EXPECT_EQ(zplat::fs_create_exclusive(dir / "no/such/folder"), zplat::FsCreate::failed);

  // fs_mkdir and fs_remove answer false when there is nothing to do: the folder exists already, or
  // the file is gone.
  EXPECT_TRUE(zplat::fs_mkdir(dir / "m"));
  EXPECT_FALSE(zplat::fs_mkdir(dir / "m"));
  EXPECT_TRUE(zplat::fs_rmdir(dir / "m"));
  EXPECT_TRUE(zplat::fs_remove(dir / "n"));
  EXPECT_FALSE(zplat::fs_remove(dir / "n"));
}

}  // namespace
