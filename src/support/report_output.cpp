// The process-wide output of the support library's printouts.
#include "support/report_output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

class stdout_output final : public report_output {
 public:
  void text(std::string_view s) override { std::fwrite(s.data(), 1, s.size(), stdout); }
};

stdout_output g_default_output;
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
