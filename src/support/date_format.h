/* The date formatter (single-letter codes with the presets r, c and C, into a 513-byte buffer),
   week numbers, and the "$" date macros expanded inside a heap string. */
#ifndef ZORIM_SUPPORT_DATE_FORMAT_H
#define ZORIM_SUPPORT_DATE_FORMAT_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DATE_FORMAT_MAX 512              /* longest formatted text */
#define DATE_FORMAT_BUFFER (DATE_FORMAT_MAX + 1)

/* out needs DATE_FORMAT_BUFFER bytes. The time is read, never changed. */
char* format_date(const char* format, char* out, const struct tm* time);
char* format_date_utc(const char* format, char* out, int64_t seconds);
char* format_date_static(const char* format, const struct tm* time);

int iso_week(const struct tm* time);
int week_of_year(const struct tm* time);

char* expand_date_macros(char** holder, const struct tm* time);
char* expand_date_macros_now(char** holder);
void replace_macro_all(char** holder, const char* key, const char* text);

#ifdef __cplusplus
}
#endif

#endif
