// Where the support library's console printouts (table statistics, dumps, info) go: text, the
// three colours they use and a poll for the Esc key that stops a long dump. By default they go
// through the console layer; tests and hosts may install their own.
#ifndef ZORIM_SUPPORT_REPORT_OUTPUT_H
#define ZORIM_SUPPORT_REPORT_OUTPUT_H

#include <string_view>

enum class report_colour { reset, yellow, cyan };

class report_output {
 public:
  virtual ~report_output() = default;
  // Called once before a printout starts.
  virtual void open() {}
  virtual void text(std::string_view s) = 0;
  virtual void colour(report_colour) {}
  // True when Esc was pressed; must never block.
  virtual bool escape_pressed() { return false; }

  // Formats as printf and writes through text().
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The process-wide output; never null.
report_output& report_output_current();
// Installs out (not owned); null restores the console default.
void report_output_set(report_output* out);

#endif
