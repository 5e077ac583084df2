// The interpreter record: start-up and release, the result, call frames, code and type names.
#include "interp/zorim.h"

#include "interp/commands_table.h"
#include "interp/interp_registry.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "interp/var_unset.h"
#include "support/console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

zorimInterpreter* _pglobal_interp = nullptr;

namespace {

constexpr const char* kReturnCodeNames[] = {"ok",   "error", "return", "break",  "continue",
                                            "exit", "stop",  "goto",   "defined"};
constexpr const char* kErrorKindTexts[] = {"No error",
                                           "Syntax error",
                                           "Expected integer",
                                           "Stack overflow",
                                           "Error calling Velement",
                                           "Memory allocation",
                                           "Can't unset a struct member",
                                           "Error"};
constexpr const char* kTypeNames[] = {"auto",    "const",      "array", "struct",  "field", "pointer",
                                      "variant", "dictionary", "stack", "unknown", "list"};

// Interpreters initialised and not yet freed, oldest first: when the newest goes, the one before
// it becomes the global interpreter again. Never destroyed, so a free during exit still finds it.
std::vector<zorimInterpreter*>& live_interps() {
  static auto* live = new std::vector<zorimInterpreter*>();
  return *live;
}

void forget_interp(zorimInterpreter* interp) {
  auto& live = live_interps();
  live.erase(std::remove(live.begin(), live.end(), interp), live.end());
  if (_pglobal_interp == interp) _pglobal_interp = live.empty() ? nullptr : live.back();
}

}  // namespace

const std::vector<zorimInterpreter*>& zorim::live_interpreters() { return live_interps(); }

extern "C" {

int zorimInitInterp(zorimInterpreter* interp) {
  if (!interp) return 1;
  interp->level = 0;
  interp->callframe = zorim::frame_new(0, nullptr);
  if (!interp->callframe) return 1;
  interp->commands = nullptr;
  interp->command_count = 0;
  interp->sorted = 0;
  ++zorim::detail::g_command_generation;  // what was found in a table this record held before is gone
  interp->commands_run = 0;
  interp->trace_text = nullptr;
  interp->trace_names = nullptr;
  interp->trace_count = 0;
  interp->trace_on = 0;
  interp->result = static_cast<char*>(std::calloc(1, 1));
  forget_interp(interp);  // an interpreter set up again without a free in between
  try {
    live_interps().push_back(interp);
  } catch (const std::bad_alloc&) {
  }
  _pglobal_interp = interp;
  return 0;
}

zorimCallFrame* zorimPushCallFrame(zorimInterpreter* interp, const char* proc_name) {
  if (!interp || !interp->callframe) return nullptr;
  zorimCallFrame* frame = zorim::frame_new(interp->callframe->level + 1, interp->callframe, proc_name);
  if (!frame) return nullptr;
  interp->callframe = frame;
  return frame;
}

int zorimDropCallFrame(zorimInterpreter* interp) {
  if (!interp || !interp->callframe) return 1;
  zorimCallFrame* frame = interp->callframe;
  interp->callframe = frame->parent;
  zorim::release_frame_structs(frame);
  zorim::frame_release(frame);
  return 0;
}

int zorimFreeInterp(zorimInterpreter* interp) {
  if (!interp) return 0;
  // Every frame still standing goes, innermost first, so no link outlives its target's frame.
  while (interp->callframe) zorimDropCallFrame(interp);
  zorimFreeCommands(interp);
  std::free(*zorim::result_field(interp));
  std::free(interp->trace_text);
  string_vector_free(&interp->trace_names, interp->trace_count);
  string_vector_free(&interp->watch_names, interp->watch_count);
  std::memset(interp, 0, sizeof *interp);
  forget_interp(interp);  // a freed interpreter is never the global one
  return 0;
}

int zorimSetResult(zorimInterpreter* interp, const char* text, int32_t length) {
  if (!interp) return 0;
  char* copy = nullptr;
  int32_t copied = 0;
  if (text) {
    size_t n = length < 1 ? std::strlen(text) : static_cast<size_t>(length);
    copy = static_cast<char*>(std::malloc(n + 1));
    if (copy) {
      std::memcpy(copy, text, n);
      copy[n] = 0;
      copied = static_cast<int32_t>(n);
    }
  }
  // The copy is taken first: callers may pass the current result itself.
  std::free(*zorim::result_field(interp));
  interp->result = copy;
  interp->result_length = copied;
  return 0;
}

zorimCallFrame* zorimGetCallFrame(zorimInterpreter* interp, int32_t level) {
  if (!interp) return nullptr;
  if (level < 0) level = 0;
  zorimCallFrame* frame = interp->callframe;
  while (frame && frame->level > level && frame->level != 0 && frame->parent) frame = frame->parent;
  return frame;
}

const char* zorimReturnCodeName(zorimInterpreter* interp, int code) {
  if (code < 0 || code > 8) return "Unhandled error";
  char text[16];
  std::snprintf(text, sizeof text, "%i", code);
  if (interp) set_var(interp, "::errorCode", text, 0);
  return kReturnCodeNames[code];
}

int zorimSetErrorKind(zorimInterpreter* interp, int kind, const char* text) {
  if (kind < 0 || kind > 7) kind = 7;
  const auto& sw = zorim::switches();
  if (text && (sw.verbose || sw.debug)) {
    console_printf("%s: %s\r\n", text, kErrorKindTexts[kind]);
  }
  char code[16];
  std::snprintf(code, sizeof code, "%i", kind);
  set_var(interp, "::errorCode", code, 0);
  return set_var(interp, "::errorMsg", kErrorKindTexts[kind], 0);
}

const char* zorimTypeName(int type) {
  if (type < 0 || type > 10) return "error";
  return kTypeNames[type];
}

}  // extern "C"
