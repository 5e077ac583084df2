// Serial dates and the calendar.
#include "support/dates.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/heapstr.h"
#include "zone_scope.h"

namespace {

using testzone::ZoneScope;

class Dates : public ::testing::Test {
 protected:
  // Each test runs in UTC unless it sets its own zone.
  ZoneScope zone{testzone::kUtc};
};

TEST_F(Dates, LeapYearRule) {
  struct Case { int year; int leap; };
  // 1500 is no leap year (century before the change), 400/800/1200 neither; below 8 only the list.
  const Case cases[] = {{1900, 0}, {2000, 1}, {1500, 0}, {1504, 1}, {4, 0}, {-45, 1}, {-24, 0},
                        {1582, 0}, {1600, 1}, {1200, 0}, {400, 0}, {8, 1}, {-9, 1}, {0, 0}};
  // The second argument, 1582, is the year of the calendar change. After it the Gregorian rule
  // holds, so 1600 and 2000 are leap years and 1900 is not.
  for (const Case& c : cases) EXPECT_EQ(is_leap_year(c.year, 1582), c.leap) << c.year;
}

TEST_F(Dates, DayNumbers) {
  // The packed date 18991230 (YYYYMMDD) maps to SERIAL_DAY_OFFSET, so serial 0 is 30 December
  // 1899. 1 January of year 1 is day 366, leaving days 1-365 to year 0, which day_number_to_date
  // refuses.
  EXPECT_EQ(date_to_day_number(18991230), SERIAL_DAY_OFFSET);
  EXPECT_EQ(date_to_day_number(10101), 366);
  EXPECT_EQ(date_to_day_number(19700101), SERIAL_DAY_OFFSET + SERIAL_1970);
  EXPECT_EQ(date_to_day_number(99991231), 3652424);
  // A bad month, day 0, day 32, year 0 (101), zero and negative values all give 0.
  for (int32_t bad : {20221301, 20220001, 20220100, 20220132, 101, 0, -20220101})
    EXPECT_EQ(date_to_day_number(bad), 0) << bad;
  // 31 February is taken as early March.
  EXPECT_EQ(date_to_day_number(20220231), date_to_day_number(20220303));

  EXPECT_EQ(day_number_to_date(3652424), 99991231);
  EXPECT_EQ(day_number_to_date(366), 10101);
  EXPECT_EQ(day_number_to_date(365), 0);
  // 3652424 is 31 December 9999, the last day accepted, and the next day number is refused.
  EXPECT_EQ(day_number_to_date(3652425), 0);
  EXPECT_EQ(day_number_to_date(INT32_MIN), 0);
}

TEST_F(Dates, DayNumberRoundTripEveryDate) {
  // expected_next starts at the day number of 1201-01-01 and must grow by exactly one for each
  // date up to 9999-12-31.
  int32_t expected_next = date_to_day_number(12010101);
  for (int year = 1201; year <= 9999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // month_lengths gives 28 for February, and a leap year adds one.
      int length = month_lengths[month - 1] + (month == 2 && is_leap_year(year, 1582));
      for (int day = 1; day <= length; ++day) {
        int32_t v = year * 10000 + month * 100 + day;
        int32_t n = date_to_day_number(v);
        ASSERT_EQ(n, expected_next++) << v;  // consecutive dates, consecutive numbers
        ASSERT_EQ(day_number_to_date(n), v);
      }
    }
  }
}

TEST_F(Dates, WeekdayNumber) {
  // Day and month count from 0, so 13, 1 is 14 February; the result 0 is Sunday and 1 Monday.
  EXPECT_EQ(weekday_number(13, 1, 2022), 1);  // Monday 14 February 2022
  EXPECT_EQ(weekday_number(0, 0, 3150), 0);   // Sunday 1 January 3150
  // Gregorian agreement from 1583 on, with 1899-12-30 a Saturday.
  for (int year = 1583; year <= 4099; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // Days 1, 10, 19 and 28 of each month are checked.
      for (int day = 1; day <= 28; day += 9) {
        int32_t n = date_to_day_number(year * 10000 + month * 100 + day);
        // Serial 0 is a Saturday, and adding 6 maps it to 6. Serial 2 (1 January 1900) gives (2 +
        // 6) % 7 = 1, Monday. For serials before 1899 the first % can be as low as -6, and the +6
        // and second % bring it back into 0..6.
        int expected = static_cast<int>(((n - SERIAL_DAY_OFFSET) % 7 + 6) % 7);
        ASSERT_EQ(weekday_number(day - 1, month - 1, year), expected) << year << "-" << month << "-" << day;
      }
    }
  }
  // A month outside the table is refused, and extreme arguments stay defined.
  EXPECT_EQ(weekday_number(0, 12, 2022), -1);
  EXPECT_EQ(weekday_number(0, -1, 2022), -1);
  // Even INT_MAX days, or an INT_MIN year, still give a value in 0..6.
  int w = weekday_number(INT_MAX, 0, 2022);
  EXPECT_TRUE(w >= 0 && w <= 6);
  w = weekday_number(INT_MIN, 11, INT_MIN);
  EXPECT_TRUE(w >= 0 && w <= 6);
}

TEST_F(Dates, OrdinalSuffix) {
  const int numbers[] = {1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 101, 111, 0};
  // 11, 12 and 13 take th, although they end in 1, 2 and 3.
  const char* suffixes[] = {"st", "nd", "rd", "th", "th", "th", "th", "st", "nd", "rd", "st", "st", "th"};
  for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_STREQ(ordinal_suffix(numbers[i]), suffixes[i]) << numbers[i];
  EXPECT_STREQ(ordinal_suffix(INT_MIN), "th");

  // Three chars hold two letters and the terminator.
  char buffer[3] = "zz";
  EXPECT_STREQ(ordinal_suffix_into(0, buffer), "zz");  // n <= 0 leaves the buffer alone
  EXPECT_STREQ(ordinal_suffix_into(22, buffer), "nd");
  EXPECT_EQ(ordinal_suffix_into(1, nullptr), nullptr);
  EXPECT_STREQ(ordinal_suffix_static(3), "rd");
  EXPECT_STREQ(ordinal_suffix_static(-4), "rd");
}

TEST_F(Dates, MonthFromNameAndNameTables) {
  struct Case { const char* text; int month; };
  // Case is ignored, Mayday matches May by its start, and Ju gives 0.
  const Case cases[] = {{"JUNE", 6}, {"Mayday", 5}, {"Ju", 0}, {nullptr, 0}, {"jan", 1}, {"dec", 12}, {"Foo", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(month_from_name(c.text), c.month) << (c.text ? c.text : "(null)");

  EXPECT_STREQ(day_name_full(0), "Sunday");
  EXPECT_STREQ(day_name_short(6), "Sat");
  EXPECT_STREQ(month_name_full(11), "December");
  EXPECT_STREQ(month_name_short(0), "Jan");
  // Outside 0..6 day names fall back to Error and Err; outside 0..11 month names fall back to
  // Error and ERR.
  for (int bad : {-1, 7, INT_MAX}) {
    EXPECT_STREQ(day_name_full(bad), "Error");
    EXPECT_STREQ(day_name_short(bad), "Err");
  }
  for (int bad : {-1, 12, INT_MIN}) {
    EXPECT_STREQ(month_name_full(bad), "Error");
    EXPECT_STREQ(month_name_short(bad), "ERR");
  }
}

TEST_F(Dates, ParseDateString) {
  struct Case { const char* text; double serial; };
  // 2020-06-18 is serial 44000 in every accepted layout: year first with slashes or dashes, eight
  // packed digits, day first, and month by name. Fields after the third are ignored. 30 February
  // 2022 rolls on to 2 March, serial 44622.
  const Case cases[] = {
      {"2020/06/18", 44000}, {"20200618", 44000}, {"18/06/2020", 44000}, {"18-Jun-2020", 44000},
      {"2020/Jun/18", 44000}, {"2020-06-18", 44000}, {"18/jun/2020", 44000}, {"2020/6/18/extra", 44000},
      {"1899/12/30", 0}, {"2022/02/30", 44622}, {"9999/12/31", SERIAL_MAX}, {"0001/01/01", -693593},
      // Invalid dates give the marker, never a serial far before year 1.
      {"2020/13/01", SERIAL_INVALID}, {"2020/06", SERIAL_INVALID}, {"40/06/2020", SERIAL_INVALID},
      {"-1/06/2020", SERIAL_INVALID}, {"0000/01/01", SERIAL_INVALID}, {"2020/Foo/18", SERIAL_INVALID},
      {"2020/06/32", SERIAL_INVALID}, {"20x0/06/18", SERIAL_INVALID}, {"2020/06/1x", SERIAL_INVALID},
      {"18/13/2020", SERIAL_INVALID}, {"", SERIAL_INVALID}, {nullptr, SERIAL_INVALID},
      {"99999999999999999999/1/1", SERIAL_INVALID}, {"//////", SERIAL_INVALID}, {"2020061", SERIAL_INVALID},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_date_string(c.text), c.serial) << (c.text ? c.text : "(null)");

  // A megabyte of slashes still gets the invalid marker.
  std::string slashes(1 << 20, '/');
  EXPECT_EQ(parse_date_string(slashes.c_str()), SERIAL_INVALID);
}

TEST_F(Dates, TimeStrings) {
  struct Case { const char* text; double fraction; };
  // The result is a fraction of a day: 10:30 is 630 of 1440 minutes, 0.4375, and -1 marks a
  // refused text. An hour field of seven digits is read, but eight are refused.
  const Case cases[] = {{"23:59:59", 86399.0 / 86400}, {"10:30", 0.4375}, {"0:0", 0.0}, {"12:00:30", 43230.0 / 86400},
                        {"24:00", -1.0}, {":10", -1.0}, {"12::", -1.0}, {"1:2:3:4", -1.0}, {"10:60", -1.0},
                        {"10:30:60", -1.0}, {"1030", -1.0}, {"10:3a", -1.0}, {"0000000:1", 1.0 / 1440},
                        {"00000000:1", -1.0}, {"", -1.0}, {nullptr, -1.0}};
  for (const Case& c : cases) EXPECT_EQ(parse_time_string(c.text), c.fraction) << (c.text ? c.text : "(null)");
  // is_time_string is looser than the parser: it accepts 12::, which parse_time_string refuses.
  EXPECT_EQ(is_time_string("12::"), 1);
  EXPECT_EQ(is_time_string("12"), 0);
  EXPECT_DOUBLE_EQ(time_to_day_fraction(12, 30, 0), 0.5 + 30.0 / 1440);
}

TEST_F(Dates, ConversionsInUtc) {
  // Serial 25569 is 1 January 1970. Before the epoch the two conversions differ: serial_to_time_t
  // gives 0 and serial_to_local_time_t gives -1. time_t_to_serial takes negative seconds.
  EXPECT_EQ(serial_to_time_t(25568.5), 0);
  EXPECT_EQ(serial_to_time_t(25569.5), 43200);
  // 2958465 is 31 December 9999, and the next serial is refused.
  EXPECT_EQ(serial_to_local_time_t(2958465), 253402214400);
  EXPECT_EQ(serial_to_local_time_t(25568.9), -1);
  EXPECT_EQ(serial_to_local_time_t(2958466), -1);
  EXPECT_EQ(time_t_to_serial(0), 25569.0);
  EXPECT_EQ(time_t_to_serial(-43200), 25568.5);

  std::tm* t = serial_to_tm(49711, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_year, 136);
  EXPECT_EQ(t->tm_mon, 1);
  EXPECT_EQ(t->tm_mday, 6);
  // Serial 44000.75 is 18:00 on 18 June 2020, a Thursday (tm_wday 4).
  t = serial_to_tm(44000.75, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_mday, 18);
  EXPECT_EQ(t->tm_hour, 18);
  EXPECT_EQ(t->tm_wday, 4);
  // The last fraction of the last day still converts.
  EXPECT_NE(serial_to_tm(SERIAL_MAX + 0.99, 1), nullptr);
  EXPECT_EQ(serial_to_tm(25568.9, 1), nullptr);
  EXPECT_EQ(serial_to_tm(2958466, 1), nullptr);

  // The input is in the layout of the __DATE__ macro (month name, space-padded day, four-digit
  // year). The result is a heap string freed with strfree.
  char* built = convert_build_date("Feb  4 2022");
  ASSERT_NE(built, nullptr);
  EXPECT_STREQ(built, "2022/Feb/04");
  strfree(&built);
  built = convert_build_date("Dec 25 2021");
  EXPECT_STREQ(built, "2021/Dec/25");
  strfree(&built);
  // Too few fields, an unknown month, a two-digit year or a three-digit day give nullptr.
  for (const char* bad : {"Feb", "", "Feb 4", "Xyz 4 2022", "Feb 4 22", "Feb 123 2022"})
    EXPECT_EQ(convert_build_date(bad), nullptr) << bad;
  EXPECT_EQ(convert_build_date(nullptr), nullptr);
}

TEST_F(Dates, SecondsSurviveTheRoundTripThroughSerials) {
  // A serial a hair below a whole second still names that second.
  for (int64_t s : {int64_t{1}, int64_t{59}, int64_t{1656669601}, int64_t{253402300799}, int64_t{86399}}) {
    // The values include the last second of 9999 (253402300799) and the last second of a day
    // (86399).
    EXPECT_EQ(serial_to_time_t(time_t_to_serial(static_cast<double>(s))), s) << s;
    EXPECT_EQ(serial_to_local_time_t(time_t_to_serial(static_cast<double>(s))), s) << s;
  }
}

TEST_F(Dates, NonFiniteAndHugeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  // NaN, the infinities and values far outside the date range all get the failure result of each
  // function.
  for (double x : {std::nan(""), inf, -inf, 1e300, -1e300, 9.3e18, -9.3e18}) {
    EXPECT_EQ(serial_to_tm(x, 0), nullptr) << x;
    EXPECT_EQ(serial_to_tm(x, 1), nullptr) << x;
    EXPECT_EQ(serial_to_time_t(x), 0) << x;
    EXPECT_EQ(serial_to_local_time_t(x), -1) << x;
    EXPECT_EQ(time_t_to_serial(x), 0.0) << x;
  }
}

TEST_F(Dates, ClockAndCurrentYear) {
  int64_t before = static_cast<int64_t>(std::time(nullptr));
  int64_t now = now_time_t();
  EXPECT_LE(before, now);
  // now_time_t may be at most one second later than the std::time read just before it.
  EXPECT_LE(now - before, 1);
  std::tm local{};
  zplat::local_time(now, &local);
  EXPECT_EQ(current_year(), local.tm_year + 1900);
}

// A serial is the local wall clock; seconds are UTC.
TEST(DatesInZone, SerialIsLocalWallClock) {
  ZoneScope zone(testzone::kCentralEurope);
  // In summer time (+2), 12:00 local is 10:00 UTC, while the serial keeps the local 12:00.
  EXPECT_EQ(serial_to_time_t(44743.5), 1656669600);  // 2022-07-01 12:00 CEST
  EXPECT_EQ(serial_to_local_time_t(44743.5), 1656669600);
  EXPECT_EQ(time_t_to_serial(1656669600), 44743.5);
  EXPECT_EQ(serial_to_time_t(44576.5), 1642244400);  // 2022-01-15 12:00 CET
  EXPECT_EQ(time_t_to_serial(1642244400), 44576.5);
  // Local midnight on 1 January 1970 is 23:00 UTC the day before. serial_to_local_time_t gives
  // those -3600 seconds, while serial_to_time_t gives 0.
  EXPECT_EQ(serial_to_time_t(25569.0), 0);            // one hour before the epoch
  EXPECT_EQ(serial_to_local_time_t(25569.0), -3600);

  std::tm* t = serial_to_tm(44743.5, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_hour, 12);
  EXPECT_EQ(t->tm_isdst, 1);

  // Summer time is taken as summer time, not as standard time an hour off.
  std::tm summer = testzone::raw_tm(2022, 7, 1, 12, 0, 0, 0);
  EXPECT_EQ(mktime_dst_corrected(&summer), 1656669600);
  // The fields still show the local 12:00 after the call.
  EXPECT_EQ(summer.tm_hour, 12);
  EXPECT_EQ(mktime_dst_corrected(nullptr), -1);
}

TEST(DatesInZone, NowSerialIsTheLocalClock) {
  for (const char* tz : {testzone::kUtc, testzone::kCentralEurope, testzone::kUsEastern}) {
    ZoneScope zone(tz);
    std::tm local{};
    ASSERT_TRUE(zplat::local_time(zplat::now_seconds(), &local));
    // The expected serial is built from the local calendar date and clock.
    double expected = (date_to_day_number((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday) -
                       SERIAL_DAY_OFFSET) +
                      time_to_day_fraction(local.tm_hour, local.tm_min, local.tm_sec);
    // Two seconds of slack cover the clock ticking between the two reads.
    EXPECT_NEAR(now_serial_date(), expected, 2.0 / 86400) << tz;
  }
}

}  // namespace
