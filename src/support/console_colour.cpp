// Console colours: the colour-name table, attributes as SGR sequences, and the box glyphs.
#include <cstdio>
#include <cstring>

#include "platform/terminal_screen.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/numtext.h"
#include "support/strsearch.h"

extern "C" {

// A name's index is its colour number: "RED" is 12, which SGR attribute bytes use as the low
// nibble.
const char* const console_colour_names[16] = {
    "BLACK", "DARKBLUE", "DARKGREEN", "DARKCYAN", "DARKRED", "DARKMAGENTA", "DARKYELLOW", "GREY",
    "DARKGREY", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "YELLOW", "WHITE"};

const char* const console_end_mark = "\u25C4\u2518";

unsigned char colour_from_name(const char* text) {
  if (!text || !*text) return 0;
  // These aliases are tested before the table so that both spellings of grey map to 7 and 8.
  if (!stricmp_ascii(text, "white")) return 15;
  if (!stricmp_ascii(text, "gray") || !stricmp_ascii(text, "grey")) return 7;
  if (!stricmp_ascii(text, "darkgrey") || !stricmp_ascii(text, "darkgray")) return 8;
  for (int i = 0; i < 16; ++i)
    if (!stricmp_ascii(text, console_colour_names[i])) return static_cast<unsigned char>(i);
  int dots = 0;
  for (const char* p = text; *p; ++p) {
    // Text that is neither a name nor a number falls back to 7, grey.
    if (!std::strchr("0123456789+-.", *p)) return 7;
    // A leading '.' is not counted, so ".5" passes, while "1.2.3" is refused with 7.
    if (*p == '.' && p != text && ++dots > 1) return 7;
  }
  // Saturating: "99999999999" is the largest int32, whose low byte is 255.
  return static_cast<unsigned char>(dec_to_int32(text, nullptr) & 0xFF);
}

// The colour moves into the high nibble: "blue" gives 9 << 4 = 0x90.
int background_from_name(const char* text) { return (colour_from_name(text) & 0xFF) << 4; }

int console_set_attr(int attribute) {
  ConsoleGuard guard;
  if (!zplat::term_terminal()) return 0;
  attribute &= 0xFF;
  const zplat::ScreenModel& screen = zplat::term_screen();
  // The lock is held across the check and the write, so a second thread cannot change the
  // attribute in between.
  if (zplat::term_attr_known() && screen.attr() == attribute) return 1;  // no SGR for no change
  std::fputs(zplat::sgr_for_attribute(attribute).c_str(), zplat::term_out());
  zplat::term_attr_sent();
  return 1;
}

int console_get_attr(void) {
  if (!zplat::term_terminal()) return 0;
  return zplat::term_screen().attr();
}

// The background nibble is kept: with attribute 0x1F, colour 14 gives 0x1E.
int console_set_fore(int colour) { return console_set_attr((colour | (console_get_attr() & 0xF0)) & 0xFF); }

// value is expected already shifted, as background_from_name returns it, and the foreground nibble
// is kept.
int console_set_back(int value) { return console_set_attr((value & 0xFF) | (console_get_attr() & 0x0F)); }

int console_reset_colour(void) { return console_set_attr(7); }

const char* console_glyph(unsigned char cp437) {
  switch (cp437) {
    case 0xBA: return "\u2551";  // ║
    case 0xCD: return "\u2550";  // ═
    case 0xC9: return "\u2554";  // ╔
    case 0xBB: return "\u2557";  // ╗
    case 0xC8: return "\u255A";  // ╚
    case 0xBC: return "\u255D";  // ╝
    case 0xDB: return "\u2588";  // █
    case 0xB3: return "\u2502";  // │
    case 0xC0: return "\u2514";  // └
    case 0xC3: return "\u251C";  // ├
    case 0xDA: return "\u250C";  // ┌
    case 0x11: return "\u25C4";  // ◄
    case 0xD9: return "\u2518";  // ┘
    default: break;
  }
  // Static storage keeps each second byte 0, so each entry is a one-char string that stays valid
  // after the call returns.
  static char ascii[128][2];
  if (cp437 < 0x80 && cp437 >= 0x20) {
    ascii[cp437][0] = static_cast<char>(cp437);
    return ascii[cp437];
  }
  // Control bytes and bytes from 0x80 up, other than the box and mark bytes above, show as "?".
  return "?";
}

}  // extern "C"
