// The calling thread's stack: how much room is left below a frame, and running a routine on a
// thread of its own with a stack of a chosen size.
#pragma once

#include <cstddef>

namespace zplat {

// Bytes between `frame` (an address in the current frame) and the low end of the calling
// thread's stack; SIZE_MAX when the bounds cannot be learnt.
size_t stack_room(const void* frame);

// Runs fn(arg) on a new thread with a stack of `bytes` and waits for it. False when the thread
// could not be started (fn has not run).
bool run_with_stack(size_t bytes, void (*fn)(void*), void* arg);

}  // namespace zplat
