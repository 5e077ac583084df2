// The process-wide printout output: standard output by default, replaceable, restorable.
#include "support/report_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class collecting : public report_output {
 public:
  void text(std::string_view s) override { all += s; }
  std::string all;
};

TEST(ReportOutput, DefaultGoesThroughTheConsoleToStdout) {
  testing::internal::CaptureStdout();
  report_output& out = report_output_current();
  out.colour(report_colour::yellow);  // standard output is no terminal here: no colour codes
  out.printf("%d entries, %s\n", 3, "ok");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 entries, ok\n");
  EXPECT_FALSE(out.escape_pressed());
}

TEST(ReportOutput, InstalledOutputTakesOverUntilReset) {
  collecting mine;
  report_output_set(&mine);
  report_output_current().printf("%s", std::string(2000, 'x').c_str());  // beyond the small buffer
  EXPECT_EQ(mine.all, std::string(2000, 'x'));
  report_output_set(nullptr);
  EXPECT_NE(&report_output_current(), &mine);
}

}  // namespace
