// The process-wide output of the support library's printouts.
#include "support/report_output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "support/console.h"

namespace {

constexpr int kYellow = 0x0E;  // bright red + green
constexpr int kCyan = 0x0B;    // bright green + blue
constexpr int kEsc = 27;

// The console layer: its writer, its colours, and a key poll that reads only keys already typed
// at a terminal.
class console_output final : public report_output {
 public:
  void open() override { console_open(0); }
  void text(std::string_view s) override { SafeWriteFile(std::string(s).c_str()); }
  void colour(report_colour c) override {
    switch (c) {
      case report_colour::yellow: console_set_fore(kYellow); break;
      case report_colour::cyan: console_set_fore(kCyan); break;
      case report_colour::reset: console_reset_colour(); break;
    }
  }
  bool escape_pressed() override { return console_key_typed() && console_read_key() == kEsc; }
};

console_output g_default_output;
report_output* g_report_output = &g_default_output;

}  // namespace

void report_output::printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    text(std::string_view(small, static_cast<size_t>(n)));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    big.resize(static_cast<size_t>(n));
    text(big);
  }
  va_end(again);
}

report_output& report_output_current() { return *g_report_output; }

void report_output_set(report_output* out) { g_report_output = out ? out : &g_default_output; }
