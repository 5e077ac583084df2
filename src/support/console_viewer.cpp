// The paged line viewer and the syntax-colouring line printer used for listings and help.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/terminal_tty.h"
#include "support/console.h"

namespace {

// The printer's state carried from one line to the next.
struct SyntaxState {
  bool in_string = false;
  bool in_comment = false;
};
SyntaxState g_syntax;

bool alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool word_char(char c) { return alnum(c) || c == '_'; }
// The c guard matters because strchr also finds the set's terminator, so a NUL byte would
// otherwise count as a member.
bool in_set(char c, const char* set) { return c && std::strchr(set, c); }

// The colour is reset before the CR LF, so no colour bleeds into the next line.
void end_line(FILE* out, int16_t end_mark) {
  if (end_mark) {
    console_set_attr(15);
    std::fputs(console_end_mark, out);
  }
  console_reset_colour();
  std::fputs("\r\n", out);
}

// Tries the keywords at line[i]; returns the length written, 0 when none counts.
size_t write_keyword(FILE* out, char** keywords, int count, const char* at, int keyword_attr, int extra) {
  for (int k = 0; k < count; ++k) {
    const char* word = keywords[k];
    if (!word || !*word) continue;
    // A leading '#' in a list entry is not printed, and it selects attribute extra|13 instead of
    // the keyword attribute.
    bool proc = word[0] == '#';
    const char* text = proc ? word + 1 : word;
    size_t len = std::strlen(text);
    if (!len || std::strncmp(at, text, len) != 0) continue;
    char after = at[len];
    // A keyword made of word characters must not be followed by a letter, digit, underscore or
    // dot, so "in" does not match inside "int". Keywords that begin with an operator character
    // skip this check.
    if (!in_set(word[0], "+-/*%!~&|^<>?=") && (word_char(after) || after == '.')) continue;
    console_set_attr(proc ? (extra | 13) : (keyword_attr | extra));
    std::fwrite(text, 1, len, out);
    console_reset_colour();
    return len;
  }
  return 0;
}

void clear_screen_for_page() {
  console_reset_colour();
  console_clear(' ', -1);
}

}  // namespace

extern "C" {

int print_syntax_line(bool reset, char** keywords, int keyword_count, const char* line, int16_t end_mark,
                      int keyword_attribute, int extra_attribute, int string_attribute) {
  if (reset) {
    g_syntax = SyntaxState{};
    return 0;
  }
  FILE* out = zplat::term_out();
  // An empty or null line still gets the end mark and the line break, and the carried
  // string/comment state is left untouched.
  if (!line || !*line) {
    end_line(out, end_mark);
    return 0;
  }
  bool& in_string = g_syntax.in_string;
  bool& in_comment = g_syntax.in_comment;
  // A string left open by the previous line keeps its colour from the first character.
  if (in_string) console_set_attr(string_attribute);
  char prev = 0;
  bool in_var = false;
  size_t n = std::strlen(line), i = 0;
  while (i < n) {
    char c = line[i];
    // An unquoted '#' colours the rest of the line up to a CR in attribute 2. The CR itself is
    // consumed without being printed.
    if (c == '#' && !in_string) {
      size_t j = i;
      while (j < n && line[j] != '\r') ++j;
      console_set_attr(2);
      std::fwrite(line + i, 1, j - i, out);
      console_reset_colour();
      i = j < n ? j + 1 : n;
      continue;
    }
    if (in_comment) {
      console_set_attr(2);
      // line[i + 1] is always readable here, since at worst it is the terminator.
      if (c == '*' && line[i + 1] == '/') {
        std::fputs("*/", out);
        console_reset_colour();
        in_comment = false;
        i += 2;
      } else {
        std::fputc(c, out);
        ++i;
      }
      continue;
    }
    // The comment is printed up to its close on this line. With no close, in_comment stays set and
    // the next call continues in comment colour.
    if (c == '/' && line[i + 1] == '*' && !in_string) {
      console_set_attr(2);
      in_comment = true;
      std::fputs("/*", out);
      i += 2;
      while (i < n) {
        if (line[i] == '*' && line[i + 1] == '/') {
          std::fputs("*/", out);
          console_reset_colour();
          in_comment = false;
          i += 2;
          break;
        }
        std::fputc(line[i++], out);
      }
      continue;
    }
    // A number starts only after a non-word character, so "x1" stays plain. It then takes hex
    // digits, dots and x, o or b, printing "0x1F." as one run.
    if (!in_string && !in_var && !word_char(prev) && in_set(c, "01234567890.")) {
      console_set_attr(6);
      while (i < n && in_set(line[i], "0123456789abcdefABCDEF.xob")) std::fputc(line[i++], out);
      console_reset_colour();
      continue;
    }
    if (!in_string && !in_var && in_set(c, "[]{}();")) {
      console_set_attr(15);
      std::fputc(c, out);
      console_reset_colour();
      prev = c;
      ++i;
      continue;
    }
    // This branch is reached again right after the $ scan stops. A name character continues the
    // variable, and any other character ends the variable state; the number and bracket rules
    // above stay off meanwhile.
    if (in_var) {
      if (alnum(c) || in_set(c, ".:_")) {
        std::fputc(c, out);
        prev = c;
        ++i;
        continue;
      }
      console_reset_colour();
      prev = 0;
      in_var = false;
      continue;  // the character that ended the variable is examined again
    }
    // Braces nest and are printed with the variable, so "${a{b}c}" is coloured through its last
    // '}'. A '}' with no open brace stops the scan. Outside braces, any character other than a
    // letter, digit or "$.:_" stops it; inside braces, only CR or LF does.
    if (c == '$' && !in_string) {
      in_var = true;
      console_set_attr(10);
      int depth = 0;
      while (i < n) {
        char d = line[i];
        if (d == '{') {
          ++depth;
        } else if (d == '}') {
          if (depth == 0) break;
          --depth;
        } else if (!alnum(d) && !in_set(d, "$.:_")) {
          if (depth == 0 || d == '\r' || d == '\n') break;
        }
        std::fputc(d, out);
        ++i;
      }
      console_reset_colour();
      continue;
    }
    // A backslash inside a string keeps the next quote from closing it. After a doubled backslash
    // prev is 0, so the quote that follows still closes the string.
    if (c == '"' && !(in_string && prev == '\\')) {
      if (in_string) {
        std::fputc(c, out);
        console_reset_colour();
        in_string = false;
      } else {
        in_string = true;
        console_set_attr(string_attribute);
        std::fputc(c, out);
      }
      prev = c;
      ++i;
      continue;
    }
    if (!in_string && !in_var) {
      if (in_set(c, "+-*/%^~!<>=?")) {
        console_set_attr(extra_attribute | 11);
        std::fputc(c, out);
        console_reset_colour();
        prev = c;
        ++i;
        continue;
      }
      // Keywords are tried only at a word start, so "print" inside "reprint" stays plain.
      if (!word_char(prev) && keywords && keyword_count > 0) {
        size_t len = write_keyword(out, keywords, keyword_count, line + i, keyword_attribute, extra_attribute);
        if (len) {
          prev = line[i + len - 1];
          i += len;
          continue;
        }
      }
    }
    // Inside strings, CR and LF are shown as two-character escapes, so the display line does not
    // break.
    if (in_string && c == '\r')
      std::fputs("\\r", out);
    else if (in_string && c == '\n')
      std::fputs("\\n", out);
    else
      std::fputc(c, out);
    prev = (c == '\\' && prev == '\\') ? 0 : c;  // an escaped backslash escapes nothing further
    ++i;
  }
  end_line(out, end_mark);
  return 0;
}

// Returns 27 when the user quits with Esc. Otherwise it returns the last key read, which is 0 in
// unpaged mode.
int page_lines(char** lines, int count, int header_attribute, int16_t end_mark, int16_t paged, int16_t header,
               char** keywords, int keyword_count) {
  if (!lines || !lines[0] || count <= 0) return 0;
  // Plain mode never pages: with end of input read as Esc a piped listing would stop after a page.
  if (!zplat::term_terminal()) paged = 0;
  FILE* out = zplat::term_out();
  // Recomputed on every line, so a resized terminal takes effect. A page is the screen height less
  // two, at least 1 and at most count: 25 rows give 23 lines.
  auto page_length = [count] { return std::max(1, std::min(console_height() - 2, count)); };
  clear_screen_for_page();
  print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);
  int start = 0, key = 0;
  for (;;) {
    for (int i = start; i < count; ++i) {
      int page = page_length();
      const char* line = lines[i] ? lines[i] : "";
      if (i == 0 && header) {
        int attr = header_attribute | 0x0F;
        // The header is forced bright in its low nibble, unless bit 0x80 is set with bits 0x18
        // clear; then the attribute is used as given.
        if ((header_attribute & 0x80) && !(header_attribute & 0x18)) attr = header_attribute;
        console_set_attr(attr);
        std::fprintf(out, "%-79s", line);
        console_reset_colour();
        std::fputs("\r\n", out);
      } else if (keywords && keyword_count > 0) {
        print_syntax_line(false, keywords, keyword_count, line, end_mark, 11, 0, 14);
      } else {
        std::fprintf(out, "%s\r\n", line);
      }
      std::fflush(out);
      // "More" only when another line follows: the end prompt serves the last page.
      if (!paged || i == 0 || (i + 1) % page != 0 || i + 1 >= count) continue;
      key = pause_msg("-- More (PgUp, PgDn, Home, End, Esc quits) --");
      cursor_pos pos;
      // Moves up onto the prompt row and saves that spot, clears to the line end, returns there,
      // then goes to column 1 so the next line overwrites it.
      cursor_move(&pos, 0x10 | 1);
      console_clear_eol(' ');
      cursor_move(&pos, 2);
      std::fputs("\r", out);
      if (key == 27) {
        console_clear_eol(' ');
        std::fputs("\r", out);
        std::fflush(out);
        return 27;
      }
      if (key != 224 && key != 0) continue;
      int second = console_read_key();
      if (key != 224) continue;
      if (second == 71) {
        clear_screen_for_page();
        print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);
        i = -1;
      } else if (second == 80 || second == 81) {
        clear_screen_for_page();
      } else if (second == 79) {
        clear_screen_for_page();
        i = count - count % page - 1;
      } else if (second == 72 || second == 73) {
        clear_screen_for_page();
        i = std::max(i - 2 * page + 1, 0) - 1;
        print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);
      }
    }
    if (!paged) return key;
    console_set_attr(0x70);
    std::fputs("-- End - ESC to Close --", out);
    console_reset_colour();
    console_clear_eol(' ');
    std::fflush(out);
    key = console_read_key();
    if (key == 27) {
      // The clearing leaves the cursor in the last column: what follows starts the line again.
      std::fputs("\r", out);
      console_clear_eol(' ');
      std::fputs("\r", out);
      std::fflush(out);
      return 27;
    }
    // 72 or 73 restart on the last full-page window: count 50 and page 23 give 50-4-23 = 23. 71
    // restarts at 0, and any other key reprints from the current start.
    if (key == 224 || key == 0) {
      int second = console_read_key();
      int page = page_length();
      if (key == 224 && (second == 72 || second == 73))
        start = std::max(0, count - count % page - std::min(count, page));
      else if (key == 224 && second == 71)
        start = 0;
    }
    clear_screen_for_page();
  }
}

}  // extern "C"
