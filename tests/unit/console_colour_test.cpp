// Colour names and attributes: the name table, numbers read saturating, SGR only on a change.
#include <gtest/gtest.h>

#include "console_test_support.h"

namespace {

class ConsoleColour : public ::testing::Test {
 protected:
  void SetUp() override { console_test::reset_all(); }
  void TearDown() override { console_test::reset_all(); }
};

TEST_F(ConsoleColour, ColourFromName) {
  struct Case {
    const char* text;
    int colour;
  } cases[] = {
      {"WhItE", 15}, {"grey", 7},   {"GRAY", 7},    {"darkgray", 8}, {"DarkGrey", 8},  {"darkcyan", 3},
      {"yellow", 14}, {"black", 0}, {"12", 12},     {"300", 44},     {"-", 0},         {"", 0},
      {"purple", 7}, {"-1", 255},   {"12.7", 12},   {"1.2.3", 7},    {"99999999999", 255},
      {"+5", 5},     {"12a", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(colour_from_name(c.text), c.colour) << c.text;
  EXPECT_EQ(colour_from_name(nullptr), 0);
  EXPECT_EQ(background_from_name("blue"), 0x90);
  EXPECT_EQ(background_from_name("300"), 0x2C0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(colour_from_name(console_colour_names[i]), i);
}

TEST_F(ConsoleColour, AttributesTravelAsSgrOnlyOnChange) {
  zplat::term_test_virtual(40, 10);
  zplat::term_test_take_bytes();
  EXPECT_EQ(console_get_attr(), 7);
  console_set_attr(7);
  EXPECT_EQ(zplat::term_test_take_bytes(), "");  // the layer starts at 7: nothing to send
  console_set_attr(0x1E);
  console_set_attr(0x1E);
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b[0;93;44m");
  console_set_fore(12);
  EXPECT_EQ(console_get_attr(), 0x1C);
  console_set_back(0x40);
  EXPECT_EQ(console_get_attr(), 0x4C);
  console_reset_colour();
  EXPECT_EQ(console_get_attr(), 7);
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b[0;91;44m\x1b[0;91;41m\x1b[0m");
  // Colours written by anyone else are tracked as well.
  std::fputs("\x1b[0;94;41m", zplat::term_out());
  EXPECT_EQ(console_get_attr(), 0x49);
  // After a child used the terminal the colour is unknown: it is sent again.
  zplat::term_test_take_bytes();
  console_invalidate();
  console_set_attr(0x49);
  EXPECT_EQ(zplat::term_test_take_bytes(), "\x1b[0;94;41m");
}

TEST_F(ConsoleColour, PlainModeSendsNothing) {
  console_test::PlainStdout cap;
  EXPECT_EQ(console_set_attr(0x1E), 0);
  EXPECT_EQ(console_get_attr(), 0);
  console_reset_colour();
  EXPECT_EQ(cap.take(), "");
}

}  // namespace
