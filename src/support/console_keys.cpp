// Console keys: waiting for a key with a prompt, the one-line editor, and the key and line reads
// that share one input buffer.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/terminal_keys.h"
#include "platform/terminal_tty.h"
#include "support/console.h"

namespace {

int utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Echo and bell: through the stream in Terminal mode, else to the terminal itself when there is one.
void echo(const char* text, size_t n) {
  FILE* out = zplat::term_echo_stream();
  if (!out) return;
  std::fwrite(text, 1, n, out);
  std::fflush(out);
}

}  // namespace

extern "C" {

int console_key_waiting(void) { return zplat::key_waiting() ? 1 : 0; }

int console_read_key(void) {
  zplat::term_flush();
  return zplat::key_read();
}

void console_flush_keys(void) { zplat::key_flush(); }

int console_key_typed(void) { return zplat::key_typed_at_terminal() ? 1 : 0; }

char* console_read_line(void) {
  zplat::term_flush();
  std::string line;
  if (!zplat::key_read_line(line)) return nullptr;
  char* copy = static_cast<char*>(std::malloc(line.size() + 1));
  if (copy) std::memcpy(copy, line.c_str(), line.size() + 1);
  return copy;
}

int wait_key(const char* prompt, int16_t newline) {
  console_flush_keys();
  bool open = zplat::term_is_open();
  if (prompt && *prompt) {
    if (open)
      console_printf("%s", prompt);
    else
      std::fputs(prompt, zplat::term_out());
  }
  zplat::term_flush();
  while (!zplat::key_waiting()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (newline) {
    if (open)
      console_printf("\r\n");
    else
      std::fputs("\n", zplat::term_out());
  }
  zplat::term_flush();
  return zplat::key_read();
}

int pause_msg(const char* prompt) { return wait_key(prompt, 1); }

signed char console_input_line(char* buffer, int limit, bool mask, char mask_char) {
  limit = std::clamp(limit, 1, 255);
  char text[256];
  int len = 0;
  unsigned char pending[4];
  int need = 0, have = 0;  // a UTF-8 character arriving byte by byte
  int ending = 0;
  zplat::term_flush();
  for (;;) {
    zplat::KeyCodes k = zplat::key_read_pair();
    if (k.second >= 0) {
      if (k.first == 224) continue;  // cursor and editing keys are not used here
      ending = k.second == 59 ? 0x3B00 : k.second == 68 ? 27 : 0;  // F1, F10 as Esc, others
      break;
    }
    int c = k.first;
    if (c == 8) {
      need = have = 0;
      if (len == 0) {
        echo("\a", 1);
        continue;
      }
      do --len;  // the whole character goes, not one byte of it
      while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80);
      echo("\b \b", 3);
      continue;
    }
    if (c == 3 || c == 9 || c == 13 || c == 26 || c == 27) {
      ending = c;
      break;
    }
    if (c < 32) continue;
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      if (utf8_length(b)) {
        need = utf8_length(b);
        pending[0] = b;
        have = 1;
        continue;
      }
      if ((b & 0xC0) != 0x80 || need == 0) continue;  // a stray byte is no character
      pending[have++] = b;
      if (have < need) continue;
    } else {
      need = 1;
      pending[0] = b;
    }
    int n = need;
    need = have = 0;
    if (len + n > limit) {
      echo("\a", 1);  // a character that does not fit whole is refused
      continue;
    }
    std::memcpy(text + len, pending, static_cast<size_t>(n));
    len += n;
    if (mask)
      echo(&mask_char, 1);
    else
      echo(reinterpret_cast<const char*>(pending), static_cast<size_t>(n));
  }
  text[len] = 0;
  if (ending == 3 || ending == 27) return static_cast<signed char>(ending);
  if (len == 0) return 10;
  if (buffer) std::memcpy(buffer, text, static_cast<size_t>(len) + 1);
  return static_cast<signed char>(ending & 0xFF);
}

}  // extern "C"
