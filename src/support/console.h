/* The console layer: colours and attributes, the 1-based cursor, clearing, boxes, the console
   writer, keys, the line editor, the paged viewer and the syntax-colouring line printer. */
#ifndef ZORIM_SUPPORT_CONSOLE_H
#define ZORIM_SUPPORT_CONSOLE_H

#include <stdint.h>
#include <wchar.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Filled by console_text_info; each byte holds the low 8 bits of its value. */
typedef struct text_info {
  unsigned char winleft, wintop, winright, winbottom; /* 0-based window corners */
  unsigned char attribute;
  unsigned char zero;     /* always 0 */
  unsigned char full;     /* always 255 */
  unsigned char screenheight, screenwidth;
  unsigned char curx, cury; /* 1-based */
} text_info;

/* The cursor and a saved position, 1-based. The saved row follows the text when the screen
   scrolls, so a position saved before a scroll still names the same text afterwards. */
typedef struct cursor_pos {
  int column, row, saved_column, saved_row;
  int64_t saved_scroll;
#ifdef __cplusplus
  cursor_pos();
#endif
} cursor_pos;

extern const char* const console_colour_names[16];
extern const char* const console_end_mark; /* "◄┘" */

/* Opening and state */
void* console_open(int force);
int console_close(void);
void console_set_product_title(void);
int console_set_title(const char* text);
int console_get_title(char* buffer, int size);

/* Colours and attributes */
unsigned char colour_from_name(const char* text);
int background_from_name(const char* text);
int console_set_attr(int attribute);
int console_get_attr(void);
int console_set_fore(int colour);
int console_set_back(int value);
int console_reset_colour(void);
const char* console_glyph(unsigned char cp437); /* UTF-8 for the box and mark bytes */

/* Geometry and cursor */
int16_t console_width(void);
int16_t console_height(void);
int console_text_info(text_info* info);
int console_where_x(void);
int console_where_y(void);
void console_goto_xy(int column, int row);
void cursor_move(cursor_pos* pos, int flags);
void console_hide_cursor(void);
void console_show_cursor(void);

/* Writing */
bool SafeWriteFile(const char* text);
int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_clear(char fill, int attribute);
void console_clear_eol(char fill);
void console_scroll(int column, int row, int width, int height, int n);
char* console_read_screen(void);
char* wide_to_ansi(const wchar_t* text, int limit);
void print_banner(int attribute, int second_attribute);
int console_draw_box(int x, int y, int w, int h, int attribute, int solid, int nofill);
void console_flush(void);            /* before a sleep, a child start or exit */
/* Held by every console write and colour change, so a second thread (console control) never
   interleaves with the interpreter's output; recursive. */
void console_lock(void);
void console_unlock(void);
void console_invalidate(void);       /* after a child process used the terminal */
void console_restore_terminal(void); /* async-signal-safe: termios, colours, cursor */

/* Window: a terminal has none of these; each does nothing */
int console_maximize(void);
int console_minimize(void);
int console_fullscreen(void);
int console_borders(int mode);
int console_restore_focus(void);
int console_show_restore(void);
void console_hide(void);
int console_is_visible(void);
void console_center(void);
void* console_window_handle(void);
void* console_window_by_title(void);

/* Keys and lines */
int wait_key(const char* prompt, int16_t newline);
int pause_msg(const char* prompt);
signed char console_input_line(char* buffer, int limit, bool mask, char mask_char);
int console_key_waiting(void); /* end of input counts: Esc is always waiting */
int console_read_key(void);    /* an extended key gives 0 or 224, then its second code */
void console_flush_keys(void); /* typed-ahead terminal input only */
int console_key_typed(void);   /* a key typed at a terminal: for "stop when a key is pressed" */
char* console_read_line(void); /* a heap line with its "\n", or null at end of input */

/* Viewer */
int page_lines(char** lines, int count, int header_attribute, int16_t end_mark, int16_t paged,
               int16_t header, char** keywords, int keyword_count);
int print_syntax_line(bool reset, char** keywords, int keyword_count, const char* line,
                      int16_t end_mark, int keyword_attribute, int extra_attribute,
                      int string_attribute);

/* Reports text with the last system error (errno) on standard error. */
void report_last_error(const char* text, int16_t as_box);

#ifdef __cplusplus
}

/* Test hook: forget the layer's own state (syntax printer flags, saved cursor size). */
void console_test_reset();

/* console_lock for a scope. */
class ConsoleGuard {
 public:
  ConsoleGuard() { console_lock(); }
  ~ConsoleGuard() { console_unlock(); }
  ConsoleGuard(const ConsoleGuard&) = delete;
  ConsoleGuard& operator=(const ConsoleGuard&) = delete;
};
#endif

#endif
