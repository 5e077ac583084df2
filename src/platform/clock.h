// The clock and the local time zone: the one place that asks the system for the time, the zone
// rules and the conversions between seconds since 1970 (UTC) and broken-down time.
#ifndef ZORIM_PLATFORM_CLOCK_H
#define ZORIM_PLATFORM_CLOCK_H

#include <cstdint>
#include <ctime>

namespace zplat {

// What the date routines need to know about the local zone, read after the zone settings are
// refreshed from the environment (TZ).
struct ZoneInfo {
  int32_t standard_offset;  // seconds east of UTC outside daylight time
  int32_t daylight_delta;   // seconds added during daylight time this year; 0 without daylight time
  bool daylight_now;        // daylight time is in force at this moment
  char standard_name[64];   // zone abbreviations, e.g. "CET" and "CEST"; may be empty
  char daylight_name[64];
};

// Re-reads the zone settings (TZ) so a change of the environment takes effect.
void refresh_zone();
ZoneInfo zone_info();

// Seconds since 1970-01-01 00:00 UTC.
int64_t now_seconds();
// Milliseconds since 1970-01-01 00:00 UTC, from the wall clock.
int64_t now_millis();
// Milliseconds of a monotonic clock since the process started (never goes back).
int64_t monotonic_millis();
// Milliseconds since the system started, suspended time included (never goes back).
int64_t since_boot_millis();
// Sleeps on the monotonic clock, whatever the wall clock does; a signal does not cut it short.
void sleep_millis(int64_t ms);
// The local wall clock now, with the milliseconds of the current second.
bool now_local(std::tm* out, int32_t* millis);

// Broken-down local or UTC time of a moment; false when the moment cannot be represented.
bool local_time(int64_t seconds, std::tm* out);
bool utc_time(int64_t seconds, std::tm* out);

// The moment of a local (daylight flag as given: -1 lets the zone rules decide) or UTC
// broken-down time. The tm is normalised; false when the time cannot be represented, which
// keeps -1 (one second before 1970) usable as a result.
bool make_local_time(std::tm* t, int64_t* seconds);
bool make_utc_time(std::tm* t, int64_t* seconds);

// Seconds east of UTC that a broken-down time carries (filled by local_time and make_local_time;
// 0 for UTC times).
int32_t utc_offset_of(const std::tm& t);

}  // namespace zplat

#endif
