/* A host that edits a variable's text without the propagate routine: the interpreter never reads
   the text as the number or the length it kept beside the old one. Written in place, or in a new
   block, the new text is what counts, as it is when the quick paths are off
   (ZORIM_NO_QUICK_PATHS=1, under which this test runs a second time). */
#include "interp/eval.h"
#include "interp/zorim.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static zorimInterpreter interp;

/* poke name text: writes the text over the variable's own, in place (it must not be longer). */
static int32_t poke(zorimInterpreter* in, int32_t argc, char** argv, void* privdata) {
  zorimVar* var;
  (void)privdata;
  if (argc != 3 || !(var = zorimGetVar(in, argv[1], -1)) || !var->val || strlen(argv[2]) > strlen(var->val)) return 1;
  strcpy(var->val, argv[2]);
  return 0;
}

/* reblock name text: a new block for the variable's text, the old one freed first. */
static int32_t reblock(zorimInterpreter* in, int32_t argc, char** argv, void* privdata) {
  zorimVar* var;
  (void)privdata;
  if (argc != 3 || !(var = zorimGetVar(in, argv[1], -1))) return 1;
  free(var->val);
  var->val = malloc(strlen(argv[2]) + 1);
  if (!var->val) return 1;
  strcpy(var->val, argv[2]);
  return 0;
}

/* twice name text script: runs the script, writes the text over the variable's own in place, runs
   the script again; its result is the second run's. */
static int32_t twice(zorimInterpreter* in, int32_t argc, char** argv, void* privdata) {
  zorimVar* var;
  (void)privdata;
  if (argc != 4 || zorimEval(in, argv[3], 0, 0) != 0) return 1;
  if (!(var = zorimGetVar(in, argv[1], -1)) || !var->val || strlen(argv[2]) > strlen(var->val)) return 1;
  strcpy(var->val, argv[2]);
  return zorimEval(in, argv[3], 0, 0);
}

static int failures = 0;

static void expect(const char* script, const char* wanted) {
  const int code = zorimEval(&interp, script, 0, 0);
  const char* got = interp.result ? interp.result : "";
  if (code != ZORIM_OK || strcmp(got, wanted) != 0) {
    printf("FAIL: %s\n  gave %d '%s', wanted '%s'\n", script, code, got, wanted);
    ++failures;
  }
}

static void poke_var(const char* name, const char* text) {
  zorimVar* var = zorimGetVar(&interp, name, -1);
  if (!var || !var->val || strlen(text) > strlen(var->val)) {
    printf("FAIL: no room in %s\n", name);
    ++failures;
    return;
  }
  strcpy(var->val, text);
}

int main(void) {
  memset(&interp, 0, sizeof interp);
  if (zorimInitInterp(&interp) != 0 || zorimRegisterCoreCommands(&interp, 1, ZORIM_COMMANDS_CURRENT) != 0) return 1;
  zorimRegisterCommand(&interp, "poke", poke, NULL, 0);
  zorimRegisterCommand(&interp, "reblock", reblock, NULL, 0);
  zorimRegisterCommand(&interp, "twice", twice, NULL, 0);

  /* A counter's text written in place between evaluations: incr, expr and the operators read it. */
  expect("set x 50; incr x; incr x", "52");
  poke_var("x", "17");
  expect("expr {$x * 2}", "34");
  expect("* $x 3", "51");
  expect("incr x 0", "17");
  poke_var("x", "9");
  expect("incr x", "10");
  expect("set x", "10");
  /* A long counter whose later digits alone are written over. */
  expect("set w 1234567890123; incr w; incr w", "1234567890125");
  poke_var("w", "1234567890999");
  expect("incr w", "1234567891000");
  expect("expr {$w + 1}", "1234567891001");
  /* A negative counter, and one written by its own step in place. */
  expect("set n -40; incr n; incr n", "-38");
  poke_var("n", "-5");
  expect("incr n -1", "-6");
  /* Inside a loop, by a command of the host: the counting steps read the new text. */
  expect("set i 0; set passes 0; while {< $i 8} {incr i; incr passes; if {== $passes 2} {poke i 1}}; set passes", "9");
  expect("set i 0; set passes 0; while {< $i 8} {incr i; incr passes; if {== $passes 1} {poke i 5}}; set passes", "4");
  expect("set s 0; loop k 0 5 {incr s $k; poke s 0}; set s", "0");
  expect("set i 1000; set passes 0; while {< $i 1005} {incr i; incr passes; if {== $i 1002} {poke i 2000}}; set passes", "2");
  /* The same scripts run again and again (their answers then bound to the records), the text
     written between runs by the host, or by a command of the host between its own evaluations. */
  expect("set q 40", "40");
  expect("incr q", "41");
  expect("incr q", "42");
  expect("incr q", "43");
  poke_var("q", "17");
  expect("incr q", "18");
  expect("+ $q 1", "19");
  expect("+ $q 1", "19");
  expect("+ $q 1", "19");
  poke_var("q", "7");
  expect("+ $q 1", "8");
  expect("expr {$q * 2}", "14");
  expect("expr {$q * 2}", "14");
  expect("expr {$q * 2}", "14");
  poke_var("q", "3");
  expect("expr {$q * 2}", "6");
  expect("twice q 5 {incr q}", "6");
  expect("twice q 2 {incr q}", "3");
  expect("twice q 9 {expr {$q * 2}}", "18");
  expect("set k 0; set r 0; while {< $k 4} {incr k; incr r $k; twice r 1 {incr r 0}}; set r", "1");
  /* A list's text in a new block: lappend appends to the new text, not after its terminator. */
  expect("set l {a b c d e f}; reblock l z; lappend l q", "z q");
  expect("llength $l", "2");
  expect("set l {a b c d e f}; poke l z; lappend l q", "z q");
  expect("set l {}; set k 0; foreach w {p q r} {lappend l $w; incr k; if {== $k 2} {poke l x}}; set l", "x r");

  zorimFreeInterp(&interp);
  if (failures) return 1;
  puts("ok");
  return 0;
}
