// Console opening and writing: the console writer in pieces, the formatted printer, the banner,
// the title, text conversion, and the window operations a terminal does not have.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/terminal_screen.h"
#include "platform/os_facts.h"
#include "platform/terminal_tty.h"
#include "support/console.h"
#include "support/heapstr.h"

namespace {

constexpr size_t kWritePiece = 52224;  // the writer never hands more than this to one write
constexpr int kPrintfLimit = 10204;

char g_console_handle;  // console_open's non-null answer; its address is all that matters

std::recursive_mutex& console_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

extern "C" {

void* console_open(int /*force*/) { return zplat::term_open() ? &g_console_handle : nullptr; }

int console_close(void) {
  zplat::term_close();
  return 1;
}

void console_flush(void) {
  ConsoleGuard guard;
  zplat::term_flush();
}

void console_lock(void) { console_mutex().lock(); }
void console_unlock(void) { console_mutex().unlock(); }

void console_invalidate(void) { zplat::term_invalidate(); }

void console_restore_terminal(void) { zplat::term_restore_signal_safe(); }

bool SafeWriteFile(const char* text) {
  ConsoleGuard guard;
  if (!console_open(0)) {
    report_last_error("Failed to open the console", 1);
    return false;
  }
  if (!text) return false;
  FILE* out = zplat::term_out();
  size_t left = std::strlen(text);
  while (left > 0) {
    size_t n = left < kWritePiece ? left : kWritePiece;
    if (std::fwrite(text, 1, n, out) != n) {
      report_last_error("SafeWriteFile: Console not open", 1);
      return false;
    }
    text += n;
    left -= n;
  }
  if (std::fflush(out) != 0) {
    report_last_error("SafeWriteFile: Console not open", 1);
    return false;
  }
  return true;
}

int console_printf(const char* format, ...) {
  if (!console_open(0)) {
    report_last_error("Failed to open the console", 1);
    return 0;
  }
  if (!format) return 0;
  char buffer[kPrintfLimit + 4] = {};
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buffer, kPrintfLimit + 1, format, ap);
  va_end(ap);
  if (n < 0) return 0;
  int count = n > kPrintfLimit ? -1 : n;  // cut at the limit: the count says so
  SafeWriteFile(buffer);
  return count;
}

char* wide_to_ansi(const wchar_t* text, int limit) {
  if (!text) return nullptr;
  std::string utf8;
  for (const wchar_t* p = text; *p; ++p) {
    uint32_t c = static_cast<uint32_t>(*p);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    zplat::append_utf8(utf8, c);
  }
  // The limit counts the bytes of the UTF-8 text; one that cannot hold it gives nothing.
  if (limit > 0 && static_cast<size_t>(limit) < utf8.size()) return nullptr;
  char* out = static_cast<char*>(std::malloc(utf8.size() + 1));
  if (out) std::memcpy(out, utf8.c_str(), utf8.size() + 1);
  return out;
}

void print_banner(int attribute, int second_attribute) {
  console_set_attr(attribute | 0x0F);
  std::fprintf(zplat::term_out(), "%-79s", "Zorim 1.26 (built " __DATE__ ")");
  console_set_attr(second_attribute | attribute);
  std::fputs("\r\n\r\n", zplat::term_out());
}

void console_set_product_title(void) { console_set_title("Zorim"); }

int console_set_title(const char* text) { return zplat::term_set_title(text) ? 1 : 0; }

int console_get_title(char* buffer, int size) {
  std::string title;
  if (!buffer || size <= 0 || !zplat::term_get_title(title)) return 0;
  strcpy_max(buffer, title.c_str(), size - 1);
  return 1;
}

// A terminal has no window to place, size, show or hide: these do nothing and say so with 0.
int console_maximize(void) { return 0; }
int console_minimize(void) { return 0; }
int console_fullscreen(void) { return 0; }
int console_borders(int /*mode*/) { return 0; }
int console_restore_focus(void) { return 0; }
int console_show_restore(void) { return 0; }
void console_hide(void) {}
int console_is_visible(void) { return zplat::term_terminal() ? 1 : 0; }
void console_center(void) {}
void* console_window_handle(void) { return nullptr; }
void* console_window_by_title(void) { return nullptr; }

void report_last_error(const char* text, int16_t as_box) {
  // Platform calls that keep no record yet leave their failure in errno.
  int code = zplat::last_error() ? zplat::last_error() : errno;
  auto message = zplat::error_text(code);
  const char* shown = message ? message->c_str() : "";
  // A terminal has no message box: the box's text and caption go to stderr on one line.
  if (as_box)
    std::fprintf(stderr, "%s: (GetLastError: %lu) [%s]\n", text ? text : "",
                 static_cast<unsigned long>(code), shown);
  else
    std::fprintf(stderr, "GetLastError(%li) [%s]\n", static_cast<long>(code), shown);
}

}  // extern "C"
