// Whole files, a file's lines and the stream line reader.
#include "support/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "alloc_failure.h"
#include "tempdir.h"

namespace {

// Owns a heap array of heap strings and frees each item and the array. n must be set to the count
// a reader returned, or the items are not freed, though the array still is.
struct Lines {
  char** items = nullptr;
  int n = 0;
  ~Lines() {
    for (int i = 0; i < n; ++i) std::free(items[i]);
    std::free(items);
  }
  std::vector<std::string> list() const { return std::vector<std::string>(items, items + n); }
};

// With a fourth argument of 1 the file is replaced, and with 0 it is appended to. 1 comes back
// only when every byte was written, so /dev/full, an empty path, a null buffer and a missing
// directory all give 0.
TEST(WriteFile, SucceedsOnlyWhenEverythingWasWritten) {
  TempDir dir;
  std::string f = dir / "w";
  EXPECT_EQ(write_file(f.c_str(), "abc", 3, 1), 1);
  EXPECT_EQ(write_file(f.c_str(), "de", 2, 0), 1);  // appends
  EXPECT_EQ(TempDir::read(f), "abcde");
  EXPECT_EQ(write_file(f.c_str(), "x", 1, 1), 1);
  EXPECT_EQ(TempDir::read(f), "x");
  EXPECT_EQ(write_file("/dev/full", "x", 1, 1), 0);  // a full disk is a failure
  EXPECT_EQ(write_file("", "x", 1, 1), 0);
  EXPECT_EQ(write_file(f.c_str(), nullptr, 1, 1), 0);
  EXPECT_EQ(write_file((dir / "no/such").c_str(), "x", 1, 1), 0);
}

// read_file returns the byte count. A missing or empty file gives 0 and leaves buf null, a limit
// of 3 reads "hel", and a null mode is accepted.
TEST(ReadFile, ReadsWhatIsThere) {
  TempDir dir;
  std::string hello = dir.write("hello", "hello"), empty = dir.write("empty", "");
  char* buf = nullptr;
  EXPECT_EQ(read_file((dir / "missing").c_str(), &buf, 0, "rb", 0), 0);
  EXPECT_EQ(read_file(empty.c_str(), &buf, 0, "rb", 0), 0);
  EXPECT_EQ(buf, nullptr);
  EXPECT_EQ(read_file(hello.c_str(), &buf, 3, "rb", 0), 3);
  ASSERT_NE(buf, nullptr);
  EXPECT_STREQ(buf, "hel");
  std::free(buf);
  buf = nullptr;
  EXPECT_EQ(read_file(hello.c_str(), &buf, 0, nullptr, 0), 5);
  EXPECT_STREQ(buf, "hello");
  std::free(buf);

  // When *buf already points to memory, the bytes go there and the pointer is kept. No terminator
  // is added after the five bytes, so "hello--" remains. A null pointer argument and a directory
  // both give 0.
  char own[8] = "-------";
  char* mine = own;
  EXPECT_EQ(read_file(hello.c_str(), &mine, 0, "rb", 0), 5);
  EXPECT_EQ(mine, own);
  EXPECT_STREQ(own, "hello--");
  EXPECT_EQ(read_file(hello.c_str(), nullptr, 0, "rb", 0), 0);
  EXPECT_EQ(read_file(dir.path().c_str(), &buf, 0, "rb", 0), 0);
}

// The result is the count of bytes actually read, not the page-sized length the file reports.
TEST(ReadFile, ShortReadGivesTheBytesRead) {
  // Such files report a size of a page and hold a few bytes.
  const char* sys = "/sys/devices/system/cpu/online";
  if (access(sys, R_OK) != 0) GTEST_SKIP() << "no " << sys;
  std::string content = TempDir::read(sys);
  char* buf = nullptr;
  EXPECT_EQ(read_file(sys, &buf, 0, "rb", 0), static_cast<int64_t>(content.size()));
  EXPECT_EQ(std::string(buf), content);
  std::free(buf);
}

// file_size64 reports the whole size past 4 GiB. With the address space capped, the buffer cannot
// be allocated, so read_file returns 0 and leaves buf null.
TEST(ReadFile, SizeIsReadInSixtyFourBitsAndAnUnallocatableSizeGivesZero) {
  TempDir dir;
  // A sparse file of 4 GiB + 3 bytes: its low 32 bits alone would read as 3 bytes.
  std::string f = dir.write("sparse", "");
  if (truncate(f.c_str(), (int64_t{1} << 32) + 3) != 0) GTEST_SKIP() << "no sparse file here";
  EXPECT_EQ(file_size64(f.c_str()), (int64_t{1} << 32) + 3);
  EXPECT_WHEN_MEMORY_RUNS_OUT([&] {
    alloc_failure::cap_address_space();
    char* buf = nullptr;
    return read_file(f.c_str(), &buf, 0, "rb", 0) == 0 && buf == nullptr;
  });
}

// A symlink to itself and, when not run as root, a mode-0 file are checked. Both readers must
// return 0 at once with the final argument 3, and the line reader must set status 3.
TEST(ReadFile, PermanentErrorsDoNotStall) {
  TempDir dir;
  std::vector<std::string> unreadable;
  symlink("loop", (dir / "loop").c_str());  // there, yet never opens: root too
  unreadable.push_back(dir / "loop");
  if (geteuid() != 0) {
    std::string locked = dir.write("locked", "secret");
    chmod(locked.c_str(), 0);
    unreadable.push_back(locked);
  }
  for (const std::string& f : unreadable) {
    char* buf = nullptr;
    EXPECT_EQ(read_file(f.c_str(), &buf, 0, "rb", 3), 0) << f;
    EXPECT_EQ(buf, nullptr);
    Lines lines;
    short status = -1;
    EXPECT_EQ(read_file_lines(f.c_str(), &lines.items, &status, "rb", nullptr, 0, 3), 0);
    EXPECT_EQ(status, 3) << f;  // there, but not readable
  }
}

// A ";" prefix skips lines that begin with it, a null prefix keeps them all, and keep_empty 1
// keeps the blank line. The "\r\n" after "a" is removed in every case.
TEST(ReadFileLines, SkipsAndKeeps) {
  TempDir dir;
  std::string f = dir.write("l", "a\r\n;b\n\nc;d");
  struct Case {
    const char* prefix;
    int keep_empty;
    std::vector<std::string> want;
  } cases[] = {
      {";", 0, {"a", "c;d"}},
      {nullptr, 0, {"a", ";b", "c;d"}},
      {nullptr, 1, {"a", ";b", "", "c;d"}},
      {"A", 1, {";b", "", "c;d"}},  // the prefix compares without regard to case
  };
  for (const Case& c : cases) {
    Lines lines;
    short status = -1;
    lines.n = read_file_lines(f.c_str(), &lines.items, &status, "rb", c.prefix, c.keep_empty, 0);
    EXPECT_EQ(lines.list(), c.want);
    EXPECT_EQ(status, 0);
  }

  // status doubles as a non-null address, so the test sees items reset to null for an empty file.
  // Status then reads 2 for a missing file and 1 for an empty path.
  Lines none;
  short status = -1;
  none.items = reinterpret_cast<char**>(&status);  // must be overwritten with null
  EXPECT_EQ(read_file_lines(dir.write("e", "").c_str(), &none.items, &status, "rb", nullptr, 0, 0), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(none.items, nullptr);
  EXPECT_EQ(read_file_lines((dir / "missing").c_str(), &none.items, &status, "rb", nullptr, 0, 0), 0);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(read_file_lines("", &none.items, &status, "rb", nullptr, 0, 0), 0);
  EXPECT_EQ(status, 1);
}

// A 1 MiB file with no final line feed comes back as a single line. Its NUL at offset 1000 ends
// the C string there, and the 0xFF byte before it is kept as data.
TEST(ReadFileLines, LongLinesAndManyLines) {
  TempDir dir;
  std::string big(1 << 20, 'q');
  big[1000] = '\0';
  big[2000] = '\xFF';
  std::string f = dir.write("big", big);  // no final line feed
  Lines one;
  short status;
  one.n = read_file_lines(f.c_str(), &one.items, &status, "rb", nullptr, 0, 0);
  ASSERT_EQ(one.n, 1);
  EXPECT_EQ(std::strlen(one.items[0]), 1000u);  // a NUL ends the heap text, nothing worse

  std::string many;
  for (int i = 0; i < 10000; ++i) many += std::to_string(i) + "\n";
  Lines lots;
  lots.n = read_file_lines(dir.write("many", many).c_str(), &lots.items, &status, "rb", nullptr, 0, 0);
  ASSERT_EQ(lots.n, 10000);
  EXPECT_STREQ(lots.items[9999], "9999");
}

TEST(Fgetstr, LinesOfAnyLength) {
  TempDir dir;
  char buf[16];
  FILE* f = std::fopen(dir.write("abc", "abc").c_str(), "rb");
  // Given a size of 10, the reader returns 10 for a line read whole, even "abc" with no line feed,
  // and -1 at the end of the stream.
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 0), 10);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 0), -1);
  std::fclose(f);

  f = std::fopen(dir.write("long", std::string(300000, 'k') + "\nx\n").c_str(), "rb");
  // With a last argument of 1, the rest of a line longer than the buffer is dropped, so the next
  // call starts at "x".
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 1), 10);
  EXPECT_STREQ(buf, "kkkkkkkkkk");
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 1), 10);
  EXPECT_STREQ(buf, "x");
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 1), -1);
  std::fclose(f);

  std::string junk(1 << 20, '\xFF');
  junk[5] = '\0';
  f = std::fopen(dir.write("junk", "\xFF\xFF\n" + junk).c_str(), "rb");
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 1), 10);  // byte 255 does not end the line
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 1), 10);  // the rest ends at the end of the stream
  EXPECT_EQ(fgetstr(f, buf, 10, 0, 1), -1);
  std::fclose(f);

  f = std::fopen(dir.write("tabs", "a\tb\r\n\tcdefghij\n").c_str(), "rb");
  // A fourth argument of 3 turns each tab into three blanks. When the buffer fills first, the call
  // returns the last character stored instead of the size.
  EXPECT_EQ(fgetstr(f, buf, 10, 3, 0), 10);
  EXPECT_STREQ(buf, "a   b");
  EXPECT_EQ(fgetstr(f, buf, 4, 3, 0), 'c');  // stopped full: the last character read
  EXPECT_STREQ(buf, "   c");
  // A null buffer gives 0 and a null stream gives -1.
  EXPECT_EQ(fgetstr(f, nullptr, 4, 3, 0), 0);
  std::fclose(f);
  EXPECT_EQ(fgetstr(nullptr, buf, 4, 0, 0), -1);
}

}  // namespace
