// A one-line editor over the key source: the text is redrawn from the first changed character,
// so typing at the end costs one echo per key whatever the line's length.
#include "support/line_editor.h"

#include <cstdio>
#include <vector>

#include "platform/environment.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_tty.h"

namespace {

// Once 1000 lines are kept, each new one pushes out the oldest.
constexpr size_t kHistoryLimit = 1000;

std::vector<std::string>& history() {
  static std::vector<std::string> lines;
  return lines;
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes needed by a UTF-8 lead byte; 0 for bytes that cannot start a character (continuations,
// 0xC0, 0xC1, and 0xF5 and up).
int utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Counts characters, not bytes, between two byte offsets; each character is taken as one screen
// column when the cursor moves.
size_t chars_in(const std::string& s, size_t from, size_t to) {
  size_t n = 0;
  for (size_t i = from; i < to; ++i)
    if (!continuation(s[i])) ++n;
  return n;
}

class Editor {
 public:
  Editor() : out_(zplat::term_echo_stream()) {}

  bool run(std::string& line) {
    // recall starts one past the newest line, so the first Up shows the last line read.
    size_t recall = history().size();
    std::string pending;  // a UTF-8 character arriving byte by byte
    size_t need = 0;
    for (;;) {
      zplat::KeyCodes k = zplat::key_read_pair();
      // A second code marks an extended key, and only those led by 224 are edited; any half-built
      // character is dropped either way.
      if (k.second >= 0) {
        pending.clear();
        if (k.first == 224) edit_key(k.second, recall);
        continue;
      }
      int c = k.first;
      // Esc with the key source at its end ends input, and the call reports a line only if text
      // was typed.
      if (c == 27 && zplat::key_end_met()) return finish(line, !text_.empty());
      if (c == 13 || c == 10) {
        // Empty lines and a repeat of the newest line stay out of history.
        if (!text_.empty() && (history().empty() || history().back() != text_)) {
          if (history().size() == kHistoryLimit) history().erase(history().begin());
          history().push_back(text_);
        }
        return finish(line, true);
      }
      // Ctrl+D ends input only on an empty line; elsewhere it falls to the control-char filter
      // below and is ignored.
      if (c == 4 && text_.empty()) return finish(line, false);
      if (c == 3) { flush(); zplat::signal_interrupt_self(); continue; }
      if (c == 26) { flush(); zplat::signal_stop_self(); continue; }
      if (c == 27) { replace_all(std::string()); continue; }
      if (c == 8) { erase_before(); continue; }
      if (c < 32 || c > 255) continue;
      unsigned char b = static_cast<unsigned char>(c);
      // A lead byte starts a new character, and a continuation byte is kept only while one is
      // being built, so stray continuations are dropped; é arrives as 0xC3 then 0xA9 and is
      // inserted after the second byte.
      if (!continuation(static_cast<char>(b))) {
        pending.assign(1, static_cast<char>(b));
        need = static_cast<size_t>(utf8_length(b));
        if (need == 0) pending.clear();
      } else if (!pending.empty()) {
        pending.push_back(static_cast<char>(b));
      }
      if (!pending.empty() && pending.size() == need) {
        insert(pending);
        pending.clear();
      }
    }
  }

 private:
  void edit_key(int code, size_t& recall) {
    switch (code) {
      case 75: if (cursor_ > 0) move_to(previous(cursor_)); break;          // Left
      case 77: if (cursor_ < text_.size()) move_to(next(cursor_)); break;   // Right
      case 71: move_to(0); break;                                           // Home
      case 79: move_to(text_.size()); break;                                // End
      case 83: erase_at(); break;                                           // Delete
      case 72:                                                              // Up
        // Up steps back one line and Down steps forward; Down past the newest line shows an empty
        // line.
        if (recall > 0) replace_all(history()[--recall]);
        break;
      case 80:                                                              // Down
        if (recall < history().size()) {
          ++recall;
          replace_all(recall < history().size() ? history()[recall] : std::string());
        }
        break;
      default: break;
    }
  }

  size_t previous(size_t i) const {
    // Steps back to the lead byte of the previous character, passing over its continuation bytes.
    do --i;
    while (i > 0 && continuation(text_[i]));
    return i;
  }
  size_t next(size_t i) const {
    do ++i;
    while (i < text_.size() && continuation(text_[i]));
    return i;
  }

  void echo(const std::string& s) {
    if (out_) std::fwrite(s.data(), 1, s.size(), out_);
  }
  void flush() {
    if (out_) std::fflush(out_);
  }
  void back(size_t n) { echo(std::string(n, '\b')); }

  void move_to(size_t to) {
    // Moving left echoes one backspace per character; moving right re-echoes the text passed over,
    // since printing is how the screen cursor advances here.
    if (to < cursor_)
      back(chars_in(text_, to, cursor_));
    else
      echo(text_.substr(cursor_, to - cursor_));
    cursor_ = to;
    flush();
  }

  // Redraws from byte `from` (the cursor is there on screen) after the text changed; `dropped`
  // characters that the old text showed past its new end are blanked.
  void redraw_from(size_t from, size_t dropped, size_t new_cursor) {
    echo(text_.substr(from));
    echo(std::string(dropped, ' '));
    // Steps back over the blanks and the characters after the new cursor: "abcd" with Delete at
    // byte 1 becomes "acd", which prints "cd", one blank, then 3 backspaces.
    back(dropped + chars_in(text_, new_cursor, text_.size()));
    cursor_ = new_cursor;
    flush();
  }

  void insert(const std::string& ch) {
    text_.insert(cursor_, ch);
    size_t at = cursor_;
    if (at + ch.size() == text_.size()) {  // typing at the end: one echo
      echo(ch);
      cursor_ = text_.size();
      flush();
      return;
    }
    redraw_from(at, 0, at + ch.size());
  }

  void erase_before() {
    if (cursor_ == 0) {
      echo("\a");
      flush();
      return;
    }
    size_t from = previous(cursor_);
    // One backspace puts the screen cursor on the deleted character, where redraw_from expects it
    // to be.
    back(1);
    text_.erase(from, cursor_ - from);
    cursor_ = from;
    redraw_from(from, 1, from);
  }

  void erase_at() {
    if (cursor_ >= text_.size()) return;
    text_.erase(cursor_, next(cursor_) - cursor_);
    redraw_from(cursor_, 1, cursor_);
  }

  void replace_all(const std::string& with) {
    size_t old_chars = chars_in(text_, 0, text_.size());
    // Returns the screen cursor to column 0, then redraws the new text and blanks the columns the
    // old text had beyond it.
    back(chars_in(text_, 0, cursor_));
    text_ = with;
    cursor_ = 0;
    size_t new_chars = chars_in(text_, 0, text_.size());
    redraw_from(0, old_chars > new_chars ? old_chars - new_chars : 0, text_.size());
  }

  bool finish(std::string& line, bool have) {
    echo("\r\n");
    flush();
    // line gets the text and a line feed even when have is false.
    line = text_;
    line.push_back('\n');
    return have;
  }

  FILE* out_;
  std::string text_;
  size_t cursor_ = 0;
};

}  // namespace

bool zorim_edit_line(std::string& line) {
  zplat::term_flush();
  // A fresh Editor on each call starts with empty text, while history lasts across calls.
  return Editor().run(line);
}

void zorim_edit_line_forget() { history().clear(); }
