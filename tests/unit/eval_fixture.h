// An interpreter with small test-only commands for the evaluator's tests: `set`, `catch`, a word
// recorder and handlers that give chosen codes or leave chosen result kinds.
#pragma once

#include "console_test_support.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/zorim.h"
#include "support/stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace eval_test {

// Words of each recorder or unknown call in order, name first; static storage shared by every test
// and cleared in SetUp.
inline std::vector<std::vector<std::string>>& recorded() {
  static std::vector<std::vector<std::string>> calls;
  return calls;
}
// The code that cmd_unknown returns; tests set it to choose how evaluation goes on after an
// unknown command.
inline int& unknown_code() {
  static int code = 0;
  return code;
}
// Result kinds seen by cmd_kind_probe, cleared in SetUp.
inline std::vector<int>& kinds_seen() {
  static std::vector<int> kinds;
  return kinds;
}

// Takes one or two words after the name and answers any other count with ZORIM_STOP; a missing
// value is passed as null to zorimSetVarRef.
inline int32_t cmd_set(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2 || argc > 3) return ZORIM_STOP;
  return zorimSetVarRef(interp, argv[1], argc > 2 ? argv[2] : nullptr, 1);
}

// catch script ?var?: the script's code as the result.
inline int32_t cmd_catch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return ZORIM_STOP;
  std::string script(argv[1]);
  int code = zorimEval(interp, script.c_str(), 0, 0);
  if (argc > 2) set_var(interp, argv[2], interp->result, -1);
  zorimSetResult(interp, std::to_string(code).c_str(), 0);
  return ZORIM_OK;
}

inline int32_t cmd_rec(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  recorded().emplace_back(argv, argv + argc);
  zorimSetResult(interp, "", 0);
  return ZORIM_OK;
}

// The first word is the code as atoi reads it, so non-numbers give 0, and the second word is the
// result; for example "code 3 stop" returns 3 with result "stop".
inline int32_t cmd_code(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimSetResult(interp, argc > 2 ? argv[2] : "", 0);
  return argc > 1 ? std::atoi(argv[1]) : 0;
}

// Leaves its word with result kind 7, the kind that cmd_kind_probe and the fuzz test's dictionary
// result use.
inline int32_t cmd_k7(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimSetResult(interp, argc > 1 ? argv[1] : "", 0);
  interp->result_kind = 7;
  return ZORIM_OK;
}

// Records the result kind that a command named `set` or `=` finds at its call.
inline int32_t cmd_kind_probe(zorimInterpreter* interp, int32_t, char**, void*) {
  kinds_seen().push_back(interp->result_kind);
  return ZORIM_OK;
}

// Records its words like cmd_rec, but returns whatever unknown_code() holds.
inline int32_t cmd_unknown(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  recorded().emplace_back(argv, argv + argc);
  zorimSetResult(interp, "", 0);
  return unknown_code();
}

inline int32_t cmd_eval(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return ZORIM_STOP;
  std::string script(argv[1]);
  return zorimEval(interp, script.c_str(), 0, 0);
}

// Resets the global switches and eval state before each test and turns autoexec off, so unknown
// words report not-found instead of running; the interpreter is zeroed before zorimInitInterp.
class EvalTest : public testing::Test {
 protected:
  void SetUp() override {
    zorim::reset_switches();
    zorim::reset_eval_state();
    zorim::switches().autoexec = 0;
    recorded().clear();
    kinds_seen().clear();
    unknown_code() = 0;
    call_trace_stack()->clear();
    std::memset(&interp, 0, sizeof interp);
    ASSERT_EQ(zorimInitInterp(&interp), 0);
    add("set", cmd_set);
    add("catch", cmd_catch);
    add("rec", cmd_rec);
    add("code", cmd_code);
    add("k7", cmd_k7);
    add("eval", cmd_eval);
  }
  void TearDown() override {
    zorimFreeInterp(&interp);
    call_trace_stack()->clear();
    zorim::reset_switches();
    zorim::reset_eval_state();
  }

  // isproc 1 registers the handler as a procedure entry, which changes how a code 2 from it is
  // treated.
  void add(const char* name, zorimHandler handler, int16_t isproc = 0) {
    ASSERT_EQ(zorimRegisterCommand(&interp, name, handler, nullptr, isproc), 0) << name;
  }
  int eval(const char* script) { return zorimEval(&interp, script, 0, 0); }
  // Runs a script with standard output captured.
  int eval_quiet(const char* script, std::string* out = nullptr) {
    console_test::PlainStdout capture;
    int code = eval(script);
    std::string text = capture.take();
    if (out) *out = text;
    return code;
  }
  // Reads a variable by name, giving "<missing>" when it is absent or has no value.
  std::string value(const char* name) {
    zorimVar* v = zorimGetVar(&interp, name, -1);
    return v && v->val ? v->val : "<missing>";
  }
  std::string result() const { return interp.result ? interp.result : "<null>"; }

  zorimInterpreter interp;
};

}  // namespace eval_test
