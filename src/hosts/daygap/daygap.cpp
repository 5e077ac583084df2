// daygap: the days between two dates, asked for in a coloured console dialogue. The dialogue is
// the embedded script daygap.tcl; this program checks its words, publishes them and runs it.
#include <cstdlib>
#include <string>

#include "hosts/common/host_common.h"
#include "interp/startup.h"
#include "interp/zorim.h"
#include "support/console.h"
#include "support/dates.h"

extern const char zorim_script_daygap[];

namespace {

std::string version_line() {
  char* date = convert_build_date(__DATE__);
  std::string line = std::string(" daygap v1.00 (") + (date ? date : "") + ")";
  std::free(date);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  console_open(0);
  zorim_host::seed_random();

  std::string version = version_line();
  const char* help[] = {
      version.c_str(),
      "",
      " Embedded Zorim Tcl interpreter + script to calculate date differences",
      "",
      " Syntax:  daygap </switches>",
      "",
      " Command line switches",
      " ---------------------",
      " /ECHO      Echo the internal Tcl code",
      " /DEBUG     Debug info about the Zorim Tcl libraries",
      "",
      " Free to use, copy and change; given as it is, without any warranty",
      "",
      " Sources, documentation and updates come with the Zorim project",
      "",
  };
  zorim_host::HostWords words{"daygap", const_cast<char**>(help), static_cast<int>(std::size(help)), 10};
  bool echo = zorim_host::check_words(argc, argv, words);

  zorimInterpreter interp{};
  zorimInitInterp(&interp);
  zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
  std::vector<char*> list = zorim_host::argument_list("daygap", argc, argv);
  zorimSetPredefinedVars(&interp, static_cast<int>(list.size()), list.data());
  int code = zorim_host::run_embedded(&interp, zorim_script_daygap, echo);
  // Released so that a leak checker sees only real leaks; the process ends here anyway.
  zorimFreeInterp(&interp);
  return code;
}
