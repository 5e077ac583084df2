// The date formatter with its single-letter codes and presets, the week numbers, and the "$" date
// macros that the prompt and other templates use.
#include "support/date_format.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "support/dates.h"
#include "support/heapstr.h"

namespace {

// Formats a struct tm by single-letter codes into a caller buffer bounded by DATE_FORMAT_MAX, and
// expands '$' macros in a heap string in place. format_date first lets apply_preset swap one r/R
// or c/C letter for a whole preset format. It then walks the text, copying backslash-escaped
// characters, expanding known letters through expand_letter and keeping unknown ones.
// expand_date_macros rewrites the holder through many replace_all passes, each installing a fresh
// malloc'd string, so every pass sees the results of the earlier ones. The pass order lets
// composites turn into smaller macros first, and longer keys go before their prefixes.
struct FormatStatics {
  char buffer[DATE_FORMAT_BUFFER] = "";
};
FormatStatics format_statics;

// Caps the $env. expansions done in one call.
constexpr int kMaxEnvReplacements = 20000;
constexpr size_t kMaxEnvName = 255;

// For a positive m the result is always in 0..m-1: floor_mod(-3, 7) is 4, while -3 % 7 is -3.
int64_t floor_mod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// The leap-year rule for any year a tm can hold; years past int range are Gregorian.
bool leap_year_any(int64_t year) {
  // Within int range the calendar's is_leap_year with GREGORIAN_START decides. Outside it the
  // Gregorian rule applies, and years at or below 0 are never leap.
  if (year >= INT_MIN && year <= INT_MAX) return is_leap_year(static_cast<int>(year), GREGORIAN_START);
  return year > 0 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0);
}

int64_t full_year(const std::tm& t) { return static_cast<int64_t>(t.tm_year) + 1900; }

// "+hhmm" or "+hh:mm" of an offset east of UTC: the sign of the offset, digits of its size.
void format_offset(char* out, size_t size, int64_t east, bool colon) {
  // Hours and minutes come from the magnitude: east = -19800 gives "-0530" or "-05:30".
  int64_t size_abs = east < 0 ? -east : east;
  std::snprintf(out, size, "%c%02" PRId64 "%s%02" PRId64, east < 0 ? '-' : '+', size_abs / 3600,
                colon ? ":" : "", (size_abs % 3600) / 60);
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Compares exactly key_len characters, with ASCII-only case folding, so s must have that many
// left.
bool key_at(const char* s, const char* key, size_t key_len, bool nocase) {
  for (size_t i = 0; i < key_len; ++i) {
    if (nocase ? fold(s[i]) != fold(key[i]) : s[i] != key[i]) return false;
  }
  return true;
}

// Hands a built text to the holder as a new heap string; the old one is freed.
void install(char** holder, const std::string& text) {
  char* fresh = static_cast<char*>(std::malloc(text.size() + 1));
  if (!fresh) return;  // the holder keeps its text unexpanded
  std::memcpy(fresh, text.c_str(), text.size() + 1);
  std::free(*holder);
  *holder = fresh;
}

// One forward pass: every occurrence of key becomes text; inserted text is never searched.
void replace_all(char** holder, const char* key, const char* text, bool nocase) {
  if (!holder || !*holder || !key || !text || !*key || !*text) return;
  size_t key_len = std::strlen(key);
  // Nothing is replaced when text begins with key, as with key "$d" and text "$dd".
  if (std::strlen(text) >= key_len && key_at(text, key, key_len, nocase)) return;
  const char* s = *holder;
  size_t len = std::strlen(s);
  if (len < key_len) return;
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i + key_len <= len;) {
    if (key_at(s + i, key, key_len, nocase)) {
      if (out.empty()) out.reserve(len);
      out.append(s + copied, i - copied).append(text);
      i += key_len;
      copied = i;
    } else {
      ++i;
    }
  }
  // With no match the holder keeps its string and its pointer.
  if (copied == 0) return;
  out.append(s + copied, len - copied);
  install(holder, out);
}

// "$env.NAME": the name runs to a blank, tab, line end or one of the shell's redirection and
// pipe chars; the char that ends it stays.
void expand_environment(char** holder) {
  static constexpr char kKey[] = "$env.";
  constexpr size_t kKeyLen = sizeof kKey - 1;
  const char* s = *holder;
  size_t len = std::strlen(s);
  std::string out;
  size_t copied = 0;
  int replaced = 0;
  for (size_t i = 0; i + kKeyLen <= len && replaced < kMaxEnvReplacements;) {
    // The key match ignores case, so "$ENV." also expands.
    if (!key_at(s + i, kKey, kKeyLen, true)) {
      ++i;
      continue;
    }
    size_t name_start = i + kKeyLen;
    // In "$env.HOME>x", HOME is looked up and ">x" is kept.
    size_t name_len = std::strcspn(s + name_start, " \t\r\n<>|^&");
    // A name longer than 255 characters is left in place. An empty name gives "$env-error", and an
    // unset or empty variable gives "$env-missing".
    if (name_len > kMaxEnvName) {
      i = name_start + name_len;
      continue;
    }
    const char* value = "$env-error";
    if (name_len > 0) {
      char name[kMaxEnvName + 1];
      std::memcpy(name, s + name_start, name_len);
      name[name_len] = 0;
      value = std::getenv(name);
      if (!value || !*value) value = "$env-missing";
    }
    out.append(s + copied, i - copied).append(value);
    i = copied = name_start + name_len;
    ++replaced;
  }
  if (replaced == 0) return;
  out.append(s + copied, len - copied);
  install(holder, out);
}

void replace_number(char** holder, const char* key, const char* format, int64_t value) {
  char text[32];
  // value is passed as int64_t, so the format must take one.
  std::snprintf(text, sizeof text, format, value);
  replace_all(holder, key, text, true);
}

// The expansion of one format letter into out; false when the letter stays as it is.
bool expand_letter(char letter, const std::tm& t, const zplat::ZoneInfo& zone, char* out, size_t size) {
  const int64_t year = full_year(t);
  const int64_t month = static_cast<int64_t>(t.tm_mon) + 1;
  const int64_t hour = t.tm_hour;
  switch (letter) {
    case 'd': std::snprintf(out, size, "%2.2i", t.tm_mday); break;
    case 'j': std::snprintf(out, size, "%i", t.tm_mday); break;
    case 'D': std::snprintf(out, size, "%s", day_name_short(t.tm_wday)); break;
    case 'l': std::snprintf(out, size, "%s", day_name_full(t.tm_wday)); break;
    // N numbers Monday 1 through Sunday 7, while w keeps tm's Sunday 0.
    case 'N': std::snprintf(out, size, "%i", t.tm_wday == 0 ? 7 : t.tm_wday); break;
    case 'w': std::snprintf(out, size, "%i", t.tm_wday); break;
    case 'S': std::snprintf(out, size, "%s", ordinal_suffix(t.tm_mday)); break;
    case 'z': std::snprintf(out, size, "%i", t.tm_yday); break;
    case 'W': std::snprintf(out, size, "%i", iso_week(&t)); break;
    case 'F': std::snprintf(out, size, "%s", month_name_full(t.tm_mon)); break;
    case 'M': std::snprintf(out, size, "%s", month_name_short(t.tm_mon)); break;
    case 'm': std::snprintf(out, size, "%2.2" PRId64, month); break;
    case 'n': std::snprintf(out, size, "%" PRId64, month); break;
    case 't': {
      int days = 0;
      if (t.tm_mon >= 0 && t.tm_mon < 12)
        days = (t.tm_mon == 1 && leap_year_any(year)) ? 29 : month_lengths_bytes[t.tm_mon];
      std::snprintf(out, size, "%i", days);
      break;
    }
    case 'L': std::snprintf(out, size, "%1.1i", leap_year_any(year) ? 1 : 0); break;
    case 'Y': std::snprintf(out, size, "%4.4" PRId64, year); break;
    case 'y':
    // Two-digit year: 2024 gives 24, 1987 gives 87.
    case 'o': std::snprintf(out, size, "%2.2" PRId64, year >= 2000 ? year % 2000 : year % 1900); break;
    case 'a': std::snprintf(out, size, "%s", hour >= 12 ? "pm" : "am"); break;
    case 'A': std::snprintf(out, size, "%s", hour >= 12 ? "PM" : "AM"); break;
    case 'B': std::snprintf(out, size, "0"); break;
    case 'G':
    case 'H': std::snprintf(out, size, "%2.2" PRId64, hour); break;
    // The 12-hour forms use hour % 12, so noon and midnight show 0.
    case 'g': std::snprintf(out, size, "%" PRId64, hour % 12); break;
    case 'h': std::snprintf(out, size, "%2.2" PRId64, hour % 12); break;
    case 'i': std::snprintf(out, size, "%2.2i", t.tm_min); break;
    case 's': std::snprintf(out, size, "%2.2i", t.tm_sec); break;
    case 'U': {
      // The moment of the formatted time: its fields read as UTC, less the offset it carries.
      std::tm copy = t;
      int64_t moment = -1;
      if (zplat::make_utc_time(&copy, &moment)) moment -= zplat::utc_offset_of(t);
      std::snprintf(out, size, "%" PRId64, moment);
      break;
    }
    case 'O': format_offset(out, size, zplat::utc_offset_of(t), false); break;
    case 'P': format_offset(out, size, zone.standard_offset, true); break;
    // Prints the standard offset with its sign flipped.
    case 'Z': std::snprintf(out, size, "%" PRId64, -static_cast<int64_t>(zone.standard_offset)); break;
    case 'I':
      // Without a zone name the letter is printed literally.
      if (!zone.standard_name[0]) return false;
      std::snprintf(out, size, "%i", t.tm_isdst > 0 ? 1 : 0);
      break;
    case 'T':
      if (!zone.standard_name[0]) return false;
      std::snprintf(out, size, "%.3s", zone.standard_name);
      break;
    case 'e':
      if (!zone.standard_name[0]) return false;
      std::snprintf(out, size, "%.60s", zone.standard_name);
      break;
    default: return false;
  }
  return true;
}

// The first r/R, c/C preset of the format, written into text; a preset that would pass the
// length limit is not made.
void apply_preset(const char* format, char* text) {
  size_t len = std::strlen(format);
  std::memcpy(text, format, len + 1);
  const char* preset = nullptr;
  const char* letters = nullptr;
  // An 'r' anywhere wins over 'c', which wins over 'C'. The first letter of the chosen pair is
  // then replaced, so "x r" becomes "x D, d M Y H:i:s O".
  if (std::strchr(format, 'r')) {
    preset = "D, d M Y H:i:s O";
    letters = "rR";
  } else if (std::strchr(format, 'c')) {
    preset = "Y-m-d\\TH:i:sO";
    letters = "cC";
  } else if (std::strchr(format, 'C')) {
    preset = "D M d H:i:s Y";
    letters = "cC";
  } else {
    return;
  }
  size_t at = std::strcspn(format, letters);
  size_t preset_len = std::strlen(preset);
  // len - 1 + preset_len is the length after the swap. If that is over the limit, the format is
  // kept as it is, and the letter prints literally.
  if (len - 1 + preset_len > DATE_FORMAT_MAX) return;
  std::memcpy(text + at, preset, preset_len);
  std::memcpy(text + at + preset_len, format + at + 1, len - at);  // with the terminator
}

}  // namespace

extern "C" {

char* format_date(const char* format, char* out, const struct tm* time) {
  if (!out) return nullptr;
  // The buffer is blanked, then terminated at 0, so every early return hands back an empty string.
  std::memset(out, ' ', DATE_FORMAT_MAX);
  out[DATE_FORMAT_MAX] = 0;
  out[0] = 0;
  if (!format || !*format || !time || std::strlen(format) > DATE_FORMAT_MAX) return out;

  char text[DATE_FORMAT_BUFFER];
  apply_preset(format, text);
  const size_t len = std::strlen(text);
  const zplat::ZoneInfo zone = zplat::zone_info();

  // Invariant: written + unscanned <= DATE_FORMAT_MAX, so out never overflows.
  size_t n = 0;
  char expansion[80];
  for (size_t i = 0; i < len;) {
    char c = text[i];
    if (c == '\\') {
      // A lone trailing backslash is copied as itself.
      out[n++] = i + 1 < len ? text[i + 1] : c;
      i += 2;
      continue;
    }
    if (!expand_letter(c, *time, zone, expansion, sizeof expansion)) {
      out[n++] = c;
      ++i;
      continue;
    }
    size_t e = std::strlen(expansion);
    // If the expansion plus the unscanned rest would not fit, the rest is copied raw and
    // formatting stops there.
    if (n + e + (len - i - 1) > DATE_FORMAT_MAX) {
      std::memcpy(out + n, text + i, len - i);
      n += len - i;
      break;
    }
    std::memcpy(out + n, expansion, e);
    n += e;
    ++i;
  }
  out[n] = 0;
  return out;
}

char* format_date_utc(const char* format, char* out, int64_t seconds) {
  std::tm t{};
  // Seconds that cannot be converted give an empty result through the null-format path.
  if (!zplat::utc_time(seconds, &t)) return format_date(nullptr, out, nullptr);
  return format_date(format, out, &t);
}

// Every call shares one buffer, so each result overwrites the previous one.
char* format_date_static(const char* format, const struct tm* time) {
  return format_date(format, format_statics.buffer, time);
}

int iso_week(const struct tm* time) {
  if (!time) return 0;
  const int64_t y = full_year(*time);
  const int64_t yy = floor_mod(y - 1, 100);
  const int64_t k = floor_mod((y - yy - 1) / 100, 4);
  const int64_t doy = time->tm_yday;
  const int64_t f = floor_mod(yy / 4 + k + yy + 4 * k, 7);  // 1 January, Monday 0
  const int64_t h = floor_mod(doy + f, 7) + 1;              // this date, Monday 1
  // Days before the year's first week belong to the previous year's last week. That week is 53
  // when f is 4, or when f is 5 after a leap year, and 52 otherwise.
  if (!(doy + 1 > 7 - f || f < 4)) {
    // Before the first Monday: the last week of the year before.
    return (f == 4 || (f == 5 && leap_year_any(y - 1))) ? 53 : 52;
  }
  const int64_t year_days = leap_year_any(y) ? 366 : 365;
  // Late days of a year whose final week is counted in the next year get week 1.
  if (year_days - 1 - doy < 4 - h) return 1;
  int64_t week = (doy + f + 2 - h + 6) / 7;
  // When 1 January falls on f 4 or later, the first days belong to the previous year, so the count
  // drops by one.
  if (f > 3) --week;
  return static_cast<int>(week);
}

int week_of_year(const struct tm* time) {
  // A weekday outside 0..6 or a yearday outside 0..365 gives 0.
  if (!time || time->tm_wday < 0 || time->tm_wday > 6 || time->tm_yday < 0 || time->tm_yday > 365)
    return 0;
  char text[16];
  if (std::strftime(text, sizeof text, "%W", time) == 0) return 0;
  // strftime's %W puts the days before the first Monday in week 0; adding 1 makes that week 1.
  return std::atoi(text) + 1;
}

void replace_macro_all(char** holder, const char* key, const char* text) {
  replace_all(holder, key, text, true);
}

char* expand_date_macros(char** holder, const struct tm* time) {
  if (!holder) return nullptr;
  if (!time || !*holder || !**holder) return *holder;
  const std::tm& t = *time;
  const int64_t year = full_year(t);
  const int64_t month = static_cast<int64_t>(t.tm_mon) + 1;

  // Environment values go in first, so date macros inside a value are also expanded by the passes
  // below.
  expand_environment(holder);
  replace_macro_all(holder, "$exename", "Zorim");
  replace_number(holder, "$yearday", "%" PRId64, static_cast<int64_t>(t.tm_yday) + 1);

  static constexpr const char* kComposites[][2] = {
      {"$fulldate", "$dddd, $d$ordday $mmmm $yyyy"},
      {"$r", "$ddd, $d$ordday $mmm $yyyy $hh:$ii:$ss $O"},
      {"$usdate", "$mm-$dd-$yyyy"},
      {"$ukdate", "$dd-$mm-$yyyy"},
      {"$date", "$dd-$mm-$yyyy"},
      {"$isodate", "$yyyy$mm$dd"},
      {"$year", "$yyyy"},
      {"$day", "$dddd"},
      {"$hhmmss", "$hh:$ii:$ss"},
      {"$time", "$hh:$ii:$ss"},
  };
  // Composites become smaller macros that the later passes replace, so "$date" becomes
  // "$dd-$mm-$yyyy" and then digits.
  for (const auto& composite : kComposites) replace_macro_all(holder, composite[0], composite[1]);

  char text[64];
  std::snprintf(text, sizeof text, "%4.4" PRId64 "-%2.2" PRId64 "-%2.2i", year, month, t.tm_mday);
  replace_macro_all(holder, "$yyyymmdd", text);
  std::snprintf(text, sizeof text, "%2.2" PRId64 "-%2.2i-%4.4" PRId64, month, t.tm_mday, year);
  replace_macro_all(holder, "$mmddyyyy", text);
  std::snprintf(text, sizeof text, "%2.2i-%2.2" PRId64 "-%4.4" PRId64, t.tm_mday, month, year);
  replace_macro_all(holder, "$ddmmyyyy", text);

  // Longer keys come before their prefixes ("$dddd", "$ddd", "$dd", "$d"), so a long key is never
  // cut up by a shorter one.
  replace_macro_all(holder, "$ordday", ordinal_suffix(t.tm_mday));
  replace_macro_all(holder, "$dddd", day_name_full(t.tm_wday));
  replace_macro_all(holder, "$ddd", day_name_short(t.tm_wday));
  replace_number(holder, "$dd", "%2.2" PRId64, t.tm_mday);
  replace_number(holder, "$d", "%" PRId64, t.tm_mday);
  replace_macro_all(holder, "$mmmm", month_name_full(t.tm_mon));
  replace_macro_all(holder, "$mmm", month_name_short(t.tm_mon));
  replace_number(holder, "$mm", "%2.2" PRId64, month);
  replace_number(holder, "$m", "%" PRId64, month);
  replace_number(holder, "$yyyy", "%4.4" PRId64, year);
  replace_number(holder, "$yy", "%2.2" PRId64, year % 100);
  replace_number(holder, "$hh", "%2.2" PRId64, t.tm_hour);
  replace_number(holder, "$h", "%" PRId64, t.tm_hour);
  replace_number(holder, "$ii", "%2.2" PRId64, t.tm_min);
  replace_number(holder, "$i", "%" PRId64, t.tm_min);
  replace_number(holder, "$ss", "%2.2" PRId64, t.tm_sec);
  replace_number(holder, "$s", "%" PRId64, t.tm_sec);

  // The week words go before "$O", so that no spelling of "$ordweek" loses its "$o".
  int week = week_of_year(&t);
  if (week > 0) {
    replace_number(holder, "$week", "%" PRId64, week);
    replace_macro_all(holder, "$ordweek", ordinal_suffix(week));
  }
  format_offset(text, sizeof text, zplat::utc_offset_of(t), false);
  // This key is matched case-sensitively, unlike every other macro here.
  replace_all(holder, "$O", text, false);
  return *holder;
}

char* expand_date_macros_now(char** holder) {
  std::tm now{};
  // Without a readable local time, the holder's string comes back unexpanded.
  if (!holder || !zplat::now_local(&now, nullptr)) return holder ? *holder : nullptr;
  return expand_date_macros(holder, &now);
}

}  // extern "C"
