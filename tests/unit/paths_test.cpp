// Path texts: the part routines on Windows-style, Linux-style and mixed paths.
#include "support/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Names the routine a table row runs. The three Drop values cut one, three or five components.
enum class Op { Directory, Extension, BaseName, FileName, Drop1, Drop3, Drop5 };

// The result is copied into a std::string before the shared static buffer is reused. Dropping
// works in place, so it gets a writable copy of the input instead of the literal.
std::string apply(Op op, const char* path) {
  static char out[ZORIM_MAX_PATH + 1];
  std::string work = path;
  switch (op) {
    case Op::Directory: return path_directory(path, out, ZORIM_MAX_PATH);
    case Op::Extension: return path_extension(path, out);
    case Op::BaseName: return path_base_name(path, out);
    case Op::FileName: return path_file_name(path, out);
    case Op::Drop1: return path_drop_components(work.data(), 1);
    case Op::Drop3: return path_drop_components(work.data(), 3);
    case Op::Drop5: return path_drop_components(work.data(), 5);
  }
  return "?";
}

// Backslash and slash both count as separators, in any mix. "c:file" comes back whole as its own
// directory, and a trailing separator leaves an empty file or base name. Dropping first removes
// trailing blanks and separators, then keeps "/" when it would cut the root.
TEST(Paths, PartsOfPathTexts) {
  struct Case {
    Op op;
    const char* path;
    const char* want;
  } cases[] = {
      {Op::Directory, "c:\\dir\\file.txt", "c:\\dir"},
      {Op::Directory, "c:\\", "c:\\"},
      {Op::Directory, "c:\\file", "c:\\"},
      {Op::Directory, "file.txt", ""},
      {Op::Directory, "c:file", "c:file"},
      {Op::Directory, "/usr/bin/ls", "/usr/bin"},
      {Op::Directory, "/ls", "/"},
      {Op::Directory, "//ls", "/"},  // doubled root separators keep one
      {Op::Directory, "a\\b/c", "a\\b"},
      {Op::Directory, "a/b\\c", "a/b"},
      {Op::Directory, "dir/", "dir"},
      {Op::Directory, ".", "."},
      {Op::Directory, "..", ".."},
      {Op::Directory, "", ""},
      {Op::Drop1, "c:\\a\\b\\c\\", "c:\\a\\b"},
      {Op::Drop1, "c:\\a\\b\\c \t", "c:\\a\\b"},
      {Op::Drop1, "/usr/lib//", "/usr"},
      {Op::Drop1, "/usr", "/"},  // the root survives
      {Op::Drop3, "c:\\a\\b\\c\\", "c:"},
      {Op::Drop3, "/a\\b/c", "/"},
      {Op::Drop5, "c:\\a\\b\\c\\", ""},
      {Op::Extension, "a.b\\c", ""},
      {Op::Extension, "a.b/c", ""},
      {Op::Extension, "/x/p.d/f", ""},
      {Op::Extension, "*.*", ".*"},
      {Op::Extension, "dir\\*", ".*"},
      {Op::Extension, "/x/y.tar.gz", ".gz"},
      {Op::Extension, "name.", "."},
      {Op::Extension, "", ""},
      {Op::BaseName, "c:\\x\\name.txt", "name"},
      {Op::BaseName, "name", "name"},
      {Op::BaseName, "/x/name", "name"},
      {Op::BaseName, ".name", ""},
      {Op::BaseName, "a.b\\c", "c"},
      {Op::BaseName, "a.b/c", "c"},
      {Op::BaseName, "/x/y.tar.gz", "y.tar"},
      {Op::BaseName, "c:x.txt", "x"},
      {Op::BaseName, "dir/", ""},
      {Op::BaseName, "c:", ""},
      {Op::FileName, "a\\b/c", "c"},
      {Op::FileName, "a/b\\c", "c"},
      {Op::FileName, "c:\\x\\name.txt", "name.txt"},
      {Op::FileName, "name", "name"},
      {Op::FileName, "dir/", ""},
      {Op::FileName, ".", ""},
      {Op::FileName, "..", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(apply(c.op, c.path), c.want) << static_cast<int>(c.op) << " " << c.path;
}

// A path whose length is not below n gives "" instead of a cut directory; "/ab/cde" is 7 chars
// against n = 7. A null path returns the output buffer itself.
TEST(Paths, DirectoryLimitAndStaticForms) {
  char out[8];
  EXPECT_STREQ(path_directory("/ab/cd", out, 7), "/ab");
  EXPECT_STREQ(path_directory("/ab/cde", out, 7), "");  // the path itself must be shorter than n
  EXPECT_STREQ(path_directory_static("/a/b"), "/a");
  EXPECT_STREQ(path_file_name_static("/a/b"), "b");
  EXPECT_STREQ(path_extension_static("/a/b.c"), ".c");
  EXPECT_EQ(path_directory(nullptr, out, 7), out);
  EXPECT_EQ(path_extension("x", nullptr), nullptr);
}

// A root is a lone separator, or a letter, colon and separator. "//", a bare "c:" and a digit
// drive are not roots.
TEST(Paths, RootsAndWildcards) {
  for (const char* root : {"\\", "/", "c:\\", "Z:/"}) EXPECT_EQ(path_is_root(root), 1) << root;
  for (const char* other : {"", "c:", "c:\\x", "//", "1:\\"}) EXPECT_EQ(path_is_root(other), 0) << other;
  EXPECT_EQ(has_wildcard("a*b"), 1);
  EXPECT_EQ(has_wildcard("a?b"), 1);
  EXPECT_EQ(has_wildcard("ab"), 0);
  EXPECT_EQ(has_wildcard(nullptr), 0);
}

// path_add_extension puts a "." in front when the extension lacks one. It appends only if the
// whole text and terminator fit the size: "file.txt.gz" is 11 chars, 12 bytes. Otherwise, and for
// an empty extension, the buffer is unchanged.
TEST(Paths, AddingRespectsTheBufferCapacity) {
  char buf[12] = "file";
  EXPECT_STREQ(path_add_extension(buf, "txt", sizeof buf), "file.txt");
  EXPECT_STREQ(path_add_extension(buf, ".gz", sizeof buf), "file.txt.gz");  // 11 bytes fill all 12
  EXPECT_STREQ(path_add_extension(buf, "x", sizeof buf), "file.txt.gz");  // no room: unchanged
  EXPECT_STREQ(path_add_extension(buf, "", sizeof buf), "file.txt.gz");

  struct Case {
    const char* path;
    const char* want;
  } cases[] = {{"dir", "dir/"}, {"dir/", "dir/"}, {"dir\\", "dir\\"}, {"c:", "c:"}, {"", ""}, {"abcdefghijk", "abcdefghijk"}};
  // path_add_separator adds nothing when the path already ends in either separator or ":", or is
  // empty. "abcdefghijk" already fills all 12 bytes, so there is no room.
  for (const Case& c : cases) {
    char b[12];
    std::strcpy(b, c.path);
    EXPECT_STREQ(path_add_separator(b, '/', sizeof b), c.want) << c.path;
  }
}

// Texts of 100000 chars, far longer than ZORIM_MAX_PATH, must give empty results or an extension
// of at most two chars.
TEST(Paths, LongTextsStayBounded) {
  const std::string seps(100000, '\\'), plain(100000, 'a'), dotted = std::string(100000, 'a') + ".x";
  static char out[ZORIM_MAX_PATH + 1];
  for (const std::string* t : {&seps, &plain, &dotted}) {
    EXPECT_EQ(std::string(path_directory(t->c_str(), out, ZORIM_MAX_PATH)), "");
    EXPECT_LE(std::strlen(path_extension(t->c_str(), out)), 2u);
    EXPECT_EQ(std::string(path_base_name(t->c_str(), out)), "");  // too long for the buffer: empty
    EXPECT_EQ(std::string(path_file_name(t->c_str(), out)), "");
    std::string work = *t;
    EXPECT_STREQ(path_drop_components(work.data(), 1), "");  // no separator left to cut at
  }
}

}  // namespace
