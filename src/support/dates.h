/* Serial dates and the calendar: leap years, day numbers, weekdays, English names and ordinal
   suffixes, the date and time texts the system reads, and the conversions between serial dates,
   seconds since 1970 and broken-down time.
   A serial date is local wall-clock time: days since 1899-12-30 (25569 is 1970-01-01), the
   fraction being the time of day. Seconds are true seconds since 1970-01-01 00:00 UTC. */
#ifndef ZORIM_SUPPORT_DATES_H
#define ZORIM_SUPPORT_DATES_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Day numbers count from a year-0 origin: 0001-01-01 is 366, 1899-12-30 (serial 0) is 693959. */
#define SERIAL_DAY_OFFSET 693959
#define SERIAL_1970 25569
#define SERIAL_MAX 2958465            /* 9999-12-31 */
#define SERIAL_INVALID 9999999.0      /* what the date parser answers for a text that is no date */
#define GREGORIAN_START 1582

/* Name tables; the last entry (index 7 or 12) is the error entry. */
extern const char* const day_names_full[8];    /* "Sunday" .. "Saturday", "Error" */
extern const char* const day_names_short[8];   /* "Sun" .. "Sat", "Err" */
extern const char* const month_names_full[13]; /* "January" .. "December", "Error" */
extern const char* const month_names_short[13];/* "Jan" .. "Dec", "ERR" */
extern const char* const ordinal_suffixes[4];  /* "th", "st", "nd", "rd" */
extern const int month_lengths[12];            /* February 28; the leap day is added by rule */
extern const unsigned char month_lengths_bytes[12];

/* Table lookups that answer the error entry for an index outside the table. */
const char* day_name_full(int weekday);
const char* day_name_short(int weekday);
const char* month_name_full(int month0);
const char* month_name_short(int month0);

/* Calendar. */
int is_leap_year(int year, int first_gregorian);
int32_t date_to_day_number(int32_t yyyymmdd);
int32_t day_number_to_date(int32_t day_number);
int weekday_number(int day0, int month0, int year);
int month_from_name(const char* text);
const char* ordinal_suffix(int n);
char* ordinal_suffix_into(int n, char* buffer);
char* ordinal_suffix_static(int n);

/* Serial dates and times. */
int64_t now_time_t(void);
double now_serial_date(void);
double time_t_to_serial(double seconds);
int64_t serial_to_time_t(double serial);
struct tm* serial_to_tm(double serial, short plain);
int64_t serial_to_local_time_t(double serial);
int64_t mktime_dst_corrected(struct tm* t);
double time_to_day_fraction(int h, int m, int s);
int is_time_string(const char* text);
double parse_time_string(const char* text);
double parse_date_string(const char* text);
int current_year(void);
char* convert_build_date(const char* text);

#ifdef __cplusplus
}
#endif

#endif
