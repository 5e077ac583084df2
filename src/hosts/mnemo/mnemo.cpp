// mnemo: runs an assembler file through the zorim_asm plug-in. The work is the embedded script
// mnemo.tcl, run with the older command set; this program checks its words, publishes them and
// runs it.
#include <cstdlib>
#include <string>

#include "hosts/common/host_common.h"
#include "interp/zorim.h"
#include "support/console.h"

extern const char zorim_script_mnemo[];

int main(int argc, char** argv) {
  console_open(0);
  zorim_host::seed_random();

  std::string version = zorim_host::version_line("mnemo", "1.00");
  const char* help[] = {
      version.c_str(),
      "",
      " Embedded Zorim Tcl interpreter + OrbASM script interpreter",
      " Requires zorim_asm.so plugin to be in the current folder",
      "",
      " Syntax:  mnemo ?filename?.asm?? </switches>",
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
  zorim_host::HostWords words{"mnemo", const_cast<char**>(help), static_cast<int>(std::size(help)), 10};
  // The published list names the assembler front end first, so argv(1) is the first word.
  return zorim_host::run_host(words, ZORIM_COMMANDS_OLDER, "quarry.exe", zorim_script_mnemo, argc, argv);
}
