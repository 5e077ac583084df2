// Terminal output and modes: Terminal mode (a tty on fd 1 with a usable TERM: every byte of stdout
// passes the screen model) or Plain mode (no escape sequence ever), termios key mode, signals.
#ifndef ZORIM_PLATFORM_TERMINAL_TTY_H
#define ZORIM_PLATFORM_TERMINAL_TTY_H

#include <cstdio>
#include <string>

#include "platform/terminal_screen.h"

namespace zplat {

bool term_open();      // once per open; false when fd 1 is closed
void term_close();     // restores the terminal; the next term_open sets up again
bool term_is_open();
bool term_terminal();  // Terminal mode (opens on demand)
FILE* term_out();      // the stream the console layer writes to (stdout, or the test terminal)
void term_flush();     // before key waits, sleeps, child starts and exit
int term_width();      // 80 x 24 when unknown
int term_height();
bool term_pixel_size(int* width, int* height);  // the terminal's pixels when it reports them, else 0 x 0
const ScreenModel& term_screen();  // flushed, sized, cursor known
bool term_attr_known();            // false after a child used the terminal: send the next attribute
void term_attr_sent();
void term_invalidate();            // a child process used the terminal
bool term_set_title(const char* text);
bool term_get_title(std::string& out);
void term_cursor_visible(bool visible);
FILE* term_echo_stream();          // editor echo and bell; null when there is nowhere to echo
void term_restore_signal_safe();   // termios, colours, cursor; async-signal-safe

// termios for a key source fd; each does nothing when fd is no tty.
void tty_key_mode(int fd);
void tty_read_signals(int fd, bool on);  // ISIG is off only while a read blocks
void tty_line_mode(int fd);
void tty_discard_input(int fd);

// Test hooks: a virtual terminal of cols x rows whose bytes are kept; forced Plain mode; reset.
void term_test_virtual(int cols, int rows);
void term_test_resize(int cols, int rows);
std::string term_test_take_bytes();
void term_test_plain();
void term_test_reset();

}  // namespace zplat

#endif
