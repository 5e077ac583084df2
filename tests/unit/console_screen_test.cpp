// Geometry, cursor, clearing, scrolling, reading the screen back and boxes, on a virtual terminal
// (cells and bytes) and in Plain mode (exact bytes).
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "console_test_support.h"

namespace {

class ConsoleScreen : public ::testing::Test {
 protected:
  void SetUp() override { console_test::reset_all(); }
  void TearDown() override { console_test::reset_all(); }
  // Opening the console after setting up the virtual terminal sends later calls down the terminal
  // path instead of Plain mode.
  void virtual_terminal(int cols, int rows) {
    zplat::term_test_virtual(cols, rows);
    console_open(0);
  }
  // When the row is all blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // row is erased and "" is returned.
  static std::string row(int y) {
    std::string r = zplat::term_screen().row_text(y);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }
  // x and y are 0-based cell indexes, unlike the 1-based console positions.
  static int attr_at(int x, int y) { return zplat::term_screen().cell(x, y).attr; }
  // Frees the buffer console_read_screen allocates. A null result shows as "(null)" so it can be
  // compared as text.
  static std::string read_screen() {
    char* s = console_read_screen();
    std::string out = s ? s : "(null)";
    std::free(s);
    return out;
  }
};

TEST_F(ConsoleScreen, GotoIsOneBasedAndClamped) {
  virtual_terminal(30, 10);
  struct Case {
    int col, row, x, y;
  } cases[] = {{0, 0, 1, 1},   {1, 1, 1, 1},       {7, 4, 7, 4},          {31, 11, 30, 10},
               {-5, 3, 1, 3},  {INT_MIN, INT_MAX, 1, 10}, {INT_MAX, INT_MIN, 30, 1}};
  // Positions are 1-based. Zero or negative values go to 1 and values past the size go to the last
  // column or row. INT_MIN and INT_MAX must clamp without overflow.
  for (const Case& c : cases) {
    console_goto_xy(c.col, c.row);
    EXPECT_EQ(console_where_x(), c.x) << c.col << "," << c.row;
    EXPECT_EQ(console_where_y(), c.y) << c.col << "," << c.row;
  }
  zplat::term_test_take_bytes();
  console_goto_xy(7, 4);
  // The escape takes row first: (7,4) is sent as ESC[4;7H.
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b[4;7H");
  text_info info;
  ASSERT_EQ(console_text_info(&info), 1);
  EXPECT_EQ(info.screenwidth, 30);
  EXPECT_EQ(info.screenheight, 10);
  // The window edges are 0-based (29 and 9 on a 30x10 screen), while curx and cury stay 1-based.
  EXPECT_EQ(info.winright, 29);
  EXPECT_EQ(info.winbottom, 9);
  EXPECT_EQ(info.curx, 7);
  EXPECT_EQ(info.cury, 4);
  EXPECT_EQ(info.attribute, 7);
  EXPECT_EQ(info.full, 255);
  EXPECT_EQ(console_text_info(nullptr), 0);
}

TEST_F(ConsoleScreen, SizeFollowsTheTerminal) {
  virtual_terminal(100, 30);
  EXPECT_EQ(console_width(), 100);
  EXPECT_EQ(console_height(), 30);
  // The resize is seen without reopening the console.
  zplat::term_test_resize(300, 20);
  EXPECT_EQ(console_width(), 300);
  EXPECT_EQ(console_height(), 20);
  // 300 columns: the width byte of text_info wraps, the eol clear must not.
  console_goto_xy(1, 1);
  zplat::term_test_take_bytes();
  console_clear_eol(0);
  // Clearing from column 1 stops one cell short of the right edge: 300 columns yield 299 spaces.
  // The same holds for 3 spaces from column 3 of 6 below.
  EXPECT_EQ(zplat::term_test_take_bytes(), std::string(299, ' '));
}

TEST_F(ConsoleScreen, ClearFillsTheScreen) {
  virtual_terminal(6, 3);
  std::fputs("abc\r\ndef", zplat::term_out());
  console_clear(' ', 0x1E);
  EXPECT_EQ(row(0), "");
  // Cells take the fill's colour 0x1E, but the current attribute goes back to 7.
  EXPECT_EQ(attr_at(5, 2), 0x1E);  // the screen keeps the colour
  EXPECT_EQ(console_get_attr(), 7);  // later text does not
  EXPECT_EQ(console_where_x(), 1);
  console_clear('*', -1);
  EXPECT_EQ(row(0), "******");
  EXPECT_EQ(row(2), "******");
  EXPECT_EQ(console_where_y(), 1);
  EXPECT_EQ(zplat::term_screen().scrolled(), 0);  // the last cell does not scroll
  console_clear('\x1b', -1);  // an escape fill counts as a space
  EXPECT_EQ(row(1), "");
  console_goto_xy(3, 2);
  zplat::term_test_take_bytes();
  console_clear_eol('\t');
  EXPECT_EQ(zplat::term_test_take_bytes(), "   ");
}

TEST_F(ConsoleScreen, ScrollMovesTheRectangle) {
  virtual_terminal(8, 5);
  std::fputs("r1\r\nr2\r\nr3\r\nr4\r\nr5", zplat::term_out());
  console_set_attr(0x1E);
  console_goto_xy(4, 4);
  // Cursor and attribute are kept across the scroll, and the vacated row gets attribute 8.
  console_scroll(1, 2, 3, 3, 1);  // rows 2..4, columns 1..3, one row down
  EXPECT_EQ(row(0), "r1");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(attr_at(0, 1), 8);
  EXPECT_EQ(row(2), "r2");
  EXPECT_EQ(row(3), "r3");
  EXPECT_EQ(row(4), "r5");
  EXPECT_EQ(console_where_x(), 4);
  EXPECT_EQ(console_where_y(), 4);
  EXPECT_EQ(console_get_attr(), 0x1E);
  // A rectangle larger than the window is cut to the window, and a negative count scrolls up.
  console_scroll(0, 0, 100, 100, -2);  // the whole window up two rows
  EXPECT_EQ(row(0), "r2");
  EXPECT_EQ(row(1), "r3");
  EXPECT_EQ(row(2), "r5");
  EXPECT_EQ(row(3), "");
  // Extreme and negative arguments must not overflow or fault. After them row 0 is blank.
  console_scroll(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN);
  console_scroll(1, 1, INT_MAX, INT_MAX, INT_MIN);
  console_scroll(1, 1, -4, 3, 1);
  EXPECT_EQ(row(0), "");
}

TEST_F(ConsoleScreen, ReadScreenUsesTheRealWidth) {
  virtual_terminal(100, 4);
  std::string wide(100, 'w');
  std::fputs((wide + "x\r\n  y  ").c_str(), zplat::term_out());
  // Rows keep their width; only the end of the whole text loses its blanks.
  EXPECT_EQ(read_screen(), wide + "\r\nx" + std::string(99, ' ') + "\r\n  y");
  console_clear(' ', -1);
  EXPECT_EQ(read_screen(), "");
}

TEST_F(ConsoleScreen, SavedPositionFollowsScrolledText) {
  virtual_terminal(10, 4);
  console_goto_xy(3, 4);
  // Is built from the cursor at that moment, so (3,4) here.
  cursor_pos pos;
  EXPECT_EQ(pos.column, 3);
  EXPECT_EQ(pos.row, 4);
  cursor_move(&pos, 1);
  std::fputs("field\r\n\r\n", zplat::term_out());  // scrolls the screen by two rows
  // After two rows of scrolling, flag 2 moves the saved row from 4 to 2, following the text.
  cursor_move(&pos, 2);
  EXPECT_EQ(pos.column, 3);
  EXPECT_EQ(pos.row, 2);
  // Column 3 goes to 4 and row 2 goes to 3.
  cursor_move(&pos, 4 | 8 | 0x20);  // right wins over left; then one row down
  EXPECT_EQ(pos.column, 4);
  EXPECT_EQ(pos.row, 3);
  // Column goes to the last column, 10, and row goes up from 3 to 2.
  cursor_move(&pos, 0x200 | 0x10);
  EXPECT_EQ(pos.column, 10);
  EXPECT_EQ(pos.row, 2);
  cursor_move(&pos, 0x100);
  EXPECT_EQ(pos.column, 1);
  // 8|0x10|0x10 is just 8|0x10. Left from column 1 and up from row 1 stay at 1.
  cursor_move(&pos, 8 | 0x10 | 0x10);
  cursor_move(&pos, 0x10);
  EXPECT_EQ(pos.column, 1);
  EXPECT_EQ(pos.row, 1);
  // A null position must be accepted.
  cursor_move(nullptr, 1);
}

TEST_F(ConsoleScreen, CursorVisibility) {
  virtual_terminal(10, 4);
  zplat::term_test_take_bytes();
  console_hide_cursor();
  console_show_cursor();
  // DEC private mode 25: 'l' hides the cursor and 'h' shows it.
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b[?25l\x1b[?25h");
}

TEST_F(ConsoleScreen, BoxesInPlainModeAreExactBytes) {
  struct Case {
    int x, y, w, h, solid, nofill;
    const char* bytes;
  } cases[] = {
      {1, 1, 2, 2, 0, 0, "╔═╗║ ║╚═╝"},
      {1, 1, 4, 3, 0, 1, "╔══╗║║╚══╝"},
      {1, 1, 4, 3, 1, 0, "█████  █████"},
      {5, 5, 0, 4, 0, 0, "║║║║"},
      {5, 5, 10, 0, 1, 0, "██████████"},
      {5, 5, 0, 0, 0, 0, ""},
      {-3, -3, -1, -1, 0, 0, ""},
  };
  // Each case gets a fresh capture, so the bytes of one box are compared alone. A size of zero in
  // one direction draws a single line, and zero or negative in both draws nothing.
  for (const Case& c : cases) {
    console_test::PlainStdout cap;
    console_draw_box(c.x, c.y, c.w, c.h, 0x1E, c.solid, c.nofill);
    EXPECT_EQ(cap.take(), c.bytes) << c.w << "x" << c.h;
  }
}

TEST_F(ConsoleScreen, BoxOnTheTerminal) {
  virtual_terminal(12, 6);
  std::fputs("..........\r\n..........\r\n..........", zplat::term_out());
  // The frame takes 0x1E, and the untouched inside keeps attribute 7. Afterwards the current
  // attribute is 7 again.
  console_draw_box(2, 1, 4, 3, 0x1E, 0, 1);
  EXPECT_EQ(row(0), ".╔══╗.....");
  EXPECT_EQ(row(1), ".║..║.....");  // unfilled: the inside keeps its text
  EXPECT_EQ(row(2), ".╚══╝.....");
  EXPECT_EQ(attr_at(1, 0), 0x1E);
  EXPECT_EQ(attr_at(2, 1), 7);
  EXPECT_EQ(console_get_attr(), 7);
  // The solid box is drawn over the existing text, and cells outside it keep theirs.
  console_draw_box(7, 2, 3, 3, 0x4F, 1, 0);
  EXPECT_EQ(row(3), "      ███");
  EXPECT_EQ(row(2), ".╚══╝.█ █.");
}

}  // namespace
