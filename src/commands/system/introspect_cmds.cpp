// Introspection: is_command, commands, procs, functions, defined and the `info` ensemble.
#include "commands/system/introspect_cmds.h"

#include "commands/data/predicates.h"
#include "commands/system/sysinfo_cmds.h"
#include "interp/command_kit.h"
#include "interp/expressions.h"
#include "interp/list_text.h"
#include "interp/preprocessor.h"
#include "interp/commands/procedures.h"
#include "interp/report.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/memory_status.h"
#include "platform/network_info.h"
#include "support/files.h"
#include "support/guid.h"
#include "support/hash_table.h"
#include "support/paths.h"
#include "support/strsearch.h"
#include "support/system_info.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using zorim::Case;
using zorim::Words;

namespace {

constexpr const char* kVersion = "1.26";
constexpr int kFunctionCount = 40;  // the table's closing "error" row is not listed
// Format for a subcommand word a table does not hold: command name, then the word.
constexpr const char* kUnknown = "%s: Unknown argument '%s'\r\n";

using HeapText = std::unique_ptr<char, decltype(&std::free)>;

void set_text(zorimInterpreter* interp, std::string_view text) { zorim::set_result_copy(interp, text); }

// Joins names as list text, each written as `list` writes it.
void set_list(zorimInterpreter* interp, std::vector<const char*>& names) {
  // An empty list gives "" without calling the joiner, and a failed join also gives "".
  if (names.empty()) return set_text(interp, "");
  // The joined heap text is freed with std::free when joined leaves scope.
  HeapText joined(zorimJoinList(const_cast<char**>(names.data()), static_cast<int>(names.size()), 0), &std::free);
  set_text(interp, joined ? joined.get() : "");
}

bool matches(const char* name, const char* pattern) {
  // No pattern matches every name. The 1 asks for a case-blind match, the same flag list_vars
  // passes for -nocase.
  return !pattern || wildcard_match(name, pattern, 1);
}

// ---- Stand-alone commands ----

// is_command name
int32_t zorimCommandIsCommand(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  // Procs and built-in commands both count.
  set_text(interp, zorimGetCommand(interp, w[1]) ? "1" : "0");
  return ZORIM_OK;
}

int32_t list_commands(zorimInterpreter* interp, int32_t argc, char** argv, bool procs_only) {
  // An empty pattern word is passed on as a pattern, unlike `functions`, which treats it as no
  // pattern.
  const char* pattern = argc > 1 ? argv[1] : nullptr;
  std::vector<const char*> names;
  for (int32_t i = 0; i < interp->command_count; ++i) {
    const zorimCmd& entry = interp->commands[i];
    // Names come in command-table order, unsorted; rows without a name are skipped.
    if ((!procs_only || entry.isproc) && entry.name && matches(entry.name, pattern)) names.push_back(entry.name);
  }
  set_list(interp, names);
  return ZORIM_OK;
}

// commands ?pattern?
int32_t zorimCommandCommands(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return list_commands(interp, argc, argv, false);
}

// procs ?pattern?
int32_t zorimCommandProcs(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  return list_commands(interp, argc, argv, true);
}

// functions ?pattern?
int32_t zorimCommandFunctions(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const char* pattern = argc > 1 && argv[1][0] ? argv[1] : nullptr;
  std::vector<const char*> names;
  // Walks only the first kFunctionCount rows, so the closing row is never listed.
  for (int i = 0; i < kFunctionCount; ++i)
    if (matches(zorimExprFunctionNames[i].name, pattern)) names.push_back(zorimExprFunctionNames[i].name);
  set_list(interp, names);
  return ZORIM_OK;
}

bool is_function_name(const char* name) {
  for (int i = 0; i < kFunctionCount; ++i)
    if (std::strcmp(zorimExprFunctionNames[i].name, name) == 0) return true;
  return false;
}

// defined name ?-proc? ?-command? ?-funct?
int32_t zorimCommandDefined(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  bool yes;
  // -funct is looked for from word 2 on and wins over -proc, which wins over -command. For
  // example, `defined set -proc -command` answers by -proc.
  if (w.find("-funct", Case::Exact, 2)) {
    yes = is_function_name(w[1]);
  } else {
    const zorimCmd* entry = zorimGetCommand(interp, w[1]);
    if (!entry) yes = false;
    else if (w.find("-proc", Case::Exact, 2)) yes = entry->isproc;
    else if (w.find("-command", Case::Exact, 2)) yes = !entry->isproc;
    else yes = true;
  }
  set_text(interp, yes ? "1" : "0");
  return ZORIM_OK;
}

// ---- info: helpers ----

const zorimVar* global_var(zorimInterpreter* interp, const char* name) {
  // "::" in front finds the global variable whatever frame is current.
  std::string global = std::string("::") + name;
  return zorimGetVar(interp, global.c_str(), -1);
}

const zorimProc* proc_record(Words& w, const char* name, int32_t& code) {
  const zorimCmd* entry = zorimGetCommand(w.interp(), name);
  if (!entry) {
    // code carries w.fail's return value, and the callers hand it back as their own.
    code = w.fail("proc '%s' not defined\r\n", name);
    return nullptr;
  }
  // A command that is not a proc, or a proc without its record, is reported as empty rather than
  // as not defined.
  if (!entry->isproc || !entry->privdata) {
    code = w.fail("proc '%s' data is empty\r\n", name);
    return nullptr;
  }
  return static_cast<const zorimProc*>(entry->privdata);
}

// The names of a frame's variables, sorted without regard to case, as list text.
int32_t list_vars(Words& w, const zorimCallFrame* frame) {
  const char* pattern = nullptr;
  bool nocase = false, constants = false;
  if (w.count() > 2) {
    // A word 2 starting with '-' gives pattern "*", and -nocase and -const are searched from word
    // 3 only. So in `info vars -nocase`, nocase stays false.
    pattern = w[2][0] == '-' ? "*" : w[2];
    nocase = w.find("-nocase", Case::Exact, 3) != 0;
    constants = w.find("-const", Case::Exact, 3) != 0;
  }
  std::vector<const char*> names;
  for (const zorimVar* var = frame ? frame->vars : nullptr; var; var = var->next) {
    if (!var->name) continue;
    if (pattern && !wildcard_match(var->name, pattern, nocase ? 1 : 0)) continue;
    // A variable counts as a constant by either its flag or its type.
    if (constants && !var->is_constant && var->type != ZORIM_VAR_CONST) continue;
    names.push_back(var->name);
  }
  // A stable, case-blind sort, so names differing only in case keep their chain order.
  std::stable_sort(names.begin(), names.end(), [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
  set_list(w.interp(), names);
  return ZORIM_OK;
}

const zorimCallFrame* global_frame(zorimInterpreter* interp) {
  const zorimCallFrame* frame = interp->callframe;
  while (frame && frame->parent) frame = frame->parent;
  return frame;
}

// The version text: options -list, -vernum, -truever (any case).
std::string windows_version(const Words& w, int32_t first) {
  bool list = false, vernum = false, truever = false;
  // Options are matched in any case, in any order, from word first on.
  for (int32_t i = first; i < w.count(); ++i) {
    list |= w.is(i, "-list", Case::Any);
    vernum |= w.is(i, "-vernum", Case::Any);
    truever |= w.is(i, "-truever", Case::Any);
  }
  char number[64];
  std::string version;
  if (truever) {
    // -truever builds "major.minor" from the version numbers instead of taking os_version_text.
    std::snprintf(number, sizeof number, "%i.%i", os_major_version(), os_minor_version());
    version = number;
  } else {
    version = os_version_text();
  }
  // -vernum returns the version alone, without name, build or width.
  if (vernum) return version;
  // Example with name "X", version "6.1", build 5, 64-bit: the plain form is "X [6.1.5] 64 bit",
  // and -list gives "{X} 6.1.5 64".
  std::string out;
  if (list) out += '{';
  out += windows_name();
  if (list) out += '}';
  out += ' ';
  if (!list) out += '[';
  std::snprintf(number, sizeof number, ".%i", os_build_number());
  out += version + number;
  if (!list) out += ']';
  out += ' ';
  out += zplat::system_is_64bit() ? "64" : "32";
  if (!list) out += " bit";
  return out;
}

int32_t info_overview(zorimInterpreter* interp) {
  std::string out = std::string("Tcl Version\t") + kVersion + "\r\n";
  // No words with first 1 means no options, so the plain form is used.
  std::string winver = windows_version(Words(interp, 0, nullptr), 1);
  if (!winver.empty()) out += "Windows:\t" + winver + "\r\n";
  const zorimVar* exe = global_var(interp, "exe_name");
  if (exe && exe->val && *exe->val) {
    std::string path = exe->val;
    // The stored name stays escaped; only this copy is unescaped for display.
    zorimUnescape(path.data());
    out += "Executable:\t" + std::string(path.c_str()) + "\r\n";
  }
  char count[48];
  // The same counter `info cmdcount` returns.
  std::snprintf(count, sizeof count, "Commands:\t%lu\r\n", static_cast<unsigned long>(interp->commands_run));
  set_text(interp, out + count);
  return ZORIM_OK;
}

int32_t info_memory(zorimInterpreter* interp, const char* word) {
  zplat::MemoryStatus m = zplat::memory_status();
  struct Figure {
    const char* word;
    uint64_t value;
  };
  const Figure figures[] = {
      {"memtotal", m.total_physical},    {"memavail", m.available_physical}, {"memtotalpage", m.total_page},
      {"memavailpage", m.available_page}, {"memtotalvirtual", m.total_virtual}, {"memavailvirtual", m.available_virtual},
  };
  // Example: 2 GiB available of 8 GiB total gives "25.00". A zero total gives "0.00" instead of
  // dividing by zero.
  if (strcasecmp(word, "mempercentfree") == 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f",
                  m.total_physical ? static_cast<double>(m.available_physical) / static_cast<double>(m.total_physical) * 100.0 : 0.0);
    set_text(interp, text);
    return ZORIM_OK;
  }
  uint64_t value = 0;
  // A word naming no figure, such as "membogus", leaves value at 0, so the result is "0".
  for (const Figure& f : figures)
    if (strcasecmp(word, f.word) == 0) value = f.value;
  set_text(interp, std::to_string(value));
  return ZORIM_OK;
}

std::string escaped(const char* text) {
  // The escaped heap copy is freed here; a null return gives "".
  HeapText copy(zorimEscapeText(text), &std::free);
  return copy ? copy.get() : "";
}

// ---- info: the rows with the subcommand word alone ----

int32_t info_disks(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, "{}");  // no drive letters here
  return ZORIM_OK;
}

int32_t info_executable_name(zorimInterpreter* interp, int32_t, char**, void*) {
  const zorimVar* exe = global_var(interp, "exe_name");
  set_text(interp, exe && exe->val ? exe->val : "");
  return ZORIM_OK;
}

int32_t info_name_of_executable(zorimInterpreter* interp, int32_t, char**, void*) {
  const zorimVar* exe = global_var(interp, "exe_name");
  // Unlike executablename, this leaves the result as it was when exe_name is unset.
  if (exe && exe->val) set_text(interp, exe->val);
  return ZORIM_OK;
}

int32_t info_vars(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // "globals" reads the root frame, while "vars" and "locals" read the current frame.
  bool globals = strcasecmp(w[1], "globals") == 0;
  return list_vars(w, globals ? global_frame(interp) : interp->callframe);
}

int32_t info_patchlevel(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, "0");
  return ZORIM_OK;
}

int32_t info_cmdcount(zorimInterpreter* interp, int32_t, char**, void*) {
  zorim::set_result_int(interp, interp->commands_run);
  return ZORIM_OK;
}

int32_t info_level_now(zorimInterpreter* interp, int32_t, char**, void*) {
  // The level is 0 when no call frame exists.
  zorim::set_result_int(interp, interp->callframe ? interp->callframe->level : 0);
  return ZORIM_OK;
}

int32_t info_is_elevated(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, zplat::process_elevated() ? "1" : "0");
  return ZORIM_OK;
}

int32_t info_is_networked(zorimInterpreter* interp, int32_t, char**, void*) {
  auto adapters = zplat::list_adapters();
  // 1 only when the adapter list could be read and holds at least one adapter.
  set_text(interp, adapters && !adapters->empty() ? "1" : "0");
  return ZORIM_OK;
}

int32_t info_lib(zorimInterpreter* interp, int32_t, char**, void*) {
  // No step of the system fills the plug-in folder setting: its escaped text is empty.
  set_text(interp, "\\lib");
  return ZORIM_OK;
}

int32_t info_winver(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  set_text(interp, windows_version(w, 2));
  return ZORIM_OK;
}

int32_t info_username(zorimInterpreter* interp, int32_t, char**, void*) {
  // Runs `username` and passes its code and result on unchanged.
  return zorim::call_command(interp, zorim::WordVector{"username"});
}

int32_t info_script(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, escaped(zorimScriptPath));
  return ZORIM_OK;
}

int32_t info_script_path(zorimInterpreter* interp, int32_t, char**, void*) {
  // An empty script path gives "{}" without any path lookup.
  if (!zorimScriptPath[0]) return set_text(interp, "{}"), ZORIM_OK;
  std::string full = zplat::fs_full_path(zorimScriptPath);
  // The stored path is used when no full path can be made.
  if (full.empty()) full = zorimScriptPath;
  // The limit is the longest path taken, and the folder is filled to limit + 1 bytes.
  const size_t limit = full.size() + 1;
  std::vector<char> folder(limit + 1);
  path_directory(full.c_str(), folder.data(), static_cast<int>(limit));
  set_text(interp, escaped(folder.data()));
  return ZORIM_OK;
}

int32_t info_tclversion(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, kVersion);
  return ZORIM_OK;
}

int32_t info_monitorcount(zorimInterpreter* interp, int32_t, char**, void*) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Either display variable set to a non-empty text gives 1; the answer is never above 1.
  set_text(interp, (x && *x) || (wayland && *wayland) ? "1" : "0");
  return ZORIM_OK;
}

int32_t info_procname(zorimInterpreter* interp, int32_t, char**, void*) {
  const char* name = interp->callframe ? interp->callframe->proc_name : nullptr;
  set_text(interp, name ? name : "");
  return ZORIM_OK;
}

int32_t info_guid(zorimInterpreter* interp, int32_t, char**, void*) {
  HeapText guid(zorimGuidString(), &std::free);
  set_text(interp, guid ? guid.get() : "");
  return ZORIM_OK;
}

int32_t info_args_alone(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // `info args` without a proc name is a wrong argument count.
  return zorimWrongArgCount(interp, argc, argv);
}

int32_t info_is_dll(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, "0");
  return ZORIM_OK;
}

int32_t info_network(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // The hostname command receives the info words unchanged, with the subcommand word, such as
  // "ip_address", in argv[1].
  return zorimCommandHostName(interp, argc, argv, nullptr);
}

// ---- info: the rows with further words ----

int32_t info_argcount(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const zorimVar* var = zorimGetVar(interp, w[2], -1);
  // Only arrays count. An unset name or a scalar fails, as does an array without its table.
  if (!var || var->type != ZORIM_VAR_ARRAY) return w.fail("%s: '%s' is not an array\r\n", "info", w[2]);
  if (!var->table) return w.fail("%s: Array '%s' does not exist\r\n", "info", w[2]);
  int64_t count = 0;
  var->table->each_chain([&](const hash_node* node) {
    // Keys starting with '/' are left out; every other key in every chain is counted.
    if (node->key()[0] != '/') ++count;
  });
  zorim::set_result_int(interp, count);
  return ZORIM_OK;
}

int32_t info_default(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // The words are: info default proc param varName.
  if (!w.exactly(5)) return w.wrong_count();
  const zorimCmd* entry = zorimGetCommand(interp, w[2]);
  // A name that is not a proc gives 0 and leaves the variable untouched.
  if (!entry || !entry->isproc || !entry->privdata) return set_text(interp, "0"), ZORIM_OK;
  const auto* proc = static_cast<const zorimProc*>(entry->privdata);
  for (int32_t i = 0; i < proc->param_count; ++i) {
    const zorimProcParam& param = proc->params[i];
    // A parameter counts only with a default field (fields of 2 or more). One of that name without
    // a default falls through to the 0 answer.
    if (!param.name || std::strcmp(param.name, w[3]) != 0 || param.fields < 2) continue;
    if (set_var(interp, w[4], param.defval ? param.defval : "", -1) != 0)
      return w.fail("%s %s: Failed to set '%s'\r\n", "info", "default", w[4]);
    set_text(interp, "1");
    return ZORIM_OK;
  }
  // No default found: the variable is set to "" and 0 is returned, and a failure of this store is
  // not reported.
  set_var(interp, w[4], "", -1);
  set_text(interp, "0");
  return ZORIM_OK;
}

int32_t info_args(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int32_t code = ZORIM_ERROR;
  const zorimProc* proc = proc_record(w, w[2], code);
  if (!proc) return code;
  std::vector<const char*> names;
  // Parameters without a name are listed as empty elements, so positions still line up.
  for (int32_t i = 0; i < proc->param_count; ++i) names.push_back(proc->params[i].name ? proc->params[i].name : "");
  set_list(interp, names);
  return ZORIM_OK;
}

int32_t info_body(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  int32_t code = ZORIM_ERROR;
  const zorimProc* proc = proc_record(w, w[2], code);
  if (!proc) return code;
  set_text(interp, proc->body ? proc->body : "");
  return ZORIM_OK;
}

int32_t info_disksize(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zorim::set_result_int(interp, disk_total_size(w[2]));
  return ZORIM_OK;
}

int32_t info_disktype(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zorim::set_result_int(interp, get_drive_type(w[2]));
  return ZORIM_OK;
}

int32_t info_level(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const int32_t current = interp->callframe ? interp->callframe->level : 0;
  // Example at level 3: "info level 2" targets 1. A missing word or 0 gives n 3, targeting 2. -1
  // gives n 2, targeting 1. Any number at or below -3 targets 0.
  int64_t n = w.int64_or(2, 0);
  if (n <= 0) n += current;
  const int64_t target = n <= 0 ? 0 : n - 1;
  // A target above the current level fails; for example, "info level 5" at level 3 targets 4.
  if (target > current)
    return w.fail("%s %s: Invalid callframe reference %lli\r\n", "info", "level", static_cast<long long>(target));
  for (const zorimCallFrame* frame = interp->callframe; frame; frame = frame->parent) {
    if (frame->level != target) continue;
    // A matching frame with no words breaks out to the failure below.
    if (frame->argc <= 0 || !frame->argv) break;
    HeapText words(zorimJoinList(frame->argv, frame->argc, 0), &std::free);
    set_text(interp, words ? words.get() : "");
    return ZORIM_OK;
  }
  return w.fail("%s %s: Failed to locate level %s\r\n", "info", "level", w[2]);
}

// Used by primary_wins and secondary_wins: success with the result left as it was.
int32_t info_nothing(zorimInterpreter*, int32_t, char**, void*) { return ZORIM_OK; }

// Rows for `info word` with nothing after it. Here "level" gives the current level, as "frame"
// does.
const zorim::Ensemble& info_alone() {
  using zorim::SubcommandRow;
  static const zorim::Ensemble table(
      {
          {"commands", zorimCommandCommands, 0, zorim::kEverySet, true},
          {"disks", info_disks},
          {"executablename", info_executable_name},
          {"nameofexecutable", info_name_of_executable},
          {"vars", info_vars},
          {"locals", info_vars},
          {"globals", info_vars},
          {"patchlevel", info_patchlevel},
          {"cmdcount", info_cmdcount},
          {"frame", info_level_now},
          {"level", info_level_now},
          {"is_elevated", info_is_elevated},
          {"is_networked", info_is_networked},
          {"lib", info_lib},
          {"winver", info_winver},
          {"username", info_username},
          {"adapter_count", info_network, 0, zorim::kEverySet, true},
          {"hostname", info_network, 0, zorim::kEverySet, true},
          {"script", info_script},
          {"scriptpath", info_script_path},
          {"tclversion", info_tclversion},
          {"monitorcount", info_monitorcount},
          {"functions", zorimCommandFunctions, 0, zorim::kEverySet, true},
          {"procname", info_procname},
          {"guid", info_guid},
          {"procs", zorimCommandProcs, 0, zorim::kEverySet, true},
          {"args", info_args_alone},
          {"is_dll", info_is_dll},
      },
      Case::Any, kUnknown);
  return table;
}

// Rows used when words follow the subcommand. Here "level" reads a frame number, while "frame"
// still ignores it.
const zorim::Ensemble& info_with_words() {
  static const zorim::Ensemble table(
      {
          {"exists", zorimCommandIsSet, 0, zorim::kEverySet, true},
          {"procs", zorimCommandProcs, 0, zorim::kEverySet, true},
          {"commands", zorimCommandCommands, 0, zorim::kEverySet, true},
          {"winver", info_winver},
          {"argcount", info_argcount},
          {"default", info_default},
          {"vars", info_vars},
          {"globals", info_vars},
          {"locals", info_vars},
          {"args", info_args},
          {"body", info_body},
          {"disksize", info_disksize},
          {"disktype", info_disktype},
          {"frame", info_level_now},
          {"level", info_level},
          {"adapter_id", info_network, 0, zorim::kEverySet, true},
          {"adapter_index", info_network, 0, zorim::kEverySet, true},
          {"adapter_name", info_network, 0, zorim::kEverySet, true},
          {"adapter_type", info_network, 0, zorim::kEverySet, true},
          {"dhcp_enabled", info_network, 0, zorim::kEverySet, true},
          {"dhcp_end", info_network, 0, zorim::kEverySet, true},
          {"dhcp_server", info_network, 0, zorim::kEverySet, true},
          {"dhcp_start", info_network, 0, zorim::kEverySet, true},
          {"domain", info_network, 0, zorim::kEverySet, true},
          {"fmac_address", info_network, 0, zorim::kEverySet, true},
          {"gateway", info_network, 0, zorim::kEverySet, true},
          {"hostname", info_network, 0, zorim::kEverySet, true},
          {"ip_address", info_network, 0, zorim::kEverySet, true},
          {"mac_address", info_network, 0, zorim::kEverySet, true},
          {"netmask", info_network, 0, zorim::kEverySet, true},
          {"primary_dns", info_network, 0, zorim::kEverySet, true},
          {"primary_wins", info_nothing},
          {"secondary_dns", info_network, 0, zorim::kEverySet, true},
          {"secondary_wins", info_nothing},
      },
      Case::Any, kUnknown);
  return table;
}

// info ?subcommand? ?word ...?
int32_t zorimCommandInfo(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return info_overview(interp);
  // A lone word starting with "mem", in any case, is a memory figure. With more words it goes to
  // the words table, which has no mem rows.
  if (strncasecmp(argv[1], "mem", 3) == 0 && argc == 2) return info_memory(interp, argv[1]);
  // The table is chosen by word count alone, so `info level` and `info level 1` reach different
  // handlers.
  return (argc == 2 ? info_alone() : info_with_words()).run(interp, argc, argv, 2);
}

constexpr zorim::CommandEntry kIntrospectCommands[] = {
    {"is_command", zorimCommandIsCommand},
    {"commands", zorimCommandCommands},
    {"procs", zorimCommandProcs},
    {"functions", zorimCommandFunctions},
    {"defined", zorimCommandDefined},
    {"info", zorimCommandInfo},
};

}  // namespace

namespace zorim {

void register_introspect_commands(CommandBatch& batch) { batch.add(kIntrospectCommands); }

}  // namespace zorim
