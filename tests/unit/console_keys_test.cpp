// Waiting for keys and the one-line editor, with keys from a pipe and a file the test owns.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "console_test_support.h"

namespace {

class ConsoleKeys : public ::testing::Test {
 protected:
  void SetUp() override { console_test::reset_all(); }
  void TearDown() override { console_test::reset_all(); }
};

struct EditorCase {
  std::string keys;
  int limit;
  int ending;
  const char* buffer_after;
};

TEST_F(ConsoleKeys, EditorEndings) {
  EditorCase cases[] = {
      {"abc\r", 10, 13, "abc"},
      {"\r", 10, 10, "old"},            // Enter on an empty field leaves the buffer
      {"ab\x1b", 10, 27, "old"},        // Esc leaves it
      {"ab\x1b[21~", 10, 27, "old"},    // F10 is Esc
      {"ab\x1bOP", 10, 0, "ab"},        // F1 ends with 0 after copying
      {"ab\x1b[15~", 10, 0, "ab"},      // other function keys too
      {"ab\x03", 10, 3, "old"},         // Ctrl+C
      {"ab\x1a", 10, 26, "ab"},         // Ctrl+Z
      {"ab\t", 10, 9, "ab"},
      {"abc\x7f\x08x\r", 10, 13, "ax"},  // both backspaces
      {"\x08\x08q\r", 10, 13, "q"},
      {"a\x1b[D\x1b[3~b\x01\r", 10, 13, "ab"},  // editing keys and stray controls are ignored
      {"abcdef\r", 3, 13, "abc"},
      {"x\xc3\xa9y\r", 3, 13, "x\xc3\xa9"},   // the limit counts bytes
      {"xy\xc3\xa9\r", 3, 13, "xy"},          // a character that does not fit whole is refused
      {"\xc3\xa9\xe2\x95\x94\x08\r", 10, 13, "\xc3\xa9"},  // Backspace removes a whole character
      {"abc", 10, 27, "old"},                 // end of input is Esc
  };
  for (const EditorCase& c : cases) {
    console_test::KeyPipe keys(c.keys);
    char buffer[300] = "old";
    EXPECT_EQ(console_input_line(buffer, c.limit, false, 0), c.ending) << c.keys;
    EXPECT_STREQ(buffer, c.buffer_after) << c.keys;
  }
}

TEST_F(ConsoleKeys, EditorLimitIs255AndLongInputIsSafe) {
  std::string input(100000, 'k');
  input += "\r";
  FILE* f = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), f);
  std::rewind(f);
  zplat::key_test_source(fileno(f));
  char buffer[400];
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(console_input_line(buffer, 300, false, 0), 13);
  EXPECT_EQ(std::strlen(buffer), 255u);
  zplat::key_test_reset();
  std::fclose(f);
}

TEST_F(ConsoleKeys, EditorEchoesOnTheTerminal) {
  zplat::term_test_virtual(20, 3);
  console_open(0);
  console_test::KeyPipe keys("ab\x08\xc3\xa9\x1b[A\r");
  char buffer[16];
  EXPECT_EQ(console_input_line(buffer, 10, false, 0), 13);
  EXPECT_EQ(zplat::term_test_take_bytes(), "ab\b \b\xc3\xa9");
  EXPECT_EQ(zplat::term_screen().row_text(0).substr(0, 4), "a\xc3\xa9 ");
  console_test::KeyPipe secret("pw\x08\x08\x08x\r");
  EXPECT_EQ(console_input_line(buffer, 10, true, '*'), 13);
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(zplat::term_test_take_bytes(), "**\b \b\b \b\a*");
}

TEST_F(ConsoleKeys, WaitKeyAtEndOfInput) {
  console_test::PlainStdout cap;
  console_open(0);
  int fd = open("/dev/null", O_RDONLY);
  zplat::key_test_source(fd);
  // Answered at once: a wait that kept polling a closed input would never return here.
  int key = wait_key("Press a key...", 1);
  int again = pause_msg("");
  std::string out = cap.take();
  EXPECT_EQ(key, 27);
  EXPECT_EQ(again, 27);
  EXPECT_EQ(out, "Press a key...\r\n\r\n");
  close(fd);
}

TEST_F(ConsoleKeys, WaitKeyBeforeOpenUsesTheStream) {
  console_test::PlainStdout cap;
  console_test::KeyPipe keys("\x1b[6~");
  EXPECT_EQ(wait_key("More", 1), 224);
  EXPECT_EQ(console_read_key(), 81);
  EXPECT_EQ(cap.take(), "More\n");
}

TEST_F(ConsoleKeys, KeyHelpers) {
  console_test::KeyPipe keys("z\nline two\n", false);
  EXPECT_EQ(console_key_waiting(), 1);
  EXPECT_EQ(console_key_typed(), 0);  // piped, not typed at a terminal
  console_flush_keys();              // piped keys are never discarded
  EXPECT_EQ(console_read_key(), 'z');
  EXPECT_EQ(console_read_key(), 13);
  char* line = console_read_line();
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "line two\n");
  std::free(line);
  EXPECT_EQ(console_key_waiting(), 0);
  keys.close_writer();
  EXPECT_EQ(console_read_line(), nullptr);
  EXPECT_EQ(console_key_waiting(), 1);
  EXPECT_EQ(console_read_key(), 27);
}

}  // namespace
