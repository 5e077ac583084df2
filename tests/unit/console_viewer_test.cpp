// The syntax-colouring line printer and the paged viewer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_test_support.h"

namespace {

class ConsoleViewer : public ::testing::Test {
 protected:
  void SetUp() override { console_test::reset_all(); }
  void TearDown() override { console_test::reset_all(); }
  // Reads the attribute of one cell on the virtual screen that term_test_virtual set up, with x as
  // the column and y as the row.
  static int attr_at(int x, int y) { return zplat::term_screen().cell(x, y).attr; }
  // Counts the matches of needle in hay into *n. Each search restarts one char past the last hit,
  // so overlapping matches count too. The callers ignore the returned copy of hay.
  static std::string count_of(const std::string& hay, const std::string& needle, int* n) {
    *n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++*n;
    return hay;
  }
};

char kw_puts[] = "puts";
char kw_proc[] = "#helper";
char kw_empty[] = "";
// Keyword list shared by the syntax tests, and every call passes all three entries, the empty one
// first. In SyntaxColours the word helper in the text gets attr 13.
char* keywords[] = {kw_empty, kw_puts, kw_proc};

TEST_F(ConsoleViewer, SyntaxColours) {
  zplat::term_test_virtual(40, 5);
  console_open(0);
  print_syntax_line(false, keywords, 3, "puts \"a $b\"; # c", 0, 11, 0, 14);
  // Layout of "puts \"a $b\"; # c": puts is at columns 0-3. The quoted string is at 5-10, and the
  // $b inside it keeps the string attr 14. The semicolon is at 11, and the comment runs from the #
  // at 13 to the end.
  struct Span {
    int from, to, attr;
  } spans[] = {{0, 4, 11}, {4, 5, 7}, {5, 11, 14}, {11, 12, 15}, {12, 13, 7}, {13, 16, 2}};
  for (const Span& s : spans)
    for (int x = s.from; x < s.to; ++x) EXPECT_EQ(attr_at(x, 0), s.attr) << "column " << x;
  // After the line the current attribute is 7 again, the value the plain spaces get, so colours do
  // not carry into later output.
  EXPECT_EQ(console_where_y(), 2);
  EXPECT_EQ(console_get_attr(), 7);

  // With a fifth argument of 1 the end mark follows the text. Here 0x1F spans columns 4-7 in attr
  // 6, $v is at 9-10 in attr 10, and the parenthesis at 11 is in 15. helper at 15 gets 13, while
  // putsy at 22 stays 7 because it only begins with a keyword.
  print_syntax_line(false, keywords, 3, "x = 0x1F+$v(k) helper putsy", 1, 11, 0, 14);
  struct Cell {
    int x, attr;
  } cells[] = {{0, 7}, {2, 11}, {4, 6}, {7, 6}, {8, 11}, {9, 10}, {10, 10}, {11, 15}, {12, 7}, {15, 13}, {22, 7}};
  for (const Cell& c : cells) EXPECT_EQ(attr_at(c.x, 1), c.attr) << "column " << c.x;
  // The text is 27 ASCII chars, so the six bytes of the mark start at column 27.
  EXPECT_EQ(zplat::term_screen().row_text(1).substr(27, 6), "\xe2\x97\x84\xe2\x94\x98");  // the end mark
  EXPECT_EQ(attr_at(27, 1), 15);
}

TEST_F(ConsoleViewer, StringsAndCommentsCarryOver) {
  zplat::term_test_virtual(40, 6);
  console_open(0);
  // Row 0 leaves a string open. Row 1 closes it at column 3 and opens a block comment at 5. Row 2
  // closes that comment, so the 5 at column 8 is coloured as a number (attr 6).
  print_syntax_line(false, keywords, 3, "set x \"abc", 0, 11, 0, 14);
  print_syntax_line(false, keywords, 3, "def\" /* note", 0, 11, 0, 14);
  print_syntax_line(false, keywords, 3, "more */ 5", 0, 11, 0, 14);
  EXPECT_EQ(attr_at(0, 1), 14);  // the unclosed string goes on in the next line
  EXPECT_EQ(attr_at(3, 1), 14);
  EXPECT_EQ(attr_at(4, 1), 7);
  EXPECT_EQ(attr_at(6, 1), 2);
  EXPECT_EQ(attr_at(0, 2), 2);
  EXPECT_EQ(attr_at(6, 2), 2);
  EXPECT_EQ(attr_at(8, 2), 6);
  print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);
  print_syntax_line(false, keywords, 3, "\"open", 0, 11, 0, 14);
  print_syntax_line(true, nullptr, 0, nullptr, 0, 0, 0, 0);  // a reset forgets the string
  print_syntax_line(false, keywords, 3, "ab", 0, 11, 0, 14);
  EXPECT_EQ(attr_at(0, 4), 7);
}

TEST_F(ConsoleViewer, PlainBytesAndHostileLines) {
  console_test::PlainStdout cap;
  // In Plain mode only bytes are written, with no attributes.
  print_syntax_line(false, keywords, 3, "puts \"a $b\"; # c", 0, 11, 0, 14);
  // An empty line with the end mark requested prints only the mark.
  print_syntax_line(false, keywords, 3, "", 1, 11, 0, 14);
  // Each line ends with \r\n. The newline inside this line comes out as the two chars backslash
  // and n, while its backslashes pass unchanged.
  print_syntax_line(false, keywords, 3, "\"x\ny\\\\\"", 0, 11, 0, 14);
  std::string out = cap.take();
  EXPECT_EQ(out, "puts \"a $b\"; # c\r\n\xe2\x97\x84\xe2\x94\x98\r\n\"x\\ny\\\\\"\r\n");

  console_test::PlainStdout cap2;
  // A dollar followed by 100000 open braces must print as written. The expected size adds 2 for
  // its \r\n, and 4 for the two chars of the next line plus that line's \r\n.
  std::string braces = "$" + std::string(100000, '{');
  print_syntax_line(false, keywords, 3, braces.c_str(), 0, 11, 0, 14);
  print_syntax_line(false, keywords, 3, "\"\\", 0, 11, 0, 14);
  std::string out2 = cap2.take();
  EXPECT_EQ(out2.size(), braces.size() + 2 + 4);
}

TEST_F(ConsoleViewer, PagedListingEndsAndRedraws) {
  zplat::term_test_virtual(80, 25);
  console_open(0);
  char l0[] = "one", l1[] = "two", l2[] = "three", l3[] = "four", l4[] = "five";
  char* lines[] = {l0, l1, l2, l3, l4};
  console_test::KeyPipe keys("x");  // one key, then end of input (Esc)
  // Five lines fit on a 25-row screen, so no More prompt shows. The key x at the end prompt
  // redraws the listing, so the end prompt and the last line each appear twice. End of input then
  // returns 27.
  EXPECT_EQ(page_lines(lines, 5, 0x1E, 0, 1, 0, nullptr, 0), 27);
  int ends = 0, mores = 0, fives = 0;
  std::string bytes = zplat::term_test_take_bytes();
  count_of(bytes, "-- End - ESC to Close --", &ends);
  count_of(bytes, "-- More", &mores);
  count_of(bytes, "five\r\n", &fives);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(mores, 0);
  EXPECT_EQ(fives, 2);
}

TEST_F(ConsoleViewer, MoreOnlyWhenAnotherLineFollows) {
  zplat::term_test_virtual(40, 6);  // pages of four lines
  console_open(0);
  std::vector<std::string> text;
  for (int i = 0; i < 8; ++i) text.push_back("L" + std::to_string(i));
  std::vector<char*> lines;
  for (std::string& s : text) lines.push_back(s.data());
  console_test::KeyPipe keys(" ");
  // Space at the More prompt after L3 shows L4-L7, and end of input at the end prompt then returns
  // 27.
  EXPECT_EQ(page_lines(lines.data(), 8, 0, 0, 1, 0, nullptr, 0), 27);
  int mores = 0, ends = 0;
  std::string bytes = zplat::term_test_take_bytes();
  count_of(bytes, "-- More", &mores);
  count_of(bytes, "-- End", &ends);
  EXPECT_EQ(mores, 1);  // after L3; L7 ends the listing with the end prompt instead
  EXPECT_EQ(ends, 1);

  // A second listing with a new pipe: space pages forward and PgUp at the end prompt redraws
  // L4-L7, so L4 is printed twice before input ends.
  console_test::KeyPipe pgup(" \x1b[5~");  // More: next page; End: PgUp goes back a page
  EXPECT_EQ(page_lines(lines.data(), 8, 0, 0, 1, 0, nullptr, 0), 27);
  bytes = zplat::term_test_take_bytes();
  int l4s = 0;
  count_of(bytes, "L4\r\n", &l4s);
  EXPECT_EQ(l4s, 2);
}

TEST_F(ConsoleViewer, DegenerateSizesDoNotCrash) {
  char l0[] = "a", l1[] = "b", l2[] = "c";
  char* lines[] = {l0, nullptr, l1, l2};
  zplat::term_test_virtual(20, 2);
  console_open(0);
  console_test::KeyPipe keys("");
  // On a two-row screen with a null line in the list, the viewer still runs until input ends.
  EXPECT_EQ(page_lines(lines, 4, 0x80, 1, 1, 1, keywords, 3), 27);
  // An empty, negative or null list, or one whose first line is null, returns 0.
  EXPECT_EQ(page_lines(lines, 0, 0, 0, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(page_lines(lines, -3, 0, 0, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(page_lines(nullptr, 3, 0, 0, 1, 0, nullptr, 0), 0);
  char* none[] = {nullptr};
  EXPECT_EQ(page_lines(none, 1, 0, 0, 1, 0, nullptr, 0), 0);
}

TEST_F(ConsoleViewer, PlainListingIsExactlyItsLines) {
  std::vector<std::string> text;
  std::string expected;
  for (int i = 0; i < 30; ++i) {
    text.push_back("line " + std::to_string(i));
    expected += text.back() + "\r\n";
  }
  std::vector<char*> lines;
  for (std::string& s : text) lines.push_back(s.data());
  console_test::PlainStdout cap;
  console_test::KeyPipe keys("");
  // In Plain mode the lines are written straight through with no prompts. The result is 0, not the
  // 27 that end of input gives on the virtual screen.
  int key = page_lines(lines.data(), 30, 0x1E, 0, 1, 0, nullptr, 0);
  EXPECT_EQ(cap.take(), expected);
  EXPECT_EQ(key, 0);

  // A null line after the first prints as an empty one.
  char a[] = "a", b[] = "b";
  char* with_null[] = {a, nullptr, b};
  console_test::PlainStdout cap2;
  EXPECT_EQ(page_lines(with_null, 3, 0, 0, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(cap2.take(), "a\r\n\r\nb\r\n");
}

}  // namespace
