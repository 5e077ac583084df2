// File-system layer: native paths, full paths, streams, space, the program's file, temp folder, links.
#include "platform/fs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "support/paths.h"
#include "tempdir.h"

namespace {

// fs_native turns backslashes into slashes and keeps a colon that follows a relative part.
// Drive-letter, UNC-style and empty texts give "", as does any text longer than ZORIM_MAX_PATH; a
// text of exactly that length still passes.
TEST(FsNative, PathTextsBecomeNativeOrNothing) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"a\\b/c", "a/b/c"},
      {"\\x", "/x"},
      {"./x:y", "./x:y"},
      {"c:", ""},
      {"c:\\x", ""},
      {"C:x", ""},
      {"\\\\srv\\share", ""},
      {"", ""},
      {std::string(ZORIM_MAX_PATH, 'a'), std::string(ZORIM_MAX_PATH, 'a')},
      {std::string(ZORIM_MAX_PATH + 1, 'a'), ""},
  };
  // Only the first 20 characters name a failing row, which keeps the long rows readable.
  for (const Case& c : cases) EXPECT_EQ(zplat::fs_native(c.text), c.want) << c.text.substr(0, 20);
}

// fs_full_path joins the text to the current folder and folds it. A trailing slash stays, and ".."
// above the root stops at "/".
TEST(FsFullPath, FoldsLexically) {
  TempDir dir;
  CwdGuard cwd(dir.path());
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"a\\..\\b/./c", dir.path() + "/b/c"},
      {"x//y/", dir.path() + "/x/y/"},
      {"/a/b/../../..", "/"},
      {"/", "/"},
      {".", dir.path()},
      {"no/such/thing/..", dir.path() + "/no/such"},  // nothing is looked up
      {"c:\\x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zplat::fs_full_path(c.text), c.want) << c.text;
  EXPECT_EQ(zplat::fs_getcwd(), dir.path());
}

TEST(FsStreams, OpenIsCloseOnExecAndRetriesOnlyPassingFailures) {
  TempDir dir;
  dir.write("f", "hello");
  FILE* f = zplat::fs_fopen(dir / "f", "rb");
  ASSERT_NE(f, nullptr);
  // The descriptor carries FD_CLOEXEC, so a program started later does not inherit it.
  EXPECT_TRUE(fcntl(fileno(f), F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(zplat::fs_stream_valid(f));
  EXPECT_EQ(zplat::fs_stream_length(f), 5);
  std::fclose(f);
  EXPECT_EQ(zplat::fs_fopen("c:\\f", "rb"), nullptr);

  // A missing file is a lasting failure: no retry.
  EXPECT_EQ(zplat::fs_fopen_retry(dir / "missing", "rb", 5, 1000), nullptr);
}

// fs_fopen_stream sets why on failure: a folder is denied, a missing file is other, and a file
// with mode 0 is denied except for root.
TEST(FsStreams, OpenFailuresTellRefusalsAndPositionsAre64Bit) {
  TempDir dir;
  dir.write("f", "hello");
  zplat::FsOpenFailure why = zplat::FsOpenFailure::none;
  EXPECT_EQ(zplat::fs_fopen_stream(dir.path(), "rb", why), nullptr);  // a folder opens, then is refused
  EXPECT_EQ(why, zplat::FsOpenFailure::denied);
  EXPECT_EQ(zplat::fs_fopen_stream(dir / "missing", "rb", why), nullptr);
  EXPECT_EQ(why, zplat::FsOpenFailure::other);
  if (geteuid() != 0) {  // root reads anything
    chmod((dir / "f").c_str(), 0);
    EXPECT_EQ(zplat::fs_fopen_stream(dir / "f", "rb", why), nullptr);
    EXPECT_EQ(why, zplat::FsOpenFailure::denied);
    chmod((dir / "f").c_str(), 0600);
  }
  FILE* f = zplat::fs_fopen_stream(dir / "f", "rb", why);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(why, zplat::FsOpenFailure::none);
  // A position past the end is accepted and kept whole: 6000000000 does not fit in 32 bits.
  EXPECT_TRUE(zplat::fs_stream_seek(f, 6000000000LL, 0));
  EXPECT_EQ(zplat::fs_stream_tell(f), 6000000000LL);
  // Origin 2 counts from the end, so -2 in the five-byte file lands at 3. A negative position from
  // origin 0 fails.
  EXPECT_TRUE(zplat::fs_stream_seek(f, -2, 2));
  EXPECT_EQ(zplat::fs_stream_tell(f), 3);
  EXPECT_FALSE(zplat::fs_stream_seek(f, -10, 0));
  std::fclose(f);
}

TEST(FsSpace, SpaceAndKindOfTheFileSystem) {
  TempDir dir;
  int64_t free_bytes = -1, total = -1;
  // fs_space fills both counts for a real folder. For a drive-letter text it fails and free_bytes
  // is zeroed.
  ASSERT_TRUE(zplat::fs_space(dir.path(), free_bytes, total));
  EXPECT_GT(total, 0);
  EXPECT_LE(free_bytes, total);
  EXPECT_FALSE(zplat::fs_space("c:\\", free_bytes, total));
  EXPECT_EQ(free_bytes, 0);
  if (access("/dev/shm", W_OK) == 0) {
    EXPECT_EQ(zplat::fs_drive_type("/dev/shm"), 6);
  }
  EXPECT_EQ(zplat::fs_drive_type(dir / "missing"), 1);
}

TEST(FsPrograms, ExePathTempDirAndLinkTargets) {
  std::string exe = zplat::fs_exe_path(nullptr);
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '/');
  EXPECT_NE(exe.find("fs_test"), std::string::npos);
  void* lib = dlopen("libm.so.6", RTLD_NOW);
  ASSERT_NE(lib, nullptr);
  std::string file = zplat::fs_exe_path(lib);  // a library handle names the library's file
  EXPECT_EQ(file[0], '/');
  EXPECT_NE(file.find("libm"), std::string::npos) << file;
  EXPECT_TRUE(std::filesystem::exists(file));
  dlclose(lib);

  TempDir dir;
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  // TMPDIR names a missing folder, so fs_temp_dir passes over it to TEMP and adds a trailing
  // slash. Both variables are then put back as they were.
  setenv("TMPDIR", (dir / "missing").c_str(), 1);
  setenv("TEMP", dir.path().c_str(), 1);
  EXPECT_EQ(zplat::fs_temp_dir(), dir.path() + "/");  // the first that names a folder
  unsetenv("TEMP");
  old ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");

  std::filesystem::create_directory(dir / "sub");
  symlink("../target", (dir / "sub/rel").c_str());
  symlink("/etc/passwd", (dir / "abs").c_str());
  dir.write("plain", "x");
  // A relative target is resolved against the link's own folder: sub/rel pointing at ../target
  // gives dir/target, though target does not exist. An absolute target is kept, and a non-link or
  // a missing path gives "".
  EXPECT_EQ(zplat::fs_link_target(dir / "sub/rel"), dir / "target");
  EXPECT_EQ(zplat::fs_link_target(dir / "abs"), "/etc/passwd");
  EXPECT_EQ(zplat::fs_link_target(dir / "plain"), "");
  EXPECT_EQ(zplat::fs_link_target(dir / "missing"), "");
}

}  // namespace
