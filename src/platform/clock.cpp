// The clock and the local time zone on POSIX: time(), clock_gettime, tzset and the reentrant
// conversions of the C library.
#include "platform/clock.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <time.h>

namespace zplat {

namespace {

void copy_name(char* dst, size_t size, const char* src) {
  dst[0] = 0;
  if (src) {
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = 0;
  }
}

// mktime and timegm leave the tm untouched when they fail; a marker in tm_yday tells a failure
// from the valid result -1.
template <typename Convert>
bool convert_checked(std::tm* t, int64_t* seconds, Convert convert) {
  if (!t) return false;
  std::tm work = *t;
  work.tm_yday = INT_MIN;
  time_t r = convert(&work);
  if (work.tm_yday == INT_MIN) return false;
  *t = work;
  if (seconds) *seconds = static_cast<int64_t>(r);
  return true;
}

}  // namespace

void refresh_zone() { tzset(); }

ZoneInfo zone_info() {
  tzset();
  ZoneInfo z{};
  z.standard_offset = static_cast<int32_t>(-timezone);
  copy_name(z.standard_name, sizeof z.standard_name, tzname[0]);
  copy_name(z.daylight_name, sizeof z.daylight_name, tzname[1]);

  time_t now = time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) {
    z.daylight_now = local.tm_isdst > 0;
    // The larger offset of midwinter and midsummer is the daylight one, on either hemisphere.
    int32_t largest = z.standard_offset;
    for (int month : {0, 6}) {
      std::tm probe{};
      probe.tm_year = local.tm_year;
      probe.tm_mon = month;
      probe.tm_mday = 1;
      probe.tm_hour = 12;
      probe.tm_isdst = -1;
      if (make_local_time(&probe, nullptr) && probe.tm_gmtoff > largest)
        largest = static_cast<int32_t>(probe.tm_gmtoff);
    }
    z.daylight_delta = largest - z.standard_offset;
  }
  return z;
}

int64_t now_seconds() { return static_cast<int64_t>(time(nullptr)); }

namespace {

int64_t millis_of(clockid_t id) {
  timespec ts{};
  if (clock_gettime(id, &ts) != 0) return 0;
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int64_t now_millis() { return millis_of(CLOCK_REALTIME); }

// Read while the program starts, so the count runs from about the process's start.
const int64_t g_monotonic_start = millis_of(CLOCK_MONOTONIC);

int64_t monotonic_millis() { return millis_of(CLOCK_MONOTONIC) - g_monotonic_start; }

int64_t since_boot_millis() { return millis_of(CLOCK_BOOTTIME); }

void sleep_millis(int64_t ms) {
  if (ms <= 0) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_sec += static_cast<time_t>(ms / 1000);
  ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
  if (ts.tv_nsec >= 1000000000) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

bool now_local(std::tm* out, int32_t* millis) {
  if (!out) return false;
  timespec ts{};
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
  if (!localtime_r(&ts.tv_sec, out)) return false;
  if (millis) *millis = static_cast<int32_t>(ts.tv_nsec / 1000000);
  return true;
}

bool local_time(int64_t seconds, std::tm* out) {
  if (!out) return false;
  time_t t = static_cast<time_t>(seconds);
  return localtime_r(&t, out) != nullptr;
}

bool utc_time(int64_t seconds, std::tm* out) {
  if (!out) return false;
  time_t t = static_cast<time_t>(seconds);
  return gmtime_r(&t, out) != nullptr;
}

bool make_local_time(std::tm* t, int64_t* seconds) { return convert_checked(t, seconds, mktime); }

bool make_utc_time(std::tm* t, int64_t* seconds) { return convert_checked(t, seconds, timegm); }

int32_t utc_offset_of(const std::tm& t) { return static_cast<int32_t>(t.tm_gmtoff); }

}  // namespace zplat
