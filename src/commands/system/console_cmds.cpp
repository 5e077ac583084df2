// Console commands: clearing, the cursor, colours, boxes and the banner art, the window and
// cursor ensemble `console`, the screen size, keys and the coloured one-line input field.
// Off a terminal the drawing commands write nothing but their glyphs, and window operations
// answer 0: nothing happened.
#include "commands/system/console_cmds.h"

#include "commands/system/date_cmds.h"
#include "interp/command_kit.h"
#include "interp/messages.h"
#include "platform/clock.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_screen.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zorim {

// A number keeps its low four bits: "14" gives 14, "18" gives 2.
int foreground_word(const char* word) {
  return is_numeric_text(word) ? dec_to_int32(word, nullptr) & 0x0F : colour_from_name(word);
}

// A number's low four bits are shifted into the high nibble: "1" gives 16, "17" gives 16 too.
int background_word(const char* word) {
  return is_numeric_text(word) ? (dec_to_int32(word, nullptr) & 0x0F) * 16 : background_from_name(word) & 0xFF;
}

void wait_for_key_or(int64_t step_ms) {
  // Flushes first, so anything drawn is visible while the loop waits.
  console_flush();
  while (!console_key_waiting()) zplat::sleep_millis(step_ms);
}

}  // namespace zorim

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_int;

constexpr const char* kInvalidCommand = "%s: Invalid command '%s'\r\n";  // cmd, sub
constexpr const char* kSubFailed = "%s %s: Failed\r\n";                   // cmd, sub

// cls ?char? ?colour?
int32_t zorimCommandCls(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Uses the first character of word 1 unless the word is empty or starts with '-'. So '-' cannot
  // itself be the fill, and "cls -" keeps a blank fill.
  char fill = w.has(1) && w[1][0] != '-' && w[1][0] ? w[1][0] : ' ';
  // The colour is the background: "cls - blue" gives a blue screen.
  int attribute = w.has(2) ? zorim::background_word(w[2]) : 0;
  console_clear(fill, attribute);
  return ZORIM_OK;
}

// clreol
int32_t zorimCommandClreol(zorimInterpreter*, int32_t, char**, void*) {
  console_clear_eol(' ');
  return ZORIM_OK;
}

// newline ?n?
int32_t zorimCommandNewline(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Missing or non-numeric counts give 1 line. A negative count uses its magnitude; INT64_MIN,
  // whose negation overflows, becomes INT64_MAX.
  int64_t n = w.has(1) && is_numeric_text(w[1]) ? dec_to_int64(w[1], nullptr) : 1;
  n = n == INT64_MIN ? INT64_MAX : n < 0 ? -n : n;
  for (int64_t i = 0; i < n; ++i)
    if (std::fputs("\r\n", stdout) == EOF) break;
  return ZORIM_OK;
}

// gotoxy x y
int32_t zorimCommandGotoxy(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  // A word that is not a number gives 0.
  console_goto_xy(w.int32_or(1, 0), w.int32_or(2, 0));
  return ZORIM_OK;
}

// textcolor ?fg? ?bg?
int32_t zorimCommandTextcolor(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // No words resets to attribute 7. One word sets the foreground. "-" first sets only the
  // background, "-" second only the foreground, and two colours set both in one attribute byte.
  if (argc < 2) {
    console_set_attr(7);
  } else if (argc < 3) {
    console_set_fore(colour_from_name(w[1]));
  } else if (w.is(1, "-")) {
    console_set_back((colour_from_name(w[2]) * 16) & 0xFF);
  } else if (w.is(2, "-")) {
    console_set_fore(colour_from_name(w[1]));
  } else {
    console_set_attr((colour_from_name(w[1]) | colour_from_name(w[2]) * 16) & 0xFF);
  }
  return ZORIM_OK;
}

// screen width|height
int32_t zorimCommandScreen(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  // Only "width" or "height" is accepted; anything else gives -1 here and an error. The terminal's
  // size is reported in pixels.
  int which = w.which(1, {"width", "height"});
  if (which < 0) return w.fail("%s %s: Invalid subcommand\r\n", w.name(), w[1]);
  int width = 0, height = 0;
  zplat::term_pixel_size(&width, &height);
  set_result_int(interp, which == 0 ? width : height);
  return ZORIM_OK;
}

// inkey ?-flush?
int32_t zorimCommandInkey(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (w.is(1, "-flush")) {
    console_flush_keys();
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  console_flush();
  // Does not block: the result is 0 when no key is waiting.
  set_result_int(interp, console_key_waiting() ? console_read_key() : 0);
  return ZORIM_OK;
}

// waitkey ?ms|-flush?
int32_t zorimCommandWaitkey(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (w.is(1, "-flush")) {
    console_flush_keys();
    set_result_copy(interp, "");
    return ZORIM_OK;
  }
  // A negative timeout counts as 0.
  int64_t ms = w.has(1) ? std::max<int64_t>(dec_to_int64(w[1], nullptr), 0) : 1000;
  console_flush();
  int key = 0;
  // Polls every 100 ms, ms/100 times. 250 ms gives two polls (200 ms), and anything under 100 ms
  // returns 0 without checking for a key.
  for (int64_t i = ms / 100; i > 0; --i) {
    if (console_key_waiting()) {
      key = console_read_key();
      break;
    }
    zplat::sleep_millis(100);
  }
  set_result_int(interp, key);
  return ZORIM_OK;
}

// Sequence length from a UTF-8 lead byte. C0, C1, F5 and above, and continuation bytes all count
// as 1.
int utf8_length(int lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// getkey ?-integer? ?-lower? ?-upper?
int32_t zorimCommandGetkey(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // The flags are found anywhere among the words.
  bool integer = w.find("-integer", Case::Any) != 0;
  bool lower = w.find("-lower", Case::Any) != 0, upper = w.find("-upper", Case::Any) != 0;
  zorim::wait_for_key_or(10);
  bool prefix = false;
  // Codes returned with the prefix mark are never case-folded.
  int key = zplat::key_read_marked(&prefix);
  auto fold = [&](int c) {
    // Only ASCII codes are folded.
    if (c > 0x7F) return c;
    return lower ? std::tolower(c) : upper ? std::toupper(c) : c;
  };
  if (integer) {
    set_result_int(interp, prefix ? key : fold(key));
    return ZORIM_OK;
  }
  std::string text;
  if (prefix) {
    // Other prefixed keys give an empty text.
    if (key == 224) zplat::append_utf8(text, 224);  // the prefix as the character it names
  } else if (key < 0x80) {
    text.assign(1, static_cast<char>(fold(key)));
  } else {
    // A whole UTF-8 character: its continuation bytes are the next codes.
    text.assign(1, static_cast<char>(key));
    // Reads at most the remaining bytes of the sequence, and only while input is already waiting.
    // It stops at a marked code or a byte that is not a continuation byte.
    for (int n = utf8_length(key); n > 1 && console_key_waiting(); --n) {
      bool p = false;
      int c = zplat::key_read_marked(&p);
      if (p || (c & 0xC0) != 0x80) break;
      text += static_cast<char>(c);
    }
  }
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// pause ?message? ?-q?
int32_t zorimCommandPause(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  bool quiet = false;
  for (int32_t i = 1; i < argc; ++i)
    if (strnicmp_ascii(w[i], "-q", 2) == 0) quiet = true;
  if (quiet) {
    zorim::wait_for_key_or(50);
  } else {
    console_flush();
    pause_msg(w.has(1) ? w[1] : "Press a key...");
  }
  set_result_copy(interp, "");
  return ZORIM_OK;
}

// box x y w h ?fg? ?bg? ?-solid? ?-nofill?
int32_t zorimCommandBox(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(5)) return w.wrong_count();
  int x = w.int32_or(1, 0), y = w.int32_or(2, 0);
  // Width and height are capped at 256; words that are not numbers give 0.
  int width = std::min(w.int32_or(3, 0), 256), height = std::min(w.int32_or(4, 0), 256);
  int fg = 7, bg = 0;
  bool solid = false, nofill = false;
  // Word 5 is the foreground and word 6 the background, unless the word starts with '-'. The flags
  // may appear at any position from word 5 on.
  for (int32_t i = 5; i < argc; ++i) {
    if (w.is(i, "-solid", Case::Any)) solid = true;
    else if (w.is(i, "-nofill", Case::Any)) nofill = true;
    else if (i == 5 && w[i][0] != '-') fg = zorim::foreground_word(w[i]);
    else if (i == 6 && w[i][0] != '-') bg = zorim::background_word(w[i]);
  }
  // The background is already shifted, so OR joins the two. Foreground 14 with background "1"
  // gives 16|14 = 30.
  console_draw_box(x, y, width, height, (bg | fg) & 0xFF, solid, nofill);
  return ZORIM_OK;
}

// The banner: the product's name in large letters; the last line takes the shade colour.
constexpr const char* kLogo[4] = {
    R"( ____          _         )",
    R"(|_  / ___  _ _(_)_ __    )",
    R"( / / / _ \| '_| | '  \   )",
    R"(/___|\___/|_| |_|_|_|_|  )",
};

// logo ?fg? ?bg? ?x? ?y? ?-shade colour?
int32_t zorimCommandLogo(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Defaults to the current cursor position, never below 1.
  int column = std::max(console_where_x(), 1), row = std::max(console_where_y(), 1);
  int attribute = 14, shade = 12;
  bool shading = false;
  int plain = 0;
  // Positional words count even when they are "-" placeholders, which keep a default. "-shade" and
  // its colour do not count.
  for (int32_t i = 1; i < argc; ++i) {
    if (w.is(i, "-shade") && i + 1 < argc) {
      shading = true;
      shade = colour_from_name(w[++i]);
      continue;
    }
    ++plain;
    if (w.is(i, "-")) continue;
    switch (plain) {
      case 1: attribute = colour_from_name(w[i]) & 0xFF; break;
      // Keeps the foreground nibble. "logo 14 1" gives 14|16 = 30.
      case 2: attribute = (attribute & 0x0F) | zorim::background_word(w[i]); break;
      case 3: column = std::max(w.int32_or(i, 0), 1); break;
      case 4: row = std::max(w.int32_or(i, 0), 1); break;
      default: break;
    }
  }
  console_set_attr(attribute);
  for (int i = 0; i < 4; ++i) {
    console_goto_xy(column, row + i);
    // Without -shade the last line keeps the main attribute, and the default shade is unused.
    if (i == 3 && shading) console_set_attr(shade);
    console_printf("%s\r\n", kLogo[i]);
  }
  // Restores the default attribute after drawing.
  console_set_attr(7);
  return ZORIM_OK;
}

// ---- console ----

// console hide|show|setfocus|maximize|minimize|center|borders|noborders
// Window operations a terminal does not have: nothing happened, so 0.
int32_t zorimCommandConsoleNothing(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, 0);
  return ZORIM_OK;
}

// console move word ?word ...?
int32_t zorimCommandConsoleMove(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Needs at least one word after "move"; the result is always 0.
  if (!w.has(2)) return w.fail("%s %s: Invalid command\r\n", w.name(), w[1]);
  set_result_int(interp, 0);
  return ZORIM_OK;
}

// console hidden
int32_t zorimCommandConsoleHidden(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, console_is_visible());
  return ZORIM_OK;
}

// console fullscreen
int32_t zorimCommandConsoleFullscreen(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, console_fullscreen());
  return ZORIM_OK;
}

// console scroll x y w h ?n?
int32_t zorimCommandConsoleScroll(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int numbers = 0;
  // Counts the run of numeric words starting at word 2. Four are required, and a fifth gives the
  // scroll count, which otherwise defaults to 1.
  for (int32_t i = 2; i < argc && is_numeric_text(w[i]); ++i) ++numbers;
  if (numbers < 4) return w.fail(kInvalidCommand, w.name(), w[1]);
  console_scroll(w.int32_or(2, 0), w.int32_or(3, 0), w.int32_or(4, 0), w.int32_or(5, 0),
                 numbers > 4 ? w.int32_or(6, 1) : 1);
  return ZORIM_OK;
}

// console get_title
int32_t zorimCommandConsoleGetTitle(zorimInterpreter* interp, int32_t, char**, void*) {
  char title[257] = {};
  // On failure the result is empty and the command returns an error without a message.
  int ok = console_get_title(title, sizeof title);
  set_result_copy(interp, ok ? title : "");
  return ok ? ZORIM_OK : ZORIM_ERROR;
}

// console set_title text
int32_t zorimCommandConsoleSetTitle(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.has(2)) return w.fail(kInvalidCommand, w.name(), w[1]);
  set_result_int(interp, console_set_title(w[2]));
  return ZORIM_OK;
}

// console close
int32_t zorimCommandConsoleClose(zorimInterpreter* interp, int32_t, char**, void*) {
  console_close();
  set_result_int(interp, 0);
  return ZORIM_OK;
}

// console showcursor
int32_t zorimCommandConsoleShowCursor(zorimInterpreter* interp, int32_t, char**, void*) {
  console_show_cursor();
  set_result_int(interp, 0);
  return ZORIM_OK;
}

// console hidecursor
int32_t zorimCommandConsoleHideCursor(zorimInterpreter* interp, int32_t, char**, void*) {
  console_hide_cursor();
  set_result_int(interp, 0);
  return ZORIM_OK;
}

// console width
int32_t zorimCommandConsoleWidth(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, console_width());
  return ZORIM_OK;
}

// console height
int32_t zorimCommandConsoleHeight(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, console_height());
  return ZORIM_OK;
}

// console attribute|curx|cury
// attribute, curx, cury: read from the screen; off a terminal there is none to read.
int32_t zorimCommandConsoleInfo(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Opens the console before querying it. If no screen information can be read, the result is "0"
  // plus an error.
  console_open(0);
  text_info info{};
  if (!console_text_info(&info)) {
    set_result_copy(interp, "0");
    return w.fail(kSubFailed, w.name(), w[1]);
  }
  int which = w.which(1, {"attribute", "curx", "cury"}, Case::Any);
  // Only these three names route here; anything other than attribute and curx reads cury.
  set_result_int(interp, which == 0 ? console_get_attr() : which == 1 ? console_where_x() : console_where_y());
  return ZORIM_OK;
}

const zorim::Ensemble& console_ensemble() {
  // Built once on first use. Unknown subcommands get the kInvalidCommand message.
  static const zorim::Ensemble ensemble(
      {
          {"hide", zorimCommandConsoleNothing},
          {"show", zorimCommandConsoleNothing},
          {"hidden", zorimCommandConsoleHidden},
          {"setfocus", zorimCommandConsoleNothing},
          {"move", zorimCommandConsoleMove},
          {"maximize", zorimCommandConsoleNothing},
          {"minimize", zorimCommandConsoleNothing},
          {"fullscreen", zorimCommandConsoleFullscreen},
          {"center", zorimCommandConsoleNothing},
          {"noborders", zorimCommandConsoleNothing},
          {"borders", zorimCommandConsoleNothing},
          {"scroll", zorimCommandConsoleScroll},
          {"get_title", zorimCommandConsoleGetTitle},
          {"set_title", zorimCommandConsoleSetTitle},
          {"close", zorimCommandConsoleClose},
          {"showcursor", zorimCommandConsoleShowCursor},
          {"hidecursor", zorimCommandConsoleHideCursor},
          {"width", zorimCommandConsoleWidth},
          {"height", zorimCommandConsoleHeight},
          {"attribute", zorimCommandConsoleInfo},
          {"curx", zorimCommandConsoleInfo},
          {"cury", zorimCommandConsoleInfo},
      },
      Case::Any, kInvalidCommand);
  return ensemble;
}

// console subcommand ?word ...?
int32_t zorimCommandConsole(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return console_ensemble().run(interp, argc, argv, 2);
}

// ---- input ----

// input ?len? ?default? ?-f colour? ?-b colour? ?-var name? ?-password? ?-crlf?
int32_t zorimCommandInput(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int length = 30;
  std::string initial;
  int32_t first_option = 1;
  // A first word not starting with '-' is the length, clamped to 1..1024. Zero, negative or
  // non-numeric values give 1. A second such word is the default text.
  if (w.has(1) && w[1][0] != '-') {
    int64_t n = dec_to_int64(w[1], nullptr);
    length = n > 0 ? static_cast<int>(std::min<int64_t>(n, 1024)) : 1;
    first_option = 2;
    if (w.has(2) && w[2][0] != '-') {
      initial = w[2];
      first_option = 3;
    }
  }
  int fg = 7, bg = 0;
  const char* var = nullptr;
  bool password = false, crlf = false;
  // "-f", "-b" and "-var" take effect only when a word follows them; as the last word they are
  // ignored.
  for (int32_t i = first_option; i < argc; ++i) {
    bool has_value = i + 1 < argc;
    if (has_value && w.is(i, "-f", Case::Any)) fg = zorim::foreground_word(w[++i]);
    else if (has_value && w.is(i, "-b", Case::Any)) bg = zorim::background_word(w[++i]);
    else if (has_value && w.is(i, "-var", Case::Any)) var = w[++i];
    else if (w.is(i, "-password", Case::Any)) password = true;
    else if (w.is(i, "-crlf", Case::Any)) crlf = true;
  }
  console_set_attr((bg | fg) & 0xFF);
  if (zplat::term_terminal()) {
    // The field shows the default text; the editor starts empty over it.
    cursor_pos pos;
    // Draws the field, then brings the cursor back to its start through cursor_move modes 1 and 2.
    cursor_move(&pos, 1);
    // The default text is cut or padded to the field length: length 5 with "abcdefg" shows
    // "abcde".
    std::string field = initial.substr(0, static_cast<size_t>(length));
    field.resize(static_cast<size_t>(length), ' ');
    console_printf("%s", field.c_str());
    cursor_move(&pos, 2);
  }
  std::vector<char> text(256, 0);
  signed char ending = console_input_line(text.data(), length, password, '*');
  // Endings 9 and 13 give the typed text and 10 gives an empty result. Any other ending leaves the
  // result as it was.
  if (ending == 9 || ending == 13) set_result_copy(interp, text.data());
  else if (ending == 10) set_result_copy(interp, "");
  int32_t code = ZORIM_OK;
  if (var) {
    // The ending code as decimal text; any signed char fits in eight bytes.
    char number[8];
    std::snprintf(number, sizeof number, "%i", static_cast<int>(ending));
    code = set_var(interp, var, number, -1);
  }
  // Restores the default attribute whether or not the variable was set.
  console_set_attr(7);
  if (crlf) console_printf("\r\n");
  return code;
}

constexpr zorim::CommandEntry kConsoleCommands[] = {
    {"cls", zorimCommandCls},
    {"clreol", zorimCommandClreol},
    {"newline", zorimCommandNewline, zorim::kCurrentSet | zorim::kOlderSet},
    {"gotoxy", zorimCommandGotoxy},
    {"textcolor", zorimCommandTextcolor},
    {"screen", zorimCommandScreen},
    {"inkey", zorimCommandInkey},
    {"waitkey", zorimCommandWaitkey},
    {"getkey", zorimCommandGetkey},
    {"pause", zorimCommandPause},
    {"box", zorimCommandBox},
    {"logo", zorimCommandLogo},
    {"console", zorimCommandConsole},
    {"input", zorimCommandInput},
};

}  // namespace

namespace zorim {

// Adds every entry of kConsoleCommands to the batch.
void register_console_commands(CommandBatch& batch) { batch.add(kConsoleCommands); }

}  // namespace zorim
