// The screen model: a bounded ANSI/VT parser over a ring of rows, tracking cells, cursor and colour.
#include "platform/terminal_screen.h"

#include <algorithm>

namespace zplat {

namespace {

// Each CSI parameter stops growing at this value. Since 99999 * 10 + 9 still fits in an int, the
// multiply in the digit step stays in range.
constexpr int kParamMax = 99999;  // parameters saturate here; no value can overflow

int console_from_ansi(int i) { return ansi_from_console_colour(i); }  // the mapping is its own inverse

}  // namespace

// Picks the UTF-8 length from the code point's size: below 0x80 one byte, below 0x800 two, below
// 0x10000 three, otherwise four. Each continuation byte carries six bits under the 0x80 marker.
// Example: 0xE9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Only the low byte counts. Example: 0x1E gives foreground 14 and background 1. 14 & 7 = 6 maps to
// ANSI 3 and the bright bit adds 90, giving 93. Background 1 maps to 4 plus 40, giving
// "\x1b[0;93;44m". The leading 0 resets first, so no earlier bold or colour survives.
std::string sgr_for_attribute(int attr) {
  attr &= 0xFF;
  if (attr == 7) return "\x1b[0m";
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
  int f = ansi_from_console_colour(fg & 7) + ((fg & 8) ? 90 : 30);
  int b = ansi_from_console_colour(bg & 7) + ((bg & 8) ? 100 : 40);
  return "\x1b[0;" + std::to_string(f) + ";" + std::to_string(b) + "m";
}

ScreenModel::ScreenModel() { resize(80, 24); }

// Clamping to 1..1000 keeps the cell count at most a million and keeps the modulo by rows_ in
// index() away from zero.
void ScreenModel::resize(int cols, int rows) {
  cols = std::clamp(cols, 1, 1000);
  rows = std::clamp(rows, 1, 1000);
  // The first call comes from the constructor: there is no content to keep, so it only allocates
  // blanks.
  if (cells_.empty()) {
    cols_ = cols;
    rows_ = rows;
    cells_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), Cell{});
    top_ = 0;
    return;
  }
  // Keep the cursor's row on screen: when rows shrink below it, the top rows go.
  int shift = std::max(0, cy_ - (rows - 1));
  // Example: shrinking from 24 to 10 rows with the cursor on row 20 gives shift 11. Old rows
  // 11..20 become rows 0..9 and the cursor ends on row 9. Columns past the new width are cut, and
  // any added area stays blank.
  std::vector<Cell> next(static_cast<size_t>(cols) * static_cast<size_t>(rows), Cell{});
  for (int y = 0; y < rows && y + shift < rows_; ++y)
    for (int x = 0; x < cols && x < cols_; ++x)
      next[static_cast<size_t>(y) * static_cast<size_t>(cols) + static_cast<size_t>(x)] = cell(x, y + shift);
  // The fields change only after the copy, because cell() in the loop maps through the old top_,
  // cols_ and rows_. The new buffer is linear, which is why top_ becomes 0.
  cells_.swap(next);
  cols_ = cols;
  rows_ = rows;
  top_ = 0;
  cy_ -= shift;
  cx_ = std::min(cx_, cols_ - 1);
  saved_x_ = std::min(saved_x_, cols_ - 1);
  saved_y_ = std::clamp(saved_y_ - shift, 0, rows_ - 1);
  // A pending wrap belonged to the old right edge, so it is dropped.
  wrap_pending_ = false;
}

// Cells return to the default blank with attribute 7, not the current attribute. Size, scrolled_
// and newline translation stay as they are.
void ScreenModel::reset() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  top_ = 0;
  cx_ = cy_ = saved_x_ = saved_y_ = 0;
  wrap_pending_ = false;
  attr_ = 7;
  bold_ = false;
  state_ = State::Ground;
  utf8_left_ = 0;
}

// Clamping makes relative moves that run past an edge stop at it. Every cursor move cancels a
// pending wrap.
void ScreenModel::set_cursor(int x, int y) {
  cx_ = std::clamp(x, 0, cols_ - 1);
  cy_ = std::clamp(y, 0, rows_ - 1);
  wrap_pending_ = false;
}

// A row outside the screen gives an empty string. Every cell is encoded, so trailing blanks are
// included.
std::string ScreenModel::row_text(int y) const {
  std::string out;
  if (y < 0 || y >= rows_) return out;
  out.reserve(static_cast<size_t>(cols_));
  for (int x = 0; x < cols_; ++x) append_utf8(out, cell(x, y).ch);
  return out;
}

// Cleared cells take the current attribute, so erasing after a background colour fills with that
// colour. from and to are clipped to the row, but y must already be within 0..rows_-1.
void ScreenModel::clear_row(int y, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, cols_);
  for (int x = from; x < to; ++x) cells_[index(x, y)] = Cell{' ', attr_};
}

// At the bottom no cells move. Advancing top_ turns the old top physical row into the new bottom,
// which is then blanked. Example: with 24 rows and top_ 0, top_ becomes 1 and visible row 23 now
// maps to physical row 0.
void ScreenModel::line_feed() {
  if (cy_ < rows_ - 1) {
    ++cy_;
    return;
  }
  top_ = (top_ + 1) % rows_;
  clear_row(rows_ - 1, 0, cols_);
  ++scrolled_;
}

// Adding rows_ before the modulo keeps top_ non-negative. The new top row is blanked, and
// scrolled_ is not touched.
void ScreenModel::reverse_index() {
  if (cy_ > 0) {
    --cy_;
    return;
  }
  top_ = (top_ + rows_ - 1) % rows_;
  clear_row(0, 0, cols_);
}

// A pending wrap is resolved only here. Printing exactly cols_ characters therefore leaves the
// cursor on the last column of the same row, and a following CR LF does not produce an extra blank
// line.
void ScreenModel::put(uint32_t ch) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    cx_ = 0;
    line_feed();
  }
  cells_[index(cx_, cy_)] = Cell{ch, attr_};
  if (cx_ == cols_ - 1)
    wrap_pending_ = true;  // the terminal waits for the next character before wrapping
  else
    ++cx_;
}

// Starts from the current attribute, so each parameter changes only what it names. Example: "1;31"
// sets the bright bit and bold_, then 31 maps ANSI 1 to console 4, giving foreground 12 and
// attribute 0x0C.
void ScreenModel::apply_sgr() {
  int fg = attr_ & 0x0F, bg = (attr_ >> 4) & 0x0F;
  // ESC[m with no parameters resets just as parameter 0 does.
  if (nparams_ == 0) fg = 7, bg = 0, bold_ = false;
  for (int i = 0; i < nparams_; ++i) {
    int p = params_[i];
    if (p == 0) {
      fg = 7;
      bg = 0;
      bold_ = false;
    } else if (p == 1) {
      fg |= 8;
      bold_ = true;
    } else if (p == 22) {
      fg &= 7;
      bold_ = false;
    } else if (p >= 30 && p <= 37) {
      fg = console_from_ansi(p - 30) | (bold_ ? 8 : 0);  // bold shows the bright colour
    } else if (p >= 90 && p <= 97) {
      fg = console_from_ansi(p - 90) | 8;
    } else if (p == 39) {
      fg = 7;
    } else if (p >= 40 && p <= 47) {
      bg = console_from_ansi(p - 40);
    } else if (p >= 100 && p <= 107) {
      bg = console_from_ansi(p - 100) | 8;
    } else if (p == 49) {
      bg = 0;
    } else if (p == 38 || p == 48) {
      // 256-colour and true-colour forms: take the 16 basic colours, skip the rest.
      if (i + 2 < nparams_ && params_[i + 1] == 5) {
        int n = params_[i + 2];
        if (n < 16) {
          int c = console_from_ansi(n & 7) | (n >= 8 ? 8 : 0);
          (p == 38 ? fg : bg) = c;
        }
        i += 2;
      } else if (i + 1 < nparams_ && params_[i + 1] == 2) {
        // "38;2;r;g;b" skips the 2 and the three components. An index that runs past nparams_
        // simply ends the loop.
        i += 4;
      }
    }
  }
  // fg and bg each stay within 0..15, so one byte holds both exactly.
  attr_ = static_cast<uint8_t>((bg << 4) | fg);
}

void ScreenModel::csi_dispatch(uint8_t final) {
  // A missing or zero parameter takes the default, so ESC[0A moves one row like ESC[A. Example:
  // ESC[5;10H calls set_cursor(9, 4).
  auto arg = [&](int i, int dflt) { return (i < nparams_ && params_[i] > 0) ? params_[i] : dflt; };
  // Sequences with intermediates or malformed bytes are dropped whole.
  if (bad_ || intermediate_) return;
  if (private_) return;  // mode switches (cursor visibility and the like) do not change cells
  switch (final) {
    case 'H':
    case 'f':
      set_cursor(arg(1, 1) - 1, arg(0, 1) - 1);
      break;
    case 'A':
      set_cursor(cx_, cy_ - arg(0, 1));
      break;
    case 'B':
    case 'e':
      set_cursor(cx_, cy_ + arg(0, 1));
      break;
    case 'C':
    case 'a':
      set_cursor(cx_ + arg(0, 1), cy_);
      break;
    case 'D':
      set_cursor(cx_ - arg(0, 1), cy_);
      break;
    case 'E':
      set_cursor(0, cy_ + arg(0, 1));
      break;
    case 'F':
      set_cursor(0, cy_ - arg(0, 1));
      break;
    case 'G':
    case '`':
      set_cursor(arg(0, 1) - 1, cy_);
      break;
    case 'd':
      set_cursor(cx_, arg(0, 1) - 1);
      break;
    case 'J': {
      // J reads its parameter raw, so an absent one means mode 0. Mode 1 clears through the cursor
      // column inclusive.
      int mode = nparams_ ? params_[0] : 0;
      if (mode == 0) {
        clear_row(cy_, cx_, cols_);
        for (int y = cy_ + 1; y < rows_; ++y) clear_row(y, 0, cols_);
      } else if (mode == 1) {
        for (int y = 0; y < cy_; ++y) clear_row(y, 0, cols_);
        clear_row(cy_, 0, cx_ + 1);
      } else if (mode == 2 || mode == 3) {
        for (int y = 0; y < rows_; ++y) clear_row(y, 0, cols_);
      }
      wrap_pending_ = false;
      break;
    }
    case 'K': {
      int mode = nparams_ ? params_[0] : 0;
      if (mode == 0) clear_row(cy_, cx_, cols_);
      if (mode == 1) clear_row(cy_, 0, cx_ + 1);
      if (mode == 2) clear_row(cy_, 0, cols_);
      wrap_pending_ = false;
      break;
    }
    case 'X':
      // Erases n cells from the cursor without moving it. clear_row clips the end at the right
      // edge.
      clear_row(cy_, cx_, cx_ + arg(0, 1));
      break;
    case 'm':
      apply_sgr();
      break;
    case 's':
      // This saved position is shared with ESC 7 and ESC 8.
      saved_x_ = cx_, saved_y_ = cy_;
      break;
    case 'u':
      set_cursor(saved_x_, saved_y_);
      break;
    default:
      break;  // scroll regions, insert/delete and queries leave the model as it is
  }
}

void ScreenModel::ground_byte(uint8_t b) {
  if (utf8_left_ > 0) {
    // Example: 0xC3 then 0xA9 gives (0x03 << 6) | 0x29 = 0xE9, printed when the count reaches
    // zero.
    if ((b & 0xC0) == 0x80) {
      utf8_cp_ = (utf8_cp_ << 6) | (b & 0x3F);
      if (--utf8_left_ == 0) put(utf8_cp_);
      return;
    }
    // The interrupting byte is not lost: it is handled afresh by the code below.
    utf8_left_ = 0;
    put(0xFFFD);  // a broken sequence shows as one replacement character
  }
  if (b >= 0x20 && b < 0x7F) {
    put(b);
    return;
  }
  // Both the continuation count and the payload mask come from the lead byte: 0xF0 and up take
  // three continuations with 3 bits, 0xE0 and up two with 4 bits, the rest one with 5 bits.
  if (b >= 0xC2 && b <= 0xF4) {
    utf8_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    utf8_cp_ = b & (b >= 0xF0 ? 0x07 : b >= 0xE0 ? 0x0F : 0x1F);
    return;
  }
  // Stray continuation bytes, 0xC0, 0xC1 and 0xF5..0xFF each show as one U+FFFD.
  if (b >= 0x80) {
    put(0xFFFD);
    return;
  }
  switch (b) {
    case '\r':
      cx_ = 0;
      wrap_pending_ = false;
      break;
    case '\n':
    case 0x0B:
    case 0x0C:
      // Whether LF also returns the carriage follows set_newline_translation.
      if (lf_is_newline_) cx_ = 0;
      wrap_pending_ = false;
      line_feed();
      break;
    case '\b':
      if (cx_ > 0) --cx_;
      wrap_pending_ = false;
      break;
    case '\t':
      // Moves to the next multiple of 8, capped at the last column: 5 becomes 8, and 78 on 80
      // columns becomes 79.
      cx_ = std::min(cols_ - 1, (cx_ / 8 + 1) * 8);
      break;
    case 0x1B:
      state_ = State::Esc;
      break;
    default:
      break;  // bell and the other controls change nothing on screen
  }
}

// All parser state lives in members, so a sequence split across calls resumes at the next feed.
void ScreenModel::feed(const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(data[i]);
    switch (state_) {
      case State::Ground:
        ground_byte(b);
        break;
      case State::Esc:
        // Returning to Ground first means an unknown final byte ends the escape after one byte.
        state_ = State::Ground;
        if (b == '[') {
          state_ = State::Csi;
          nparams_ = 0;
          params_[0] = 0;
          private_ = intermediate_ = bad_ = false;
        } else if (b == ']') {
          state_ = State::Osc;
        } else if (b == 'P' || b == 'X' || b == '^' || b == '_') {
          state_ = State::Str;
        } else if (b >= 0x20 && b <= 0x2F) {
          state_ = State::EscSkipOne;  // character-set designation: one more byte
        } else if (b == '7') {
          saved_x_ = cx_, saved_y_ = cy_;
        } else if (b == '8') {
          set_cursor(saved_x_, saved_y_);
        } else if (b == 'c') {
          reset();
        } else if (b == 'M') {
          reverse_index();
        } else if (b == 'D') {
          line_feed();
        } else if (b == 'E') {
          cx_ = 0;
          line_feed();
        } else if (b == 0x1B) {
          state_ = State::Esc;
        }
        break;
      case State::EscSkipOne:
        state_ = State::Ground;
        break;
      case State::Csi:
        // A digit after an intermediate byte marks the sequence bad.
        if (b >= '0' && b <= '9') {
          if (intermediate_) bad_ = true;
          if (nparams_ == 0) nparams_ = 1, params_[0] = 0;
          // Once parameters have overflowed (nparams_ is 17), further digits are ignored.
          if (nparams_ <= kMaxParams) {
            int& p = params_[nparams_ - 1];
            p = std::min(kParamMax, p * 10 + (b - '0'));
          }
        } else if (b == ';' || b == ':') {
          if (intermediate_) bad_ = true;
          if (nparams_ == 0) nparams_ = 1, params_[0] = 0;
          if (nparams_ < kMaxParams) {
            params_[nparams_++] = 0;
          } else {
            // The value 17 records the overflow, and dispatch trims it back to 16.
            nparams_ = kMaxParams + 1;  // further parameters are counted as dropped
          }
        } else if (b >= 0x3C && b <= 0x3F) {
          // '<', '=', '>' and '?' mark a private sequence only as the very first byte; anywhere
          // else they spoil it.
          if (nparams_ == 0 && !intermediate_)
            private_ = true;
          else
            bad_ = true;
        } else if (b >= 0x20 && b <= 0x2F) {
          intermediate_ = true;
        } else if (b >= 0x40 && b <= 0x7E) {
          if (nparams_ > kMaxParams) nparams_ = kMaxParams;
          state_ = State::Ground;
          csi_dispatch(b);
        } else if (b == 0x1B) {
          state_ = State::Esc;
        } else if (b == 0x18 || b == 0x1A) {
          state_ = State::Ground;
        } else if (b < 0x20) {
          ground_byte(b);  // controls inside a sequence still act
        } else {
          bad_ = true;
        }
        break;
      case State::Osc:
        // OSC text is never shown. It ends at BEL, CAN, SUB or ESC \.
        if (b == 0x07 || b == 0x18 || b == 0x1A) state_ = State::Ground;
        if (b == 0x1B) state_ = State::OscEsc;
        break;
      case State::OscEsc:
        // ESC followed by '\' ends the string, another ESC keeps waiting, and anything else
        // returns to the string.
        state_ = b == 0x1B ? State::OscEsc : (b == '\\' ? State::Ground : State::Osc);
        break;
      case State::Str:
        if (b == 0x18 || b == 0x1A) state_ = State::Ground;
        if (b == 0x1B) state_ = State::StrEsc;
        break;
      case State::StrEsc:
        state_ = b == 0x1B ? State::StrEsc : (b == '\\' ? State::Ground : State::Str);
        break;
    }
  }
}

}  // namespace zplat
