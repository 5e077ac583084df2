// Stack bounds through the thread attributes (learnt once per thread) and threads with a stack
// of their own size.
#include "platform/thread_stack.h"

#include <pthread.h>

#include <cstdint>

namespace zplat {

namespace {

struct StackBounds {
  bool known = false;
  bool tried = false;
  uintptr_t low = 0;
  uintptr_t high = 0;
};

// Per thread: each thread learns its own bounds on first use.
thread_local StackBounds t_bounds;

// tried is set first, so a failure is not retried. The stack's base is its lowest address, and
// high is base plus size.
void learn_bounds(StackBounds& b) {
  b.tried = true;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* base = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size > 0) {
    b.low = reinterpret_cast<uintptr_t>(base);
    b.high = b.low + size;
    b.known = true;
  }
  pthread_attr_destroy(&attr);
}

struct ThreadCall {
  void (*fn)(void*);
  void* arg;
};

void* thread_main(void* p) {
  auto* call = static_cast<ThreadCall*>(p);
  call->fn(call->arg);
  return nullptr;
}

}  // namespace

// Returns the distance from frame down to the low end of this thread's stack, or SIZE_MAX when the
// bounds are unknown or frame lies outside them.
size_t stack_room(const void* frame) {
  StackBounds& b = t_bounds;
  if (!b.tried) learn_bounds(b);
  auto at = reinterpret_cast<uintptr_t>(frame);
  if (!b.known || at < b.low || at > b.high) return SIZE_MAX;
  return at - b.low;
}

// Runs fn to completion on a new thread with the requested stack size, or returns false when the
// thread cannot start. call lives in this frame, and pthread_join keeps it alive while the thread
// reads it.
bool run_with_stack(size_t bytes, void (*fn)(void*), void* arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, bytes);
  ThreadCall call{fn, arg};
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, thread_main, &call);
  pthread_attr_destroy(&attr);
  if (rc != 0) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace zplat
