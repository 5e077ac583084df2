// MD5 digests of blocks and files.
#include "support/md5.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tempdir.h"

namespace {

// Returns the 32 hex characters that md5_of_data writes, with a terminator, into a 33-byte buffer;
// the size is narrowed to int, so the input must fit one.
std::string digest_of(const std::string& bytes) {
  char out[33];
  md5_of_data(out, bytes.data(), static_cast<int>(bytes.size()));
  return out;
}

TEST(Md5, KnownDigests) {
  std::string digits;
  for (int i = 0; i < 8; ++i) digits += "1234567890";
  // The cases cover the padding edges. 56 bytes leave no room for the 8-byte length in the first
  // 64-byte block, so an extra block is needed. 64 bytes fill a block exactly, 80 digits span two
  // blocks, and the embedded null shows the count is used rather than strlen.
  struct Case {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {digits, "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) EXPECT_EQ(digest_of(c.input), c.digest) << c.input.size() << " bytes";
}

// The one-block and four-at-once digests agree with the streamed one at every length around the
// block's edges, texts of different lengths side by side.
TEST(Md5, ShortAndFourAtOnceEqualStreamed) {
  std::string data;
  // 140 bytes cross the 64 and 128 block edges; i*13+5 wraps through every byte value.
  for (int i = 0; i < 140; ++i) data += static_cast<char>(i * 13 + 5);
  auto streamed = [&](size_t n) {
    md5_context ctx;
    md5_init(&ctx);
    md5_update(&ctx, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned>(n));
    unsigned char digest[16];
    md5_final(digest, &ctx);
    return std::string(reinterpret_cast<char*>(digest), 16);
  };
  // Stops while n+3 bytes still fit, since text 3 reads n+3 bytes from the start.
  for (size_t n = 0; n + 3 < data.size(); ++n) {
    unsigned char one[16];
    md5_digest(data.data(), n, one);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(one), 16), streamed(n)) << n;
    const size_t counts[4] = {n, n + 1, n / 2, n + 3};
    // Text 2 starts one byte in, so one lane reads from an unaligned address.
    const void* texts[4] = {data.data(), data.data(), data.data() + 1, data.data()};
    unsigned char four[4][16];
    md5_digest4(texts, counts, four);
    for (int t = 0; t < 4; ++t) {
      md5_digest(texts[t], counts[t], one);
      EXPECT_EQ(std::memcmp(four[t], one, 16), 0) << n << " text " << t;
    }
    // Eight at once: lengths spread on both sides of the block's edge, one text per lane.
    if (n + 3 + 8 > data.size()) continue;
    // Text t starts t bytes in, so the guard above keeps the longest read (n+3 from offset 3)
    // inside data; 0 and 55 hold both a lane with no bytes and the longest length that pads within
    // one block.
    const size_t eight_counts[8] = {n, n + 1, n / 2, n + 3, n / 3, 0, (n * 7) % 60, 55};
    const void* eight_texts[8];
    for (int t = 0; t < 8; ++t) eight_texts[t] = data.data() + t;
    unsigned char eight[8][16];
    md5_digest8(eight_texts, eight_counts, eight);
    for (int t = 0; t < 8; ++t) {
      md5_digest(eight_texts[t], eight_counts[t], one);
      EXPECT_EQ(std::memcmp(eight[t], one, 16), 0) << n << " text " << t << " of eight";
    }
  }
}

TEST(Md5, SplitUpdatesEqualOneUpdate) {
  std::string data;
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7 + 3);
  const std::string whole = digest_of(data);
  // Steps of 55, 63, 65 and 129 make updates end short of, just past and across block edges, so
  // buffered partial blocks are exercised.
  for (size_t step : {1u, 3u, 7u, 55u, 63u, 65u, 129u}) {
    md5_context ctx;
    md5_init(&ctx);
    for (size_t at = 0; at < data.size(); at += step) {
      size_t n = std::min(step, data.size() - at);
      md5_update(&ctx, reinterpret_cast<const unsigned char*>(data.data() + at), static_cast<unsigned>(n));
    }
    unsigned char digest[16];
    md5_final(digest, &ctx);
    char hex[33];
    md5_hex_digest(digest, hex);
    EXPECT_EQ(whole, hex) << "step " << step;
    md5_context zero;
    // md5_final must leave every byte of the context zero, compared against a zero-filled one.
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0) << "final wipes the context";
  }
}

TEST(Md5, NegativeCountWritesEmpty) {
  // Prefilled so that a call that wrote nothing would not pass as empty.
  char out[33] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
  md5_of_data(out, "abc", -1);
  EXPECT_STREQ(out, "");
}

class Md5File : public ::testing::Test {
 protected:
  std::string write(const char* name, const std::string& bytes) { return tmp_.write(name, bytes); }
  TempDir tmp_;
  // Declared after tmp_ so the reference binds once tmp_ is constructed.
  const std::string& dir_ = tmp_.path();
};

TEST_F(Md5File, EmptyFileIsReadable) {
  char out[33];
  EXPECT_EQ(md5_of_file(write("empty", "").c_str(), out), 1);
  EXPECT_STREQ(out, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(Md5File, LargeFileStreamsInChunks) {
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + 7);
  char out[33];
  EXPECT_EQ(md5_of_file(write("big", data).c_str(), out), 1);
  // Compared with the in-memory digest of the same bytes.
  EXPECT_EQ(out, digest_of(data));
}

TEST_F(Md5File, UnreadableTargetsGiveZeroAtOnce) {
  std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A missing file, a directory, a FIFO, an endless device and an empty path must each return 0
  // and leave out empty.
  const std::string targets[] = {dir_ + "/missing", dir_, fifo, "/dev/zero", ""};
  for (const auto& path : targets) {  // a blocking open of the FIFO would never return
    char out[33] = "stale";
    EXPECT_EQ(md5_of_file(path.c_str(), out), 0) << path;
    EXPECT_STREQ(out, "") << path;
  }
  char out[33];
  // A null path also gives 0.
  EXPECT_EQ(md5_of_file(nullptr, out), 0);
}

}  // namespace
