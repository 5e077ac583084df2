// The console writer and formatted printer, text conversion, the title, and Plain-mode output.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console_test_support.h"
#include "platform/os_facts.h"

namespace {

// Console state is reset before and after each test, so no mode, terminal or key source carries
// over between tests.
class ConsoleOutput : public ::testing::Test {
 protected:
  void SetUp() override { console_test::reset_all(); }
  void TearDown() override { console_test::reset_all(); }
};

// Holds the byte count of each write the recorder stream received, in order. It is cleared before
// each measured call.
std::vector<size_t> g_pieces;
// The cookie write hook. It returns n to report every byte as taken, so stdio passes each piece
// through once.
ssize_t record_piece(void*, const char*, size_t n) {
  g_pieces.push_back(n);
  return static_cast<ssize_t>(n);
}

TEST_F(ConsoleOutput, LongTextGoesInPieces) {
  zplat::term_test_plain();
  cookie_io_functions_t io{};
  io.write = record_piece;
  FILE* recorder = fopencookie(nullptr, "w", io);
  // No stdio buffer sits in between, so each piece SafeWriteFile writes shows up here as one call.
  setvbuf(recorder, nullptr, _IONBF, 0);
  // Pending bytes go to the real stdout before stdout is swapped for the recorder.
  std::fflush(stdout);
  FILE* saved = stdout;
  stdout = recorder;
  // This is one byte over a single piece, so it is expected as {52224, 1}. The 52224-byte text
  // below fits in one piece.
  std::string text(52225, 'x');
  g_pieces.clear();
  bool ok = SafeWriteFile(text.c_str());
  std::string exact(52224, 'y');
  std::vector<size_t> first = g_pieces;
  g_pieces.clear();
  SafeWriteFile(exact.c_str());
  // stdout is put back before any EXPECT runs, so gtest's own output never reaches the recorder.
  stdout = saved;
  std::fclose(recorder);
  EXPECT_TRUE(ok);
  EXPECT_EQ(first, (std::vector<size_t>{52224, 1}));
  EXPECT_EQ(g_pieces, (std::vector<size_t>{52224}));
  EXPECT_FALSE(SafeWriteFile(nullptr));
}

TEST_F(ConsoleOutput, PrintfCutsAtItsLimit) {
  console_test::PlainStdout cap;
  std::string big(12000, 'q');
  // 12000 bytes exceed the printer's limit. It returns -1, and only the first 10204 bytes are
  // written.
  int n = console_printf("%s", big.c_str());
  int m = console_printf("%d-%s", 42, "ok");
  std::string out = cap.take();
  EXPECT_EQ(n, -1);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(out, std::string(10204, 'q') + "42-ok");
  EXPECT_EQ(console_printf(nullptr), 0);
}

// SafeWriteFile bytes must come out between the stdio bytes written before and after them, not
// ahead of or behind them.
TEST_F(ConsoleOutput, StreamAndWriterKeepTheirOrder) {
  console_test::PlainStdout cap;
  std::fputs("a", stdout);
  SafeWriteFile("b");
  std::fputs("c", stdout);
  EXPECT_EQ(cap.take(), "abc");
}

TEST_F(ConsoleOutput, PlainModeAnswersAsUnknown) {
  console_test::PlainStdout cap;
  EXPECT_NE(console_open(0), nullptr);
  text_info info;
  // The 0x55 fill makes the zero checks show that the fields were written and not left as they
  // were.
  std::memset(&info, 0x55, sizeof info);
  EXPECT_EQ(console_text_info(&info), 0);
  EXPECT_EQ(info.screenwidth, 0);
  EXPECT_EQ(info.full, 0);
  // With no terminal, the size is reported as 80x24 and the cursor position as 0.
  EXPECT_EQ(console_width(), 80);
  EXPECT_EQ(console_height(), 24);
  EXPECT_EQ(console_where_x(), 0);
  EXPECT_EQ(console_where_y(), 0);
  EXPECT_EQ(console_read_screen(), nullptr);
  EXPECT_EQ(console_is_visible(), 0);
  EXPECT_EQ(console_set_title("x"), 0);
  char title[16];
  EXPECT_EQ(console_get_title(title, sizeof title), 0);
  console_goto_xy(5, 5);
  console_clear(' ', 0x1E);
  console_clear('*', -1);
  console_clear_eol('x');
  console_scroll(1, 1, 10, 10, 2);
  console_hide_cursor();
  console_show_cursor();
  print_banner(0x10, 0x20);
  std::string out = cap.take();
  // The screen calls above put out no escape sequences; the only check on the text itself is that
  // it starts with the banner's product name and version.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.substr(0, 10), "Zorim 1.26");
  EXPECT_EQ(out.size(), 79u + 4u);
  EXPECT_EQ(console_close(), 1);
}

TEST_F(ConsoleOutput, WindowOperationsDoNothing) {
  EXPECT_EQ(console_maximize(), 0);
  EXPECT_EQ(console_minimize(), 0);
  EXPECT_EQ(console_fullscreen(), 0);
  EXPECT_EQ(console_borders(0), 0);
  EXPECT_EQ(console_borders(1), 0);
  EXPECT_EQ(console_restore_focus(), 0);
  EXPECT_EQ(console_show_restore(), 0);
  EXPECT_EQ(console_window_handle(), nullptr);
  EXPECT_EQ(console_window_by_title(), nullptr);
  zplat::term_test_virtual(20, 5);
  // console_is_visible answers 1 only once a terminal is present.
  EXPECT_EQ(console_is_visible(), 1);
}

TEST_F(ConsoleOutput, TitleIsCleanedAndRemembered) {
  zplat::term_test_virtual(20, 5);
  char title[64];
  EXPECT_EQ(console_get_title(title, sizeof title), 0);  // nothing set yet
  console_set_product_title();
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b[22;0t\x1b]0;Zorim\x07");
  EXPECT_EQ(console_set_title("a\x1b]0;b\x07\x9b\xc2\x9b\xc3\xa9"), 1);
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b]0;a?]0;b???\xc3\xa9\x07");  // the stack is pushed once
  ASSERT_EQ(console_get_title(title, sizeof title), 1);
  // The stored title keeps the raw text, not the cleaned one.
  EXPECT_STREQ(title, "a\x1b]0;b\x07\x9b\xc2\x9b\xc3\xa9");
  // A buffer of 3 holds two bytes plus the terminating NUL.
  ASSERT_EQ(console_get_title(title, 3), 1);
  EXPECT_STREQ(title, "a\x1b");
}

TEST_F(ConsoleOutput, WideToAnsi) {
  // A limit of 0 means no limit. Each character is encoded as UTF-8 of one to four bytes.
  char* s = wide_to_ansi(L"a\u00e9\u2554\U0001F600", 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "a\xc3\xa9\xe2\x95\x94\xf0\x9f\x98\x80");
  std::free(s);
  s = wide_to_ansi(L"a\u00e9", 3);
  ASSERT_NE(s, nullptr);
  std::free(s);
  EXPECT_EQ(wide_to_ansi(L"a\u00e9", 2), nullptr);  // the limit is in UTF-8 bytes
  EXPECT_EQ(wide_to_ansi(nullptr, 0), nullptr);
  // A lone surrogate and a value past U+10FFFF each become one '?'.
  const wchar_t bad[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
  s = wide_to_ansi(bad, 0);
  EXPECT_STREQ(s, "??");
  std::free(s);
}

TEST_F(ConsoleOutput, PlainOutputIsBufferedAndUnparsed) {
  console_test::PlainStdout cap;
  for (int i = 0; i < 1000000; ++i) std::fputs("line\r\n", zplat::term_out());
  SafeWriteFile("end");
  // The total is 1000000 × 6 bytes plus "end", or 6000003, so every byte passes and none is
  // dropped or rewritten.
  EXPECT_EQ(cap.take().size(), 6000003u);
}

TEST_F(ConsoleOutput, LastErrorGoesToStandardErrorWithItsText) {
  std::fflush(stderr);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  FILE* saved = stderr;
  // stderr is pointed at a temp file, after flushing, so the report can be read back.
  stderr = file;
  zplat::set_last_error(ENOENT);
  report_last_error("Failed to open the console", 1);
  report_last_error("Failed to open the console", 0);
  // The error is cleared so that later tests do not see ENOENT.
  zplat::set_last_error(0);
  std::fflush(file);
  stderr = saved;
  std::rewind(file);
  char text[256] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  std::string reason = std::strerror(ENOENT);
  // With 1, the caller's message is followed by the code and its strerror text. With 0, only
  // "GetLastError(code) [text]" is written.
  EXPECT_EQ(std::string(text, n), "Failed to open the console: (GetLastError: 2) [" + reason +
                                      "]\nGetLastError(2) [" + reason + "]\n");
}

}  // namespace
