// Clock and timing commands: `clock` and its subcommands, `time` (time of day, time texts,
// C-epoch seconds and timing a script), `timer`, `ticks` and `is_dst`. No timing reads the wall
// clock: script timing and the tick counts come from the since-boot clock.
#include "commands/system/clock_cmds.h"

#include "commands/system/date_cmds.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/messages.h"
#include "interp/switches.h"
#include "platform/clock.h"
#include "support/dates.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace zorim {

// Builds a strftime format from the given one, then formats once into a fixed buffer. The custom
// codes are replaced by literal text before strftime sees them. For example, on 3 March "%N/%D"
// becomes "3/3".
bool clock_format(int64_t seconds, const char* format, std::string& out) {
  out.clear();
  std::tm t{};
  if (!zplat::local_time(seconds, &t)) return false;
  const char* given = format && *format ? format : "%a %b %d %H:%M:%S %Y";
  std::string f;
  // The pointer moves past each '%' and its code as a pair (the increment below), so a code letter
  // is never read again as plain text. A lone '%' at the very end is copied unchanged.
  for (const char* p = given; *p; ++p) {
    if (*p != '%' || !p[1]) {
      f += *p;
      continue;
    }
    char code = p[1];
    if (code == 'o' || code == 'O')
      f += ordinal_suffix(t.tm_mday);
    else if (code == 'D')
      f += std::to_string(t.tm_mday);
    else if (code == 'N')
      f += std::to_string(t.tm_mon + 1);
    else
      f.append(p, 2);  // "%%" stays a pair, so "%%D" is a literal "%D"
    ++p;
  }
  // 128 characters plus the terminator. strftime counts the terminator against sizeof, so a
  // 129-character text already does not fit.
  char text[129];
  size_t n = std::strftime(text, sizeof text, f.c_str(), &t);
  out.assign(text, n);  // strftime gives 0 when the text does not fit: "" then
  return true;
}

namespace {

// Empty runs between delimiters are dropped, so "Feb  14" and "a//b" each give two parts. A
// leading or trailing delimiter adds nothing.
std::vector<std::string> split_at(const std::string& text, const char* delimiters) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(delimiters, at);
    if (end == std::string::npos) end = text.size();
    if (end > at) parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// The empty string is not all digits, so "" fails the slash-form month test.
bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Records the failure code and returns 0, so each failure site is a single return statement.
int64_t scan_failed(int32_t* status, int32_t code) {
  *status = code;
  return 0;
}

}  // namespace

// Normalises blanks, splits off the time, then reads the date in slash form or word form. It
// assembles "year/month/day" text for parse_date_string and adds the parsed time. Trace for
// "02/14/2022 10:30": time "10:30", date "02/14/2022" gives parts {"02","14","2022"}, month 2, day
// "14", year 2022, assembled "2022/2/14".
int64_t clock_scan(const char* text, int32_t* status) {
  if (!text || !*text) return 0;
  int32_t ignored = 0;
  if (!status) status = &ignored;
  *status = 6;
  std::string copy;
  for (const char* p = text; *p; ++p) {
    char c = *p == '\t' ? ' ' : *p;
    // A blank that follows a blank is dropped, so runs of spaces and tabs become one space. A
    // single leading blank is kept because copy is still empty at that point.
    if (c == ' ' && !copy.empty() && copy.back() == ' ') continue;
    copy += c;
  }
  // The time starts after the last blank before the first ':'.
  std::string time_text;
  // The time is cut off only when a blank comes before the first colon. A bare "10:30" stays in
  // the date text, where the colon acts as a delimiter.
  size_t colon = copy.find(':');
  if (colon != std::string::npos) {
    size_t blank = copy.rfind(' ', colon);
    if (blank != std::string::npos) {
      time_text = copy.substr(blank + 1);
      copy.resize(blank);
    }
  }
  size_t slashes = static_cast<size_t>(std::count(copy.begin(), copy.end(), '/'));
  if (slashes > 2) return scan_failed(status, 1);
  // Both delimiter sets split at colons and blanks. The slash form adds '/'.
  std::vector<std::string> parts = split_at(copy, slashes ? "/: \t" : " \t:");
  if (parts.empty()) return scan_failed(status, 6);

  int year = current_year();
  std::string year_text, day_text;
  int month_name = 0, month = 0;
  if (slashes) {
    // "2/14" needs two parts and "2/14/2022" needs three. A short text with two slashes fails with
    // 4, with one slash with 6.
    if (parts.size() < slashes + 1) return scan_failed(status, slashes == 2 ? 4 : 6);
    if (slashes == 2) year_text = parts[2];
    // A month name in the second part means day-first order, as in "14/Feb/2022". Otherwise the
    // first part must be digits no greater than 12 and is read as the month.
    if ((month_name = month_from_name(parts[1].c_str())) != 0) {
      day_text = parts[0];
    } else {
      if (!all_digits(parts[0]) || dec_to_int32(parts[0].c_str(), nullptr) > 12) return scan_failed(status, 3);
      month = dec_to_int32(parts[0].c_str(), nullptr);
      day_text = parts[1];
    }
  } else {
    if (parts.size() < 2) return scan_failed(status, 6);
    if (parts.size() >= 3) {
      year_text = parts[2];
      while (!year_text.empty() && (year_text.back() == '.' || year_text.back() == ',')) year_text.pop_back();
    }
    // Accepts month-first ("Feb 14") and day-first ("14 Feb") order. With neither part naming a
    // month the scan fails with 3.
    if ((month_name = month_from_name(parts[0].c_str())) != 0) {
      day_text = parts[1];
    } else {
      day_text = parts[0];
      if ((month_name = month_from_name(parts[1].c_str())) == 0) return scan_failed(status, 3);
    }
  }
  int day = dec_to_int32(day_text.c_str(), nullptr);
  // This only bounds the day. Whether the day exists in that month is left to parse_date_string.
  if (day < 0 || day > 31) return scan_failed(status, 2);
  if (!year_text.empty()) {
    year = dec_to_int32(year_text.c_str(), nullptr);
    // Two-digit years pivot at 50: "49" gives 2049 and "50" gives 1950. In word form "14 Feb 50"
    // then fails with 1, because 1950 is below 1970. The slash form has no such range check.
    if (year >= 0 && year < 100) year += year >= 50 ? 1900 : 2000;
    if (!slashes && (year < 1970 || year > 9999)) return scan_failed(status, 1);
  }
  char assembled[64];
  // month_from_name is 1-based, while month_name_short is indexed from 0.
  if (month_name)
    std::snprintf(assembled, sizeof assembled, "%d/%s/%d", year, month_name_short(month_name - 1), day);
  else
    std::snprintf(assembled, sizeof assembled, "%d/%d/%d", year, month, day);
  double serial = parse_date_string(assembled);
  if (serial == SERIAL_INVALID) return scan_failed(status, 5);
  // A time that does not parse (-1.0) is ignored, not treated as failure. The date alone is then
  // converted.
  double t = time_text.empty() ? -1.0 : parse_time_string(time_text.c_str());
  if (t != -1.0) serial += t;
  *status = 0;
  return serial_to_time_t(serial);
}

}  // namespace zorim

namespace {

using zorim::Case;
using zorim::Words;
using zorim::set_result_copy;
using zorim::set_result_format;
using zorim::set_result_int;

// Doubled '%' signs, because fail treats the text as a format, as the kSubError arguments show.
constexpr const char* kFormatUsage = "clock: clock format <seconds|now> -format \"%%Y-%%m-%%dT%%H:%%M:%%S\"\r\n";
constexpr const char* kSubError = "%s %s: Error\r\n";  // cmd, sub

// clock clicks
int32_t zorimCommandClockClicks(zorimInterpreter* interp, int32_t, char**, void*) {
  // Milliseconds from the monotonic clock. seconds and milliseconds below read the current time.
  set_result_int(interp, zplat::monotonic_millis());
  return ZORIM_OK;
}

// clock seconds
int32_t zorimCommandClockSeconds(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, zplat::now_seconds());
  return ZORIM_OK;
}

// clock milliseconds
int32_t zorimCommandClockMilliseconds(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, zplat::now_millis());
  return ZORIM_OK;
}

// clock format seconds|now ?-format f?
int32_t zorimCommandClockFormat(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Accepts three words, or five with "-format" (any case) as the fourth word.
  if (!(w.exactly(3) || (w.exactly(5) && w.is(3, "-format", Case::Any)))) return w.fail(kFormatUsage);
  int64_t seconds = 0;
  if (stricmp_ascii(w[2], "now") == 0) {
    seconds = zplat::now_seconds();
  } else {
    // A negative value is rejected. A word that is not a number yields whatever dec_to_int64
    // returns for it.
    seconds = dec_to_int64(w[2], nullptr);
    if (seconds < 0) return w.fail(kFormatUsage);
  }
  std::string text;
  // The return value is ignored. out is cleared first, so a moment that cannot be broken down
  // gives an empty result.
  zorim::clock_format(seconds, w.has(4) ? w[4] : nullptr, text);
  set_result_copy(interp, text);
  return ZORIM_OK;
}

// clock scan text
int32_t zorimCommandClockScan(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.fail("clock scan: <date-string>\r\n");
  std::string text;
  // Joins every word after "scan" with single blanks, so an unquoted `clock scan Feb 14 2022`
  // reads as one date.
  for (int32_t i = 2; i < argc; ++i) {
    if (i > 2) text += ' ';
    text += w[i];
  }
  int32_t status = 0;
  int64_t seconds = zorim::clock_scan(text.c_str(), &status);
  if (status != 0) return w.fail("clock scan: Error %li in date %s'\r\n", static_cast<long>(status), w[2]);
  set_result_int(interp, seconds);
  return ZORIM_OK;
}

// clock split seconds dVar ?hVar? ?mVar? ?sVar?
int32_t zorimCommandClockSplit(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // Fewer than four words is turned into -1, so it fails through the same negative-seconds check.
  int64_t total = w.at_least(4) ? dec_to_int64(w[2], nullptr) : -1;
  if (total < 0) return w.fail(kSubError, w.name(), w[1]);
  // Days, hours, minutes, seconds. For example 90061 splits into 1, 1, 1, 1.
  const int64_t parts[4] = {total / 86400, total % 86400 / 3600, total % 3600 / 60, total % 60};
  std::string who = std::string(w.name()) + " " + w[1];
  int32_t set = 0;
  // At most four names are read (words 3 to 6); any further words are ignored.
  int32_t last = std::min(argc, 7) - 1;
  for (int32_t i = 3; i <= last; ++i) {
    const char* name = w[i];
    if (name[0] == '-') {
      // A skipped last name or seconds name ends the command; earlier variables stay.
      if (i == last || i == 6) return w.fail(kSubError, w.name(), w[1]);
      continue;
    }
    // An existing variable stops the command. Variables already set by earlier words remain set.
    if (zorimGetVar(interp, name, -1)) return w.fail("%s: Variable '%s' already exists \r\n", who.c_str(), name);
    char number[24];
    std::snprintf(number, sizeof number, "%lli", static_cast<long long>(parts[i - 3]));
    int code = set_var(interp, name, number, -1);
    if (code != ZORIM_OK) return code;
    ++set;
  }
  // The result is the number of variables set, not counting "-" placeholders.
  set_result_int(interp, set);
  return ZORIM_OK;
}

const zorim::Ensemble& clock_ensemble() {
  // Function-local static: built once, on first use.
  static const zorim::Ensemble ensemble(
      {
          {"clicks", zorimCommandClockClicks},
          {"seconds", zorimCommandClockSeconds},
          {"milliseconds", zorimCommandClockMilliseconds},
          {"format", zorimCommandClockFormat},
          {"scan", zorimCommandClockScan},
          {"split", zorimCommandClockSplit},
      },
      Case::Any, "clock: clock clicks|seconds|milliseconds|format seconds\r\n");
  return ensemble;
}

// clock clicks|seconds|milliseconds|format|scan|split ?arg ...?
int32_t zorimCommandClock(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return clock_ensemble().run(interp, argc, argv, 2);
}

// `time SCRIPT ?count? ?-info? ?-quiet?`: evaluates up to count times, stopping at the first
// code other than 0; the result is the microseconds per iteration.
int32_t time_script(Words& w) {
  zorimInterpreter* interp = w.interp();
  // The count defaults to 1. A zero or negative count evaluates nothing and leaves the result as
  // it was.
  int32_t n = w.has(2) ? dec_to_int32(w[2], nullptr) : 1;
  if (n <= 0) return ZORIM_OK;
  bool info = w.find("-info", Case::Any, 3) != 0, quiet = w.find("-quiet", Case::Any, 3) != 0;
  const std::string script = w[1];  // the words may change while the script runs
  int64_t start = zplat::since_boot_millis();
  int code = ZORIM_OK;
  // Stops at the first code other than OK. That code becomes the command's return code.
  for (int32_t i = 0; i < n && code == ZORIM_OK; ++i) code = zorimEval(interp, script.c_str(), 0, 0);
  int64_t end = zplat::since_boot_millis();
  if (info)
    std::printf("Exit code:%i (%s) start:%lld ms end:%lld ms diff:%lld ms iters:%i\r\n", code,
                zorimReturnCodeName(interp, code), static_cast<long long>(start), static_cast<long long>(end),
                static_cast<long long>(end - start), n);
  // Divides by the requested count even when the loop stopped early. The clock has millisecond
  // resolution, so a single run under 1 ms reports 0.
  double per = static_cast<double>(end - start) / n;
  long long micro = static_cast<long long>(std::floor(per * 1000));
  // The echo switch forces the line out even with -quiet.
  if (!quiet || zorim::switches().echo) std::printf("%lld microsecond(s) per iteration\r\n", micro);
  set_result_int(interp, micro);
  return code;
}

// time ?value? ?count? ?-info? ?-quiet? ?-ctime? ?-noseconds? ?-separator c?
int32_t zorimCommandTime(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  std::string separator = ":";
  bool ctime = false, noseconds = false;
  int32_t plain = 0;
  // Counts every word that is not one of the four formatting options. "-separator" consumes the
  // following word.
  for (int32_t i = 1; i < argc; ++i) {
    if (w.is(i, "-hyphen"))
      separator = "-";
    else if (w.is(i, "-ctime"))
      ctime = true;
    else if (w.is(i, "-noseconds"))
      noseconds = true;
    else if (w.is(i, "-separator") && i + 1 < argc)
      separator = zorim::separator_from_word(w[++i]);
    else
      ++plain;
  }
  if (plain == 0) {
    if (ctime) return set_result_int(interp, zplat::now_seconds()), ZORIM_OK;
    std::tm t{};
    zplat::now_local(&t, nullptr);
    if (noseconds)
      set_result_format(interp, "%02d%s%02d", t.tm_hour, separator.c_str(), t.tm_min);
    else
      set_result_format(interp, "%02d%s%02d%s%02d", t.tm_hour, separator.c_str(), t.tm_min, separator.c_str(),
                        t.tm_sec);
    return ZORIM_OK;
  }
  const char* value = w[1];
  // A time text gives its parsed value to six decimals. If parsing fails, the result is set to "0"
  // before the error.
  if (is_time_string(value)) {
    double t = parse_time_string(value);
    if (t == -1.0) {
      set_result_copy(interp, "0");
      return w.fail("%s: Invalid time value '%s'\r\n", w.name(), value);
    }
    set_result_format(interp, "%.6f", t);
    return ZORIM_OK;
  }
  // Any non-numeric value is treated as a script to time.
  if (!is_numeric_text(value)) return time_script(w);
  double x = text_to_real(value, nullptr);
  if (ctime) {
    // The negated comparison also rejects NaN.
    if (!(x >= SERIAL_1970)) return w.fail("time: Invalid C epoch time: %f < 25569\r\n", x);
    set_result_int(interp, serial_to_time_t(x));
    return ZORIM_OK;
  }
  int h = 0, m = 0, s = 0;
  // serial_time_of_day reports its own failure through w, and failed() returns that code.
  if (!zorim::serial_time_of_day(w, x, &h, &m, &s)) return w.failed();
  set_result_format(interp, "%2.2i:%2.2i:%2.2i", h, m, s);
  return ZORIM_OK;
}

// timer
int32_t zorimCommandTimer(zorimInterpreter* interp, int32_t, char**, void*) {
  // Truncated to 32 bits, so it wraps where ticks keeps counting.
  set_result_int(interp, static_cast<uint32_t>(zplat::since_boot_millis()));
  return ZORIM_OK;
}

// ticks
int32_t zorimCommandTicks(zorimInterpreter* interp, int32_t, char**, void*) {
  set_result_int(interp, zplat::since_boot_millis());
  return ZORIM_OK;
}

// is_dst ?-bias|-offset|-standardname|-daylightname?
int32_t zorimCommandIsDst(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zplat::ZoneInfo zone = zplat::zone_info();
  // With no option, the result is 1 while daylight time is in effect, otherwise 0.
  if (argc < 2) return set_result_int(interp, zone.daylight_now ? 1 : 0), ZORIM_OK;
  switch (w.which(1, {"-bias", "-offset", "-standardname", "-daylightname"}, Case::Any)) {
    // Both offsets are divided by 60, so a stored 3600 reads 60.
    case 0: set_result_int(interp, zone.standard_offset / 60); break;
    case 1: set_result_int(interp, zone.daylight_delta / 60); break;
    case 2: set_result_copy(interp, zone.standard_name); break;
    case 3: set_result_copy(interp, zone.daylight_delta ? zone.daylight_name : ""); break;  // none without daylight time
    // Unknown options are reported as a wrong argument count.
    default: return w.wrong_count();
  }
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kClockCommands[] = {
    {"clock", zorimCommandClock},
    {"time", zorimCommandTime},
    {"timer", zorimCommandTimer},
    {"ticks", zorimCommandTicks},
    {"is_dst", zorimCommandIsDst},
};

}  // namespace

namespace zorim {

void register_clock_commands(CommandBatch& batch) { batch.add(kClockCommands); }

}  // namespace zorim
