// The signal-waiting thread behind console control.
#include "platform/console_signals.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/terminal_tty.h"

namespace zplat {

namespace {

// Receives the mask the calling thread had before the block; it is handed out only once g_started
// is set, so a failed start never exposes it.
sigset_t g_child_mask;
bool g_started = false;
ConsoleEventHandler g_handler = nullptr;

sigset_t console_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) sigaddset(&set, s);
  return set;
}

ConsoleEvent event_of(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return ConsoleEvent::ctrl_c;
    case SIGQUIT:
      return ConsoleEvent::ctrl_break;
    case SIGHUP:
      return ConsoleEvent::close;
    default:
      return ConsoleEvent::shutdown;
  }
}

// A failed sigwait simply waits again; a null handler or a false answer ends the process with that
// signal.
void* wait_signals(void*) {
  sigset_t set = console_set();
  for (;;) {
    int signal_number = 0;
    if (sigwait(&set, &signal_number) != 0) continue;
    if (!g_handler || !g_handler(event_of(signal_number))) console_signal_end(signal_number);
  }
  return nullptr;
}

}  // namespace

// A second call only swaps the handler, since the waiting thread and the saved mask already exist.
bool console_signals_start(ConsoleEventHandler handler) {
  if (g_started) {
    g_handler = handler;
    return true;
  }
  sigset_t set = console_set();
  // Blocking before pthread_create makes the new thread inherit the block, so sigwait there takes
  // these signals.
  if (pthread_sigmask(SIG_BLOCK, &set, &g_child_mask) != 0) return false;
  g_handler = handler;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, wait_signals, nullptr) != 0) {
    pthread_sigmask(SIG_SETMASK, &g_child_mask, nullptr);
    return false;
  }
  pthread_detach(thread);
  g_started = true;
  return true;
}

const sigset_t* console_signals_child_mask() { return g_started ? &g_child_mask : nullptr; }

void console_signal_end(int signal_number) {
  term_restore_signal_safe();
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  // Unblocked in this thread only: the pending signal is delivered here, and its default action
  // ends the whole process.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  // Reached only if the raised signal did not end the process; SIGINT (2) then exits with 130.
  _exit(128 + signal_number);
}

}  // namespace zplat
