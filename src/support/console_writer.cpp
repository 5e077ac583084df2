// Writes and the heap-check reporter.
#include "support/console_writer.h"

#include <cstdio>
#include <exception>

#include "support/console.h"

extern "C" {

// Opens the console with console_open(0) and writes text through SafeWriteFile, reporting an open
// failure through report_last_error and any exception on stderr; every path returns 0. checkheap
// does nothing.
int Writes(const char* text) {
  try {
    if (!console_open(0)) {
      report_last_error("Failed to open the console", 1);
      return 0;
    }
    if (text) SafeWriteFile(text);
  } catch (...) {
    std::fputs("Error: Exception in Writes\n", stderr);
  }
  return 0;
}

void checkheap(int /*line*/) {}

}  // extern "C"
