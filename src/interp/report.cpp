// The error reporter: formats a message, stores it in ::errorMsg, prints it while verbose is on.
#include "interp/report.h"

#include "interp/switches.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr size_t kReportBufferSize = 1024;
}

extern "C" int zorimReportError(zorimInterpreter* interp, const char* format, ...) {
  if (!format || !*format) return 0;
  char message[kReportBufferSize + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, kReportBufferSize + 1, format, args);
  va_end(args);
  message[kReportBufferSize] = 0;
  if (interp) set_var(interp, "::errorMsg", message, 0);
  auto& sw = zorim::switches();
  if (sw.quiet) {
    sw.quiet = 0;
    return 0;
  }
  if (sw.verbose) {
    std::fputs(message, stdout);
    std::fflush(stdout);
  }
  return 0;
}
