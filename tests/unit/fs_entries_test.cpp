// File-system entries: stat and the find-first emulation.
#include "platform/fs.h"
#include "support/strsearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "tempdir.h"

namespace {

// fs_find_first fills the first entry itself, hence the do-while. A null handle means nothing
// matched, which gives an empty list.
std::vector<std::string> find_all(const std::string& pattern) {
  std::vector<std::string> names;
  zplat::FsEntry e;
  // The caller supplies the matching: each name is tested by wildcard_match against the pattern.
  zplat::FsFind* find = zplat::fs_find_first(pattern, e, [](const char* name, const char* pat) {
    return wildcard_match(name, pat, 0) != 0;
  });
  if (!find) return names;
  do names.push_back(e.name);
  while (zplat::fs_find_next(find, e));
  zplat::fs_find_close(find);
  return names;
}

using Names = std::vector<std::string>;

// The expected lists run in case-blind alphabetical order, with B.TXT before b.txt. "*" and "*.*"
// match noext and the folder too, and a trailing separator finds the folder itself.
TEST(FsFind, WildcardsInTheLastComponent) {
  TempDir dir;
  for (const char* name : {"b.txt", "a.txt", "B.TXT", ".hidden", "noext", "c.txt.bak"}) dir.write(name, "12345");
  std::filesystem::create_directory(dir / "sub.d");
  struct Case {
    std::string pattern;
    Names want;
  } cases[] = {
      {"*.txt", {"a.txt", "b.txt"}},  // case-sensitive match
      {"*.TXT", {"B.TXT"}},
      {"*.*", {".hidden", "a.txt", "B.TXT", "b.txt", "c.txt.bak", "noext", "sub.d"}},  // every name
      {"*", {".hidden", "a.txt", "B.TXT", "b.txt", "c.txt.bak", "noext", "sub.d"}},
      {"?.txt", {"a.txt", "b.txt"}},
      {"a.txt", {"a.txt"}},
      {"sub.d\\", {"sub.d"}},
      {"*.none", {}},
      {"missing", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(find_all(dir / c.pattern), c.want) << c.pattern;
  EXPECT_EQ(find_all(dir.path() + "\\*.txt"), (Names{"a.txt", "b.txt"}));  // '\' works as a separator
  // Nothing is found, even though sub.d matches "s*".
  EXPECT_EQ(find_all(dir.path() + "/s*/x"), Names{});  // no wildcards above the last component
  CwdGuard cwd(dir.path());
  EXPECT_EQ(find_all("?.txt"), (Names{"a.txt", "b.txt"}));  // a bare pattern searches the current folder
}

// Attributes come from the entry: a regular file is FS_ARCHIVE, a folder FS_FOLDER alone. A
// leading dot adds FS_HIDDEN, and a file without write permission adds FS_READONLY.
TEST(FsStat, AttributesSizesAndLinks) {
  TempDir dir;
  dir.write("f", "12345");
  dir.write(".dot", "");
  std::filesystem::create_directory(dir / "d");
  dir.write("ro", "x");
  chmod((dir / "ro").c_str(), 0444);
  symlink("f", (dir / "good").c_str());
  symlink("nowhere", (dir / "dangling").c_str());

  zplat::FsEntry e;
  ASSERT_TRUE(zplat::fs_stat(dir / "f", e));
  EXPECT_EQ(e.name, "f");
  EXPECT_EQ(e.size, 5);
  EXPECT_EQ(e.attributes, zplat::FS_ARCHIVE);
  EXPECT_GT(e.write_time, 1600000000);
  ASSERT_TRUE(zplat::fs_stat(dir / "d/", e));
  EXPECT_EQ(e.name, "d");
  EXPECT_EQ(e.size, 0);
  EXPECT_EQ(e.attributes, zplat::FS_FOLDER);
  ASSERT_TRUE(zplat::fs_stat(dir / ".dot", e));
  EXPECT_EQ(e.attributes, zplat::FS_ARCHIVE | zplat::FS_HIDDEN);
  ASSERT_TRUE(zplat::fs_stat(dir / "ro", e));
  EXPECT_EQ(e.attributes, zplat::FS_ARCHIVE | zplat::FS_READONLY);
  // fs_stat takes a live link's size from its target, sets e.link for live and dangling links
  // alike, and clears it for a plain file.
  ASSERT_TRUE(zplat::fs_stat(dir / "good", e));
  EXPECT_EQ(e.size, 5);  // the link's target
  EXPECT_TRUE(e.link);
  EXPECT_TRUE(zplat::fs_stat(dir / "dangling", e));  // a dangling link still exists
  EXPECT_TRUE(e.link);
  ASSERT_TRUE(zplat::fs_stat(dir / "f", e));
  EXPECT_FALSE(e.link);
  zplat::FsStatus st;
  // fs_status follows the link to the file, which has one hard link, and fails where the link
  // leads nowhere.
  ASSERT_TRUE(zplat::fs_status(dir / "good", st));
  EXPECT_EQ(st.size, 5);
  EXPECT_EQ(st.nlink, 1u);
  EXPECT_FALSE(zplat::fs_status(dir / "dangling", st));
  EXPECT_TRUE(zplat::fs_access(dir / "f", zplat::FS_CAN_READ));
  EXPECT_FALSE(zplat::fs_access(dir / "f", zplat::FS_CAN_EXECUTE));
  EXPECT_FALSE(zplat::fs_stat(dir / "missing", e));
  // A drive-letter text fails, while the root is found as a folder.
  EXPECT_FALSE(zplat::fs_stat("c:\\", e));
  ASSERT_TRUE(zplat::fs_stat("/", e));
  EXPECT_TRUE(e.is_folder());
}

}  // namespace
