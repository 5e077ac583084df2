// Procedures: defining (proc, sub, apply), the procedure caller and its frame, leaving a body
// (return), the frame depth (level) and the indirect calls call and gosub.
#include "interp/commands/procedures.h"

#include "interp/command_kit.h"
#include "interp/commands/command_names.h"
#include "interp/eval.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/number_words.h"
#include "interp/quick_call.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "interp/var_store.h"
#include "interp/var_unset.h"
#include "support/guid.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace zorim {

namespace {

constexpr int32_t kMaxProcLevel = 1000;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void free_params(zorimProcParam* params, int32_t count) {
  if (!params) return;
  for (int32_t i = 0; i < count; ++i) {
    std::free(params[i].name);
    std::free(params[i].defval);
  }
  std::free(params);
}

void free_proc(zorimProc* proc) {
  std::free(proc->args);
  std::free(proc->body);
  std::free(proc->called_as);
  frame_drop_parked(proc->parked);
  free_params(proc->params, proc->param_count);
  delete proc;
}

// The command table's releaser: a record whose call is still running goes when that call ends.
void release_proc(void* privdata) {
  auto* proc = static_cast<zorimProc*>(privdata);
  if (proc->running > 0)
    proc->released = true;
  else
    free_proc(proc);
}

// The end of the word that starts at `p` as the list splitter reads it.
const char* word_end(const char* p, const char* e) {
  auto step = [e](const char* q) { return (*q == '\\' && q + 1 < e) ? q + 2 : q + 1; };
  if (*p == '"') {
    ++p;
    while (p < e && *p != '"') p = step(p);
    return p < e ? p + 1 : p;
  }
  if (*p == '{') {
    int depth = 0;
    while (p < e) {
      if (*p == '{') ++depth;
      else if (*p == '}' && --depth == 0) return p + 1;
      p = step(p);
    }
    return p;
  }
  while (p < e && !is_blank(*p)) p = step(p);
  return p;
}

// A parameter item's words. A default that starts with "[" runs to its matching "]" so that
// `{n [llength $l]}` is a name and a default, not three words.
int split_param_item(const std::string& item, SplitItems& words) {
  const char* p = item.c_str();
  const char* e = p + item.size();
  while (p < e && is_blank(*p)) ++p;
  if (p < e) {
    const char* q = word_end(p, e);
    while (q < e && is_blank(*q)) ++q;
    if (q < e && *q == '[') {
      const int close = match_bracket_or_zero(q, '[', ']');
      if (close > 0 && q + close == e) {
        SplitItems first;
        first.adopt(zorimSplitArgs(std::string(p, word_end(p, e)).c_str(), first.holder(), 0, 0));
        std::string name = first[0];
        char* both[] = {name.data(), const_cast<char*>(q)};
        const int n = string_vector_append(words.holder(), 0, both, 2, 0);
        words.adopt(n);
        return n == 2 ? 2 : -1;
      }
    }
  }
  words.adopt(zorimSplitArgs(item.c_str(), words.holder(), 0, 0));
  return words.size();
}

void strip_quotes(std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
}

// Reads the parameter list into `proc`; false after a report.
bool read_params(zorimInterpreter* interp, char** argv, zorimProc* proc) {
  SplitItems items;
  items.adopt(zorimSplitArgs(argv[2], items.holder(), 0, 0));
  const int count = items.size();
  if (count <= 0) return true;
  proc->params = static_cast<zorimProcParam*>(std::calloc(static_cast<size_t>(count), sizeof(zorimProcParam)));
  if (!proc->params) throw std::bad_alloc();
  proc->param_count = count;
  for (int i = 0; i < count; ++i) {
    std::string item = items[i];
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    SplitItems words;
    const int n = split_param_item(item, words);
    if (n < 0) throw std::bad_alloc();
    if (n > 2) {
      zorimReportError(interp, msg::kInvalidArgumentWord, argv[0], argv[1]);
      return false;
    }
    std::string name = words[0];
    std::string value = words[1];
    strip_quotes(name);
    strip_quotes(value);
    if (value == "{}" || value == "\"\"") value.clear();
    if (!value.empty()) {
      // Bracketed commands in a default run once, now; variables stay as written.
      if (char* done = zorimSubstTemplate(interp, value.c_str(), 0, 1, 0)) {
        value = done;
        std::free(done);
      }
    }
    zorimProcParam& param = proc->params[i];
    param.fields = n;
    param.name = heap_copy(name);
    param.defval = heap_copy(value);
    if (!param.name || !param.defval) throw std::bad_alloc();
    param.name_length = std::strlen(param.name);
    param.slot_name = var_name({param.name, param.name_length});
  }
  proc->plain_params = true;
  for (int i = 0; i < count && proc->plain_params; ++i) {
    const char* name = proc->params[i].name;
    proc->plain_params = *name && !(name[0] == ':' && name[1] == ':');
    for (int j = 0; j < i && proc->plain_params; ++j) proc->plain_params = std::strcmp(proc->params[j].name, name) != 0;
  }
  return true;
}

// `args` gathers the remaining words as list text, each written as `list` writes it.
std::string gather_args(int32_t argc, char** argv, int32_t first) {
  ListTextBuilder joined;
  for (int32_t i = first; i < argc; ++i) {
    if (i > first) joined.text() += ' ';
    joined.item(argv[i]);
  }
  return std::move(joined.finish());
}

// The length of a word handed to a parameter, and its number when it is a count as write_int
// writes it (`fibo [- $n 1]`): one pass over the digits measures the usual short value.
// Only write_int's own digits count: at most 18, no leading zero, no "-0".
[[gnu::always_inline]] inline size_t measure_word(const char* value, int64_t& number, bool& counted) {
  const char* digits = value + (value[0] == '-');
  const char* p = digits;
  uint64_t v = 0;
  for (unsigned d; (d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'}) <= 9; ++p) v = v * 10 + d;
  if (*p) {
    counted = false;
    return static_cast<size_t>(p - value) + std::strlen(p);
  }
  const auto n = p - digits;
  counted = n >= 1 && n <= 18 && (digits[0] != '0' || (n == 1 && digits == value));
  number = digits == value ? static_cast<int64_t>(v) : -static_cast<int64_t>(v);
  return static_cast<size_t>(p - value);
}

// Sets a parameter in the new frame as set_var does; a name the frame does not hold yet (the usual
// case) becomes a record at once, given to `*pushed`. `fresh`: the frame holds no record of the name.
int bind_param(zorimInterpreter* interp, const zorimProcParam& param, const char* value, zorimVar** pushed,
               bool fresh) {
  *pushed = nullptr;
  const char* name = param.name;
  const std::string_view key(name, param.name_length);
  if (fresh) [[likely]] {
    // A count handed down keeps its number: the body's steps read it at once.
    int64_t number = 0;
    bool counted;
    const size_t length = measure_word(value, number, counted);
    return (*pushed = frame_push_value(interp->callframe, key, value, length, counted ? &number : nullptr, true)) ? 0 : 1;
  }
  if (name[0] != ':' || name[1] != ':') {
    if (!frame_find(interp->callframe, key))
      return (*pushed = frame_push_value(interp->callframe, key, value, std::strlen(value))) ? 0 : 1;
  }
  return set_var(interp, name, value, -1);
}

// bind_param for the parameter `i` of a frame that waited parked: its record takes the value.
int rebind_param(zorimCallFrame* frame, uint32_t i, const char* value, zorimVar** pushed) {
  int64_t number = 0;
  bool counted;
  const size_t length = measure_word(value, number, counted);
  return (*pushed = frame_rebind(frame, i, value, length, counted ? &number : nullptr)) ? 0 : 1;
}

// Two short texts compared in line: a procedure's name, most often.
inline bool same_text(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (!*a) return true;
  return false;
}

// One call in progress: the record stays alive, and the caller's frame comes back on every way
// out, whatever the body did to the current frame.
class ProcCall {
 public:
  ProcCall(zorimInterpreter* interp, zorimProc* proc) : interp_(interp), proc_(proc), caller_(interp->callframe) {
    ++proc_->running;
  }
  ~ProcCall() {
    if (frame_) release(frame_, true);
    interp_->callframe = caller_;
    if (--proc_->running == 0 && proc_->released) free_proc(proc_);
  }
  ProcCall(const ProcCall&) = delete;
  ProcCall& operator=(const ProcCall&) = delete;

  // As zorimPushCallFrame, from the caller's frame. The usual call, by the name of the last, shows
  // the record's own copy of the name.
  bool push(const char* name) {
    char*& kept = proc_->called_as;
    bool lent = kept && same_text(kept, name);
    if (!lent && proc_->running == 1) {  // this call alone: no frame reads the old name
      std::free(kept);
      kept = heap_copy(name);  // null when out of memory: the frame copies the name then
      lent = kept != nullptr;
    }
    if (lent && proc_->parked) {
      frame_ = frame_unpark(proc_->parked, caller_->level + 1, caller_, kept);
      unparked_ = true;
    } else {
      frame_ = lent ? frame_new_lent_name(caller_->level + 1, caller_, kept) : frame_new(caller_->level + 1, caller_, name);
      if (!frame_) return false;
    }
    interp_->callframe = frame_;
    return true;
  }
  // A parameter the frame was given as a new record (null: one set otherwise) goes into its frame
  // slot: the body finds it there. The parameters' names are all distinct, so listing the next
  // leaves it standing.
  void bound(const zorimProcParam& param, zorimVar* var) {
    if (!var) return;
    if (param.slot_name) slot_note(interp_, param.slot_name, var);
    if (!unparked_) frame_note_param(frame_, var);
  }
  // The frame waited parked: its parameters' records are there, to be given their values.
  bool unparked() const { return unparked_; }
  zorimCallFrame* frame() const { return frame_; }
  // Drops the frame now (a failed binding).
  void drop() {
    release(frame_, false);
    frame_ = nullptr;
    interp_->callframe = caller_;
  }

 private:
  // As zorimDropCallFrame of the frame this call pushed: its parent is current while it goes.
  // `may_park`: the call ended with its parameters bound; the frame may wait for the next call.
  void release(zorimCallFrame* frame, bool may_park) {
    interp_->callframe = caller_;
    release_frame_structs(frame);
    if (!may_park || !proc_->plain_params ||
        !frame_park(proc_->parked, frame, static_cast<uint32_t>(proc_->param_count)))
      frame_release(frame);
  }

  zorimInterpreter* interp_;
  zorimProc* proc_;
  zorimCallFrame* caller_;
  zorimCallFrame* frame_ = nullptr;
  bool unparked_ = false;
};

int32_t call_proc(zorimInterpreter* interp, int32_t argc, char** argv, zorimProc* proc) {
  if (interp->callframe->level >= kMaxProcLevel) {
    zorimReportError(interp, "Stack overflow in proc '%s' at level %li\r\n", argv[0],
                     static_cast<long>(interp->callframe->level));
    return ZORIM_ERROR;
  }
  if (proc->param_count > 0 && !proc->params) {
    zorimReportError(interp, "proc '%s' argument list '%s' is invalid\r\n", argv[0], proc->args);
    return ZORIM_ERROR;
  }
  ProcCall call(interp, proc);
  if (!call.push(argv[0])) throw std::bad_alloc();
  const int32_t count = proc->param_count;
  int32_t k = 0;
  std::string joined;
  for (int32_t i = 0; i < count; ++i) {
    const zorimProcParam& param = proc->params[i];
    if (!*param.name) continue;
    ++k;
    const char* value = param.defval;
    if (k < argc) {
      value = argv[k];
      if (k == count && argc - count > 1 && std::strcmp(param.name, "args") == 0) {
        joined = gather_args(argc, argv, k);
        value = joined.c_str();
      }
    }
    zorimVar* pushed = nullptr;
    const int bound = call.unparked() ? rebind_param(call.frame(), static_cast<uint32_t>(i), value, &pushed)
                                      : bind_param(interp, param, value, &pushed, proc->plain_params);
    call.bound(param, pushed);
    if (bound != 0) {
      zorimReportError(interp, "proc '%s' Failed to set variable '%s'\r\n", argv[0], param.name);
      zorimReportError(interp, "proc: Exception calling '%s'\r\n", argv[0]);
      if (interp->result) zorimSetResult(interp, "", 0);
      call.drop();
      return ZORIM_ERROR;
    }
  }
  return eval_program(interp, proc->program, false, false);
}

struct CodeName {
  const char* name;
  int32_t code;
};
constexpr CodeName kCodeNames[] = {{"ok", ZORIM_OK},           {"error", ZORIM_ERROR}, {"return", ZORIM_RETURN},
                                   {"break", ZORIM_BREAK},     {"continue", ZORIM_CONTINUE},
                                   {"exit", ZORIM_EXIT},       {"stop", ZORIM_STOP},   {"goto", ZORIM_GOTO},
                                   {"defined", ZORIM_DEFINED}};

int32_t code_of_word(const char* word) {
  for (const CodeName& c : kCodeNames)
    if (stricmp_ascii(word, c.name) == 0) return c.code;
  return dec_to_int32(word, nullptr);
}

}  // namespace

}  // namespace zorim

namespace {

// Every procedure entry runs through this caller, which `proc` registers; it stands below.
int32_t zorimCallProc(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// proc name params body
int32_t zorimCommandProc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  auto* proc = new (std::nothrow) zorimProc{};
  if (!proc) return ZORIM_ERROR;
  struct Pending {
    zorimProc* proc;
    ~Pending() {
      if (proc) zorim::free_proc(proc);
    }
  } pending{proc};
  const int32_t defined = zorim::guarded(w, {zorim::GuardStyle::kException}, [&] {
    if (!zorim::read_params(interp, argv, proc)) return ZORIM_ERROR;
    proc->args = zorim::heap_copy(argv[2]);
    proc->body = zorim::heap_copy(argv[3]);
    if (!proc->args || !proc->body) return ZORIM_ERROR;
    proc->program = zorim::program_for_text(proc->body, std::strlen(proc->body));
    return ZORIM_OK;
  });
  if (defined != ZORIM_OK) return defined;
  const int code = zorimRegisterCommand(interp, argv[1], zorimCallProc, proc, 1);
  if (code == ZORIM_DEFINED) return w.fail("%s: '%s' is already defined\r\n", argv[0], argv[1]);
  if (code != ZORIM_OK) {
    zorimSetResult(interp, "", 0);
    return code;
  }
  pending.proc = nullptr;
  zorimSetResult(interp, "", 0);
  return ZORIM_OK;
}

int32_t zorimCallProc(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  if (!privdata) {
    zorimReportError(interp, "proc: NULL pointer in pd\r\n");
    return ZORIM_ERROR;
  }
  static constexpr zorim::Guard kGuard{zorim::GuardStyle::kException, "proc", "Unhandled exception", nullptr,
                                       zorim::GuardCatch::kEverything};
  try {
    return zorim::call_proc(interp, argc, argv, static_cast<zorimProc*>(privdata));
  } catch (...) {
    // The guard answers what the call threw, as if it had run the call: the words are only
    // gathered for that answer.
    zorim::Words w(interp, argc, argv);
    return zorim::guarded(w, kGuard, []() -> int32_t { throw; });
  }
}

}  // namespace

int zorimIsActiveProc(zorimInterpreter* interp, const char* name) {
  if (!interp || !name || !interp->callframe || interp->callframe->level == 0) return 0;
  auto bare = [](const char* n) { return std::strncmp(n, "::", 2) == 0 ? n + 2 : n; };
  name = bare(name);
  int answer = 1;
  for (zorimCallFrame* f = interp->callframe; f && f->level > 0; f = f->parent, answer = 2)
    if (f->proc_name && std::strcmp(bare(f->proc_name), name) == 0) return answer;
  return 0;
}

// apply {params body ?namespace?} ?arg ...?
int32_t zorimCommandApply(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::SplitItems parts;
  parts.adopt(zorimListElements(argv[1], parts.holder(), nullptr, 0, 1));
  const int n = parts.size();
  if (n != 2 && n != 3) return w.fail("apply: 1st argument must be a list pair ?namespace?\r\n");
  auto part = [&](int i) { return std::string_view(parts[i]); };
  zorim::HeapText guid(zorimGuidString());
  if (!guid) {
    zorimReportException(argv[0], "no random source for a temporary name");
    return ZORIM_ERROR;
  }
  std::string name = n == 3 ? std::string(part(2)) + "::" + guid.get() : std::string(guid.get());
  if (zorim::call_handler(interp, zorimCommandProc, zorim::WordVector{"proc", name, part(0), part(1)}) != ZORIM_OK)
    return ZORIM_ERROR;
  int32_t code = ZORIM_ERROR;
  if (zorimCmd* entry = zorimGetCommand(interp, name.c_str())) {
    zorim::WordVector words{name};
    for (int32_t i = 2; i < argc; ++i) words.push(argv[i]);
    code = zorim::call_handler(interp, entry->handler, std::move(words), entry->privdata);
    if (code == ZORIM_RETURN) code = ZORIM_OK;
  }
  const int32_t undone = zorim::call_handler(interp, zorimCommandUndef, zorim::WordVector{"undef", name});
  if (undone != ZORIM_OK) {
    zorimReportError(interp, "apply: Failed to undefine temporary proc %s\r\n", name.c_str());
    return undone;
  }
  return code;
}

namespace {

// sub name body
int32_t zorimCommandSub(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  if (!*argv[1]) return w.fail("sub: Name may not be empty\r\n");
  const int32_t code = zorim::call_handler(interp, zorimCommandProc, zorim::WordVector{"sub", argv[1], "", argv[2]});
  return code == ZORIM_OK ? ZORIM_OK : ZORIM_ERROR;
}

// return ?value? ?-code name|number? ?value?
int32_t zorimCommandReturn(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_most(4)) return w.wrong_count();
  int32_t code = ZORIM_RETURN;
  const char* value = w[1];
  if (argc < 2 || (argc == 2 && value[0] != '-')) {  // no "-code" among the words
    // `return [cmd]` hands back the text the bracket left as the result: nothing to copy.
    if (interp->result && interp->result[0] == value[0] && !zorim::result_is_lent(interp) &&
        std::strcmp(interp->result, value) == 0) {
      interp->result_kind = 0;
      return code;
    }
    zorim::set_result_text(interp, value, std::strlen(value));
    return code;
  }
  if (const int32_t at = w.find("-code", zorim::Case::Any)) {
    if (at + 1 < argc) code = zorim::code_of_word(argv[at + 1]);
    if (at == 1) value = w[3];
  }
  zorim::set_result_text(interp, value, std::strlen(value));  // in the result's own block
  return code;
}

// level
int32_t zorimCommandLevel(zorimInterpreter* interp, int32_t, char**, void*) {
  zorim::set_result_int(interp, interp->callframe ? interp->callframe->level : 0);
  return ZORIM_OK;
}

// call name ?arg ...?
int32_t zorimCommandCall(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorimCmd* entry = zorimGetCommand(interp, argv[1]);
  if (entry && entry->isproc) {
    const int32_t code = zorimCallProc(interp, argc - 1, argv + 1, entry->privdata);
    return code == ZORIM_ERROR ? ZORIM_ERROR : ZORIM_OK;
  }
  bool any_text = false;
  for (int32_t i = 1; i < argc && !any_text; ++i) any_text = *argv[i] != 0;
  if (!any_text) return w.fail("call: Error calling command\r\n");
  // The words go to the dispatcher as they are: joining and parsing them again would run a
  // bracketed command held in a value.
  return zorim::call_command(interp, zorim::WordVector(argc - 1, argv + 1));
}

// gosub name
int32_t zorimCommandGosub(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  for (int32_t i = 0; i < interp->command_count; ++i) {
    const zorimCmd& entry = interp->commands[i];
    if (!entry.isproc || std::strcmp(entry.name, argv[1]) != 0) continue;
    zorimCmd* found = zorimGetCommand(interp, entry.name);
    if (!found) break;
    const int32_t code =
        zorim::call_handler(interp, found->handler, zorim::WordVector{found->name}, found->privdata);
    return code == ZORIM_RETURN ? ZORIM_OK : code;
  }
  return w.fail("%s: '%s' is not a valid proc\r\n", argv[0], argv[1]);
}

// `return value` of a literal or a variable's own text: the value as the result, as the handler
// leaves it, and code 2; bound to the literal or the record.
struct ReturnMemo {
  const char* literal;  // null: the record's text
  zorimVar* var;
  const zorim::VarName* name;  // the record's, found again where the body runs (see QuickCall::any_frame)
};

bool give_return(zorimInterpreter* interp, const char* value, size_t length) {
  if (value[0] == '-') return false;  // an option word: the handler reads it
  interp->result_kind = 0;
  // The result that is the value already (a bracket's, most often: the very text) stays as it is.
  const char* result = interp->result;
  if (!result || zorim::result_is_lent(interp) ||
      (result != value && (result[0] != value[0] || std::strcmp(result, value) != 0)))
    zorim::set_result_text(interp, value, length);
  return true;
}

bool return_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const ReturnMemo& m = zorim::memo_as<ReturnMemo>(memo);
  static char empty[1] = {0};
  bool checked = false;
  zorimVar* var = m.literal ? nullptr : zorim::bound_record(interp, m.var, m.name, checked);
  if (!m.literal && !var) return false;  // reads otherwise now
  const char* value = m.literal ? m.literal : var->val ? var->val : empty;
  if (!give_return(interp, value, m.literal ? std::strlen(value) : zorim::value_length(var))) return false;
  code = ZORIM_RETURN;
  return true;
}

bool return_quick(zorim::QuickCall& call) {
  if (call.argc != 2 || !give_return(call.interp, call.words[1].text, call.words[1].length)) return false;
  call.code = ZORIM_RETURN;
  const zorim::QuickWord& w = call.words[1];
  ReturnMemo& m = zorim::memo_as<ReturnMemo>(call.memo);
  m.var = w.var;
  m.name = w.var ? w.source : nullptr;
  m.literal = w.var ? nullptr : w.text;
  // A literal's text is the plan's own, kept while the script lives; a gathered text is not.
  if (w.var || w.keep) call.bind(return_bound);
  if (!w.var || w.source) call.any_frame();
  return true;
}

const zorim::CommandEntry kProcedureCommands[] = {
    {"proc", zorimCommandProc},     {"sub", zorimCommandSub},     {"apply", zorimCommandApply},
    {"return", zorimCommandReturn}, {"level", zorimCommandLevel}, {"call", zorimCommandCall},
    {"gosub", zorimCommandGosub},
};

}  // namespace

void zorim::register_procedure_commands(CommandBatch& batch) {
  core_hooks().release_proc = release_proc;
  // A call binds copies of its words; its frame shows them while the body runs, which may change a
  // variable but never a literal of a running script.
  mark_words(zorimCallProc, WordMark::kLiterals);
  batch.add(kProcedureCommands);
  share_words_with(zorimCommandReturn);  // it reads its words before it sets the result
  answer_quickly(zorimCommandReturn, return_quick);
}
