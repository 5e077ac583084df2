// The clock and the local time zone.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "zone_scope.h"

namespace {

using testzone::ZoneScope;

// Each case installs a zone rule through ZoneScope and reads it back; offsets are seconds east of
// UTC, so "EST" is -18000 (five hours west) and "NST3:30" gives -(3*3600+30*60) = -12600.
TEST(Clock, ZoneInfo) {
  struct Case { const char* tz; int32_t standard; int32_t delta; const char* name; const char* daylight; };
  const Case cases[] = {
      {testzone::kUtc, 0, 0, "UTC", ""},
      {testzone::kCentralEurope, 3600, 3600, "CET", "CEST"},
      {testzone::kUsEastern, -18000, 3600, "EST", "EDT"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 36000, 3600, "AEST", "AEDT"},  // daylight time over new year
      {"NST3:30NDT,M3.2.0,M11.1.0", -12600, 3600, "NST", "NDT"},
  };
  for (const Case& c : cases) {
    ZoneScope zone(c.tz);
    zplat::ZoneInfo z = zplat::zone_info();
    EXPECT_EQ(z.standard_offset, c.standard) << c.tz;
    EXPECT_EQ(z.daylight_delta, c.delta) << c.tz;
    EXPECT_STREQ(z.standard_name, c.name) << c.tz;
    // The daylight name is compared only for zones with a delta; a zone with no daylight rule must
    // not report daylight as in force.
    if (c.delta) {
      EXPECT_STREQ(z.daylight_name, c.daylight) << c.tz;
    } else {
      EXPECT_FALSE(z.daylight_now);
    }
  }
}

// One second before the epoch converts to -1, so success comes back as the bool and the seconds
// through the pointer, never as a -1 sentinel.
TEST(Clock, ConversionsTellFailureFromMinusOne) {
  ZoneScope zone(testzone::kUtc);
  std::tm t = testzone::raw_tm(1969, 12, 31, 23, 59, 59, 0);
  int64_t s = 0;
  EXPECT_TRUE(zplat::make_utc_time(&t, &s));
  EXPECT_EQ(s, -1);
  // A tm_isdst of -1 leaves the local conversion to decide whether daylight time applies.
  t.tm_isdst = -1;
  EXPECT_TRUE(zplat::make_local_time(&t, &s));
  EXPECT_EQ(s, -1);
  // Month 12 rolls into the year after INT_MAX, which no tm year holds, so both conversions must
  // refuse.
  t.tm_year = INT_MAX;  // representable; one month more is not
  t.tm_mon = 12;
  EXPECT_FALSE(zplat::make_utc_time(&t, &s));
  EXPECT_FALSE(zplat::make_local_time(&t, &s));
  EXPECT_FALSE(zplat::make_local_time(nullptr, &s));

  std::tm out{};
  EXPECT_TRUE(zplat::utc_time(0, &out));
  EXPECT_EQ(out.tm_year, 70);
  EXPECT_FALSE(zplat::utc_time(INT64_MAX, &out));
  EXPECT_FALSE(zplat::local_time(INT64_MIN, &out));
}

TEST(Clock, NowAndOffsets) {
  ZoneScope zone(testzone::kCentralEurope);
  std::tm now{};
  int32_t millis = -1;
  ASSERT_TRUE(zplat::now_local(&now, &millis));
  EXPECT_TRUE(millis >= 0 && millis < 1000);
  // Central Europe is 3600 east in winter and 7200 in summer; tm_isdst says which applies to the
  // current moment.
  EXPECT_EQ(zplat::utc_offset_of(now), now.tm_isdst > 0 ? 7200 : 3600);
  std::tm summer{};
  // 1656669600 is 1656633600 (midnight UTC on the first of July 2022) plus 36000, so 10:00 UTC,
  // which is 12:00 under the summer offset of 7200.
  ASSERT_TRUE(zplat::local_time(1656669600, &summer));
  EXPECT_EQ(summer.tm_hour, 12);
  EXPECT_EQ(zplat::utc_offset_of(summer), 7200);
}

}  // namespace

namespace {

TEST(Clock, MillisecondClocksAndSleep) {
  int64_t mono = zplat::monotonic_millis();
  int64_t boot = zplat::since_boot_millis();
  EXPECT_GE(mono, 0);
  EXPECT_GT(boot, 0);
  // Both millisecond clocks must advance by at least the 30 ms slept.
  zplat::sleep_millis(30);
  EXPECT_GE(zplat::monotonic_millis() - mono, 30);
  EXPECT_GE(zplat::since_boot_millis() - boot, 30);
  // The millisecond wall clock lies between two reads of the seconds clock, however long a busy
  // machine keeps this thread waiting between them.
  const int64_t before = zplat::now_seconds();
  const int64_t wall = zplat::now_millis();
  const int64_t after = zplat::now_seconds();
  // Dividing the millisecond reading by 1000 floors it to whole seconds, which must fall between
  // the two second reads taken around it.
  EXPECT_GE(wall / 1000, before);
  EXPECT_LE(wall / 1000, after);
}

}  // namespace
