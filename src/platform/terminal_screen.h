// The screen model: what an ANSI terminal shows, rebuilt from the bytes written to it, so the
// console layer can answer cursor, attribute and screen-read queries a terminal cannot.
#ifndef ZORIM_PLATFORM_TERMINAL_SCREEN_H
#define ZORIM_PLATFORM_TERMINAL_SCREEN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zplat {

// Console attribute (background * 16 + foreground, console colour numbers) <-> ANSI colour index.
inline int ansi_from_console_colour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

void append_utf8(std::string& out, uint32_t code_point);

// The SGR sequence that selects a console attribute ("\x1b[0m" for the default 7).
std::string sgr_for_attribute(int attr);

struct Cell {
  uint32_t ch = ' ';  // Unicode code point
  uint8_t attr = 7;
};

class ScreenModel {
 public:
  ScreenModel();
  void resize(int cols, int rows);
  void reset();  // blank screen, cursor home, attribute 7, parser idle
  void feed(const char* data, size_t n);

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  int cursor_x() const { return cx_; }  // 0-based
  int cursor_y() const { return cy_; }
  int attr() const { return attr_; }
  void set_attr(int attr) { attr_ = static_cast<uint8_t>(attr & 0xFF); }
  void set_cursor(int x, int y);
  int64_t scrolled() const { return scrolled_; }  // lines that left the top so far
  const Cell& cell(int x, int y) const { return cells_[index(x, y)]; }
  std::string row_text(int y) const;  // UTF-8, full width
  // A line feed turns into carriage return + line feed, as a tty with output post-processing does.
  void set_newline_translation(bool on) { lf_is_newline_ = on; }

 private:
  enum class State { Ground, Esc, EscSkipOne, Csi, Osc, OscEsc, Str, StrEsc };
  static constexpr int kMaxParams = 16;

  size_t index(int x, int y) const {
    return static_cast<size_t>((top_ + y) % rows_) * static_cast<size_t>(cols_) + static_cast<size_t>(x);
  }
  void put(uint32_t ch);
  void line_feed();
  void reverse_index();
  void clear_row(int y, int from, int to);  // [from, to)
  void csi_dispatch(uint8_t final);
  void apply_sgr();
  void ground_byte(uint8_t b);

  int cols_ = 80, rows_ = 24;
  std::vector<Cell> cells_;
  int top_ = 0;  // physical row of the first visible row: a scroll is a ring step
  int cx_ = 0, cy_ = 0;
  int saved_x_ = 0, saved_y_ = 0;
  bool wrap_pending_ = false;
  uint8_t attr_ = 7;
  bool bold_ = false;
  int64_t scrolled_ = 0;
  bool lf_is_newline_ = true;

  State state_ = State::Ground;
  int params_[kMaxParams] = {};
  int nparams_ = 0;
  bool private_ = false, intermediate_ = false, bad_ = false;
  uint32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
};

}  // namespace zplat

#endif
