// Console geometry and cursor, clearing, scrolling a rectangle, reading the screen back, boxes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal_screen.h"
#include "platform/terminal_tty.h"
#include "support/console.h"

namespace {

// The cursor's height in percent: only bookkept, a terminal has no such setting.
struct CursorShape {
  // Drives a terminal with ANSI escapes written to zplat::term_out(), and reads the geometry,
  // cursor and attributes back from the zplat::ScreenModel that zplat::term_screen() returns. The
  // public functions take and give 1-based positions. write_cup turns 0-based coordinates into a
  // cursor-position escape clamped to the window, so every goto lands on screen. Most calls return
  // early when zplat::term_terminal() is false. The file-wide g_cursor keeps the bookkept cursor
  // height between console_hide_cursor and console_show_cursor, and console_test_reset restores
  // its defaults.
  int saved_size = 20;
  int size = 25;
  bool visible = true;
};
CursorShape g_cursor;

// A control or non-ASCII fill byte would write escapes or broken UTF-8: it counts as a space.
char safe_fill(char fill) {
  unsigned char c = static_cast<unsigned char>(fill);
  // Bytes 0x00-0x1F and 0x7F-0xFF become ' ', while printable ASCII passes through, so 'A' stays
  // 'A' and a tab becomes a space.
  return (c < 0x20 || c >= 0x7F) ? ' ' : fill;
}

void write_cup(FILE* out, int64_t x, int64_t y) {  // 0-based, clamped to the window
  const zplat::ScreenModel& m = zplat::term_screen();
  // Each coordinate is clamped to 0..cols-1 or 0..rows-1 before 1 is added, because the escape
  // counts from 1. On an 80x25 model, x=200 and y=-3 emit ESC[1;80H.
  int col = static_cast<int>(std::clamp<int64_t>(x, 0, m.cols() - 1)) + 1;
  int row = static_cast<int>(std::clamp<int64_t>(y, 0, m.rows() - 1)) + 1;
  std::fprintf(out, "\x1b[%d;%dH", row, col);
}

// While the terminal is open, box pieces go through console_printf; otherwise they go straight to
// the output stream.
void write_piece(const std::string& piece) {
  if (zplat::term_is_open())
    console_printf("%s", piece.c_str());
  else
    std::fputs(piece.c_str(), zplat::term_out());
}

std::string repeat(const char* glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

}  // namespace

// Captures the live 1-based cursor, or 0,0 when there is no terminal, and starts with nothing
// saved.
cursor_pos::cursor_pos()
    : column(console_where_x()), row(console_where_y()), saved_column(0), saved_row(0), saved_scroll(0) {}

void console_test_reset() { g_cursor = CursorShape{}; }

extern "C" {

int16_t console_width(void) { return static_cast<int16_t>(zplat::term_width()); }

int16_t console_height(void) { return static_cast<int16_t>(zplat::term_height()); }

int console_text_info(text_info* info) {
  if (!info) return 0;
  // The struct is zeroed first, so a caller without a terminal gets all zeros and a 0 return.
  // Otherwise the window covers the whole screen and the cursor is reported 1-based.
  std::memset(info, 0, sizeof *info);
  if (!zplat::term_terminal()) return 0;
  const zplat::ScreenModel& m = zplat::term_screen();
  info->winright = static_cast<unsigned char>(m.cols() - 1);
  info->winbottom = static_cast<unsigned char>(m.rows() - 1);
  info->attribute = static_cast<unsigned char>(m.attr());
  info->full = 255;
  info->screenheight = static_cast<unsigned char>(m.rows());
  info->screenwidth = static_cast<unsigned char>(m.cols());
  info->curx = static_cast<unsigned char>(m.cursor_x() + 1);
  info->cury = static_cast<unsigned char>(m.cursor_y() + 1);
  return 1;
}

// Returns 0 without a terminal; real positions start at 1, so a caller can tell the two cases
// apart.
int console_where_x(void) { return zplat::term_terminal() ? zplat::term_screen().cursor_x() + 1 : 0; }

int console_where_y(void) { return zplat::term_terminal() ? zplat::term_screen().cursor_y() + 1 : 0; }

void console_goto_xy(int column, int row) {
  if (!zplat::term_terminal()) return;
  // In 64 bits: column - 1 must not overflow at INT_MIN.
  write_cup(zplat::term_out(), static_cast<int64_t>(column) - 1, static_cast<int64_t>(row) - 1);
}

// Flag bits are applied in a fixed order. First 2 restores the saved spot. Then one horizontal
// move runs, the first set bit winning: 4 right, 8 left, 0x100 column 1, 0x200 last column. Then
// 0x10 moves up or 0x20 moves down. Last, 1 saves the result. Each step re-reads the cursor, so
// pos always ends holding the live position.
void cursor_move(cursor_pos* pos, int flags) {
  if (!pos) return;
  auto refresh = [pos] {
    pos->column = console_where_x();
    pos->row = console_where_y();
  };
  auto scrolled = [] { return zplat::term_terminal() ? zplat::term_screen().scrolled() : 0; };
  refresh();
  if (flags & 2) {
    // The saved row shifts up by the lines scrolled since the save: saved_row 10, saved_scroll 3
    // and scrolled now 7 give row 6. It is clamped at 1 when the text has left the top.
    int64_t row = static_cast<int64_t>(pos->saved_row) - (scrolled() - pos->saved_scroll);
    console_goto_xy(pos->saved_column, static_cast<int>(std::clamp<int64_t>(row, 1, INT32_MAX)));
    refresh();
  }
  if (flags & 4) {
    console_goto_xy(pos->column + 1, pos->row);
    refresh();
  } else if (flags & 8) {
    // Left and up stop at 1 instead of asking for position 0. Right and down rely on write_cup
    // clamping at the far edge.
    if (pos->column > 1) console_goto_xy(pos->column - 1, pos->row);
    refresh();
  } else if (flags & 0x100) {
    console_goto_xy(1, pos->row);
    refresh();
  } else if (flags & 0x200) {
    console_goto_xy(console_width(), pos->row);
    refresh();
  }
  if (flags & 0x10) {
    if (pos->row > 1) console_goto_xy(pos->column, pos->row - 1);
    refresh();
  } else if (flags & 0x20) {
    console_goto_xy(pos->column, pos->row + 1);
    refresh();
  }
  if (flags & 1) {
    pos->saved_column = pos->column;
    pos->saved_row = pos->row;
    pos->saved_scroll = scrolled();
  }
}

void console_hide_cursor(void) {
  // Only a visible cursor's size is saved, so a second hide keeps the first saved value.
  if (g_cursor.visible) g_cursor.saved_size = g_cursor.size;
  g_cursor.visible = false;
  zplat::term_cursor_visible(false);
}

void console_show_cursor(void) {
  // A saved size of 0 falls back to 50.
  g_cursor.size = g_cursor.saved_size ? g_cursor.saved_size : 50;
  g_cursor.visible = true;
  zplat::term_cursor_visible(true);
}

void console_clear(char fill, int attribute) {
  // A negative attribute leaves colours alone. Any other attribute colours the fill and is reset
  // to 7 afterwards.
  if (attribute >= 0) console_set_attr(attribute);
  if (zplat::term_terminal()) {
    FILE* out = zplat::term_out();
    fill = safe_fill(fill);
    if (fill == ' ') {
      std::fputs("\x1b[2J\x1b[H", out);  // the screen, not the scrollback
    } else {
      // Any other fill writes rows copies of a cols-wide run back to back from the home position,
      // then homes the cursor again.
      const zplat::ScreenModel& m = zplat::term_screen();
      std::string row(static_cast<size_t>(m.cols()), fill);
      int rows = m.rows();
      std::fputs("\x1b[H", out);
      for (int y = 0; y < rows; ++y) std::fputs(row.c_str(), out);
      std::fputs("\x1b[H", out);
    }
    std::fflush(out);
  }
  if (attribute >= 0) console_set_attr(7);
}

void console_clear_eol(char fill) {
  // Plain mode writes nothing: spaces would only pollute piped output.
  if (!zplat::term_terminal()) return;
  // A zero fill means a space; any other fill passes through safe_fill.
  fill = fill ? safe_fill(fill) : ' ';
  const zplat::ScreenModel& m = zplat::term_screen();
  // Counts the cells from the cursor through the right edge: on 80 columns with the cursor at
  // 0-based 9, it writes 70 bytes and leaves the cursor after them.
  int n = std::max(0, m.cols() - (m.cursor_x() + 1));
  std::string run(static_cast<size_t>(n), fill);
  std::fputs(run.c_str(), zplat::term_out());
}

void console_scroll(int column, int row, int width, int height, int n) {
  if (!zplat::term_terminal()) return;
  const zplat::ScreenModel& m = zplat::term_screen();
  // Starts below 1 count as 1, and widths or heights below 0 count as 0. The far edges are cut at
  // the screen size, and an empty rectangle draws nothing.
  int64_t x0 = std::max<int64_t>(column, 1) - 1, y0 = std::max<int64_t>(row, 1) - 1;
  int64_t x1 = std::min<int64_t>(x0 + std::max(width, 0), m.cols());
  int64_t y1 = std::min<int64_t>(y0 + std::max(height, 0), m.rows());
  if (x0 >= x1 || y0 >= y1) return;
  int cx = m.cursor_x(), cy = m.cursor_y(), attr = m.attr();
  // Snapshot first: the redraw below changes the model it reads from.
  std::vector<std::vector<zplat::Cell>> rows;
  for (int64_t y = y0; y < y1; ++y) {
    std::vector<zplat::Cell> r;
    for (int64_t x = x0; x < x1; ++x) r.push_back(m.cell(static_cast<int>(x), static_cast<int>(y)));
    rows.push_back(std::move(r));
  }
  FILE* out = zplat::term_out();
  int current = -1;
  std::string text;
  for (int64_t y = y0; y < y1; ++y) {
    int64_t src = y - static_cast<int64_t>(n);  // n >= 0 moves text down, n < 0 up
    text.clear();
    for (int64_t x = x0; x < x1; ++x) {
      zplat::Cell c{' ', 8};  // uncovered rows: spaces in dark grey
      // Rows whose source lies outside the rectangle get the blank cell. With height 5 and n=2,
      // the first two rows are blank and the third row shows the old first row.
      if (src >= y0 && src < y1) c = rows[static_cast<size_t>(src - y0)][static_cast<size_t>(x - x0)];
      // An SGR escape is written only when the attribute differs from the previous cell, including
      // across rows. current starts at -1, so the first cell always gets one.
      if (c.attr != current) {
        text += zplat::sgr_for_attribute(c.attr);
        current = c.attr;
      }
      zplat::append_utf8(text, c.ch);
    }
    write_cup(out, x0, y);
    std::fputs(text.c_str(), out);
  }
  // Puts back the attribute that was active before the redraw, if the last cell left a different
  // one.
  if (current != attr) std::fputs(zplat::sgr_for_attribute(attr).c_str(), out);
  write_cup(out, cx, cy);
  std::fflush(out);
}

// Returns a malloc'd copy that the caller frees. It is nullptr without a terminal or when
// allocation fails.
char* console_read_screen(void) {
  if (!zplat::term_terminal()) return nullptr;
  const zplat::ScreenModel& m = zplat::term_screen();
  std::string text;
  for (int y = 0; y < m.rows(); ++y) {
    if (y) text += "\r\n";
    text += m.row_text(y);
  }
  // Trailing blanks of the whole text go, and with them the breaks of blank rows at the end.
  size_t end = text.find_last_not_of(" \r\n");
  // Rows "ab  " and "    " join as "ab  \r\n    ", which trims to "ab".
  text.resize(end == std::string::npos ? 0 : end + 1);
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Returns 0 only when both sizes clamp to 0. A zero width draws a vertical run of h side glyphs,
// and a zero height a horizontal run of w glyphs; both skip the attribute. Sizes are capped at
// 256, and a real box is raised to at least 3x3 so it has corners and an inside.
int console_draw_box(int x, int y, int w, int h, int attribute, int solid, int nofill) {
  w = std::clamp(w, 0, 256);
  h = std::clamp(h, 0, 256);
  x = std::max(x, 1);
  y = std::max(y, 1);
  if (w == 0 && h == 0) return 0;
  // With solid set, one glyph serves every edge and corner; otherwise separate side, across and
  // corner glyphs are used.
  const char* side = console_glyph(solid ? 0xDB : 0xBA);
  const char* across = console_glyph(solid ? 0xDB : 0xCD);
  FILE* out = zplat::term_out();
  if (w == 0) {
    for (int i = 0; i < h; ++i) {
      console_goto_xy(x, y + i);
      std::fputs(side, out);
    }
    return 1;
  }
  if (h == 0) {
    console_goto_xy(x, y);
    std::fputs(repeat(across, w).c_str(), out);
    return 1;
  }
  w = std::max(w, 3);
  h = std::max(h, 3);
  console_goto_xy(x, y);
  console_set_attr(attribute & 0xFF);
  if (solid)
    write_piece(repeat(side, w));
  else
    write_piece(std::string(console_glyph(0xC9)) + repeat(across, w - 2) + console_glyph(0xBB));
  for (int i = 1; i < h - 1; ++i) {
    console_goto_xy(x, y + i);
    // Without nofill each inner row blanks the inside with spaces. With nofill only the two sides
    // are written, jumping over the inside so existing text survives.
    if (!nofill) {
      write_piece(side + std::string(static_cast<size_t>(w - 2), ' ') + side);
    } else {
      write_piece(side);
      console_goto_xy(x + w - 1, y + i);
      write_piece(side);
    }
  }
  console_goto_xy(x, y + h - 1);
  if (solid)
    write_piece(repeat(side, w));
  else
    write_piece(std::string(console_glyph(0xC8)) + repeat(across, w - 2) + console_glyph(0xBC));
  console_set_attr(7);
  return 1;
}

}  // extern "C"
