// Key decoding into console key codes, end of input as Esc, and the shared line buffer.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console_test_support.h"

namespace {

using console_test::KeyPipe;

// Reads n codes one call at a time, so a two-code key takes two calls.
std::vector<int> read_codes(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(zplat::key_read());
  return out;
}

// Each row feeds its bytes through a fresh KeyPipe and expects the codes in order, then 27 once
// input runs out. Sequences with modifiers ("1;5A", "3;2~") give the same codes as without them.
// An unknown sequence ("99~") and a cursor report ("12;40R") yield nothing, so only the next
// character arrives. "\n", "\r" and "\r\n" each give a single 13, and the two UTF-8 bytes pass
// through as two separate codes.
TEST(KeyDecoder, EveryRow) {
  struct Row {
    std::string bytes;
    std::vector<int> codes;
  } rows[] = {
      {"\x1b[A", {224, 72}},     {"\x1b[B", {224, 80}},   {"\x1b[D", {224, 75}},    {"\x1b[C", {224, 77}},
      {"\x1bOA", {224, 72}},     {"\x1b[H", {224, 71}},   {"\x1bOH", {224, 71}},    {"\x1b[1~", {224, 71}},
      {"\x1b[7~", {224, 71}},    {"\x1b[F", {224, 79}},   {"\x1b[4~", {224, 79}},   {"\x1b[8~", {224, 79}},
      {"\x1b[5~", {224, 73}},    {"\x1b[6~", {224, 81}},  {"\x1b[2~", {224, 82}},   {"\x1b[3~", {224, 83}},
      {"\x1bOP", {0, 59}},       {"\x1bOQ", {0, 60}},     {"\x1bOR", {0, 61}},      {"\x1bOS", {0, 62}},
      {"\x1b[11~", {0, 59}},     {"\x1b[14~", {0, 62}},   {"\x1b[15~", {0, 63}},    {"\x1b[17~", {0, 64}},
      {"\x1b[21~", {0, 68}},     {"\x1b[23~", {224, 133}}, {"\x1b[24~", {224, 134}}, {"\x1bo", {0, 24}},
      {"\x1bO", {0, 24}},        {"\x1bq", {0, 16}},      {"\x1b" "1", {0, 120}},   {"\x1b[1;5A", {224, 72}},
      {"\x1b[3;2~", {224, 83}},  {"\x7f", {8}},           {"\x03", {3}},            {"\x1a", {26}},
      {"\xc3\xa9", {0xC3, 0xA9}}, {"\x1b", {27}},          {"\x1b[99~x", {'x'}},     {"\x1b[12;40Ry", {'y'}},
      {"\x1bOF", {224, 79}},    {"\x1b[12~", {0, 60}},  {"\x1b[13~", {0, 61}},   {"\x1b[18~", {0, 65}},
      {"\x1b[19~", {0, 66}},    {"\x1b[20~", {0, 67}},  {"\x1bOB", {224, 80}},   {"\x1bOC", {224, 77}},
      {"\x1bOD", {224, 75}},
      {"\n", {13}},              {"\r\n", {13}},          {"\r", {13}},             {"a\r\nb", {'a', 13, 'b'}},
  };
  for (const Row& r : rows) {
    KeyPipe keys(r.bytes);
    // The message drops the leading byte, usually ESC, so the sequence prints readably.
    EXPECT_EQ(read_codes(static_cast<int>(r.codes.size())), r.codes) << r.bytes.substr(1);
    EXPECT_EQ(zplat::key_read(), 27) << "then end of input";
  }
}

TEST(KeyDecoder, KeyCodesCanBeTakenWhole) {
  KeyPipe keys("\x1b[24~z");
  // key_read_pair returns both codes of one key at once; a single-code key has second set to -1.
  zplat::KeyCodes k = zplat::key_read_pair();
  EXPECT_EQ(k.first, 224);
  EXPECT_EQ(k.second, 134);
  k = zplat::key_read_pair();
  EXPECT_EQ(k.first, 'z');
  EXPECT_EQ(k.second, -1);
}

// After end of input every read gives 27 and key_waiting stays true, so a polling loop never
// blocks; a pipe does not count as typed at a terminal.
TEST(KeySource, EndOfInputIsEscOnEveryRead) {
  KeyPipe keys("ab");
  EXPECT_EQ(read_codes(5), (std::vector<int>{97, 98, 27, 27, 27}));
  EXPECT_TRUE(zplat::key_waiting());
  EXPECT_FALSE(zplat::key_typed_at_terminal());
}

// An empty source and a closed descriptor both read as 27 rather than failing; key_test_reset
// undoes key_test_source.
TEST(KeySource, DevNullAndClosedFdGiveEsc) {
  int fd = open("/dev/null", O_RDONLY);
  zplat::key_test_source(fd);
  EXPECT_EQ(zplat::key_read(), 27);
  close(fd);
  zplat::key_test_source(fd);  // now closed
  EXPECT_EQ(zplat::key_read(), 27);
  zplat::key_test_reset();
}

TEST(KeySource, LoneEscDecidedAfterTimeout) {
  KeyPipe keys("\x1b", false);  // the writer stays open: only the time-out can decide
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(zplat::key_read(), 27);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // At least 40 ms pass before a lone ESC is reported, since more bytes of a sequence could still
  // arrive.
  EXPECT_GE(ms, 40);
  // The ESC was consumed, so nothing is waiting until "x" is sent.
  EXPECT_FALSE(zplat::key_waiting());
  keys.send("x");
  EXPECT_EQ(zplat::key_read(), 'x');
}

TEST(KeySource, OverlongAndTruncatedSequencesAreDropped) {
  // A 5000-digit parameter run is discarded whole and decoding resumes at 'q'; the unfinished
  // "\x1b[1" at the end is dropped.
  KeyPipe keys("\x1b[" + std::string(5000, '7') + "~q\x1b[1");
  EXPECT_EQ(zplat::key_read(), 'q');
  EXPECT_EQ(zplat::key_read(), 27);  // the truncated tail is dropped; end of input follows
  EXPECT_EQ(zplat::key_read(), 27);
}

// Key reads and line reads draw from one buffer: key_read takes 's' between the two lines, and a
// line keeps its '\n'.
TEST(KeySource, KeysAndLinesShareOneBuffer) {
  KeyPipe keys("xfirst line\nsecond\x1b[A");
  EXPECT_TRUE(zplat::key_waiting());  // peeking decodes 'x' without taking its byte
  std::string line;
  ASSERT_TRUE(zplat::key_read_line(line));
  EXPECT_EQ(line, "xfirst line\n");
  EXPECT_EQ(zplat::key_read(), 's');
  ASSERT_TRUE(zplat::key_read_line(line));
  EXPECT_EQ(line, "econd\x1b[A");  // the last line has no end; nothing was lost
  // key_read_line returns false once both the buffer and the source are empty.
  EXPECT_FALSE(zplat::key_read_line(line));
}

TEST(KeySource, BoundedLinesLeaveTheRestAndMeetTheEnd) {
  KeyPipe keys("one\r\ntwo");
  std::string line;
  // The bound counts characters: 2 takes "on" and leaves "e\r\n" whole for the next read.
  // key_end_met turns true only after a read has reached end of input.
  ASSERT_TRUE(zplat::key_read_line_max(line, 2));
  EXPECT_EQ(line, "on");
  ASSERT_TRUE(zplat::key_read_line_max(line, 2));  // a carriage return is not counted
  EXPECT_EQ(line, "e\r\n");
  EXPECT_FALSE(zplat::key_end_met());
  ASSERT_TRUE(zplat::key_read_line_max(line, 100));
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(zplat::key_end_met());
  EXPECT_EQ(zplat::key_source_tell(), -1);  // a pipe cannot tell or seek
  EXPECT_FALSE(zplat::key_source_seek(0, 0));
}

// On a seekable file, tell reports what has been handed out rather than how far the descriptor
// read, and seek drops the held bytes. Trace: after "ab\n" tell is 3; seek(-1, 1) moves to 2, so
// the next line is "\n"; seek(0, 0) restarts at "ab\n".
TEST(KeySource, AFileSourceTellsAndSeeksPastHeldBytes) {
  char path[] = "/tmp/zorim_keysXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Unlinking at once leaves the file reachable only through fd, so it disappears when closed.
  unlink(path);
  ASSERT_EQ(write(fd, "ab\ncd\n", 6), 6);
  lseek(fd, 0, SEEK_SET);
  zplat::key_test_source(fd);
  std::string line;
  ASSERT_TRUE(zplat::key_read_line_max(line, 100));
  EXPECT_EQ(zplat::key_source_tell(), 3);  // "cd\n" was read from the file but is still held
  ASSERT_TRUE(zplat::key_source_seek(-1, 1));
  ASSERT_TRUE(zplat::key_read_line_max(line, 100));
  EXPECT_EQ(line, "\n");
  ASSERT_TRUE(zplat::key_source_seek(0, 0));
  ASSERT_TRUE(zplat::key_read_line_max(line, 100));
  EXPECT_EQ(line, "ab\n");
  zplat::key_test_reset();
  close(fd);
}

TEST(KeySource, CursorReportIsTakenOutAndKeysStay) {
  KeyPipe keys("a\x1b[12;34Rb");
  int row = 0, col = 0;
  // The report is taken out of the buffer while the keys on either side stay, so 'a' and 'b' still
  // arrive in order.
  ASSERT_TRUE(zplat::key_take_cursor_report(200, &row, &col));
  EXPECT_EQ(row, 12);
  EXPECT_EQ(col, 34);
  EXPECT_EQ(read_codes(3), (std::vector<int>{'a', 'b', 27}));
}

TEST(KeySource, FlushKeepsPipedKeys) {
  KeyPipe keys("kept");
  // Flushing a piped source discards nothing, so the piped keys are still read.
  zplat::key_flush();
  EXPECT_EQ(zplat::key_read(), 'k');
}

}  // namespace
