// Serial dates and the calendar: the system's leap-year rule, day numbers, weekdays, names,
// ordinal suffixes, date and time texts, and the conversions between serials, seconds and tm.
#include "support/dates.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/tokenise.h"

extern "C" {

const char* const day_names_full[8] = {"Sunday",   "Monday", "Tuesday",  "Wednesday",
                                       "Thursday", "Friday", "Saturday", "Error"};
const char* const day_names_short[8] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Err"};
const char* const month_names_full[13] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December",
                                          "Error"};
const char* const month_names_short[13] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                           "Aug", "Sep", "Oct", "Nov", "Dec", "ERR"};
const char* const ordinal_suffixes[4] = {"th", "st", "nd", "rd"};
const int month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const unsigned char month_lengths_bytes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // extern "C"

namespace {

// The result buffers of the routines that answer static storage; each call overwrites its own.
struct DateStatics {
  std::tm serial_tm{};
  char ordinal[3] = "";
};
DateStatics date_statics;

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

int64_t floor_mod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

int year_length(int year) { return is_leap_year(year, GREGORIAN_START) ? 366 : 365; }

// A serial cut into whole days and seconds of the day, or false for NaN, infinities and days
// outside [lo, hi]. A fraction a hair below a whole second counts as that second, so seconds
// turned into a serial come back unchanged despite the rounding of the double.
bool split_serial(double serial, double lo, double hi, int32_t* days, int32_t* seconds) {
  if (!std::isfinite(serial)) return false;
  double whole = std::floor(serial);
  if (whole < lo || whole > hi) return false;
  *days = static_cast<int32_t>(whole);
  *seconds = static_cast<int32_t>(std::floor((serial - whole) * 86400.0 + 0.0005));
  return true;
}

// The local broken-down time of a serial, ready for mktime.
std::tm serial_wall_clock(int32_t days, int32_t seconds) {
  std::tm t{};
  t.tm_year = 70;
  t.tm_mday = 1 + (days - SERIAL_1970);
  t.tm_hour = seconds / 3600;
  t.tm_min = (seconds / 60) % 60;
  t.tm_sec = seconds % 60;
  t.tm_isdst = -1;
  return t;
}

int64_t second_of_day(const std::tm& t) {
  return floor_mod(static_cast<int64_t>(t.tm_hour) * 3600 + static_cast<int64_t>(t.tm_min) * 60 +
                       t.tm_sec,
                   86400);
}

// mktime that keeps the clock time the caller asked for when the zone rules move it (a time
// inside the hour skipped at the start of daylight time).
bool local_moment_corrected(std::tm* t, int64_t* seconds) {
  int64_t wanted = second_of_day(*t);
  t->tm_isdst = -1;
  int64_t moment = 0;
  if (!zplat::make_local_time(t, &moment)) return false;
  int64_t shift = floor_mod(wanted - second_of_day(*t) + 43200, 86400) - 43200;
  *seconds = moment + shift;
  return true;
}

bool all_digits(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return n > 0;
}

// A numeric part of a date text, read the way the C runtime reads it.
bool read_number(const char* text, int* value) {
  if (!is_number_chars(text)) return false;
  *value = std::atoi(text);
  return true;
}

// A month given as a three-letter name or as a number of one or two chars.
bool read_month(const char* text, int* month) {
  size_t n = std::strlen(text);
  if (n == 3) {
    *month = month_from_name(text);
    return true;
  }
  return n >= 1 && n <= 2 && read_number(text, month) && *month >= 1 && *month <= 12;
}

// yyyy/m/d, yyyy/Mon/d, d/m/yyyy or d/Mon/yyyy, as a serial or the invalid marker.
double date_from_parts(const char* first, const char* second, const char* third) {
  size_t first_len = std::strlen(first), third_len = std::strlen(third);
  int year = 0, month = 0, day = 0;
  bool ok = false;
  if (first_len == 4 && third_len >= 1 && third_len <= 2) {
    ok = read_number(first, &year) && read_month(second, &month) && read_number(third, &day) && day >= 1 &&
         day <= 31;
  } else if (first_len >= 1 && first_len <= 2 && third_len == 4) {
    ok = read_number(first, &day) && read_month(second, &month) && read_number(third, &year);
  }
  if (!ok) return SERIAL_INVALID;
  // Every part has at most four chars, so the packed date cannot overflow.
  int32_t day_number = date_to_day_number(year * 10000 + month * 100 + day);
  return day_number == 0 ? SERIAL_INVALID : day_number - SERIAL_DAY_OFFSET;
}

}  // namespace

extern "C" {

const char* day_name_full(int weekday) { return day_names_full[weekday >= 0 && weekday < 7 ? weekday : 7]; }
const char* day_name_short(int weekday) { return day_names_short[weekday >= 0 && weekday < 7 ? weekday : 7]; }
const char* month_name_full(int month0) { return month_names_full[month0 >= 0 && month0 < 12 ? month0 : 12]; }
const char* month_name_short(int month0) { return month_names_short[month0 >= 0 && month0 < 12 ? month0 : 12]; }

int is_leap_year(int year, int first_gregorian) {
  if (year >= first_gregorian) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year >= 8) return year % 4 == 0 && year % 100 != 0;
  // The years around the calendar's introduction that were kept as leap years.
  static constexpr int kEarlyLeapYears[] = {-45, -42, -39, -36, -33, -30, -27, -21, -18, -15, -12, -9};
  for (int y : kEarlyLeapYears)
    if (y == year) return 1;
  return 0;
}

int32_t date_to_day_number(int32_t yyyymmdd) {
  int32_t year = yyyymmdd / 10000;
  int32_t month = (yyyymmdd % 10000) / 100;
  int32_t day = yyyymmdd % 100;
  if (year <= 0 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  int32_t n = day + year * 365 + kDaysBeforeMonth[month - 1];
  if (month > 2 && is_leap_year(year, GREGORIAN_START)) ++n;
  return n + (year - 1) / 4 + (year - 1) / 400 - (year - 1) / 100;
}

int32_t day_number_to_date(int32_t n) {
  if (n < 366 || n > 3652424) return 0;
  int32_t y = (n / 1461) * 4;
  int32_t r = n % 1461;
  if (y % 100 != 0 || is_leap_year(y, GREGORIAN_START)) ++r;
  r += n / 36525 - n / 146100;
  for (int i = 0; i < 4 && r > year_length(y); ++i) {
    r -= year_length(y);
    ++y;
  }
  bool leap = is_leap_year(y, GREGORIAN_START);
  int month = 0;
  for (; month < 11; ++month) {
    int length = (month == 1 && leap) ? 29 : month_lengths[month];
    if (r <= length) break;
    r -= length;
  }
  return y * 10000 + (month + 1) * 100 + r;
}

int weekday_number(int day0, int month0, int year) {
  static constexpr int kMonthCodes[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
  static constexpr int kCenturyCodes[4] = {2, 0, 6, 4};  // 1000-1099, 1100-1199, ...
  if (month0 < 0 || month0 > 11) return -1;
  int64_t c = floor_mod(year, 100);
  int64_t d = (c + c / 4) % 7;
  int64_t century = year < 1000 ? 0 : kCenturyCodes[floor_mod(year / 100 - 10, 4)];
  int64_t a = static_cast<int64_t>(day0) + kMonthCodes[month0] + century + d;
  if (month0 < 2 && is_leap_year(year, GREGORIAN_START)) return static_cast<int>(floor_mod(a, 7));
  return static_cast<int>(floor_mod(a + 1, 7));
}

int month_from_name(const char* text) {
  if (!text || std::strlen(text) < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    const char* name = month_names_full[m];
    int i = 0;
    while (i < 3 && std::tolower(static_cast<unsigned char>(text[i])) ==
                        std::tolower(static_cast<unsigned char>(name[i])))
      ++i;
    if (i == 3) return m + 1;
  }
  return 0;
}

const char* ordinal_suffix(int n) {
  int last = n % 10;  // negative for negative n, which then takes "th"
  if (last >= 1 && last <= 3 && (n < 10 || n > 20)) return ordinal_suffixes[last];
  return ordinal_suffixes[0];
}

char* ordinal_suffix_into(int n, char* buffer) {
  if (buffer && n > 0) {
    std::memcpy(buffer, ordinal_suffix(n), 2);
    buffer[2] = 0;
  }
  return buffer;
}

char* ordinal_suffix_static(int n) { return ordinal_suffix_into(n, date_statics.ordinal); }

int64_t now_time_t(void) { return zplat::now_seconds(); }

double now_serial_date(void) { return time_t_to_serial(static_cast<double>(now_time_t())); }

double time_t_to_serial(double seconds) {
  // Years 1 to 9999 with a day to spare on either side; beyond them there is no serial.
  if (!std::isfinite(seconds) || seconds < -62135769600.0 || seconds > 253402473600.0) return 0.0;
  double whole = std::floor(seconds);
  std::tm local{};
  if (!zplat::local_time(static_cast<int64_t>(whole), &local)) return 0.0;
  int64_t wall = static_cast<int64_t>(whole) + zplat::utc_offset_of(local);
  int64_t days = (wall - floor_mod(wall, 86400)) / 86400;
  return static_cast<double>(days + SERIAL_1970) +
         (static_cast<double>(floor_mod(wall, 86400)) + (seconds - whole)) / 86400.0;
}

int64_t serial_to_time_t(double serial) {
  int32_t days = 0, seconds = 0;
  if (!split_serial(serial, SERIAL_1970, SERIAL_MAX, &days, &seconds)) return 0;
  std::tm t = serial_wall_clock(days, seconds);
  int64_t moment = 0;
  if (!zplat::make_local_time(&t, &moment) || moment < 0) return 0;
  return moment;
}

struct tm* serial_to_tm(double serial, short plain) {
  zplat::refresh_zone();
  int32_t days = 0, seconds = 0;
  if (!split_serial(serial, SERIAL_1970, SERIAL_MAX, &days, &seconds)) return nullptr;
  std::tm t = serial_wall_clock(days, seconds);
  int64_t moment = 0;
  bool ok = plain ? zplat::make_local_time(&t, &moment) : local_moment_corrected(&t, &moment);
  if (!ok) return nullptr;
  date_statics.serial_tm = t;
  return &date_statics.serial_tm;
}

int64_t serial_to_local_time_t(double serial) {
  std::tm* normalised = serial_to_tm(serial, 0);
  if (!normalised) return -1;
  std::tm t = *normalised;
  t.tm_isdst = -1;
  int64_t moment = 0;
  return zplat::make_local_time(&t, &moment) ? moment : -1;
}

int64_t mktime_dst_corrected(struct tm* t) {
  int64_t moment = 0;
  if (!t || !local_moment_corrected(t, &moment)) return -1;
  return moment;
}

double time_to_day_fraction(int h, int m, int s) {
  return (static_cast<double>(s) + 60.0 * m + 3600.0 * h) / 86400.0;
}

int is_time_string(const char* text) {
  if (!text || text[0] == ':') return 0;
  size_t n = std::strlen(text);
  if (n > 9) return 0;
  int colons = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == ':')
      ++colons;
    else if (!std::isdigit(static_cast<unsigned char>(text[i])))
      return 0;
  }
  return colons == 1 || colons == 2;
}

double parse_time_string(const char* text) {
  if (!is_time_string(text)) return -1.0;
  char** parts = nullptr;
  int n = split_string(text, &parts, ":", 0);
  double fraction = -1.0;
  if (n >= 2) {
    int h = std::atoi(parts[0]), m = std::atoi(parts[1]), s = n > 2 ? std::atoi(parts[2]) : 0;
    if (h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59) fraction = time_to_day_fraction(h, m, s);
  }
  string_vector_free(&parts, n);
  return fraction;
}

double parse_date_string(const char* text) {
  if (!text) return SERIAL_INVALID;
  if (std::strlen(text) == 8 && !std::strpbrk(text, "/-")) {
    char dashed[16];
    std::snprintf(dashed, sizeof dashed, "%.4s-%.2s-%.2s", text, text + 4, text + 6);
    return parse_date_string(dashed);
  }
  char** parts = nullptr;
  int n = split_string(text, &parts, "/", 0);
  if (n < 2) {
    string_vector_free(&parts, n);
    n = split_string(text, &parts, "-", 0);
  }
  double serial = n >= 3 ? date_from_parts(parts[0], parts[1], parts[2]) : SERIAL_INVALID;
  string_vector_free(&parts, n);
  return serial;
}

int current_year(void) {
  std::tm now{};
  if (!zplat::now_local(&now, nullptr)) return 0;
  return now.tm_year + 1900;
}

char* convert_build_date(const char* text) {
  if (!text || !*text) return nullptr;
  // "Mon dd yyyy"; the compiler pads a one-digit day with a second blank.
  if (std::strlen(text) < 3 || month_from_name(text) == 0) return nullptr;
  const char* p = text + 3;
  if (*p != ' ') return nullptr;
  while (*p == ' ') ++p;
  size_t day_len = std::strspn(p, "0123456789");
  if (day_len < 1 || day_len > 2) return nullptr;
  int day = std::atoi(p);
  p += day_len;
  if (*p != ' ') return nullptr;
  while (*p == ' ') ++p;
  if (!all_digits(p, 4) || std::isdigit(static_cast<unsigned char>(p[4]))) return nullptr;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.4s/%.3s/%02i", p, text, day);
  char* result = nullptr;
  return strappend(&result, buffer, 0);
}

}  // extern "C"
