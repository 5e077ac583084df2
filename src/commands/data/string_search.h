// Finding and cutting text: stripto, striptor, strto, strtor, instr, strchr, strstr, rinstr,
// charcount, chartok, strtok, strsplit, range, randomstr, escape and unescape.
#pragma once

namespace zorim {

class CommandBatch;

void register_string_search_commands(CommandBatch& batch);

}  // namespace zorim
