// Date commands: reading, building, converting and testing serial dates.
#pragma once

#include <string>

#include "interp/zorim.h"

namespace zorim {

class CommandBatch;

class Words;

// The time of day of a serial's fraction, as `date` and `time` show it: s = trunc(f * 86400.1)
// seconds, each part taken as a magnitude. When the hour passes 23 (0.9999999 is 24:00:00) the
// result becomes "0.0", the out-of-range report is made and the answer is false (w.failed()).
bool serial_time_of_day(Words& w, double serial, int* hours, int* minutes, int* seconds);

// The result as printf text of up to 511 bytes (numbers and short texts).
void set_result_format(zorimInterpreter* interp, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A `-separator` word: its first character; "{}", an empty word or one starting with "0" means
// none ("" back).
std::string separator_from_word(const char* word);

void register_date_commands(CommandBatch& batch);

}  // namespace zorim
