// Dialogs: safe dialog text, the filter builder, the input box's geometry, the covered screen
// cells, the message box and the input box. The pickers are in dialog_picker.cpp.
#include "support/dialogs.h"

#include "platform/clock.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/dialogs_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace dialogs {

namespace {

constexpr int kFilterMax = 260;
constexpr size_t kFieldMax = 255;
constexpr int kBoxAttr = 0x70;     // black on grey
constexpr int kFocusAttr = 0x1F;   // white on dark blue
constexpr int kFieldAttr = 0x0F;   // white on black

// The length of a well-formed UTF-8 character at p (n bytes left), or 0.
size_t utf8_char(const unsigned char* p, size_t n) {
  unsigned char c = p[0];
  size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
  if (len == 0 || len > n) return 0;
  for (size_t i = 1; i < len; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  if (len == 3 && c == 0xE0 && p[1] < 0xA0) return 0;
  if (len == 3 && c == 0xED && p[1] > 0x9F) return 0;
  if (len == 4 && c == 0xF0 && p[1] < 0x90) return 0;
  if (len == 4 && c == 0xF4 && p[1] > 0x8F) return 0;
  return len;
}

}  // namespace

// Works through the text one character at a time. Each byte that does not start a well-formed
// character becomes one '?' and only that byte is skipped, so the next byte is tried fresh. The
// text must be NUL-terminated.
std::string safe_text(const char* text, bool keep_lf, size_t max_bytes) {
  std::string out;
  if (!text) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n;) {
    size_t len = utf8_char(p + i, n - i);
    std::string piece;
    if (len == 0) {
      piece = "?";
      len = 1;
    } else if (len == 1) {
      unsigned char c = p[i];
      // Without keep_lf, a line feed is handled like every other C0 byte (tab, CR and ESC
      // included) and, like DEL, shows as '?'.
      piece = (c == '\n' && keep_lf) ? "\n" : (c < 0x20 || c == 0x7F) ? "?" : std::string(1, static_cast<char>(c));
    } else if (len == 2 && p[i] == 0xC2 && p[i + 1] < 0xA0) {
      piece = "?";  // C1 controls
    } else {
      piece.assign(text + i, len);
    }
    // Each piece goes in whole or not at all, and the first piece that does not fit ends the walk.
    // For example, with max_bytes 4, "abéc" gives "abé": after "ab" and the 2-byte é the size is
    // 4, and 'c' would make it 5.
    if (max_bytes && out.size() + piece.size() > max_bytes) break;
    out += piece;
    i += len;
  }
  return out;
}

// Counts every byte that is not a 10xxxxxx continuation byte. The result is characters, not screen
// columns, so a wide character counts as one.
int text_width(const std::string& text) {
  int w = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++w;
  return w;
}

std::string cut_to_width(const std::string& text, int width) {
  std::string out;
  int w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A byte counts toward the width only when it starts a character, and copying stops at the
    // (width+1)th such byte. The continuation bytes of the last kept character are still copied.
    // For example, "héllo" at width 2 gives "hé".
    if ((c & 0xC0) != 0x80 && ++w > width) break;
    out += text[i];
  }
  return out;
}

std::string build_filter(const char* filter) {
  std::string text;
  if (filter && *filter) {
    // Any text containing a '|' is used as given, without checking it.
    if (std::strchr(filter, '|')) {
      text = filter;
    } else {
      std::string masks(filter);
      size_t at = 0;
      // Each comma-separated mask is written as its own description and pattern. For example,
      // "*.txt,,*.log" gives "*.txt|*.txt|*.log|*.log|"; the empty mask between the commas is
      // skipped. The <= lets the text after the last comma be read, and at then steps past the end
      // to stop the loop.
      while (at <= masks.size()) {
        size_t end = masks.find(',', at);
        if (end == std::string::npos) end = masks.size();
        std::string mask = masks.substr(at, end - at);
        if (!mask.empty()) text += mask + "|" + mask + "|";
        at = end + 1;
      }
    }
    if (!text.empty() && text.back() != '|') text += '|';
    if (text.size() > kFilterMax) {
      // Cut at the last whole description|pattern pair that fits.
      size_t bars = 0, keep = 0;
      // Only bars in the first 260 bytes are counted, and every second one closes a pair. If no
      // whole pair fits, keep stays 0 and the text is emptied.
      for (size_t i = 0; i < kFilterMax; ++i)
        if (text[i] == '|' && ++bars % 2 == 0) keep = i + 1;
      text.resize(keep);
    }
  }
  // The 21-byte All Files entry is added only while the text is shorter than 239 bytes.
  if (text.size() < 239) text += "All Files (*.*)|*.*||";
  return text;
}

std::vector<std::string> filter_patterns(const std::string& filter) {
  std::vector<std::string> parts, patterns;
  size_t at = 0;
  // Splits the text at each '|'. A final "||" yields one empty part and no more, because the loop
  // stops once at reaches the end.
  while (at < filter.size()) {
    size_t end = filter.find('|', at);
    if (end == std::string::npos) end = filter.size();
    parts.push_back(filter.substr(at, end - at));
    at = end + 1;
  }
  // Odd-numbered parts are the patterns. For example, "Text|*.txt|All Files (*.*)|*.*||" gives
  // {"*.txt", "*.*"}.
  for (size_t i = 1; i < parts.size(); i += 2)
    if (!parts[i].empty()) patterns.push_back(parts[i]);
  return patterns;
}

Rect inputbox_geometry(int x, int y, int width, int height, int desk_w, int desk_h) {
  // A width below 2 (for example -1) becomes 30% of the desktop and is not raised to 250. On a
  // 1280x800 desktop with every argument -1, the result is 384x130 at (448, 335).
  if (width < 2)
    width = static_cast<int>(0.3 * desk_w);
  else if (width < 250)
    width = 250;
  if (height < 2)
    height = 130;
  else if (height < 120)
    height = 120;
  if (x < 0) x = desk_w / 2 - width / 2;
  if (y < 0) y = desk_h / 2 - height / 2;
  return Rect{x, y, width, height};
}

// ---- Shared terminal pieces ----

Covered::Covered(int x, int y, int width, int height) {
  const zplat::ScreenModel& m = zplat::term_screen();
  // The corner is clamped onto the screen, then the size is clamped so the rectangle does not run
  // past the right or bottom edge. The cells are saved row by row, w_ per row, which is the order
  // the destructor reads them back in.
  x_ = std::clamp(x, 0, m.cols());
  y_ = std::clamp(y, 0, m.rows());
  w_ = std::clamp(width, 0, m.cols() - x_);
  h_ = std::clamp(height, 0, m.rows() - y_);
  cx_ = m.cursor_x();
  cy_ = m.cursor_y();
  attr_ = m.attr();
  for (int r = 0; r < h_; ++r)
    for (int c = 0; c < w_; ++c) cells_.push_back(m.cell(x_ + c, y_ + r));
}

Covered::~Covered() {
  FILE* out = zplat::term_out();
  // Starting at -1 makes the first cell send its attribute; after that, an attribute is sent only
  // when it changes.
  int current = -1;
  for (int r = 0; r < h_; ++r) {
    std::string row;
    for (int c = 0; c < w_; ++c) {
      const zplat::Cell& cell = cells_[static_cast<size_t>(r * w_ + c)];
      if (cell.attr != current) {
        row += zplat::sgr_for_attribute(cell.attr);
        current = cell.attr;
      }
      zplat::append_utf8(row, cell.ch);
    }
    // The last cell of the screen is written without moving past it: no scroll.
    std::fprintf(out, "\x1b[%d;%dH", y_ + r + 1, x_ + 1);
    std::fputs(row.c_str(), out);
  }
  // The saved attribute is written back before the cursor returns. The cursor position was saved
  // 0-based, so 1 is added for the escape sequence.
  std::fputs(zplat::sgr_for_attribute(attr_).c_str(), out);
  zplat::term_attr_sent();
  std::fprintf(out, "\x1b[%d;%dH", cy_ + 1, cx_ + 1);
  std::fflush(out);
}

void put_at(int x, int y, int attr, const std::string& text) {
  // The console calls are 1-based, while dialog cells are 0-based.
  console_goto_xy(x + 1, y + 1);
  console_set_attr(attr);
  std::fputs(text.c_str(), zplat::term_out());
}

void bell() {
  // Nothing sounds when the terminal layer gives no echo stream.
  if (FILE* out = zplat::term_echo_stream()) {
    std::fputc('\a', out);
    std::fflush(out);
  }
}

// A frame of w x h cells at (x, y), 0-based, filled, with the title in its top border.
void draw_frame(int x, int y, int w, int h, const std::string& title) {
  console_draw_box(x + 1, y + 1, w, h, kBoxAttr, 0, 0);
  // The title starts two cells in and is cut to w - 6 characters plus a space on each side, so it
  // stays clear of the corners. For example, with w = 40 it takes at most 36 cells, ending at x +
  // 37.
  if (!title.empty()) put_at(x + 2, y, kBoxAttr, " " + cut_to_width(title, w - 6) + " ");
}

bool on_terminal() { return zplat::term_terminal(); }

zplat::KeyCodes read_key() {
  // Flushes first so the drawn dialog is visible before the wait, then polls every 10 ms.
  std::fflush(zplat::term_out());
  while (!zplat::key_waiting()) zplat::sleep_millis(10);
  return zplat::key_read_pair();
}

// An Esc with no extended code counts as the end only when the key layer also reports the end of
// input; otherwise it stays an ordinary Esc.
bool at_end(const zplat::KeyCodes& k) { return k.first == 27 && k.second < 0 && zplat::key_end_met(); }

// Off a terminal: the prompt on standard output, then a line; false at end of input.
bool ask_line(const std::string& prompt, std::string& line) {
  std::fputs(prompt.c_str(), zplat::term_out());
  std::fflush(zplat::term_out());
  console_flush();
  // The line comes back on the heap and is freed here. Both LF and CR endings are stripped.
  char* got = console_read_line();
  if (!got) return false;
  line = got;
  std::free(got);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return true;
}

char* heap_copy(const std::string& text) {
  // The caller frees the copy with free; the result is null when the allocation fails.
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// ---- Message box ----

namespace {

struct Button {
  const char* label;
  int answer;
};

// message_box turns away types above 6 before calling this, so the default case serves type 6.
std::vector<Button> buttons_of(int type) {
  switch (type) {
    case 0: return {{"OK", 1}};
    case 1: return {{"OK", 1}, {"Cancel", 2}};
    case 2: return {{"Abort", 3}, {"Retry", 4}, {"Ignore", 5}};
    case 3: return {{"Yes", 6}, {"No", 7}, {"Cancel", 2}};
    case 4: return {{"Yes", 6}, {"No", 7}};
    case 5: return {{"Retry", 4}, {"Cancel", 2}};
    default: return {{"Cancel", 2}, {"Try Again", 10}, {"Continue", 11}};
  }
}

int answer_without_keys(const std::vector<Button>& buttons, int type) {
  // With a Cancel button the answer is Cancel (2). Type 0 answers OK (1). Types 2 and 4 answer 0,
  // which the terminal box takes as "Esc does nothing".
  for (const Button& b : buttons)
    if (b.answer == 2) return 2;
  return type == 0 ? 1 : 0;
}

// The button a letter picks; in type 6 'C' is Continue, not Cancel.
int button_of_letter(const std::vector<Button>& buttons, int type, int letter) {
  letter = std::tolower(letter);
  if (type == 6 && letter == 'c') return 2;
  // Returns a button index, not an answer, and the first label with a matching initial wins. For
  // example, in type 3 'c' picks Cancel.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (std::tolower(buttons[i].label[0]) == letter) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> wrap_lines(const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Each LF-separated line is cut hard into pieces of width characters. An empty line still gives
  // one empty entry, and a text ending in LF gives a final empty line: "ab\n" gives "ab" and "".
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    do {
      std::string piece = cut_to_width(line, width);
      lines.push_back(piece);
      line.erase(0, piece.size());
    } while (!line.empty());
    at = end + 1;
  }
  return lines;
}

int message_box_terminal(const std::string& text, const std::string& title, int type, int focus) {
  std::vector<Button> buttons = buttons_of(type);
  const zplat::ScreenModel& m = zplat::term_screen();
  std::string row;
  for (const Button& b : buttons) row += std::string(row.empty() ? "" : "  ") + "[ " + b.label + " ]";
  // The inner width is the wider of the button row and the title plus 4, capped at the screen
  // width minus 4. Each text line can then widen it, up to the screen width minus 6.
  int inner = std::min(std::max(text_width(row), text_width(title) + 4), m.cols() - 4);
  std::vector<std::string> lines = wrap_lines(text, std::max(m.cols() - 6, 10));
  for (const std::string& l : lines) inner = std::max(inner, std::min(text_width(l), m.cols() - 6));
  int max_lines = std::max(m.rows() - 6, 1);
  // Lines beyond the screen height minus 6 are dropped.
  if (static_cast<int>(lines.size()) > max_lines) lines.resize(static_cast<size_t>(max_lines));
  // Two cells of border and padding on each side. The height is L + 5: the top border, a blank
  // row, L text rows, a blank row, the button row and the bottom border.
  int w = inner + 4, h = static_cast<int>(lines.size()) + 5;
  int x = std::max((m.cols() - w) / 2, 0), y = std::max((m.rows() - h) / 2, 0);
  // Saves the cells under the box before anything is drawn. They are restored when covered goes
  // out of scope as the function returns.
  Covered covered(x, y, w, h);
  console_hide_cursor();
  draw_frame(x, y, w, h, title);
  for (size_t i = 0; i < lines.size(); ++i) put_at(x + 2, y + 2 + static_cast<int>(i), kBoxAttr, cut_to_width(lines[i], inner));
  int answer = -1;
  while (answer < 0) {
    // The buttons are redrawn on every key so the highlight follows the focus. focus must already
    // lie within the button list, which message_box ensures.
    int bx = x + (w - text_width(row)) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
      std::string label = std::string("[ ") + buttons[i].label + " ]";
      put_at(bx, y + h - 2, static_cast<int>(i) == focus ? kFocusAttr : kBoxAttr, label);
      bx += text_width(label) + 2;
    }
    std::fflush(zplat::term_out());
    zplat::KeyCodes k = read_key();
    if (at_end(k)) {
      answer = answer_without_keys(buttons, type);
    } else if (k.second >= 0) {
      // Extended codes 75 and 77 move the focus back or forward one button, wrapping at either
      // end. Other extended codes are ignored.
      if (k.second == 75) focus = (focus + static_cast<int>(buttons.size()) - 1) % static_cast<int>(buttons.size());
      if (k.second == 77) focus = (focus + 1) % static_cast<int>(buttons.size());
    } else if (k.first == 9) {
      focus = (focus + 1) % static_cast<int>(buttons.size());
    } else if (k.first == 13 || k.first == ' ') {
      answer = buttons[static_cast<size_t>(focus)].answer;
    } else if (k.first == 27) {
      // Esc answers as at the end of input, but a result of 0 (types 2 and 4) leaves the box open.
      int none = answer_without_keys(buttons, type);
      if (none) answer = none;
    } else if (int b = button_of_letter(buttons, type, k.first); b >= 0) {
      answer = buttons[static_cast<size_t>(b)].answer;
    }
  }
  console_show_cursor();
  return answer;
}

int message_box_plain(const std::string& text, const std::string& title, int type, int focus) {
  std::vector<Button> buttons = buttons_of(type);
  std::string prompt = title.empty() ? "" : title + ": ";
  // Builds a prompt such as "Title: text [Yes/No] ".
  prompt += text + " [";
  for (size_t i = 0; i < buttons.size(); ++i) prompt += std::string(i ? "/" : "") + buttons[i].label;
  prompt += "] ";
  for (;;) {
    std::string line;
    if (!ask_line(prompt, line)) return answer_without_keys(buttons, type);
    size_t first = line.find_first_not_of(" \t");
    // A blank line takes the default button. A letter matching no button asks again. For example,
    // in type 4 the line " n" answers No (7).
    if (first == std::string::npos) return buttons[static_cast<size_t>(focus)].answer;
    int b = button_of_letter(buttons, type, static_cast<unsigned char>(line[first]));
    if (b >= 0) return buttons[static_cast<size_t>(b)].answer;
  }
}

}  // namespace

// ---- Input box ----

namespace {

// Cells of the input box: the pixel rules over the terminal's pixels (8 x 16 per cell when the
// terminal does not say), clamped to the screen.
Rect inputbox_cells(int x, int y, int width, int height) {
  const zplat::ScreenModel& m = zplat::term_screen();
  int pw = 0, ph = 0;
  // With no pixel size, an 80x25 screen counts as 640x400 pixels. The default box is then 192x130
  // pixels at (224, 135), which becomes 24x8 cells at (28, 8) and is widened to 30 by the minimum
  // below.
  if (!zplat::term_pixel_size(&pw, &ph)) pw = m.cols() * 8, ph = m.rows() * 16;
  double cw = static_cast<double>(pw) / m.cols(), ch = static_cast<double>(ph) / m.rows();
  Rect px = inputbox_geometry(x, y, width, height, pw, ph);
  Rect cells{static_cast<int>(px.x / cw), static_cast<int>(px.y / ch), static_cast<int>(px.width / cw),
             static_cast<int>(px.height / ch)};
  // At least 30x7 cells unless the screen is smaller, and never larger than the screen. The corner
  // is then moved so the box fits.
  cells.width = std::clamp(cells.width, std::min(30, m.cols()), m.cols());
  cells.height = std::clamp(cells.height, std::min(7, m.rows()), m.rows());
  cells.x = std::clamp(cells.x, 0, m.cols() - cells.width);
  cells.y = std::clamp(cells.y, 0, m.rows() - cells.height);
  return cells;
}

// Accept (Enter or the extended 24) and Click (Space on OK) differ only on an empty field: Click
// still returns "".
enum class Ending { Accept, Click, Cancel };

char* input_box_terminal(const std::string& prompt, const std::string& initial, const std::string& title, Rect r,
                         bool password) {
  Covered covered(r.x, r.y, r.width, r.height);
  draw_frame(r.x, r.y, r.width, r.height, title);
  put_at(r.x + 2, r.y + 1, kBoxAttr, cut_to_width(prompt, r.width - 4));
  // The field row is r.y + 2 and the buttons sit two rows above the bottom. The initial text is
  // limited to the field's 255 bytes.
  std::string text = initial.substr(0, kFieldMax);
  int focus = 0;  // 0 the field, 1 OK, 2 Cancel
  int field_w = r.width - 4, by = r.y + r.height - 2;
  Ending ending = Ending::Cancel;
  for (;;) {
    // In password mode, one '*' is shown per character.
    std::string shown = password ? std::string(static_cast<size_t>(text_width(text)), '*') : text;
    // over is the number of leading characters that do not fit in field_w - 1 cells. They are
    // hidden so the end of the text stays in view with one cell left for the cursor. For example,
    // with a 26-cell field and 30 characters, the first 5 are hidden.
    int over = std::max(text_width(shown) - (field_w - 1), 0);
    std::string visible;
    for (size_t i = 0, w = 0; i < shown.size(); ++i) {
      if ((static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) ++w;
      if (static_cast<int>(w) > over) visible += shown[i];
    }
    // Padding with spaces to the full field width clears characters left over from a longer
    // earlier text.
    put_at(r.x + 2, r.y + 2, kFieldAttr, visible + std::string(static_cast<size_t>(field_w - text_width(visible)), ' '));
    int bx = r.x + r.width / 2 - 10;
    put_at(bx, by, focus == 1 ? kFocusAttr : kBoxAttr, "[ Ok ]");
    put_at(bx + 9, by, focus == 2 ? kFocusAttr : kBoxAttr, "[ Cancel ]");
    if (focus == 0) console_goto_xy(r.x + 3 + text_width(visible), r.y + 3);
    std::fflush(zplat::term_out());
    zplat::KeyCodes k = read_key();
    // A plain Esc leaves ending at Cancel.
    if (k.first == 27 && k.second < 0) break;
    if (k.second >= 0) {
      if (k.first == 0 && k.second == 24) ending = Ending::Accept;  // Alt+O
      if (k.first == 0 && (k.second == 24 || k.second == 46)) break;  // Alt+O, Alt+C
      continue;
    }
    // Tab cycles the focus: field, OK, Cancel.
    if (k.first == 9) {
      focus = (focus + 1) % 3;
    } else if (k.first == 13) {
      if (focus != 2) ending = Ending::Accept;
      break;
    } else if (k.first == ' ' && focus != 0) {
      if (focus == 1) ending = Ending::Click;
      break;
    } else if (focus == 0 && k.first == 8) {
      while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
      if (!text.empty()) text.pop_back();
    } else if (focus == 0 && k.first >= 0x20 && k.first != 0x7F) {
      if (text.size() >= kFieldMax) {
        bell();  // the field holds 255 bytes: refused, never cut later
        continue;
      }
      text += static_cast<char>(k.first);
    }
  }
  // A UTF-8 character cut by the refusal is not kept half.
  std::string clean = safe_text(text.c_str(), false);
  // Click returns the text even when it is empty; Accept returns null for an empty field. Every
  // other ending returns null.
  if (ending == Ending::Click) return heap_copy(clean);
  if (ending == Ending::Accept && !clean.empty()) return heap_copy(clean);
  return nullptr;
}

char* input_box_plain(const std::string& prompt, const std::string& initial, bool password) {
  std::string ask = prompt;
  // The default is shown in brackets, and is never shown for a password.
  if (!password && !initial.empty()) ask += " [" + initial + "]";
  ask += " ";
  std::string line;
  if (password && zplat::key_source_is_tty()) {
    std::fputs(ask.c_str(), zplat::term_out());
    console_flush();
    char buffer[256] = {};
    signed char end = console_input_line(buffer, 255, true, '*');
    // End codes 27 and 3 cancel the box.
    if (end == 27 || end == 3) return nullptr;
    line = end == 10 ? "" : buffer;
  } else if (!ask_line(ask, line)) {
    return nullptr;
  }
  // An empty answer takes the default, except for a password.
  if (line.empty()) line = password ? "" : initial;
  return heap_copy(line.substr(0, kFieldMax));
}

}  // namespace

}  // namespace dialogs

extern "C" {

int message_box(const char* text, const char* title, uint32_t flags) {
  // The low four bits give the type. An empty text or a type above 6 returns 0 and shows nothing.
  int type = static_cast<int>(flags & 0xF);
  if (!text || !*text || type > 6) return 0;
  std::string body = dialogs::safe_text(text, true);
  std::string head = dialogs::safe_text(title, false, 64);
  int buttons = static_cast<int>(dialogs::buttons_of(type).size());
  // Bits 8 and 9 choose the default button, capped at the last button. For example, type 0 with 2
  // focuses OK.
  int focus = std::min(static_cast<int>((flags >> 8) & 3), buttons - 1);
  if (dialogs::on_terminal()) return dialogs::message_box_terminal(body, head, type, focus);
  return dialogs::message_box_plain(body, head, type, focus);
}

// owner and background are not used. The pixel rectangle is turned into cells only when drawing on
// the terminal.
char* InputBox(void* /*owner*/, const char* prompt, const char* default_text, const char* title, int x, int y,
               int width, int height, int /*background*/, int password) {
  std::string p = dialogs::safe_text(prompt, false), d = dialogs::safe_text(default_text, false);
  std::string t = dialogs::safe_text(title, false, 64);
  if (dialogs::on_terminal())
    return dialogs::input_box_terminal(p, d, t, dialogs::inputbox_cells(x, y, width, height), password != 0);
  return dialogs::input_box_plain(p, d, password != 0);
}

}  // extern "C"
