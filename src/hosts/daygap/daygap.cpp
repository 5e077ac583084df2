// daygap: the days between two dates, asked for in a coloured console dialogue. The dialogue is
// the embedded script daygap.tcl; this program checks its words, publishes them and runs it.
#include <string>

#include "hosts/common/host_common.h"
#include "interp/zorim.h"
#include "support/console.h"

extern const char zorim_script_daygap[];

int main(int argc, char** argv) {
  console_open(0);
  zorim_host::seed_random();

  std::string version = zorim_host::version_line("daygap", "1.00");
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
  return zorim_host::run_host(words, ZORIM_COMMANDS_CURRENT, "daygap", zorim_script_daygap, argc, argv);
}
