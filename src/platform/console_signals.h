// Console control on a terminal: the signals a console would turn into control events (SIGINT as
// Ctrl+C, SIGQUIT as Ctrl+Break, SIGHUP as the window closing, SIGTERM as shut-down) are taken by
// one waiting thread and handed to the host's handler, never interrupting the interpreter.
#ifndef ZORIM_PLATFORM_CONSOLE_SIGNALS_H
#define ZORIM_PLATFORM_CONSOLE_SIGNALS_H

#include <signal.h>

namespace zplat {

enum class ConsoleEvent { ctrl_c = 0, ctrl_break = 1, close = 2, shutdown = 6 };

// Answers whether the event was handled; an unhandled event ends the process by its signal.
using ConsoleEventHandler = bool (*)(ConsoleEvent event);

// Blocks the four signals (call before any other thread starts) and starts the waiting thread.
// False when the thread cannot start (the mask is restored).
bool console_signals_start(ConsoleEventHandler handler);
// The mask the process had before the block: children start with it, so Ctrl+C reaches them.
const sigset_t* console_signals_child_mask();
// Ends the process as the signal would: terminal restored, no core, the parent sees the signal.
[[noreturn]] void console_signal_end(int signal_number);

}  // namespace zplat

#endif
