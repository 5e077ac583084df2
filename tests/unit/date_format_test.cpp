// The date formatter, week numbers and the date macros.
#include "support/date_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/dates.h"
#include "support/heapstr.h"
#include "zone_scope.h"

namespace {

using testzone::local_tm;
using testzone::ZoneScope;

// Formats into a fresh stack buffer of DATE_FORMAT_BUFFER chars and copies the text out.
std::string format(const char* fmt, const std::tm& t) {
  char out[DATE_FORMAT_BUFFER];
  return format_date(fmt, out, &t);
}

// Owns a heap string built with strappend and released with strfree. The macro functions take the
// address of p, so callers read p afresh after each call.
struct Heap {
  char* p = nullptr;
  explicit Heap(const std::string& text) { strappend(&p, text.c_str(), 0); }
  ~Heap() { strfree(&p); }
};

// Copies the expanded text into a std::string before Heap frees the buffer.
std::string expand(const std::string& text, const std::tm& t) {
  Heap h(text);
  expand_date_macros(&h.p, &t);
  return h.p;
}

class DateFormat : public ::testing::Test {
 protected:
  ZoneScope zone{testzone::kUtc};
  // Counted from 0, this is day 63 of the year (31 + 28 + 5 - 1), which "z" prints. The $yearday
  // macro counts from 1 and gives 64.
  std::tm march5 = local_tm(2022, 3, 5, 9, 7, 3);  // a Saturday
};

TEST_F(DateFormat, Letters) {
  struct Case { const char* format; const char* text; };
  const Case cases[] = {
      {"Y-m-d H:i:s", "2022-03-05 09:07:03"},
      {"D, jS F", "Sat, 5th March"},
      {"z", "63"},
      {"\\Y", "Y"},
      {"U", "1646471223"},
      {"r", "Sat, 05 Mar 2022 09:07:03 +0000"},
      {"c", "2022-03-05T09:07:03+0000"},
      {"C", "Sat Mar 05 09:07:03 2022"},
      {"I T e P Z", "0 UTC UTC +00:00 0"},
      {"l M n y o B G", "Saturday Mar 3 22 22 0 09"},
      {"NLI", "600"},          // the letter after N, L or I is expanded too
      {"x\\", "x\\"},          // a final backslash stays
      {"\\\\", "\\"},
      {"Rr", "Sat, 05 Mar 2022 09:07:03 +0000r"},  // the first r or R takes the preset
      {"Cc", "2022-03-05T09:07:03+0000c"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.format, march5), c.text) << c.format;
}

TEST_F(DateFormat, OtherDates) {
  struct Case { std::tm time; const char* format; const char* text; };
  // g counts hours modulo 12 and shows 0 at both noon and midnight. W gives the ISO week, so 1 and
  // 2 January 2022 still belong to week 52 and 30 December 2024 to week 1.
  const Case cases[] = {
      {local_tm(2022, 3, 6), "N w", "7 0"},
      {local_tm(2022, 3, 6, 12, 30), "g h a A", "0 00 pm PM"},
      {local_tm(2022, 3, 6, 0, 30), "g h a A", "0 00 am AM"},
      {local_tm(2022, 3, 6, 23, 30), "g h", "11 11"},
      {local_tm(2024, 2, 10), "t L", "29 1"},   // February of a leap year has 29 days
      {local_tm(2023, 2, 10), "t L", "28 0"},
      {local_tm(2023, 4, 10), "t", "30"},
      {local_tm(1999, 4, 10), "y Y", "99 1999"},
      {local_tm(2022, 1, 1), "W", "52"},
      {local_tm(2022, 1, 2), "W", "52"},
      {local_tm(2000, 1, 1), "W", "52"},
      {local_tm(2021, 1, 1), "W", "53"},
      {local_tm(2027, 1, 1), "W", "53"},
      {local_tm(2024, 12, 30), "W", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.format, c.time), c.text) << c.format;
}

// The loop condition looks at the day from the previous pass, so the first pass repeats
// 1600-01-01. The last pass checks 2400-01-01 before the loop stops.
TEST_F(DateFormat, IsoWeekMatchesIso8601) {
  // Every day from 1600 to 2399 against the C library's ISO 8601 week.
  std::tm t{};
  ASSERT_TRUE(zplat::utc_time(-11676096000, &t));  // 1600-01-01
  ASSERT_EQ(t.tm_year + 1900, 1600);
  for (int64_t s = -11676096000; t.tm_year + 1900 < 2400; s += 86400) {
    ASSERT_TRUE(zplat::utc_time(s, &t));
    char iso[8];
    std::strftime(iso, sizeof iso, "%V", &t);
    ASSERT_EQ(iso_week(&t), std::atoi(iso)) << t.tm_year + 1900 << "-" << t.tm_mon + 1 << "-" << t.tm_mday;
  }
  EXPECT_EQ(iso_week(nullptr), 0);
  // week_of_year is a different count from the ISO week: 5 March 2022 falls in ISO week 9 but
  // gives 10 here, as the $week macro does.
  EXPECT_EQ(week_of_year(&march5), 10);
  EXPECT_EQ(week_of_year(nullptr), 0);
}

TEST_F(DateFormat, FormatUtcAndStatic) {
  ZoneScope cet(testzone::kCentralEurope);
  char out[DATE_FORMAT_BUFFER];
  // format_date_utc ignores the Central European zone set above, so this second prints as 09:07:03
  // +0000, as in UTC. A second as large as INT64_MAX gives the empty text.
  EXPECT_STREQ(format_date_utc("Y-m-d H:i:s O U", out, 1646471223), "2022-03-05 09:07:03 +0000 1646471223");
  EXPECT_STREQ(format_date_utc("Y", out, INT64_MAX), "");
  EXPECT_STREQ(format_date_static("D", &march5), "Sat");
  // Exactly 512 chars fit with their terminator.
  std::string years(128, 'Y');
  // 128 Y letters make 128 four-digit years.
  const char* text = format_date_static(years.c_str(), &march5);
  EXPECT_EQ(std::strlen(text), 512u);
  EXPECT_EQ(std::string(text, 4), "2022");
}

TEST_F(DateFormat, BadInputGivesTheEmptyText) {
  char out[DATE_FORMAT_BUFFER];
  EXPECT_STREQ(format_date(nullptr, out, &march5), "");
  EXPECT_STREQ(format_date("Y", out, nullptr), "");
  std::string too_long(513, 'x');
  // A format of 513 chars is one over the limit, so the whole format is refused rather than cut.
  EXPECT_STREQ(format_date(too_long.c_str(), out, &march5), "");
  EXPECT_EQ(format_date("Y", nullptr, &march5), nullptr);
}

TEST_F(DateFormat, LengthLimit) {
  char out[DATE_FORMAT_BUFFER];
  // The preset would overrun the buffer, so it is not made and the r stays a plain char.
  std::string long_r = std::string(511, 'x') + "r";
  // 511 x's plus the 31-char preset would pass 512. Left as a plain char, the r makes exactly 512.
  EXPECT_EQ(std::string(format_date(long_r.c_str(), out, &march5)), long_r);
  // Expansions stop where the text would pass 512 chars; the rest stays as written.
  // 58 "Saturday" and the 42 letters behind them make 506; one more expansion would make 513.
  std::string days(100, 'l');
  std::string expected;
  for (int i = 0; i < 58; ++i) expected += "Saturday";
  expected += std::string(42, 'l');
  EXPECT_EQ(format_date(days.c_str(), out, &march5), expected);
}

TEST_F(DateFormat, OutOfRangeFieldsStayInsideTheTables) {
  std::tm bad = march5;
  bad.tm_mon = 12;
  bad.tm_wday = -1;
  bad.tm_year = INT_MAX;
  // Month 12, weekday -1 and year INT_MAX. D and l fall back to Err and Error, and F and M to
  // Error and ERR. m and n still print 13 (the month plus one), and t gives 0 days.
  std::string text = format("d j D l N w S z W F M m n t L Y y o a g h i s U I O P Z T e", bad);
  EXPECT_NE(text.find("Err Error"), std::string::npos) << text;
  EXPECT_NE(text.find("Error ERR 13 13 0"), std::string::npos) << text;
  bad.tm_mon = INT_MIN;
  bad.tm_year = INT_MIN;
  bad.tm_wday = INT_MAX;
  bad.tm_yday = INT_MAX;
  bad.tm_hour = INT_MIN;
  // With every field at an extreme the formatter still returns text, and week_of_year falls back
  // to 0.
  EXPECT_FALSE(format("d j D l N w S z W F M m n t L Y y o a g h i s U I O P Z T e", bad).empty());
  EXPECT_EQ(week_of_year(&bad), 0);
  Heap h("$fulldate $r $usdate $yearday $week $ordweek $yy $h");
  // Macro expansion of the same broken time still returns a string.
  EXPECT_NE(expand_date_macros(&h.p, &bad), nullptr);
}

TEST(DateFormatInZone, OffsetsFollowTheFormattedTime) {
  {
    ZoneScope zone(testzone::kCentralEurope);
    EXPECT_EQ(format("O I U H", local_tm(2022, 7, 1, 12)), "+0200 1 1656669600 12");
    // Z is the offset in seconds with the opposite sign to O: +0100 gives -3600, and -0330 below
    // gives 12600.
    EXPECT_EQ(format("O I P Z T", local_tm(2022, 1, 15, 12)), "+0100 0 +01:00 -3600 CET");
    // The $r macro writes the day with its ordinal suffix, unlike the r letter, which pads it to
    // two digits.
    EXPECT_EQ(expand("$r", local_tm(2022, 7, 1, 12)), "Fri, 1st Jul 2022 12:00:00 +0200");
  }
  {
    ZoneScope zone(testzone::kUsEastern);
    EXPECT_EQ(format("r", local_tm(2022, 1, 15, 12)), "Sat, 15 Jan 2022 12:00:00 -0500");
    EXPECT_EQ(format("c U", local_tm(2022, 7, 15, 12)), "2022-07-15T12:00:00-0400 1657900800");
    EXPECT_EQ(format("P Z", local_tm(2022, 7, 15, 12)), "-05:00 18000");
  }
  {
    ZoneScope zone("NST3:30");  // west of UTC by a part hour: sign of the offset, digits of its size
    EXPECT_EQ(format("O P Z", local_tm(2022, 1, 15, 12)), "-0330 -03:30 12600");
    EXPECT_EQ(format("c", local_tm(2022, 1, 15, 12)), "2022-01-15T12:00:00-0330");
  }
}

TEST_F(DateFormat, Macros) {
  struct Case { const char* text; const char* expanded; };
  // $O is the numeric offset, and an unknown macro such as $o stays as written. $d, $m, $h, $i and
  // $s are not padded, and the uppercase forms $ORDWEEK and $YEAR work too.
  const Case cases[] = {
      {"$ddd $mmmm $yyyy", "Sat March 2022"},
      {"$fulldate", "Saturday, 5th March 2022"},
      {"$r", "Sat, 5th Mar 2022 09:07:03 +0000"},
      {"$usdate|$isodate|$yyyymmdd|$yearday", "03-05-2022|20220305|2022-03-05|64"},
      {"$ukdate $date $mmddyyyy $ddmmyyyy", "05-03-2022 05-03-2022 03-05-2022 05-03-2022"},
      {"$week$ordweek $O", "10th +0000"},
      {"$ORDWEEK", "th"},
      {"$O$o$ordweek", "+0000$oth"},
      {"$YEAR $day $time $hhmmss", "2022 Saturday 09:07:03 09:07:03"},
      {"$d.$m.$yy $h:$i:$s", "5.3.22 9:7:3"},
      {"$exename>", "Zorim>"},
      {"$env. x", "$env-error x"},
      {"$env.", "$env-error"},
      {"no macros", "no macros"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.text, march5), c.expanded) << c.text;
}

TEST_F(DateFormat, EnvironmentMacro) {
  // ZORIM_DATES_X holds a macro of its own, to show that the text of an inserted value is left
  // alone.
  setenv("ZORIM_DATES_X", "[$env.ZORIM_DATES_X]", 1);
  setenv("ZORIM_DATES_Y", "why", 1);
  unsetenv("ZORIM_DATES_UNSET");
  struct Case { const char* text; const char* expanded; };
  const Case cases[] = {
      {"$env.ZORIM_DATES_X<", "[$env.ZORIM_DATES_X]<"},  // an inserted value is not expanded again
      {"$ENV.ZORIM_DATES_Y|$env.ZORIM_DATES_Y&", "why|why&"},
      {"$env.zorim_dates_y", "$env-missing"},           // names are case-sensitive
      {"$env.ZORIM_DATES_UNSET\tx", "$env-missing\tx"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.text, march5), c.expanded) << c.text;

  std::string long_name = "$env." + std::string(300, 'N') + " x";
  // A 300-char name leaves the whole text as written, not even turned into $env-missing.
  EXPECT_EQ(expand(long_name, march5), long_name);

  // At most 20000 values are inserted; the rest stays as written.
  std::string many;
  for (int i = 0; i < 20001; ++i) many += "$env.ZORIM_DATES_Y ";
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "why ";
  expected += "$env.ZORIM_DATES_Y ";
  EXPECT_EQ(expand(many, march5), expected);
  unsetenv("ZORIM_DATES_X");
  unsetenv("ZORIM_DATES_Y");
}

TEST_F(DateFormat, ReplaceMacroAll) {
  struct Case { const char* text; const char* key; const char* with; const char* result; };
  // Keys match without regard to case, so ABab with ab gives zz. The inserted text is not scanned
  // again, so xaby, which holds the key, is inserted just twice.
  const Case cases[] = {
      {"abab", "ab", "xaby", "xabyxaby"},
      {"ABab", "ab", "z", "zz"},
      {"abab", "ab", "abc", "abab"},  // a replacement that begins with its key is not made
      {"abab", "ab", "ABc", "abab"},
      {"abab", "", "x", "abab"},
      {"abab", "ab", "", "abab"},
      {"a", "ab", "x", "a"},
  };
  for (const Case& c : cases) {
    Heap h(c.text);
    replace_macro_all(&h.p, c.key, c.with);
    EXPECT_STREQ(h.p, c.result) << c.text << " " << c.key << " " << c.with;
  }
  // A null key, a null replacement or a null text pointer changes nothing.
  Heap h("ab");
  replace_macro_all(&h.p, nullptr, "x");
  replace_macro_all(&h.p, "a", nullptr);
  replace_macro_all(nullptr, "a", "x");
  EXPECT_STREQ(h.p, "ab");
  char* none = nullptr;
  // A null text stays null.
  replace_macro_all(&none, "a", "x");
  EXPECT_EQ(none, nullptr);
}

TEST_F(DateFormat, MacroEdgeInputs) {
  // A null pointer to the text, or a null text, gives nullptr; a null time leaves the macros
  // unexpanded.
  EXPECT_EQ(expand_date_macros(nullptr, &march5), nullptr);
  char* none = nullptr;
  EXPECT_EQ(expand_date_macros(&none, &march5), nullptr);
  Heap h("$yyyy");
  EXPECT_STREQ(expand_date_macros(&h.p, nullptr), "$yyyy");
  std::string year = std::to_string(current_year());
  // expand_date_macros_now reads the clock, so $yyyy becomes the current year.
  EXPECT_EQ(std::string(expand_date_macros_now(&h.p)), year);
}

TEST_F(DateFormat, MacrosAreLinear) {
  // One megabyte of "$d": quadratic replacement would not finish in reasonable time.
  std::string text;
  // 2^19 copies of $d, each expanding to 5 for the fifth of the month.
  for (int i = 0; i < (1 << 19); ++i) text += "$d";
  EXPECT_EQ(expand(text, march5), std::string(1 << 19, '5'));
}

}  // namespace
