// System-information routines over the platform layer.
#include "support/system_info.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/clipboard_store.h"
#include "platform/network_info.h"
#include "platform/os_facts.h"
#include "platform/terminal_tty.h"
#include "support/account_rights.h"
#include "support/base64.h"
#include "support/console.h"

namespace {

// A heap copy of text the caller frees; null when memory runs out.
char* heap_text(std::string_view text) {
  // One byte past the view holds the NUL, so a view with no terminator of its own still comes back
  // as a C string; "4.2" (size 3) takes 4 bytes.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// 1u << 20 is 1,048,576 bytes, measured on the raw text before base64 grows it by about a third;
// longer texts skip the terminal copy.
constexpr size_t kOsc52Limit = 1u << 20;

// OSC 52 hands the text to the terminal's own clipboard; a pipe never gets escape bytes.
void send_to_terminal(std::string_view text) {
  if (text.size() > kOsc52Limit || !zplat::term_terminal()) return;
  char* encoded = nullptr;
  // On an encoding failure nothing is written; on success `encoded` is a heap string, freed once
  // the sequence is out.
  if (!EncodeString64(text.data(), &encoded, static_cast<int>(text.size()), 0, 0)) return;
  FILE* out = zplat::term_out();
  // ESC ] 52 ; c ; opens the sequence, the base64 text follows and BEL closes it, so the three
  // writes must keep this order before the flush.
  std::fputs("\x1b]52;c;", out);
  std::fputs(encoded, out);
  std::fputc('\x07', out);
  std::fflush(out);
  std::free(encoded);
}

}  // namespace

extern "C" {

int os_rtl_version(os_version_record* record) {
  if (!record) return 0;
  zplat::KernelVersion v = zplat::kernel_version();
  *record = os_version_record{sizeof(os_version_record), static_cast<uint32_t>(v.major),
                              static_cast<uint32_t>(v.minor), static_cast<uint32_t>(v.build)};
  return 1;
}

int os_major_version(void) { return zplat::kernel_version().major; }
int os_minor_version(void) { return zplat::kernel_version().minor; }
int os_build_number(void) { return zplat::kernel_version().build; }
const char* os_service_pack(void) { return nullptr; }

const char* os_version_text(void) {
  // Room for two 32-bit numbers, their signs and the point.
  static char text[32] = "0.0";
  zplat::KernelVersion v = zplat::kernel_version();
  // The static buffer is rewritten on every call; major 6, minor 1 gives "6.1".
  std::snprintf(text, sizeof text, "%i.%i", v.major, v.minor);
  return text;
}

char* os_version_bstr(void) {
  const char* text = os_version_text();
  // Null comes back only for an empty version text or when the copy cannot be allocated.
  return *text ? heap_text(text) : nullptr;
}

int16_t os_version_query(int* major, int* minor, int* build) {
  zplat::KernelVersion v = zplat::kernel_version();
  if (major) *major = v.major;
  if (minor) *minor = v.minor;
  if (build) *build = v.build;
  return 1;
}

const char* windows_name(void) {
  // The static string is reassigned on each call, so a pointer from an earlier call can stop being
  // valid.
  static std::string name;
  name = zplat::distribution_name();
  return name.c_str();
}

int16_t is_wow64(void) { return zplat::running_32_on_64() ? -1 : 0; }

int16_t restart_elevated(void* /*owner*/, int /*argc*/, char** /*argv*/) {
  console_reset_colour();
  // Answers 1 or 0 rather than the -1 true of the other flags; no new process is started.
  return is_process_elevated() ? 1 : 0;
}

char* account_sid_text(const char* name) {
  if (!name) return nullptr;
  auto sid = zplat::account_sid(name);
  return sid ? heap_text(*sid) : nullptr;
}

int64_t get_working_set_size(long pid) { return zplat::resident_bytes(pid); }
int64_t get_private_working_set(long pid) { return zplat::private_kilobytes(pid); }

int system_last_error(void) { return zplat::last_error(); }

char* system_error_text(int code) {
  // A code of 0 means the last failure code is looked up.
  if (code == 0) code = zplat::last_error();
  auto text = zplat::error_text(code);
  if (text) return heap_text(*text);
  // When the platform has no text, code 12003 still gets a fixed text; any other code gives null.
  return code == 12003 ? heap_text("Internet extended error") : nullptr;
}

char* clipboard_get_text(void) {
  auto text = zplat::clipboard_read();
  return text ? heap_text(*text) : nullptr;
}

int16_t clipboard_set_text(const char* text, int16_t append) {
  // A null or empty text answers 0 and leaves the clipboard as it was.
  if (!text || !*text) return 0;
  std::string value;
  try {
    if (append) {
      if (auto old = zplat::clipboard_read()) value = std::move(*old);
    }
    value += text;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!zplat::clipboard_write(value)) return 0;
  // The terminal copy is sent only after the platform write succeeds, and it carries the full
  // value, appended part included.
  send_to_terminal(value);
  return -1;
}

int16_t clipboard_clear(void) { return zplat::clipboard_remove() ? -1 : 0; }

// Any text the read gives, even an empty one, counts as not empty.
int16_t clipboard_is_empty(void) { return zplat::clipboard_read() ? 0 : -1; }

void press_print_screen(void) {}
void pump_messages(void) {}

}  // extern "C"
