// Date commands: `date` (texts and serials both ways), `dateserial`, `now`, `is_date`,
// `iso_to_double`, the C-epoch conversions, `is_leapyear` and `day_of_week`.
#include "commands/system/date_cmds.h"

#include "interp/command_kit.h"
#include "interp/messages.h"
#include "platform/clock.h"
#include "support/date_format.h"
#include "support/dates.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zorim {

// Only the fraction is used, so the whole day count never changes the answer; a negative serial
// gives a negative fraction, which the llabs calls below turn back into positive parts.
bool serial_time_of_day(Words& w, double serial, int* hours, int* minutes, int* seconds) {
  double f = serial - std::trunc(serial);
  // Multiplying by 86400.1 rather than 86400 lifts fractions that fall a hair short of a whole
  // second: a third of a day, 0.3333333333, gives 28800.03 and so 08:00:00, where 86400 would give
  // 28799.99 and 07:59:59.
  int64_t s = static_cast<int64_t>(std::trunc(f * 86400.1));
  *hours = static_cast<int>(std::llabs(s / 3600));
  *minutes = static_cast<int>(std::llabs((s / 60) % 60));
  *seconds = static_cast<int>(std::llabs(s % 60));
  // Minutes and seconds are held under 60 by the % 60, so only the hour needs checking.
  if (*hours <= 23) return true;
  set_result_copy(w.interp(), "0.0");
  w.fail("%s: Time value in '%f' -> %2.2i:%2.2i:%2.2i is out of range\r\n", w.name(), serial, *hours, *minutes,
         *seconds);
  return false;
}

void set_result_format(zorimInterpreter* interp, const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  // vsnprintf stops at the buffer's end, so longer text is cut to 511 bytes and still ends in a
  // terminator.
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  set_result_copy(interp, text);
}

std::string separator_from_word(const char* word) {
  // Only the first character is kept, so "::" gives ":"; a word starting with '0' counts as none
  // even when more follows, so "0x" gives "".
  if (!word[0] || word[0] == '0' || std::strcmp(word, "{}") == 0) return "";
  return std::string(1, word[0]);
}

}  // namespace zorim

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_format;
using zorim::set_result_int;

constexpr double kFirstSerial = -693593;  // 0001/01/01
constexpr double kFirstSerialTested = -693959;
constexpr const char* kOutsideRange = "%s: Value '%f' is outside range for 0001/01/01 to 9999/12/31\r\n";  // cmd, x
constexpr const char* kBadTime = "%s: %s time value in '%s'\r\n";  // cmd, "Invalid", text
constexpr const char* kBadPart = "%s: %s argument '%s'\r\n";       // cmd, "Invalid", text
constexpr const char* kInvalidDate = "%s: Invalid date '%s'\r\n";   // cmd, text
constexpr const char* kConversion = "%s: Error in date conversion\r\n";  // cmd

// The upper bound is exclusive at SERIAL_MAX + 1.0, so every whole serial up to SERIAL_MAX passes,
// and a caller that truncates first accepts all of that last day.
bool serial_in_range(double serial) { return serial >= kFirstSerial && serial < SERIAL_MAX + 1.0; }

// The local broken-down time now.
std::tm local_now() {
  std::tm t{};
  zplat::now_local(&t, nullptr);
  return t;
}

// The true seconds of the wall-clock time a serial names: negative before 1970, the zone rules
// deciding daylight time.
int64_t serial_to_true_seconds(double serial) {
  double whole = std::trunc(serial);
  // The time of day is taken as a magnitude because a negative serial carries its time below the
  // whole day, as `date` and `dateserial` build it: -10.25 is day -10 at 06:00, 21600 seconds.
  int64_t secs = std::llround(std::fabs(serial - whole) * 86400.0);
  // The whole part plus SERIAL_DAY_OFFSET is a day number, answered as yyyymmdd, which the next
  // lines split: 12340506 gives year 1234, month 5 and day 6.
  int32_t ymd = day_number_to_date(static_cast<int32_t>(whole) + SERIAL_DAY_OFFSET);
  std::tm t{};
  t.tm_year = ymd / 10000 - 1900;
  t.tm_mon = ymd / 100 % 100 - 1;
  t.tm_mday = ymd % 100;
  t.tm_sec = static_cast<int>(secs);
  // -1 leaves daylight time to the zone rules, as date_to_ctime also does.
  t.tm_isdst = -1;
  int64_t moment = 0;
  if (ymd && zplat::make_local_time(&t, &moment)) return moment;
  // The fallback, taken when ymd is zero or make_local_time fails, counts 86400 seconds a day from
  // SERIAL_1970 with no zone or daylight shift: SERIAL_1970 + 1.5 gives 129600, and serials before
  // 1970 give negative counts.
  return static_cast<int64_t>(std::trunc((serial - SERIAL_1970) * 86400.0));
}

// A value split into its date and its time text, as `date` and `is_date` read one.
struct DateTimeText {
  std::string date, time;
  bool has_date = false, has_time = false;
};

DateTimeText split_date_time(const char* value, const char* next) {
  DateTimeText out;
  // Only the first blank splits the value (a space, or a tab when there is no space), so a second
  // half holding more blanks is kept whole.
  const char* cut = std::strchr(value, ' ');
  if (!cut) cut = std::strchr(value, '\t');
  if (cut) {
    std::string first(value, static_cast<size_t>(cut - value)), second(cut + 1);
    // Whichever half holds a ':' is the time, so a time text may come before or after the date
    // text.
    bool first_is_time = first.find(':') != std::string::npos;
    out.time = first_is_time ? first : second;
    out.date = first_is_time ? second : first;
    out.has_date = out.has_time = true;
  } else if (std::strchr(value, ':')) {
    out.time = value;
    out.has_time = true;
  } else {
    out.date = value;
    out.has_date = true;
  }
  // The following word is borrowed only to fill a missing half and only when it does not start
  // with '-', so options after the value are not taken as its time or date.
  if (next && next[0] != '-' && (!out.has_date || !out.has_time)) {
    if (!out.has_time && std::strchr(next, ':')) {
      out.time = next;
      out.has_time = true;
    } else if (!out.has_date && std::strpbrk(next, "-/")) {
      out.date = next;
      out.has_date = true;
    }
  }
  return out;
}

// `date` of a serial number.
int32_t date_of_serial(Words& w, double x, const std::string& separator, bool list, bool notime, bool longmonth,
                       const char* format) {
  zorimInterpreter* interp = w.interp();
  // Only the whole part is range-checked; the fraction is checked through the hour limit in
  // serial_time_of_day just below.
  if (!serial_in_range(std::trunc(x))) return w.fail(kOutsideRange, w.name(), x);
  int32_t ymd = day_number_to_date(static_cast<int32_t>(std::trunc(x)) + SERIAL_DAY_OFFSET);
  int h = 0, m = 0, s = 0;
  // This runs before the -format branch, so a fraction reaching 24:00:00 fails even when a format
  // is given.
  if (!zorim::serial_time_of_day(w, x, &h, &m, &s)) return w.failed();
  if (format) {
    std::tm t{};
    // With a format the fields come from serial_to_time_t and the local zone, not from ymd and h,
    // m, s above.
    zplat::local_time(serial_to_time_t(x), &t);
    set_result_copy(interp, format_date_static(format, &t));
    return ZORIM_OK;
  }
  long year = ymd / 10000, month = ymd / 100 % 100, day = ymd % 100;
  char month_text[8];
  if (longmonth)
    std::snprintf(month_text, sizeof month_text, "%3.3s", month_name_short(static_cast<int>(month) - 1));
  else
    std::snprintf(month_text, sizeof month_text, "%2.2li", month);
  // -list puts blanks between the parts and overrides -separator; an empty separator runs the
  // parts together, as in 12340506.
  const char* sep = list ? " " : separator.c_str();
  std::string text;
  char piece[64];
  std::snprintf(piece, sizeof piece, "%4.4li%s%s%s%2.2li", year, sep, month_text, sep, day);
  text = piece;
  if (!notime) {
    const char* fmt = list ? " %2.2i %2.2i %2.2i" : " %2.2i:%2.2i:%2.2i";
    std::snprintf(piece, sizeof piece, fmt, h, m, s);
    text += piece;
  }
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// `date` of a date text, a time text or both.
int32_t date_of_text(Words& w) {
  zorimInterpreter* interp = w.interp();
  // These four options answer from the current local time and ignore the value; they are searched
  // in every word, so one may stand anywhere, and tm_yday counts from 0, hence the + 1.
  if (w.find("-year", Case::Any)) return set_result_int(interp, local_now().tm_year + 1900), ZORIM_OK;
  std::tm now = local_now();
  if (w.find("-month", Case::Any)) return set_result_int(interp, now.tm_mon + 1), ZORIM_OK;
  if (w.find("-day", Case::Any)) return set_result_int(interp, now.tm_mday), ZORIM_OK;
  if (w.find("-yday", Case::Any)) return set_result_int(interp, now.tm_yday + 1), ZORIM_OK;

  // w[1] is the value; w[2] may supply its missing date or time half.
  DateTimeText parts = split_date_time(w[1], w.has(2) ? w[2] : nullptr);
  double serial = 0;
  // Any fraction the date text carries is dropped so the time half alone sets it; with no date the
  // serial stays 0.
  if (parts.has_date) serial = std::trunc(parse_date_string(parts.date.c_str()));
  if (!serial_in_range(serial)) return w.fail(kOutsideRange, w.name(), serial);
  if (parts.has_time) {
    double t = parse_time_string(parts.time.c_str());
    if (t == -1.0) return w.fail(kBadTime, w.name(), "Invalid", parts.time.c_str());
    // For a negative serial the time is subtracted so its magnitude grows, matching the magnitude
    // read in serial_time_of_day: day -10 at 06:00 is -10.25.
    serial = serial < 0 ? serial - t : serial + t;
  }
  // -ctime answers true seconds through the zone rules instead of the serial.
  if (w.find("-ctime", Case::Any)) return set_result_int(interp, serial_to_true_seconds(serial)), ZORIM_OK;
  // A whole serial prints as an integer, anything else with ten decimals.
  if (serial != std::trunc(serial))
    set_result_format(interp, "%.10f", serial);
  else
    set_result_int(interp, static_cast<int64_t>(serial));
  return ZORIM_OK;
}

// date ?value? ?-format f? ?-separator c? ?-notime? ?-list? ?-longmonth? ?-ctime?
int32_t zorimCommandDate(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  std::string separator = "/";
  const char* format = nullptr;
  bool list = false, notime = false, longmonth = false;
  int32_t plain = 0;
  for (int32_t i = 1; i < argc; ++i) {
    bool has_value = i + 1 < argc;
    if (w.is(i, "-list", Case::Any)) {
      list = true;
    } else if (w.is(i, "-notime", Case::Any)) {
      notime = true;
    } else if (w.is(i, "-longmonth", Case::Any)) {
      longmonth = true;
    } else if (has_value && w.is(i, "-separator", Case::Any)) {
      separator = zorim::separator_from_word(w[++i]);
    } else if (has_value && w.is(i, "-format", Case::Any)) {
      format = w[++i];
    } else {
      ++plain;
    }
  }
  // No value at all gives today's local date with the separator and no time.
  if (plain == 0) {
    std::tm t = local_now();
    char text[64];
    std::snprintf(text, sizeof text, "%04d%s%02d%s%02d", t.tm_year + 1900, separator.c_str(), t.tm_mon + 1,
                  separator.c_str(), t.tm_mday);
    set_result_copy(interp, text);
    return ZORIM_OK;
  }
  // The value is always the first word, whatever position the plain words held.
  const char* value = w[1];
  if (is_numeric_text(value)) return date_of_serial(w, text_to_real(value, nullptr), separator, list, notime, longmonth, format);
  // 'now' is matched in any case; without a format it answers the current serial with ten decimals
  // in a 15-wide field.
  if (stricmp_ascii(value, "now") == 0) {
    if (format) {
      std::tm t = local_now();
      set_result_copy(interp, format_date_static(format, &t));
    } else {
      set_result_format(interp, "%15.10f", now_serial_date());
    }
    return ZORIM_OK;
  }
  return date_of_text(w);
}

// dateserial y ?m? ?d? ?h? ?min? ?s?
// The parts of `dateserial`: one word of blank-separated numbers, or one word each.
int32_t zorimCommandDateSerial(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::vector<std::string> parts;
  // A blank in the first word means every part comes from that word and any later words are
  // ignored.
  if (std::strchr(w[1], ' ')) {
    std::string all(w[1]);
    size_t at = 0;
    // Splitting on each single blank, the <= lets a trailing blank add a final empty part, and two
    // blanks in a row add one between: "12 5  3" gives 12, 5, "", 3, so the day stays 1 and 3
    // becomes the hour.
    while (at <= all.size()) {
      size_t end = all.find(' ', at);
      if (end == std::string::npos) end = all.size();
      parts.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  } else {
    for (int32_t i = 1; i < argc; ++i) parts.emplace_back(w[i]);
  }
  // year, month, day, hour, minute, second: default, lowest, highest
  static constexpr int kLimits[6][3] = {{1, 0, 9999}, {1, 1, 12}, {1, 1, 31}, {0, 0, 23}, {0, 0, 59}, {0, 0, 59}};
  int value[6];
  for (int i = 0; i < 6; ++i) {
    value[i] = kLimits[i][0];
    // A missing part, an empty one or one starting with '-' keeps its default, so '-' can hold a
    // place to reach a later part; no part can be negative.
    if (static_cast<size_t>(i) >= parts.size() || parts[i].empty() || parts[i][0] == '-') continue;
    value[i] = dec_to_int32(parts[i].c_str(), nullptr);
    // The year's lowest limit is 0, so year 0 would pass the range test; it is rejected here with
    // its own text.
    if (i == 0 && value[i] == 0) return w.fail(kBadPart, w.name(), "Invalid", "Year 0");
    // The day is checked only against 1..31, whatever the month.
    if (value[i] < kLimits[i][1] || value[i] > kLimits[i][2])
      return w.fail(kBadPart, w.name(), "Invalid", parts[i].c_str());
  }
  // The parts pack as yyyymmdd, and subtracting SERIAL_DAY_OFFSET turns the day number into a
  // serial, the reverse of date_of_serial.
  double serial = date_to_day_number(value[0] * 10000 + value[1] * 100 + value[2]) - SERIAL_DAY_OFFSET;
  double fraction = time_to_day_fraction(value[3], value[4], value[5]);
  // As in date_of_text, a negative serial takes its time below the whole day.
  serial = serial < 0 ? serial - fraction : serial + fraction;
  set_result_format(interp, "%.10f", serial);
  return ZORIM_OK;
}

// now ?-ctime?
int32_t zorimCommandNow(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (w.is(1, "-ctime"))
    set_result_int(interp, zplat::now_seconds());
  else
    set_result_format(interp, "%.15f", now_serial_date());
  return ZORIM_OK;
}

bool is_date_value(Words& w) {
  const char* value = w[1];
  // An empty value is never a date.
  if (!value[0]) return false;
  if (is_numeric_text(value)) {
    double x = text_to_real(value, nullptr);
    // A number is a date between kFirstSerialTested and SERIAL_MAX, both ends included, whatever
    // its fraction.
    return x >= kFirstSerialTested && x <= SERIAL_MAX;
  }
  DateTimeText parts = split_date_time(value, w.has(2) ? w[2] : nullptr);
  // A value with only a time is a date when that time parses.
  if (!parts.has_date) return parse_time_string(parts.time.c_str()) != -1.0;
  double serial = parse_date_string(parts.date.c_str());
  // Without a time, any date text that parses counts, with no range check.
  if (serial == SERIAL_INVALID) return false;
  if (!parts.has_time) return true;
  double t = parse_time_string(parts.time.c_str());
  if (t == -1.0) return false;
  // With both halves, the combined serial is range-checked, its upper end reaching SERIAL_MAX +
  // 1.0 inclusive.
  serial = std::trunc(serial);
  serial = serial < 0 ? serial - t : serial + t;
  return serial >= kFirstSerialTested && serial <= SERIAL_MAX + 1.0;
}

// is_date value ?time?
int32_t zorimCommandIsDate(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_result_int(interp, is_date_value(w) ? 1 : 0);
  return ZORIM_OK;
}

// iso_to_double text
int32_t zorimCommandIsoToDouble(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  double serial = parse_date_string(w[1]);
  if (serial == SERIAL_INVALID) return w.fail(kInvalidDate, w.name(), w[1]);
  // %f prints six decimals, fewer than the ten that `dateserial` and `date` use.
  set_result_format(interp, "%f", serial);
  return ZORIM_OK;
}

// A part of `date_to_ctime`: its number when inside [lo, hi], else `otherwise`.
int part_or(const char* word, int lo, int hi, int otherwise) {
  // part_or("13", 1, 12, 0) gives 0, which date_to_ctime reads as not given.
  int v = dec_to_int32(word, nullptr);
  return v >= lo && v <= hi ? v : otherwise;
}

// date_to_ctime y ?m? ?d? ?h? ?min? ?s?
int32_t zorimCommandDateToCtime(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  std::tm t{};
  int year = dec_to_int32(w[1], nullptr);
  // A year that is zero, negative or not read as a number becomes 1900.
  t.tm_year = (year > 0 ? year : 1900) - 1900;
  int month = part_or(w[2], 1, 12, 0);
  // A word that is not a month number 1..12 is tried as a month name; failing that, the answer is
  // raised to at least 1, January.
  if (!month) month = std::max(month_from_name(w[2]), 1);
  t.tm_mon = month - 1;
  t.tm_mday = part_or(w[3], 1, 31, 0);
  // Hour 24 and minute or second 60 are let through to make_local_time; a missing day gives 0.
  t.tm_hour = part_or(w[4], 0, 24, 0);
  t.tm_min = part_or(w[5], 0, 60, 0);
  t.tm_sec = part_or(w[6], 0, 60, 0);
  t.tm_isdst = -1;  // the zone rules decide: a fixed 0 puts summer dates an hour off
  zplat::refresh_zone();
  int64_t seconds = 0;
  // Failure and any moment before 1970 both leave the result "0" with the conversion report.
  if (!zplat::make_local_time(&t, &seconds) || seconds < 0) {
    set_result_copy(interp, "0");
    return w.fail(kConversion, w.name());
  }
  set_result_int(interp, seconds);
  return ZORIM_OK;
}

// double_to_ctime serial
int32_t zorimCommandDoubleToCtime(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_result_int(interp, serial_to_local_time_t(text_to_real(w[1], nullptr)));
  return ZORIM_OK;
}

// ctime_to_double seconds
int32_t zorimCommandCtimeToDouble(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  set_result_format(interp, "%.15f", time_t_to_serial(text_to_real(w[1], nullptr)));
  return ZORIM_OK;
}

// is_leapyear year
int32_t zorimCommandIsLeapYear(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  set_result_int(interp, is_leap_year(dec_to_int32(w[1], nullptr), GREGORIAN_START) ? 1 : 0);
  return ZORIM_OK;
}

// day_of_week d m y
int32_t zorimCommandDayOfWeek(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  // Words come day, month, year; weekday_number takes day and month from zero, so day 1 of month 1
  // passes 0 and 0.
  int day = dec_to_int32(w[1], nullptr), month = dec_to_int32(w[2], nullptr), year = dec_to_int32(w[3], nullptr);
  // A month past 12 has no weekday: the calendar would answer -1.
  if (day <= 0 || month <= 0 || month > 12 || year < 1000 || year > 4099)
    return w.fail(zorim::msg::kInvalidArgument, w.name());
  set_result_int(interp, weekday_number(day - 1, month - 1, year));
  return ZORIM_OK;
}

// Each name maps to its handler; register_date_commands adds the whole table in one call.
constexpr zorim::CommandEntry kDateCommands[] = {
    {"date", zorimCommandDate},
    {"dateserial", zorimCommandDateSerial},
    {"now", zorimCommandNow},
    {"is_date", zorimCommandIsDate},
    {"iso_to_double", zorimCommandIsoToDouble},
    {"date_to_ctime", zorimCommandDateToCtime},
    {"double_to_ctime", zorimCommandDoubleToCtime},
    {"ctime_to_double", zorimCommandCtimeToDouble},
    {"is_leapyear", zorimCommandIsLeapYear},
    {"day_of_week", zorimCommandDayOfWeek},
};

}  // namespace

namespace zorim {

void register_date_commands(CommandBatch& batch) { batch.add(kDateCommands); }

}  // namespace zorim
