// The routines under `clock scan` and `clock format`.
#include "commands/system/clock_cmds.h"

#include <gtest/gtest.h>

#include <string>

#include "zone_scope.h"

namespace {

TEST(ClockScan, Statuses) {
  testzone::ZoneScope zone(testzone::kUtc);
  struct Case {
    const char* text;
    int32_t status;
    int64_t seconds;
  };
  const Case cases[] = {
      {"02/14/2022 10:30", 0, 1644834600},
      {"14 Feb 2022", 0, 1644796800},
      {"Feb 14, 2022", 0, 1644796800},
      {"1/2/3/4", 1, 0},
      {"Feb 14 1969", 1, 0},    // word-form years run from 1970
      {"2/32/2022", 2, 0},
      {"10:30", 3, 0},          // the time alone leaves no month
      {"13/14/2022", 3, 0},
      {"2//", 4, 0},
      {"2/0/2022", 5, 0},       // day 0 passes the range check, not the calendar
      {"x", 6, 0},
  };
  for (const Case& c : cases) {
    int32_t status = -1;
    EXPECT_EQ(zorim::clock_scan(c.text, &status), c.seconds) << c.text;
    EXPECT_EQ(status, c.status) << c.text;
  }
  int32_t untouched = 42;
  EXPECT_EQ(zorim::clock_scan("", &untouched), 0);
  EXPECT_EQ(untouched, 42);
  // A megabyte of slashes is refused in one pass.
  std::string slashes(1 << 20, '/');
  EXPECT_EQ(zorim::clock_scan(slashes.c_str(), &untouched), 0);
  EXPECT_EQ(untouched, 1);
}

TEST(ClockFormat, CodesAndLimits) {
  testzone::ZoneScope zone(testzone::kUtc);
  std::string out;
  ASSERT_TRUE(zorim::clock_format(1646136000, "%D%o %N", out));
  EXPECT_EQ(out, "1st 3");
  ASSERT_TRUE(zorim::clock_format(0, nullptr, out));
  EXPECT_EQ(out, "Thu Jan 01 00:00:00 1970");
  ASSERT_TRUE(zorim::clock_format(0, std::string(130, 'x').c_str(), out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(zorim::clock_format(INT64_MAX, "%Y", out));
}

}  // namespace
