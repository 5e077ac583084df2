/* The command table from C: registration, lookup through both routines plug-ins receive, removal. */
#include "interp/zorim.h"

#include <stdio.h>
#include <string.h>

static int32_t hello(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)argc;
  (void)argv;
  (void)privdata;
  return zorimSetResult(interp, "hello", 0);
}

int main(void) {
  zorimInterpreter interp;
  memset(&interp, 0, sizeof interp);
  if (zorimInitInterp(&interp) != 0) return 1;
  if (zorimRegisterCommand(&interp, "::hi", hello, NULL, 0) != ZORIM_OK) return 2;
  if (zorimRegisterCommand(&interp, "hi", hello, NULL, 0) != ZORIM_DEFINED) return 3;
  zorimCmd* cmd = zorimGetCommand(&interp, "hi");
  if (!cmd || strcmp(cmd->name, "hi") != 0 || cmd->handler(&interp, 1, NULL, cmd->privdata) != 0) return 4;
  if (strcmp(interp.result, "hello") != 0) return 5;
  if (zorimFindCommandIndex(interp.commands, interp.command_count, "::hi") != 1) return 6;
  if (zorimRemoveCommandsByHandler(&interp, hello) != 1 || interp.command_count != 0) return 7;
  zorimFreeInterp(&interp);
  puts("ok");
  return 0;
}
