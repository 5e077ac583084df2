// Text builders over a fixed chunk.
#include "support/buffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tempdir.h"

namespace {

// detach hands over the heap text, which this helper frees. A null result is shown as "<null>".
std::string take(Buffer& b) {
  char* t = b.detach();
  std::string s = t ? t : "<null>";
  std::free(t);
  return s;
}

// A chunk of 4 fills twice with "0123456789", and each full chunk is flushed into the text,
// leaving "89" in the chunk after one addstr. detach flushes the rest, a third flush, and returns
// all ten characters. The builder then starts a new text.
TEST(Buffer, ChunksFlushIntoText) {
  Buffer b(4);
  b.addstr("0123456789");
  EXPECT_STREQ(b.text(), "01234567");
  EXPECT_STREQ(b.getbuf(), "89");
  EXPECT_EQ(b.flush_count(), 2);
  EXPECT_EQ(b.add_count(), 1);
  EXPECT_EQ(take(b), "0123456789");
  EXPECT_EQ(b.flush_count(), 3);
  b.addch('x');  // a new text after detach
  EXPECT_EQ(take(b), "x");
}

// Input that exactly fills the chunk is flushed once, leaving the chunk empty with fill 0.
TEST(Buffer, ExactChunkFlushesOnce) {
  Buffer b(4);
  b.addstr("abcd");
  EXPECT_EQ(b.flush_count(), 1);
  EXPECT_STREQ(b.getbuf(), "");
  EXPECT_EQ(b.fill(), 0);
}

// A fresh builder detaches an allocated empty string rather than null. Its chunk takes the default
// 8192.
TEST(Buffer, FreshDetachIsEmptyNotNull) {
  Buffer b;
  EXPECT_EQ(b.chunk_size(), 8192);
  char* t = b.detach();
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "");
  std::free(t);
}

// Both zero and negative sizes fall back to 8192, and the builder still works.
TEST(Buffer, NonPositiveSizeTakesDefault) {
  for (int n : {0, -3}) {
    Buffer b(n);
    EXPECT_EQ(b.chunk_size(), 8192);
    b.addstr("ok");
    EXPECT_EQ(take(b), "ok");
  }
}

TEST(Buffer, UndetachedTextIsFreed) {
  // Under the leak checker this fails if the destructor drops the flushed text.
  Buffer b(2);
  b.addstr("abcdef");
  EXPECT_STREQ(b.text(), "abcdef");
}

// The child sends stdout to a file first and exits with 9 if that fails, so the FATAL line that
// addstr(nullptr) prints before exiting with 1 can be read back here.
TEST(Buffer, NullTextIsFatalWithCodeOne) {
  TempDir tmp;
  std::string path = tmp / "stdout";
  EXPECT_EXIT(
      {
        if (!std::freopen(path.c_str(), "w", stdout)) std::exit(9);
        Buffer b(16);
        b.addstr(nullptr);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(TempDir::read(path), "FATAL: Buffer::addstr() s:(null) buflen:16\n");
}

// The caller owns the chunk and fill; capacity 3 moves "abc" and "def" into the text and leaves
// "g" with fill 1. Flushing appends "g" and zeroes the chunk. Null and empty strings add nothing.
TEST(BufferFunctions, AddAndFlushThroughCallerChunk) {
  char chunk[4] = {};
  int fill = 0;
  char* text = nullptr;
  buffer_addstr(&text, "abcdefg", chunk, &fill, 3);
  EXPECT_STREQ(text, "abcdef");
  EXPECT_EQ(fill, 1);
  EXPECT_EQ(buffer_flush(&text, chunk, &fill), 0);
  EXPECT_STREQ(text, "abcdefg");
  EXPECT_EQ(fill, 0);
  EXPECT_EQ(std::memcmp(chunk, "\0\0\0\0", 4), 0);
  buffer_addstr(&text, nullptr, chunk, &fill, 3);
  buffer_addstr(&text, "", chunk, &fill, 3);
  EXPECT_STREQ(text, "abcdefg");
  std::free(text);
}

// With fill 0 nothing moves and 0 is returned, whatever the chunk holds. A null chunk, or an empty
// one while fill says 2, returns 1. Either way fill is reset to 0.
TEST(BufferFunctions, FlushResults) {
  char* text = nullptr;
  char chunk[] = "xyz";
  int fill = 0;
  EXPECT_EQ(buffer_flush(&text, chunk, &fill), 0);  // non-empty chunk, nothing to move
  EXPECT_EQ(text, nullptr);
  fill = 2;
  EXPECT_EQ(buffer_flush(&text, nullptr, &fill), 1);
  EXPECT_EQ(fill, 0);
  char empty[4] = {};
  fill = 2;
  EXPECT_EQ(buffer_flush(&text, empty, &fill), 1);
  EXPECT_EQ(fill, 0);
}

}  // namespace
