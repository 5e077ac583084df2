// Test helpers for date code: a time zone pinned for the life of a scope, and a local tm.
#ifndef ZORIM_TESTS_ZONE_SCOPE_H
#define ZORIM_TESTS_ZONE_SCOPE_H

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace testzone {

// POSIX zone strings that need no zone database.
inline constexpr const char* kUtc = "UTC0";
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kUsEastern = "EST5EDT,M3.2.0,M11.1.0";

class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    zplat::refresh_zone();
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    zplat::refresh_zone();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// A wall clock as given, not normalised; the daylight flag -1 leaves it to the zone rules.
inline std::tm raw_tm(int year, int month, int day, int hour, int minute, int second, int isdst = -1) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = isdst;
  return t;
}

// The local time of the given wall clock, normalised by the zone rules (all fields filled).
inline std::tm local_tm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t = raw_tm(year, month, day, hour, minute, second);
  zplat::make_local_time(&t, nullptr);
  return t;
}

}  // namespace testzone

#endif
