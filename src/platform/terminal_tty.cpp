// Terminal output and modes: the stdout stream through the screen model, termios key mode,
// restoring the terminal at exit and on signals, size, title and cursor visibility.
#include "platform/terminal_tty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_keys.h"

namespace zplat {

namespace {

// Cookie for one custom stream: a descriptor to write to or, when virtual_sink is set, the test
// byte buffer.
struct Sink {
  int fd;
  bool virtual_sink;
};

// All module state lives here; term_test_reset replaces it whole with a default value.
struct TtyState {
  bool opened = false;
  bool terminal = false;
  bool forced_plain = false;
  bool virt = false;
  int vcols = 80, vrows = 24;
  FILE* orig_out = nullptr;  // stdout and stderr as they were before Terminal mode replaced them
  FILE* orig_err = nullptr;
  std::string test_bytes;
  ScreenModel model;
  // When this is false, at_exit_restore sends a reset even if the model shows attribute 7.
  bool attr_known = true;
  bool need_cursor_query = false;
  bool title_pushed = false;
  bool have_title = false;
  std::string title;
  // term_echo_stream opens /dev/tty lazily, and echo_tried stops a failed open from being retried.
  FILE* echo_tty = nullptr;
  bool echo_tried = false;
};

TtyState g;
// Streams are made once and kept: code elsewhere may still hold the pointer after a close.
FILE* g_real_out = nullptr;
FILE* g_real_err = nullptr;
FILE* g_virtual_out = nullptr;
// The virtual sink has fd -1 because its bytes go to test_bytes.
Sink g_sink_out{1, false}, g_sink_err{2, false}, g_sink_virtual{-1, true};

// What the signal handlers may read: plain flags only.
volatile sig_atomic_t g_winch = 0;
// Set only while Terminal mode is up, so restore emits escape sequences only then.
volatile sig_atomic_t g_sig_terminal = 0;
volatile sig_atomic_t g_sig_cursor_hidden = 0;
volatile sig_atomic_t g_sig_title_pushed = 0;

// orig holds the fd's termios from before key mode, and keyt the key-mode settings that are
// reapplied after a stop.
struct TermiosState {
  int fd = -1;
  bool saved = false;
  bool key_mode = false;
  termios orig{};
  termios keyt{};
};
TermiosState g_tio;
bool g_handlers_installed = false;
bool g_atexit_registered = false;

// Loops over short writes and retries on EINTR. Any other error or a zero-byte write ends it
// silently. It uses only write(), so signal handlers can call it.
void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// A virtual terminal uses its set size. A real one asks fd 1 and keeps 80 x 24 when the ioctl
// fails or reports zero. The model is resized only on a change, because resize moves content.
void sync_size() {
  int cols = 80, rows = 24;
  if (g.virt) {
    cols = g.vcols, rows = g.vrows;
  } else {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) cols = ws.ws_col, rows = ws.ws_row;
  }
  // The flag is cleared before the resize, so a SIGWINCH that arrives after this point triggers
  // another sync on the next write.
  g_winch = 0;
  if (cols != g.model.cols() || rows != g.model.rows()) g.model.resize(cols, rows);
}

// Each chunk passes through the model before its bytes leave, so the model holds exactly what the
// terminal was sent. It reports all n bytes as written even if write_all stopped early.
ssize_t sink_write(void* cookie, const char* buf, size_t n) {
  Sink* s = static_cast<Sink*>(cookie);
  // stderr is unbuffered while stdout is line-buffered, so flushing stdout first keeps their order
  // on screen.
  if (s == &g_sink_err && g_real_out) fflush(g_real_out);  // stderr must not overtake stdout
  if (g_winch) sync_size();
  g.model.feed(buf, n);
  if (s->virtual_sink)
    g.test_bytes.append(buf, n);
  else
    write_all(s->fd, buf, n);
  return static_cast<ssize_t>(n);
}

// Builds a write-only stdio stream through glibc's fopencookie, with the given buffering.
FILE* make_stream(Sink* sink, int mode, size_t size) {
  cookie_io_functions_t io{};
  io.write = sink_write;
  FILE* f = fopencookie(sink, "w", io);
  if (f) setvbuf(f, nullptr, mode, size);
  return f;
}

// True only when both descriptors are ttys on the same device.
bool same_tty(int a, int b) {
  struct stat sa, sb;
  if (!isatty(a) || !isatty(b) || fstat(a, &sa) || fstat(b, &sb)) return false;
  return sa.st_rdev == sb.st_rdev;
}

// Uses only tcsetattr and write on a fixed buffer of at most 17 bytes. The title is popped only on
// a final restore, because after a stop the program continues.
void restore(bool final_restore) {
  if (g_tio.saved && g_tio.key_mode) tcsetattr(g_tio.fd, TCSANOW, &g_tio.orig);
  if (!g_sig_terminal) return;
  char seq[32];
  size_t n = 0;
  std::memcpy(seq + n, "\x1b[0m", 4), n += 4;
  if (g_sig_cursor_hidden) std::memcpy(seq + n, "\x1b[?25h", 6), n += 6;
  if (final_restore && g_sig_title_pushed) std::memcpy(seq + n, "\x1b[23;0t", 7), n += 7;
  write_all(1, seq, n);
}

// After restoring, it reinstates the default disposition and re-raises, so the process ends by the
// signal itself.
void on_fatal_signal(int sig) {
  int saved = errno;
  restore(true);
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved;
}

// The handler runs with sig blocked. Unblocking it lets the re-raised default action stop the
// process at once. After SIGCONT, execution continues past raise: the handler is reinstalled and
// the key-mode termios and hidden cursor are reapplied.
void on_stop_signal(int sig) {
  int saved = errno;
  bool key_mode = g_tio.saved && g_tio.key_mode;
  restore(false);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until continued
  struct sigaction sa{};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
  if (key_mode) tcsetattr(g_tio.fd, TCSANOW, &g_tio.keyt);
  if (g_sig_cursor_hidden) write_all(1, "\x1b[?25l", 6);
  errno = saved;
}

void on_winch(int) { g_winch = 1; }

// Only signals still at their default get a handler; ignored signals and the host's handlers are
// left alone. SA_RESTART is set only for SIGWINCH, so a resize does not break a blocking read.
void install_if_default(int sig, void (*handler)(int)) {
  struct sigaction old{};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;  // the host's own wins
  struct sigaction sa{};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = sig == SIGWINCH ? SA_RESTART : 0;
  sigaction(sig, &sa, nullptr);
}

// Writes through term_out so the reset bytes also pass the model. The attribute reset is sent only
// when it is not 7 or is unknown.
void at_exit_restore() {
  if (g.terminal && !g.virt && g.opened) {
    FILE* out = term_out();
    fflush(out);
    if (g.model.attr() != 7 || !g.attr_known) fputs("\x1b[0m", out);
    if (g_sig_cursor_hidden) fputs("\x1b[?25h", out);
    if (g_sig_title_pushed) fputs("\x1b[23;0t", out);
    fflush(out);
  }
  if (g_tio.saved && g_tio.key_mode) tcsetattr(g_tio.fd, TCSANOW, &g_tio.orig);
}

// The atexit hook and the signal handlers are each registered at most once per process.
void install_handlers() {
  if (!g_atexit_registered) {
    g_atexit_registered = true;
    atexit(at_exit_restore);
  }
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install_if_default(sig, on_fatal_signal);
  install_if_default(SIGTSTP, on_stop_signal);
  install_if_default(SIGWINCH, on_winch);
}

// Sends DSR (ESC[6n), whose reply carries the 1-based row and column. This runs only when stdin is
// the same tty as stdout, because the reply arrives on input. Outside key mode, canonical input
// and echo are switched off for the wait and then restored. Flushing first lets pending output
// move the cursor before asking.
void query_cursor() {
  g.need_cursor_query = false;
  if (g.virt || !isatty(0) || !same_tty(0, 1)) return;
  bool temporary = !g_tio.key_mode;
  termios before{};
  if (temporary) {
    if (tcgetattr(0, &before) != 0) return;
    termios t = before;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &t);
  }
  fflush(term_out());
  write_all(1, "\x1b[6n", 4);
  int row = 0, col = 0;
  // The reply is converted to 0-based. Without a valid reply the model keeps its own position.
  if (key_take_cursor_report(200, &row, &col) && row > 0 && col > 0) g.model.set_cursor(col - 1, row - 1);
  if (temporary) tcsetattr(0, TCSANOW, &before);
}

}  // namespace

bool term_open() {
  if (g.opened) return true;
  // F_GETFD fails only when fd 1 is not an open descriptor.
  if (!g.virt && fcntl(1, F_GETFD) == -1) return false;
  g.opened = true;
  if (g.virt) {
    g.terminal = true;
    if (!g_virtual_out) g_virtual_out = make_stream(&g_sink_virtual, _IOFBF, 65536);
    return true;
  }
  const char* term = getenv("TERM");
  // Terminal mode needs stdout to be a tty and TERM to be set, non-empty and not "dumb"; otherwise
  // Plain mode is used and nothing is wrapped.
  g.terminal = !g.forced_plain && isatty(1) && term && *term && std::strcmp(term, "dumb") != 0;
  if (!g.terminal) return true;
  termios ot{};
  // LF is treated as CR LF when OPOST and ONLCR are both set, and also when tcgetattr fails.
  g.model.set_newline_translation(tcgetattr(1, &ot) != 0 || ((ot.c_oflag & OPOST) && (ot.c_oflag & ONLCR)));
  sync_size();
  // Flushing the old stdout before replacing it keeps earlier output ahead of wrapped output.
  fflush(stdout);
  if (!g_real_out) g_real_out = make_stream(&g_sink_out, _IOLBF, 65536);
  if (g_real_out && stdout != g_real_out) {
    g.orig_out = stdout;
    stdout = g_real_out;
  }
  // stderr is wrapped, unbuffered, only when it shares stdout's terminal.
  if (same_tty(1, 2)) {
    fflush(stderr);
    if (!g_real_err) g_real_err = make_stream(&g_sink_err, _IONBF, 0);
    if (g_real_err && stderr != g_real_err) {
      g.orig_err = stderr;
      stderr = g_real_err;
    }
  }
  g_sig_terminal = 1;
  install_handlers();
  // Runs last, so the model starts from the terminal's real cursor position.
  query_cursor();
  return true;
}

// at_exit_restore runs while stdout is still wrapped. key_mode is cleared because that call put
// the original termios back. The stream objects stay for the next term_open.
void term_close() {
  if (!g.opened) return;
  term_flush();
  if (g.terminal && !g.virt) {
    at_exit_restore();
    g_tio.key_mode = false;
    g_sig_cursor_hidden = 0;
    g_sig_title_pushed = 0;
    g.title_pushed = false;
    if (g.orig_out) stdout = g.orig_out;
    if (g.orig_err) stderr = g.orig_err;
    g.orig_out = g.orig_err = nullptr;
    g_sig_terminal = 0;
  }
  g.opened = false;
}

bool term_is_open() { return g.opened; }

bool term_terminal() {
  if (!g.opened) term_open();
  return g.opened && g.terminal;
}

// In Terminal mode stdout is the cookie stream installed by term_open.
FILE* term_out() { return g.virt ? g_virtual_out : stdout; }

void term_flush() {
  FILE* out = term_out();
  if (out) fflush(out);
  if (g.terminal && !g.virt) fflush(stderr);
}

int term_width() {
  if (!term_terminal()) return 80;
  sync_size();
  return g.model.cols();
}

int term_height() {
  if (!term_terminal()) return 24;
  sync_size();
  return g.model.rows();
}

bool term_pixel_size(int* width, int* height) {
  *width = *height = 0;
  winsize ws{};
  // Tries fd 1, then 0, then 2; the first one reporting non-zero pixels wins.
  for (int fd : {1, 0, 2}) {
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      *width = ws.ws_xpixel;
      *height = ws.ws_ypixel;
      return true;
    }
  }
  return false;
}

// Flushing lets the model see everything written so far. The size is synced, and a stale cursor is
// asked for again.
const ScreenModel& term_screen() {
  if (term_terminal()) {
    term_flush();
    sync_size();
    if (g.need_cursor_query) query_cursor();
  }
  return g.model;
}

bool term_attr_known() { return g.attr_known; }
void term_attr_sent() { g.attr_known = true; }

// The next term_screen asks the terminal for the cursor again.
void term_invalidate() {
  g.attr_known = false;
  g.need_cursor_query = g.terminal && !g.virt;
  g_tio.key_mode = false;  // the child may have left its own termios; set ours again on next use
}

bool term_set_title(const char* text) {
  if (!text || !term_terminal()) return false;
  std::string clean;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  // Controls could end the title sequence early or start another: C0, DEL, ESC and C1 become '?'.
  while (*p) {
    unsigned char b = *p;
    if (b < 0x20 || b == 0x7F) {
      clean += '?';
      ++p;
    } else if (b < 0x80) {
      clean += static_cast<char>(b);
      ++p;
    } else {
      // Sequence length comes from the lead byte: F0..F4 four, E0..EF three, C2..DF two. Any other
      // lead gives 0 and becomes one '?'. Example: C3 A9 is kept as two bytes.
      int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
      bool ok = len > 0;
      // A NUL ends this check, since 0 & 0xC0 is not 0x80, so nothing past the terminator is read.
      for (int i = 1; ok && i < len; ++i) ok = (p[i] & 0xC0) == 0x80;
      if (!ok) {
        clean += '?';
        ++p;
      } else if (b == 0xC2 && p[1] < 0xA0) {  // U+0080..U+009F: the C1 controls
        clean += '?';
        p += 2;
      } else {
        clean.append(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
        p += len;
      }
    }
  }
  FILE* out = term_out();
  // The terminal's title is pushed (CSI 22;0t) only once, so exit or a fatal signal can pop it
  // back with CSI 23;0t.
  if (!g.title_pushed) {
    fputs("\x1b[22;0t", out);
    g.title_pushed = true;
    if (!g.virt) g_sig_title_pushed = 1;
  }
  fprintf(out, "\x1b]0;%s\x07", clean.c_str());
  fflush(out);
  // Keeps the caller's unsanitized text for term_get_title.
  g.title = text;
  g.have_title = true;
  return true;
}

bool term_get_title(std::string& out) {
  if (!g.have_title) return false;
  out = g.title;
  return true;
}

void term_cursor_visible(bool visible) {
  if (!term_terminal()) return;
  fputs(visible ? "\x1b[?25h" : "\x1b[?25l", term_out());
  fflush(term_out());
  if (!g.virt) g_sig_cursor_hidden = visible ? 0 : 1;
}

// In Plain mode with a tty on stdin, echo goes straight to /dev/tty, unbuffered, reaching the
// terminal even when stdout is redirected.
FILE* term_echo_stream() {
  if (term_terminal()) return term_out();
  if (g.virt || !isatty(0)) return nullptr;
  if (!g.echo_tried) {
    g.echo_tried = true;
    g.echo_tty = fopen("/dev/tty", "w");
    if (g.echo_tty) setvbuf(g.echo_tty, nullptr, _IONBF, 0);
  }
  return g.echo_tty;
}

void term_restore_signal_safe() { restore(true); }

void tty_key_mode(int fd) {
  if (g_tio.key_mode && g_tio.fd == fd) return;
  if (!isatty(fd)) return;
  // The original termios is captured once per fd. Later calls after tty_line_mode reuse it, so
  // key-mode settings are never saved as the original.
  if (!g_tio.saved || g_tio.fd != fd) {
    if (tcgetattr(fd, &g_tio.orig) != 0) return;
    g_tio.saved = true;
    g_tio.fd = fd;
  }
  termios t = g_tio.orig;
  // Not raw: output post-processing stays so "\n" still returns the carriage.
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // With ICRNL off, Enter arrives as CR. With IXON off, Ctrl-S and Ctrl-Q reach the reader. VMIN 1
  // with VTIME 0 makes each read wait for one byte.
  t.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  g_tio.keyt = t;
  install_handlers();
  if (tcsetattr(fd, TCSANOW, &t) == 0) g_tio.key_mode = true;
}

void tty_read_signals(int fd, bool on) {
  if (!g_tio.key_mode || g_tio.fd != fd) return;
  // Always built from keyt, so on = true puts ISIG back; while it is off, Ctrl-C and similar keys
  // arrive as plain bytes.
  termios t = g_tio.keyt;
  if (!on) t.c_lflag &= static_cast<tcflag_t>(~ISIG);
  tcsetattr(fd, TCSANOW, &t);
}

void tty_line_mode(int fd) {
  if (!g_tio.key_mode || g_tio.fd != fd) return;
  tcsetattr(fd, TCSANOW, &g_tio.orig);
  g_tio.key_mode = false;
}

void tty_discard_input(int fd) {
  if (isatty(fd)) tcflush(fd, TCIFLUSH);
}

// Clears all state and then marks it virtual; term_open later creates the capture stream.
void term_test_virtual(int cols, int rows) {
  term_test_reset();
  g.virt = true;
  g.vcols = cols;
  g.vrows = rows;
  g.model.resize(cols, rows);
  g.model.reset();
}

// Only records the size; the model adopts it at the next sync_size, from term_width, term_height,
// term_screen or a write after SIGWINCH.
void term_test_resize(int cols, int rows) {
  g.vcols = cols;
  g.vrows = rows;
}

// Flushing moves buffered bytes into test_bytes, and the swap leaves that buffer empty.
std::string term_test_take_bytes() {
  if (g_virtual_out) fflush(g_virtual_out);
  std::string out;
  out.swap(g.test_bytes);
  return out;
}

void term_test_plain() {
  term_test_reset();
  g.forced_plain = true;
}

// A real terminal is closed first so stdout and stderr are put back. The virtual stream object
// outlives the state reset.
void term_test_reset() {
  if (g_virtual_out) fflush(g_virtual_out);
  if (g.opened && g.terminal && !g.virt) term_close();
  g = TtyState{};
  g.model.resize(80, 24);
  g.model.reset();
}

}  // namespace zplat
