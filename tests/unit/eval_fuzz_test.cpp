// Randomised robustness of the evaluator and the core commands: scripts from a small grammar,
// generated from fixed seeds, run with autoexec off; the process must survive and the
// interpreter must be back at the global frame with nothing left running afterwards.
// ZORIM_FUZZ_SCRIPTS=N runs N scripts per seed instead of the default (for long local hunts),
// ZORIM_FUZZ_SEED=S adds seed S, and ZORIM_FUZZ_SHOW=1 prints every script before it runs.
// The differential test runs the same scripts with the engine's quick paths off, then on: what
// each script prints, its code, its result and the command count must match byte for byte.
#include "console_test_support.h"
#include "interp/arrays.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/var_store.h"
#include "interp/zorim.h"
#include "support/random.h"
#include "support/stack.h"
#include "time_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Nested evaluations a script may reach here: low enough that a script which evaluates itself
// several times per level (no fault, only a slow script) stays small.
constexpr int kFuzzDepthLimit = 14;
constexpr int kScriptsPerInterpreter = 40;

bool g_frame_mismatch = false;

// A procedure-like call: the script runs in a new frame one level down.
int32_t cmd_frame(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return zorimWrongArgCount(interp, argc, argv);
  std::string script(argv[1]);
  zorimCallFrame* frame = zorimPushCallFrame(interp, "frame");
  if (!frame) return ZORIM_ERROR;
  int code = zorimEval(interp, script.c_str(), 0, 0);
  if (interp->callframe != frame) {
    g_frame_mismatch = true;
    interp->callframe = frame;
  }
  zorimDropCallFrame(interp);
  return code;
}

// Leaves its word as a dictionary result, as the dictionary commands do, so that `set` takes
// its dictionary mode.
int32_t cmd_dict_result(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimSetResult(interp, argc > 1 ? argv[1] : "", 0);
  interp->result_kind = 7;
  return ZORIM_OK;
}

// Unsets a variable the way the core's own unset does, links and all.
int32_t cmd_unset(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  for (int32_t i = 1; i < argc; ++i) zorimForceUnsetVar(interp, argv[i]);
  zorimSetResult(interp, "", 0);
  return ZORIM_OK;
}

int32_t cmd_puts(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  std::fputs(argc > 1 ? argv[argc - 1] : "", stdout);
  std::fputs("\r\n", stdout);
  zorimSetResult(interp, "", 0);
  return ZORIM_OK;
}

// Scripts from a grammar that leans towards the places where parsing and substitution meet.
class ScriptGen {
 public:
  // `loops`: scripts may end with a counting loop (the differential test's).
  ScriptGen(uint32_t seed, bool loops) : loops_(loops), rng_(seed) {}

  // A generated script, now and then with a few bytes changed: cut, doubled, or one of the
  // characters that the tokeniser treats specially put in.
  std::string script() {
    std::string out = fresh_script();
    if (chance(30)) {
      for (int n = 1 + below(5); n > 0 && !out.empty(); --n) {
        size_t at = static_cast<size_t>(below(static_cast<int>(out.size())));
        size_t len = 1 + static_cast<size_t>(below(20));
        switch (below(4)) {
          case 0: out.erase(at, len); break;
          case 1: out.insert(at, out.substr(at, len)); break;
          case 2: out.resize(at); break;
          default: {
            static const char kSpecial[] = "{}[]\\\"$();\n\t :#*";
            out.insert(at, 1, kSpecial[below(static_cast<int>(sizeof kSpecial) - 1)]);
            break;
          }
        }
      }
    }
    // After the cuts, and ahead of the rest: a loop must keep its own bound, and text left open
    // before it (a quote) would substitute its counter once, for good.
    if (loops_ && chance(25)) out = counting_loop() + "\n" + out;
    return out;
  }

 private:
  std::string fresh_script() {
    std::string out;
    // Variables the references can find, in shapes that clash now and then.
    for (int n = below(4); n > 0; --n)
      out += pick({"set x a;", "set a 1;", "set b(k) k;", "set a(k) v;", "set s {set a 2};", "set x x;",
                   "set k a;", "upvar 0 a y;", "set ::errorMsg(k) 1;", "set x {$a};", "set x b(k);"});
    int n = 1 + below(8);
    for (int i = 0; i < n; ++i) {
      if (i > 0) out += pick({"\n", ";", " ; ", "\r\n"});
      // Most commands are trapped so that one failure does not end the whole script.
      out += chance(60) ? "catch {" + command(0) + "}" : command(0);
    }
    if (chance(10)) out += pick({"\\", "{", "[", "\"", "$", "${", "$a(", "}", "]", ")", "{*}", "\\\n"});
    return out;
  }

  int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <size_t N>
  const char* pick(const char* const (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
  std::string pick(std::initializer_list<const char*> items) {
    return *(items.begin() + below(static_cast<int>(items.size())));
  }
  std::string pick_text(std::initializer_list<std::string> items) {
    return *(items.begin() + below(static_cast<int>(items.size())));
  }

  std::string commands(int depth) {
    std::string out;
    int n = 1 + below(depth == 0 ? 6 : 3);
    for (int i = 0; i < n; ++i) {
      if (i > 0) out += pick({"\n", ";", " ; ", "\r\n", "\n\n", ";;"});
      out += command(depth);
    }
    return out;
  }

  std::string name() {
    static const char* const names[] = {
        "a",     "b",          "x",          "s",          "::a",    "::x",       "a(k)",      "a(1)",
        "::a(k)", "b($x)",     "errorMsg",   "::errorMsg", "::errorMsg(k)", "::errorInfo", "errorCode", "a b",
        "a(",    "a)",         "a()",        "$a",         "::",     "::::a",     "a::b",      "x(y(z))",
        "{}",    "\"\"",       "a($a(k))",   "-",          "s(s)",   "::s",       "b(k)",      "::b"};
    return pick(names);
  }

  std::string level() {
    return pick({"0", "1", "2", "#0", "@0", "@1", "@3", "-1", "abc", "99999999999", "-2147483648", "1x", "@",
                 "@-1", "0x1", "+1"});
  }

  std::string long_token() {
    size_t n = 100 + static_cast<size_t>(below(chance(20) ? 20000 : 2000));
    std::string out;
    out.reserve(n);
    const char* alphabet = chance(50) ? "x" : "ab{}[]$\\\" ();:(k)*";
    size_t len = std::strlen(alphabet);
    for (size_t i = 0; i < n; ++i) out += alphabet[len == 1 ? 0 : static_cast<size_t>(below(static_cast<int>(len)))];
    return out;
  }

  std::string variable_ref(int depth) {
    switch (below(14)) {
      case 0: return "$" + std::string(pick({"a", "b", "x", "s", "::a", "::x", "errorMsg", "::errorMsg"}));
      case 1: return "${" + name() + "}";
      case 2: return "$$" + std::string(pick({"x", "a", "s", "::x"}));
      case 3: return "$a(" + std::string(pick({"k", "1", "$x", "$b(k)", "$a(k)", " k ", "\\ k", "", "#"})) + ")";
      case 4: return "$a($b($x))";
      case 5: return "$a([" + command(depth + 1) + "])";
      case 6: return "$::a(k)";
      case 7: return "$$$x";
      case 8: return pick({"$", "$(", "$)", "${", "${}", "$a(", "$::", "${a", "$a(k", "$a(k)(j)", "$$", "$$(x)"});
      case 9: return "${" + std::string(pick({"a b", "$x", "${x}", "{a}", "a(k)", "::a", "${a(k)}"})) + "}";
      case 10: return "$$x(" + std::string(pick({"k", "$x", "1"})) + ")";
      case 11: return "$errorMsg(k)";
      case 12: return "$x([set a])";
      default: return "$a(" + word(depth + 1) + ")";
    }
  }

  std::string quoted(int depth) {
    std::string out = "\"";
    int n = below(4);
    for (int i = 0; i < n; ++i) {
      switch (below(6)) {
        case 0: out += variable_ref(depth); break;
        case 1: out += "[" + command(depth + 1) + "]"; break;
        case 2: out += pick({" ", "{", "}", "\\\"", "\\", "(", ")", "x y", "\\n", "\\$", ";"}); break;
        default: out += pick({"text", "a", "12", "::", "k"}); break;
      }
    }
    if (!chance(5)) out += "\"";
    return out;
  }

  std::string word(int depth) {
    if (depth > 4) return pick({"a", "1", "{}", "$a", "x y", "\"\""});
    std::string out;
    int pieces = chance(25) ? 2 + below(3) : 1;
    for (int i = 0; i < pieces; ++i) {
      switch (below(16)) {
        case 0: out += "{" + commands(depth + 1) + (chance(95) ? "}" : ""); break;
        case 1:
        case 2: out += "[" + command(depth + 1) + (chance(95) ? "]" : ""); break;
        case 3: out += quoted(depth); break;
        case 4:
        case 5: out += variable_ref(depth); break;
        case 6: out += "{*}" + word(depth + 1); break;
        case 7: out += pick({"\\", "\\\\", "\\n", "\\{", "\\[", "\\$", "\\ ", "\\\n", "\\\"", "\\}"}); break;
        case 8: out += pick({"{", "}", "[", "]", "\"", "(", ")", "{*}", "#", "::", "{*}{}", "{*}\"a b\""}); break;
        case 9: if (chance(20)) { out += long_token(); break; } [[fallthrough]];
        case 10: out += name(); break;
        case 11: out += level(); break;
        default: out += pick({"a", "1", "value", "k", "x y", "{a b}", "\"\"", "{}", "-quiet", "catch", "12"}); break;
      }
    }
    return out;
  }

  std::string script_word(int depth) {
    switch (below(5)) {
      case 0: return "{" + commands(depth + 1) + "}";
      case 1: return "\"" + command(depth + 1) + "\"";
      case 2: return "$" + std::string(pick({"s", "a", "x", "::s"}));
      default: return "{" + command(depth + 1) + "}";
    }
  }

  std::string operand() {
    return pick({"1", "-9223372036854775808", "2.5", "0x10", "&b11", "&q", "0", "-1", "99999999999999999999", "a",
                 "{}", "1e5", ".5", "-unsigned", "-width", "8", "70"});
  }

  std::string expression(int depth) {
    std::string out;
    for (int n = 1 + below(8); n > 0; --n) {
      if (chance(50)) {
        out += operand();
      } else {
        out += pick({"+", "-", "*", "/", "**", "(", ")", "$a", "$s", "max(", "sqrt(", "rand()", "round(1.5,", ",", "?",
                     ":", "\"", "${a", "&&", "||", " eq ", "<", "!", "~", "%", "<<", " ", "fib(93)", "pow(10,308)"});
      }
      if (depth < 4 && chance(5)) out += "[" + command(depth + 1) + "]";
    }
    return out;
  }

  // Integers and operators only, now and then a bracket: what a kept expression runs on numbers.
  // `counter` is a name no other command of the grammar writes: each nested loop has its own.
  std::string integer_expression(int depth, const std::string& counter) {
    std::string out = pick_text({"$s", "$a", "$" + counter, "7", "-3", "999999999999999999", "(", "$x"});
    for (int n = 1 + below(4); n > 0; --n) {
      out += pick({" + ", " - ", " * ", " / ", " % ", " < ", " == "});
      out += pick_text({"$s", "$a", "$" + counter, "2", "0", "-1", "999999999999999999", "($" + counter + " % 3)",
                   "$" + counter + ")", "$k"});
      if (depth < 4 && chance(3)) out += "[" + command(depth + 1) + "]";
    }
    return out;
  }

  std::string joined_word() {
    return pick({"\"x$n9,\"", "a($n9)", "$a($n9)", "v$n9", "\"$s$n9,\"", "$b($n9)", "$a($x)", "\"$a($n9)y\"", "x$a",
                 "$x$n9", "$v$n9", "\"[set n9]$s\"", "$a($k)", "$s$v1", "$a(k)", "$a(1)", "a(\"$n9\")", "s($n9",
                 "b($x)"});
  }

  std::string joined_command(int depth) {
    switch (below(11)) {
      case 9: return "set " + joined_word() + " [" + command(depth + 1) + "]";
      case 10: return pick({"append s ", "incr a(1) ", "list "}) + joined_word() + " [" + command(depth + 1) + "]";
      case 0: return "append " + pick({"s", "x", "a", "v1", "a(1)"}) + " " + joined_word();
      case 1: return "set " + joined_word() + " " + joined_word();
      case 2: return "incr " + pick({"sum", "a", "x"}) + " " + joined_word();
      case 3: return "unset " + joined_word();
      case 4: return "set s " + joined_word();
      case 5: return "set a($n9) [* 2 $n9]";
      case 6: return command(depth);
      case 7: return "upvar 0 " + pick({"a", "s", "b(k)"}) + " " + pick({"b", "v1", "k"});
      default: return "puts " + joined_word();
    }
  }

  std::string command(int depth) {
    if (depth > 4) return pick({"set a 1", "stop", "error e", "set a", "setresult $a", ""});
    std::string c;
    switch (below(33)) {
      case 31:
      case 32: {
        // A loop over a literal expression whose result feeds its own next run.
        const std::string n = "n" + std::to_string(depth);
        c = "foreach " + n + " {0 1 2 3} {set " + std::string(pick({"s", "a", "x", "::s", "-", "b(1)"})) + " [expr {" +
            integer_expression(depth, n) + "}]";
        if (chance(50)) c += "; " + command(depth + 1);
        c += "}";
        break;
      }
      case 0:
      case 1:
        c = std::string(pick({"set", "=", "variable", "::set"})) + " " + name();
        if (chance(80)) c += " " + word(depth);
        break;
      case 2: c = "set s " + script_word(depth); break;
      case 23:
      case 24:
        c = "unset " + name();
        if (chance(30)) c += " " + name();
        break;
      case 22:
        c = std::string(pick({"set", "=", "variable"})) + " " + name() + " [dictresult " +
            pick({"{}", "\"{}\"", "\"a b\"", "\"a b c\"", "$a", "x"}) + "]";
        if (chance(30)) c += "x";
        break;
      case 25:
        // A loop runs its body's commands from their plan: words joined from several pieces.
        // A fixed list: whatever the body does, the loop ends.
        c = "foreach n9 {1 2 3} {";
        for (int n = 1 + below(3); n > 0; --n) c += (n > 1 ? "; " : "") + joined_command(depth + 1);
        c += "}";
        break;
      case 3: c = "setresult " + word(depth); break;
      case 4: c = "setat " + name() + " " + word(depth) + " " + level() + " " + level(); break;
      case 5:
        c = "global " + name();
        if (chance(30)) c += " " + name();
        if (chance(30)) c += " -value " + word(depth);
        break;
      case 6:
      case 7:
        c = "upvar";
        if (chance(20)) c += " -nocomplain";
        if (chance(70)) c += " " + level();
        c += " " + name();
        if (chance(70)) c += " " + name();
        break;
      case 8:
      case 9:
        c = "uplevel";
        if (chance(70)) c += " " + level();
        c += " " + script_word(depth);
        break;
      case 10:
        c = "try " + script_word(depth) + " " + (chance(90) ? "catch" : "x") + " " + script_word(depth);
        if (chance(20)) c += " -quiet";
        break;
      case 11:
      case 12:
        c = "catch " + script_word(depth);
        if (chance(60)) c += " " + name();
        if (chance(20)) c += " -quiet";
        break;
      case 13:
        c = "error " + word(depth);
        for (int n = below(4); n > 0; --n) c += " " + word(depth);
        break;
      case 14: c = pick({"stop", "exit", "exit 3", "halt", "resume", "die -code 7", "cmdcount", "cmdcount -reset"}); break;
      case 15: c = "cmdcount " + script_word(depth) + (chance(50) ? " " + name() : ""); break;
      case 16:
        c = "subst";
        if (chance(30)) c += pick({" -nobackslashes", " -nocommands", " -novariables"});
        c += " " + word(depth);
        break;
      case 17:
      case 18: c = "frame " + script_word(depth); break;
      case 19:
        c = pick({"nosuchcommand", "::nosuch", "12", "-3.5", "{}", "\"\"", "::uplevel 0 {set a}", "puts x",
                  "proc pf {n {m 1} args} {if {< $n 1} {return [set a]}; return [pf [- $n 1]]}", "pf 2",
                  "set a [pf 1 x y]", "if {set a {set x 2}; + 0 1} $a", "if 1 {return $a}",
                  "proc pg {n} {if {< $n 2} {return $n}; return [+ [pg [- $n 1]] [pg [- $n 2]]]}", "pg 4",
                  "set a [pg 3]", "+ [pg 3] $a", "set a [+ $a [pg 2]]",
                  "proc ph {n} {if {< $n 1} {return [info level]}; return [+ 1 [ph [- $n 1]]]}", "ph 2",
                  "lappend a [ph 1] [pg $a]", "proc pg {n} {return [+ $n [set a]]}",
                  "proc pk {n} {if {- $n 2} {return [- 0 $n]}; return [pk [- $n 1]]}", "pk 3", "pk $a",
                  "proc pu {n} {unset n; set n 3; upvar 0 n m; return [+ $m [pg 2]]}", "pu 1",
                  "proc pn {n} {return [info procname][uplevel 1 {set a}]}", "::pn 1", "pn [pn 2]",
                  "proc pq {n} {if {< $n 2} {return $a}; return [pq [- $n 1]]}", "pq 2", "set a [pq $a]",
                  "proc pr {n {m 0}} {if {< $n 1} {return $m}; return [- 0 [pr [- $n 1] [+ $m 1]]]}", "pr 1 [pg 2]",
                  "pr [set a]", "* 2 [set a]", "- 1 [pr 2 -1]", "rename pg pz; pz [pz 1]; rename pz pg",
                  "- [set a] [pg 2]", "+ [pg 3] [pr 1 [set a]]"});
        break;
      case 20: c = "::" + std::string(pick({"catch", "set", "upvar", "uplevel", "global"})) + " " + word(depth); break;
      case 28:
        c = pick({"+", "-", "*", "/", "**", ">>", "<<", "%", "&&", "<", "==", "+=", "/=", "eq", "eqn", "+++", "!", "~",
                  "incr", "decr", "::+", "string length", "string toupper", "string index", "string map", "format",
                  "lindex", "llength", "dict get", "dict set a", "dict get $a", "dict size $a", "string equal",
                  "string RANGE", "string trim", "string reverse", "string replace", "string tolower",
                  "string TrimRight", "string trimleft"});
        for (int n = below(4); n > 0; --n) c += " " + (chance(50) ? operand() : word(depth));
        if (c.starts_with("string") && chance(20)) c += " -var";  // the subject a variable edited in place
        break;
      case 27:
        // List builders and walkers over the same names the other commands write.
        switch (below(4)) {
          case 0: c = "foreach " + (chance(30) ? "{" + name() + " " + name() + "}" : name()) + " " + word(depth) + " " + script_word(depth); break;
          case 1:
            c = chance(25) ? "lset " + name() + " " + pick({"0", "1", "end", "end-1", "3", "01"}) + " " + word(depth)
                           : "lappend " + name() + " " + word(depth) + (chance(20) ? " " + word(depth) : "");
            break;
          case 2: {
            // Numbers handed from element to counter to list.
            const std::string v = name();
            c = "foreach " + v + " " + pick({"{1 -2 007 +3 9}", "{10 x 20}", "$a", "{4 5}"}) + " {incr " + name() + " $" + v +
                "; lappend " + name() + " $" + v + "}";
            break;
          }
          default:
            c = std::string("lsort ") + (chance(50) ? word(depth) : pick({"{3 -1 007 +2 2 x 10}", "$a", "{9 $x 1}"})) +
                pick({"", " -integer", " -integer -decreasing", " -nocase"});
            break;
        }
        break;
      case 29:
      case 30:
        c = std::string(pick({"expr", "calc", "funct", "? ", "arity"})) + " " + (chance(70) ? "{" + expression(depth) + "}" : expression(depth));
        if (c[0] == '?') c += " " + script_word(depth) + " " + script_word(depth);
        break;
      default: {
        c = word(depth);
        for (int n = below(4); n > 0; --n) c += " " + word(depth);
        break;
      }
    }
    return c;
  }

  // A loop bounded by its own counter `n_` (no other command names it), whose condition, counter and operator commands run as
  // integer steps from the third pass on, among commands that change what they read or call.
  std::string counting_loop() {
    const std::string v = pick({"a", "x", "s"});
    const bool counted_in_body = chance(50);  // a `while`, else a `for` whose third word counts
    std::string body = counted_in_body ? pick({"incr n_", "lappend l_ $n_; incr n_", "lappend l_ [% [* $n_ 7] 5]; incr n_"})
                                       : pick({"+ $n_ 0", "cmdcount", "lappend l_ $n_", "lappend l_ [- $n_ 1]"});
    // Now and then a run of steps longer than a loop checks at once.
    for (int n = 1 + below(chance(20) ? 8 : 4); n > 0; --n) {
      std::string c;
      switch (below(chance(10) ? 5 : 4)) {
        case 0:
          c = pick({"incr V", "incr V 2", "incr V $n_", "decr V", "incr V -3", "++ V", "-- V", "incr V $V", "incr s $V",
                    "incr V [set n_]", "incr s [- $V 1]", "decr V [set V]", "incr V [string length $V]",
                    "set V [expr {$V + $n_ * 3 - ($n_ % 7)}]", "set s [expr {$V * 2 - $n_}]", "lappend l_ $V",
                    "lappend l_ [* $V 2]", "lappend l_ [- [+ $V 1] $n_]", "lappend l_ {a b}", "lappend l_ x\\$",
                    "lappend V $n_", "lappend l_ [< $V 3]", "lappend l_ {}", "set V 12", "set t_ {x y}",
                    "catch {lset l_ 0 $V}", "catch {lset l_ end-1 [* $V 2]}", "catch {lset l_ $n_ {p q}}",
                    "set e_($n_) [* $n_ 2]", "incr V $e_($n_)", "set e_($n_) [+ $V 1]; incr s $e_($n_)",
                    "decr V $e_($n_)", "dict set d_ $n_ [* $n_ 2]", "dict set d_ $n_ $V", "dict set d_ k 7",
                    "incr V [dict get $d_ $n_]", "incr s [dict get $d_ k]", "dict set d_ $n_ [+ $V 1]; incr s [dict get $d_ $n_]"});
          break;
        case 1:
          c = pick({"- $V 1", "+ $V $n_", "* $V 3", "/ 100 $V", "% $V 3", "< $V 2", "<= $n_ $V", "== $V $n_", "!= 1 $V",
                    "> $V -1", ">= 7 $V", "+ 1 2 3", "< $V", "setresult [- $V 1]", "setresult [< $n_ 2]",
                    "+ $V $e_($n_)", "< $e_($n_) $V", "+ $V [dict get $d_ $n_]", "< [dict get $d_ 1] $V"});
          break;
        case 2:
          c = pick({"unset V", "unset V; upvar 0 b V; set b 5", "set V 1.5", "set V { 7}", "set V 0x10", "set V 007",
                    "set V 9223372036854775806", "set V -9223372036854775807", "set V x", "rename < lt_; rename lt_ <",
                    "rename incr incr_; rename - incr", "rename incr -; rename incr_ incr", "trace add <",
                    "trace remove <", "trace add incr", "trace remove incr", "cmdcount", "break", "continue",
                    "rename expr ex_; rename ex_ expr", "rename set st_; rename st_ set", "trace add +",
                    "trace remove +",
                    "set V 18446744073709551615", "unset l_", "unset l_; upvar 0 b l_; set b {}", "set l_ \\{a",
                    "rename lappend la_; rename la_ lappend", "trace add lappend", "trace remove lappend",
                    "set l_ 5; incr l_", "set V [string repeat 7 40]",
                    "unset l_; upvar 0 b l_; set b {}; append l_ q; lappend l_ {x y} z", "catch {unset b}",
                    "unset l_; upvar 0 b l_; upvar 0 l_ k_; append k_ r; lappend l_ [string repeat w 40]",
                    "unset e_", "unset e_; set e_ 5", "unset e_; upvar 0 b e_", "set e_(3) x", "set e_(2) 007",
                    "unset e_(1)", "set n_ [set n_]", "unset d_", "unset d_; set d_ 5", "unset d_; upvar 0 b d_",
                    "rename dict di_; rename di_ dict", "trace add dict", "trace remove dict", "dict set d_ 2 x",
                    "dict set d_ 3 a b", "set d_ {0 1 1 2}", "dict set d_ 1 {x y}"});
          // Late in the loop, once its steps run from their checks.
          if (chance(50)) c = "if {== $n_ " + pick_text({"2", "3"}) + "} {" + c + "}";
          break;
        case 3:
          c = pick({"setresult [set V]", "catch {incr V x}", "puts $V", "set t_ [set V]", "set V [set V]", "set t_ $V",
                    "dictresult; set t_ 2; lappend l_ 1",
                    "set V [string trim $V]", "set t_ [+ $V 1]", "catch {puts $d_}", "set t_ [dict set d_ 9 $V]"});
          break;
        default:  // a loop of its own, whose steps run between the outer loop's
          c = pick({"set m_ 0; while {< $m_ 2} {incr m_; incr V}", "for {set m_ 0} {< $m_ 2} {incr m_} {- $V 1}",
                    "set m_ 0; while {incr m_; < $m_ 3} {incr V -1; continue}"});
          break;
      }
      for (size_t at; (at = c.find('V')) != std::string::npos;) c.replace(at, 1, v);
      body += pick({"; ", "\n", ";"}) + c;
    }
    const std::string start = "set " + v + " " + pick({"0", "-2", "9223372036854775805", "1.5", "007", "\\ 7", "0x10", "x", "{}"});
    // Conditions of one step, of steps, or ending in a step.
    const std::string bound = pick({"4", "6"});
    const std::string test = pick_text({"< $n_ " + bound, "> " + bound + " $n_", "- " + bound + " $n_",
                                        "+ 0 0; < $n_ " + bound, "set t_ $n_; < $t_ " + bound, "set t_ 1; < $n_ " + bound,
                                        "set t_ 1; incr k_ -1", "incr k_ -1", "set t_ [expr {$n_ + 1}]; < $t_ " + bound,
                                        "incr n_ 0; incr k_ -1"});
    std::string loop = start + (chance(50) ? "; set e_(0) 1; set e_(1) -2; set e_(2) 3; set e_(3) 4" : "") +
                       (chance(50) ? "; catch {unset d_}; dict set d_ 0 1; dict set d_ 1 -2; dict set d_ k 5; dict set d_ 2 3; dict set d_ 3 007" : "") + "; set l_ " + pick({"{}", "{a b}", "\\{a"}) + "; set k_ " + bound +
                       (counted_in_body ? "; set n_ 0; while {" + test + "} {" + body + "}"
                                        : "; for {set n_ 0} {" + test + "} {incr n_} {" + body + "}");
    // Or a foreach whose loop variable may be one the body counts, over a list that may change; the
    // result its last pass leaves shown.
    if (chance(30))
      loop = start + "; set k_ " + bound + "; set n_ 0; set l_ {3 4 5}; puts <[foreach " + pick_text({v, "e_", "n_", "k_"}) + " " +
             pick_text({"{0 1 2 3 4}", "{1 -2 007 x 5 -0}", "{9223372036854775806 9223372036854775807 -1}",
                        "\"1\\n22 333\"", "{a {b c} 4}", "$l_", "{5 abcdefghijklmnopqrstuvwxyz0123456789 6}"}) +
             " {" + body + pick_text({"", "; lappend l_ 1", "; set l_ x", "; unset " + v}) + "}]>";
    // The same in a procedure's own frame.
    return chance(25) ? "proc lp_ {} {" + loop + "; list $n_ [set " + v + "] [set l_]}; lp_" : loop + "; set l_";
  }

  bool loops_;
  std::mt19937 rng_;
};

class EvalFuzzTest : public testing::Test {
 protected:
  void SetUp() override {
    zorim::reset_switches();
    zorim::reset_eval_state();
    zorim::switches().autoexec = 0;
    zorim::eval_state().depth_limit = kFuzzDepthLimit;
    console_test::reset_all();
    call_trace_stack()->clear();
  }
  void TearDown() override {
    console_test::reset_all();
    zorim::reset_switches();
    zorim::reset_eval_state();
  }

  static void start(zorimInterpreter& interp) {
    std::memset(&interp, 0, sizeof interp);
    ASSERT_EQ(zorimInitInterp(&interp), 0);
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
    zorimRegisterCommand(&interp, "frame", cmd_frame, nullptr, 1);
    zorimRegisterCommand(&interp, "puts", cmd_puts, nullptr, 0);
    zorimRegisterCommand(&interp, "dictresult", cmd_dict_result, nullptr, 0);
    zorimRegisterCommand(&interp, "unset", cmd_unset, nullptr, 0);
  }

  // Runs the scripts of one seed, a fresh interpreter every few scripts; `transcript`, when given,
  // gets what each script printed, its code, its result and the commands it ran.
  static void run_seed(uint32_t seed, int count, bool show, std::string* transcript = nullptr) {
    ScriptGen gen(seed, transcript != nullptr);
    zorimInterpreter interp;
    start(interp);
    zorimCallFrame* global = interp.callframe;
    for (int i = 0; i < count; ++i) {
      std::string script = gen.script();
      if (show) std::fprintf(stderr, "---- seed %u script %d\n%s\n", seed, i, script.c_str());
      {
        console_test::PlainStdout out;
        const uint32_t before = interp.commands_run;
        const int code = zorimEval(&interp, script.c_str(), 0, 0);
        if (transcript) {
          *transcript += out.take();
          *transcript += "\n[" + std::to_string(code) + " " + std::to_string(interp.commands_run - before) + " " +
                         std::to_string(interp.last_subst_code) + "] " + (interp.result ? interp.result : "") + "\n";
        }
      }
      // The switches a script may flip must not leak into the next one.
      zorim::switches().autoexec = 0;
      zorim::switches().single_step = 0;
      ASSERT_EQ(interp.callframe, global) << "seed " << seed << " script " << i << ":\n" << script;
      ASSERT_EQ(interp.callframe->level, 0) << script;
      ASSERT_EQ(interp.level, 0) << script;
      ASSERT_EQ(zorim::eval_state().depth, 0) << script;
      ASSERT_EQ(zorim::eval_state().handler_calls, 0) << script;
      ASSERT_EQ(zorim::switches().quiet, 0) << script;
      ASSERT_EQ(call_trace_stack()->count(), 0) << script;
      ASSERT_FALSE(g_frame_mismatch) << script;
      if ((i + 1) % kScriptsPerInterpreter == 0) {
        zorimFreeInterp(&interp);
        start(interp);
        global = interp.callframe;
      }
    }
    zorimFreeInterp(&interp);
  }
};

int scripts_per_seed() {
  if (const char* env = std::getenv("ZORIM_FUZZ_SCRIPTS")) return std::atoi(env);
  return time_limit_slowdown > 1 ? 1000 : 3000;
}

TEST_F(EvalFuzzTest, GeneratedScriptsLeaveTheInterpreterSound) {
  std::vector<uint32_t> seeds = {1, 2, 3, 17, 4242};
  if (const char* env = std::getenv("ZORIM_FUZZ_SEED")) seeds = {static_cast<uint32_t>(std::strtoul(env, nullptr, 10))};
  const bool show = std::getenv("ZORIM_FUZZ_SHOW") != nullptr;
  for (uint32_t seed : seeds) {
    run_seed(seed, scripts_per_seed(), show);
    if (HasFatalFailure()) return;
  }
}

// A transcript per seed with the quick paths off, then on; the two must agree byte for byte.
TEST_F(EvalFuzzTest, QuickPathsMatchTheInterpretedPath) {
  std::vector<uint32_t> seeds = {5, 6, 7};
  if (const char* env = std::getenv("ZORIM_FUZZ_SEED")) seeds = {static_cast<uint32_t>(std::strtoul(env, nullptr, 10))};
  const int count = std::getenv("ZORIM_FUZZ_SCRIPTS") ? scripts_per_seed() : 600;
  const bool show = std::getenv("ZORIM_FUZZ_SHOW") != nullptr;
  const bool saved = zorim::quick_paths();
  for (uint32_t seed : seeds) {
    std::string transcripts[2];
    for (int on = 0; on < 2; ++on) {
      TearDown();
      SetUp();
      mt_seed(seed);
      crt_srand(seed);
      zorim::set_quick_paths(on == 1);
      run_seed(seed, count, show, &transcripts[on]);
      zorim::set_quick_paths(saved);
      if (HasFatalFailure()) return;
    }
    ASSERT_EQ(transcripts[0].size(), transcripts[1].size()) << "seed " << seed;
    size_t at = 0;
    while (at < transcripts[0].size() && transcripts[0][at] == transcripts[1][at]) ++at;
    ASSERT_EQ(at, transcripts[0].size()) << "seed " << seed << ", first difference after:\n"
                                         << transcripts[0].substr(at > 400 ? at - 400 : 0, 500);
  }
}

}  // namespace
