// What the dialogs share: the covered screen cells, drawing at 0-based cells, the key wait and
// the off-terminal prompt.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal_keys.h"
#include "platform/terminal_screen.h"

namespace dialogs {

// The cells a dialog covers, with the cursor and attribute: redrawn from the saved copy when the
// dialog closes (the terminal has no alternate screen the layer could use).
class Covered {
 public:
  Covered(int x, int y, int width, int height);
  ~Covered();
  Covered(const Covered&) = delete;
  Covered& operator=(const Covered&) = delete;

 private:
  int x_, y_, w_, h_, cx_, cy_, attr_;
  std::vector<zplat::Cell> cells_;
};

int text_width(const std::string& text);                  // characters of a UTF-8 text
std::string cut_to_width(const std::string& text, int width);
void put_at(int x, int y, int attr, const std::string& text);  // 0-based cell
void draw_frame(int x, int y, int w, int h, const std::string& title);
void bell();
bool on_terminal();  // standard output is a terminal: the dialogs are drawn
// Waits for a key with the terminal's signals on, so Ctrl+C ends the program as anywhere.
zplat::KeyCodes read_key();
bool at_end(const zplat::KeyCodes& k);  // the Esc that stands for the end of input
bool ask_line(const std::string& prompt, std::string& line);
char* heap_copy(const std::string& text);

}  // namespace dialogs
