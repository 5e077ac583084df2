// Clock and timing commands, and the two routines under `clock format` and `clock scan`.
#pragma once

#include <cstdint>
#include <string>

namespace zorim {

class CommandBatch;

// The local time of `seconds` through strftime, after "%o" (any case) becomes the ordinal suffix
// of the day, "%D" the day and "%N" the month without leading zeros. An empty format is
// "%a %b %d %H:%M:%S %Y". False when the moment cannot be broken down; "" past 128 characters.
bool clock_format(int64_t seconds, const char* format, std::string& out);

// Seconds since 1970 of a date text ("02/14/2022 10:30", "Feb 14 2022", "14 Feb 49"...), never
// negative, 0 on failure. An empty text answers 0 and leaves *status as it is; otherwise *status
// is 0 on success, or 1 (more than two '/', a word-form year outside 1970..9999), 2 (a day
// outside 0..31), 3 (no month), 4 (two '/' and fewer than three parts), 5 (no valid date),
// 6 (no date part).
int64_t clock_scan(const char* text, int32_t* status);

void register_clock_commands(CommandBatch& batch);

}  // namespace zorim
