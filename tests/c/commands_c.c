/* The command table from C: registration, lookup through both routines plug-ins receive, removal;
   and the result a C caller reads after a dictionary writer: the dictionary's whole text. */
#include "interp/eval.h"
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
  if (zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT) != ZORIM_OK) return 8;
  /* The writers' results as zorimEval hands them back, the last one written twice in a loop. */
  if (zorimEval(&interp, "dict lappend d k 1; dict lappend d j {2 3}", 0, 0) != ZORIM_OK) return 9;
  if (strcmp(interp.result, "j {{2 3}} k 1") != 0 || interp.result_kind != 7) return 10;
  if (zorimEval(&interp, "foreach key {k j} {dict unset d $key; dict lappend d $key x}", 0, 0) != ZORIM_OK) return 11;
  if (zorimEval(&interp, "dict unset d q", 0, 0) != ZORIM_OK || strcmp(interp.result, "j x k x") != 0) return 12;
  /* The handler called directly. */
  {
    char* words[] = {"dict", "lappend", "d", "k", "y", NULL};
    zorimCmd* dict = zorimGetCommand(&interp, "dict");
    if (!dict || dict->handler(&interp, 5, words, dict->privdata) != ZORIM_OK) return 13;
    if (strcmp(interp.result, "j x k {x y}") != 0) return 14;
  }
  zorimFreeInterp(&interp);
  puts("ok");
  return 0;
}
