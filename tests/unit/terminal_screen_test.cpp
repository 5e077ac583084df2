// The screen model: wrapping, scrolling, cursor moves, colours, and bounded parsing of hostile bytes.
#include "platform/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zplat::ScreenModel;

// The size is passed explicitly, so the bytes need no terminator.
void feed(ScreenModel& m, const std::string& s) { m.feed(s.data(), s.size()); }

// Trailing blanks are removed so rows compare by content; an all-blank row becomes "" because npos
// + 1 wraps to 0.
std::string trimmed_row(const ScreenModel& m, int y) {
  std::string r = m.row_text(y);
  r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

// Writing the last column leaves the cursor there with a wrap pending, taken only when another
// printable character arrives. Trace: "\x1b[1;5H" returns to x 4, "e" overwrites it and sets the
// wrap again, then "F" lands on row 1 and x becomes 1.
TEST(ScreenModel, WrapIsDeferredUntilTheNextCharacter) {
  ScreenModel m;
  m.resize(5, 3);
  feed(m, "abcde");
  EXPECT_EQ(m.cursor_x(), 4);  // still on the last column
  EXPECT_EQ(m.cursor_y(), 0);
  feed(m, "\r");
  EXPECT_EQ(m.cursor_y(), 0);  // a carriage return cancels the pending wrap
  feed(m, "\x1b[1;5HeF");
  EXPECT_EQ(trimmed_row(m, 0), "abcde");
  EXPECT_EQ(trimmed_row(m, 1), "F");
  EXPECT_EQ(m.cursor_x(), 1);
}

// On a 3-row screen the fourth line scrolls once; five more line feeds from the bottom row add
// five, giving 6, and push every written row off.
TEST(ScreenModel, BottomRowLineFeedScrollsAndCounts) {
  ScreenModel m;
  m.resize(4, 3);
  feed(m, "1\n2\n3\n4");
  EXPECT_EQ(trimmed_row(m, 0), "2");
  EXPECT_EQ(trimmed_row(m, 2), "4");
  EXPECT_EQ(m.scrolled(), 1);
  feed(m, "\n\n\n\n\n");
  EXPECT_EQ(m.scrolled(), 6);
  EXPECT_EQ(trimmed_row(m, 0), "");
}

// Sequences are 1-based while cursor_x/cursor_y are 0-based; on the 10-wide, 5-tall window, values
// past the edges stop there, e.g. 99;99 gives (9,4), and 0 acts as 1.
TEST(ScreenModel, CursorMovesClampToTheWindow) {
  struct Case {
    const char* bytes;
    int x, y;
  } cases[] = {
      {"\x1b[3;4H", 3, 2},   {"\x1b[99;99H", 9, 4}, {"\x1b[0;0H", 0, 0},   {"\x1b[H\x1b[5A", 0, 0},
      {"\x1b[2;2H\x1b[3C", 4, 1}, {"\x1b[5G", 4, 0}, {"\x1b[4d", 0, 3}, {"\x1b[3;3H\x1b[100D", 0, 2},
  };
  for (const Case& c : cases) {
    ScreenModel m;
    m.resize(10, 5);
    feed(m, c.bytes);
    EXPECT_EQ(m.cursor_x(), c.x) << c.bytes + 1;
    EXPECT_EQ(m.cursor_y(), c.y) << c.bytes + 1;
  }
}

TEST(ScreenModel, SgrReadsBackAsConsoleAttribute) {
  struct Case {
    const char* bytes;
    int attr;
  } cases[] = {
      {"\x1b[0;94;41m", 0x49}, {"\x1b[0;93;44m", 0x1E}, {"\x1b[0;97;41m", 0x4F}, {"\x1b[0m", 7},
      {"\x1b[31m", 0x04},      {"\x1b[1;32m", 0x0A},    {"\x1b[0;30;40m", 0x00}, {"\x1b[m", 7},
      {"\x1b[38;5;12m", 0x09}, {"\x1b[0;36;105m", 0xD3},
  };
  // Each case uses a fresh model, so attr reflects only that sequence.
  for (const Case& c : cases) {
    ScreenModel m;
    feed(m, c.bytes);
    EXPECT_EQ(m.attr(), c.attr) << c.bytes + 1;
  }
  // Every attribute survives the trip through its own SGR sequence.
  for (int a = 0; a < 256; ++a) {
    ScreenModel m;
    feed(m, zplat::sgr_for_attribute(a));
    EXPECT_EQ(m.attr(), a);
  }
  // Attribute 7 comes out as the short reset form, which reads back as 7 in the table above.
  EXPECT_EQ(zplat::sgr_for_attribute(7), "\x1b[0m");
  EXPECT_EQ(zplat::sgr_for_attribute(0x1E), "\x1b[0;93;44m");
}

// After "\x1b[2J" every cell, including (3,1), takes the attribute set just before it; "\x1b[K" at
// column 3 then clears to the row's end, leaving "he".
TEST(ScreenModel, ErasesUseTheCurrentAttribute) {
  ScreenModel m;
  m.resize(6, 3);
  feed(m, "abcdef\x1b[2;1Hxyz\x1b[0;37;44m\x1b[2J");
  EXPECT_EQ(trimmed_row(m, 0), "");
  EXPECT_EQ(m.cell(3, 1).attr, 0x17);
  feed(m, "\x1b[H\x1b[0mhello\x1b[1;3H\x1b[K");
  EXPECT_EQ(trimmed_row(m, 0), "he");
}

// Each UTF-8 character takes one cell, so two three-byte characters and "x" leave the cursor at 3,
// and row_text returns the original bytes.
TEST(ScreenModel, Utf8CharactersTakeOneCell) {
  ScreenModel m;
  m.resize(10, 2);
  feed(m, "\xe2\x95\x94\xe2\x95\x90x");
  EXPECT_EQ(m.cursor_x(), 3);
  EXPECT_EQ(m.row_text(0).substr(0, 7), "\xe2\x95\x94\xe2\x95\x90x");
}

TEST(ScreenModel, ResizeKeepsTheCursorRow) {
  ScreenModel m;
  m.resize(10, 5);
  feed(m, "a\nb\nc\nd\ne");
  // Shrinking to 2 rows keeps the cursor row in view by dropping rows above it, so "d" and "e"
  // remain and the cursor moves to row 1.
  m.resize(8, 2);
  EXPECT_EQ(m.cursor_y(), 1);
  EXPECT_EQ(trimmed_row(m, 1), "e");
  EXPECT_EQ(trimmed_row(m, 0), "d");
}

// Oversized numbers, a 10000-parameter SGR, an unterminated megabyte OSC string, malformed UTF-8
// and unsupported escapes must neither break bounds nor swallow later text. BEL ends the OSC so
// "ok" is printed, and ESC backslash ends the DCS so 'z' lands just before the cursor.
TEST(ScreenModel, HostileInputStaysBounded) {
  ScreenModel m;
  m.resize(20, 5);
  feed(m, "\x1b[99999999999;-5H");
  EXPECT_LT(m.cursor_x(), 20);
  std::string many = "\x1b[";
  for (int i = 0; i < 10000; ++i) many += "1;";
  many += "m";
  feed(m, many);
  std::string osc = "\x1b]0;" + std::string(1 << 20, 'x');  // never terminated
  feed(m, osc);
  feed(m, "\x07ok");
  EXPECT_EQ(trimmed_row(m, m.cursor_y()).substr(m.cursor_x() - 2), "ok");
  feed(m, "\xff\xfe\xc3\x28\xe2\x82\xf0\x90\x80");
  feed(m, "\x1b[?25l\x1b(B\x1bP1;2|junk\x1b\\z");
  EXPECT_EQ(m.cell(m.cursor_x() - 1, m.cursor_y()).ch, static_cast<uint32_t>('z'));
}

}  // namespace
