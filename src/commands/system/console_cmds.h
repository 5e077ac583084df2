// Console commands, and the colour words and key wait the dialog commands share with them.
#pragma once

#include <cstdint>

namespace zorim {

class CommandBatch;

// A colour word as `box` and `input` read one: a number gives its low four bits (as background,
// times 16), a name its colour.
int foreground_word(const char* word);
int background_word(const char* word);

// Flushes the output, then waits in steps of step_ms until a key is waiting (end of input
// counts as Esc); the key stays unread.
void wait_for_key_or(int64_t step_ms);

void register_console_commands(CommandBatch& batch);

}  // namespace zorim
