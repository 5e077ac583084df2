// Files and folders: existence and kind, sizes, full paths, folders made, moves, links.
#include "support/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/heapstr.h"
#include "tempdir.h"

namespace {

// Each row pairs a path text with what file_exists and is_directory must answer: backslash and
// slash both act as separators, and trailing or doubled separators still name the folder.
// Drive-letter, UNC-style and empty texts answer 0 for both.
TEST(FileKinds, ExistenceAndFolders) {
  TempDir dir;
  CwdGuard cwd(dir.path());
  std::filesystem::create_directory("d");
  dir.write("d/a.txt", "abc");
  // The link's target is absent, so the "dangling" row shows that existence is judged on the link
  // itself, which counts as present but never as a folder.
  symlink("nowhere", "dangling");
  struct Case {
    const char* path;
    short exists, folder;
  } cases[] = {
      {"d/*.txt", 1, 0},  // a wildcard in the name part is never a folder
      {"d\\a.txt", 1, 0},
      {"d", 1, 1},
      {"d\\", 1, 1},
      {"d//", 1, 1},
      {".", 1, 1},
      {"/", 1, 1},
      {"\\", 1, 1},
      {"d/*.none", 0, 0},
      {"dangling", 1, 0},
      {"c:\\x", 0, 0},
      {"c:", 0, 0},
      {"\\\\srv\\share", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_exists(c.path), c.exists) << c.path;
    EXPECT_EQ(is_directory(c.path), c.folder) << c.path;
  }
  EXPECT_EQ(file_exists(nullptr), 0);
  // is_directory_probe accepts a trailing slash and the root, and answers 0 for a regular file.
  EXPECT_EQ(is_directory_probe("d/"), 1);
  EXPECT_EQ(is_directory_probe("/"), 1);
  EXPECT_EQ(is_directory_probe("d/a.txt"), 0);
  // is_directory_name refuses a name that holds a wildcard, even though "d*" would match the
  // folder d.
  EXPECT_EQ(is_directory_name("d*"), 0);
  EXPECT_EQ(is_directory_name("d"), 1);
}

TEST(FileKinds, DrivesAndStreams) {
  TempDir dir;
  // The numbers get_drive_type and is_drive answer are pinned as returned: an empty text gets 0, a
  // drive-letter text 1 and a real folder 3, while is_drive gives -1 for a folder and 0 for "c:".
  EXPECT_EQ(get_drive_type(""), 0);
  EXPECT_EQ(get_drive_type("c:\\"), 1);  // no drive letters here
  EXPECT_EQ(get_drive_type(dir.path().c_str()), 3);
  EXPECT_EQ(is_drive(dir.path().c_str()), -1);
  EXPECT_EQ(is_drive("c:"), 0);
  FILE* f = tmpfile();
  fputs("12345", f);
  EXPECT_EQ(stream_is_valid(f), 1);
  EXPECT_EQ(stream_length(f), 5);  // flushed first
  fclose(f);
  EXPECT_EQ(stream_is_valid(nullptr), 0);
  EXPECT_EQ(stream_length(nullptr), 0);
}

TEST(FileSizes, SizesAndSpace) {
  TempDir dir;
  std::string f = dir.write("f.bin", std::string(70000, 'x'));
  EXPECT_EQ(file_size64(f.c_str()), 70000);
  EXPECT_EQ(file_size(f.c_str()), 70000u);
  EXPECT_EQ(file_size_seek(f.c_str()), 70000);
  EXPECT_EQ(file_size64((dir / "*.bin").c_str()), 0);  // a wildcard is not a size
  // file_size_low resolves "*.bin" to its one match, f.bin, and reports 70000, where file_size64
  // gave 0 for the same pattern.
  EXPECT_EQ(file_size_low((dir / "*.bin").c_str()), 70000u);
  EXPECT_EQ(file_size64((dir / "missing").c_str()), 0);
  EXPECT_EQ(file_size_seek(dir.path().c_str()), 0);
  EXPECT_EQ(file_size64(""), 0);

  EXPECT_GT(disk_total_size(dir.path().c_str()), 0);
  EXPECT_GT(disk_free_bytes(f.c_str()), 0);
  // Free bytes never exceed the total of the same file system, whether it is asked for by folder
  // or by file.
  EXPECT_LE(disk_free_bytes(f.c_str()), disk_total_size(f.c_str()));
  for (const char* none : {"", "c:", "c:\\", "\\\\srv\\x"}) {
    EXPECT_EQ(disk_free_bytes(none), 0) << none;
    EXPECT_EQ(disk_total_size(none), 0) << none;
  }
}

TEST(Folders, FullPathsAndNestedFolders) {
  TempDir dir;
  CwdGuard cwd(dir.path());
  static char out[ZORIM_MAX_PATH + 1];
  // Backslashes become slashes and the ".." and "." steps fold away: "a\..\b/./c" inside dir gives
  // dir/b/c.
  EXPECT_EQ(std::string(full_path("a\\..\\b/./c", out)), dir.path() + "/b/c");
  std::strcpy(out, "keep");
  EXPECT_STREQ(full_path("", out), "keep");  // an empty name leaves out alone
  EXPECT_STREQ(full_path("c:\\x", out), "");

  std::filesystem::create_directory("x");
  // make_dirs answers how many folders it made: x exists already, so only a and b are made and the
  // count is 2. The repeat makes none and answers 0.
  EXPECT_EQ(make_dirs("x\\a\\b"), 2);
  EXPECT_TRUE(std::filesystem::is_directory("x/a/b"));
  EXPECT_EQ(make_dirs("x\\a\\b"), 0);
  // The trailing slash folds away too, so p and q are the two folders made.
  EXPECT_EQ(make_dirs((dir.path() + "\\\\p//q/").c_str()), 2);  // absolute, doubled separators
  EXPECT_TRUE(std::filesystem::is_directory("p/q"));
  EXPECT_EQ(make_dirs("c:\\x"), 0);
  EXPECT_EQ(make_dirs("\\\\srv\\share\\x"), 0);
  EXPECT_EQ(make_dirs(""), 0);
}

// relocate_file answers 1 on a move, -2 when the target is taken and the third argument forbids
// replacing, -1 for a missing source and 0 for a target with no native form. Moving onto an
// existing folder puts the file inside it under its own name.
TEST(Folders, RelocateFile) {
  TempDir dir;
  CwdGuard cwd(dir.path());
  dir.write("f", "F");
  std::filesystem::create_directory("dir");
  EXPECT_EQ(relocate_file("f", "dir", 0), 1);
  EXPECT_EQ(TempDir::read("dir/f"), "F");
  EXPECT_FALSE(std::filesystem::exists("f"));

  dir.write("g", "G");
  dir.write("h", "H");
  EXPECT_EQ(relocate_file("g", "h", 0), -2);
  EXPECT_EQ(TempDir::read("g"), "G");
  EXPECT_EQ(TempDir::read("h"), "H");
  EXPECT_EQ(relocate_file("g", "h", 1), 1);
  EXPECT_EQ(TempDir::read("h"), "G");
  EXPECT_EQ(relocate_file("missing", "h", 0), -1);
  EXPECT_EQ(relocate_file("h", "c:\\x", 0), 0);

  // /dev/shm lies outside dir, so the test unlinks the moved file itself, and the step runs only
  // where that folder is writable.
  if (access("/dev/shm", W_OK) == 0) {
    std::string shm = "/dev/shm/zorim_relocate_" + std::to_string(getpid());
    EXPECT_EQ(relocate_file("h", shm.c_str(), 0), 1);
    EXPECT_EQ(TempDir::read(shm), "G");
    unlink(shm.c_str());
  }
}

TEST(Folders, ProgramFolderAndLinks) {
  // get_exe_dir hands back a heap string, released with strfree, naming the absolute folder that
  // holds the files_test program.
  char* exe = get_exe_dir(nullptr);
  ASSERT_NE(exe, nullptr);
  EXPECT_EQ(exe[0], '/');
  EXPECT_TRUE(std::filesystem::exists(std::string(exe) + "/files_test"));
  strfree(&exe);

  TempDir dir;
  dir.write("target", "t");
  symlink("target", (dir / "link.lnk").c_str());
  symlink("target", (dir / "other").c_str());
  dir.write("fake.lnk", "not a link");
  // The link resolves to the full path of its target, taken relative to the link's folder. A
  // regular file named .lnk is no link and gives null.
  char* got = resolve_shortcut((dir / "link.lnk").c_str());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(got), dir / "target");
  strfree(&got);
  EXPECT_EQ(resolve_shortcut((dir / "fake.lnk").c_str()), nullptr);

  char out[ZORIM_MAX_PATH + 1];
  EXPECT_EQ(get_shortcut_target((dir / "other").c_str(), out, sizeof out), 1);  // any name
  EXPECT_EQ(std::string(out), dir / "target");
  EXPECT_EQ(get_shortcut_target((dir / "fake.lnk").c_str(), out, sizeof out), 0);
  // exact is the target path's length without its terminator. A buffer of exactly that size
  // answers 0 and one byte more answers 1, so a 20-character path needs a size of 21.
  int exact = static_cast<int>((dir / "target").size());
  EXPECT_EQ(get_shortcut_target((dir / "other").c_str(), out, exact), 0);  // no room for the terminator
  EXPECT_EQ(get_shortcut_target((dir / "other").c_str(), out, exact + 1), 1);
  EXPECT_EQ(BrowseForFolder(nullptr, 0, nullptr, nullptr), nullptr);
}

}  // namespace
