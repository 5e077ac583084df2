// The plug-in loader: `lib` loads a shared library, registers the commands it exports, hands it
// the interpreter routines and later unloads it; the module list is shared by every interpreter.
#include "interp/plugin_loader.h"

#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/interp_registry.h"
#include "interp/list_text.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/zorim_plugin.h"
#include "platform/dynlib.h"
#include "platform/fs.h"
#include "support/console.h"
#include "support/files.h"
#include "support/strsearch.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The SDK's routine types are the interpreter's own declarations, exactly.
static_assert(std::is_same_v<zorimGetVarFn, decltype(&zorimGetVar)>);
// A routine whose signature drifts from the SDK's function-pointer type stops the build instead of
// handing export_routines a mismatched pointer.
static_assert(std::is_same_v<zorimSetVarFn, decltype(&set_var)>);
static_assert(std::is_same_v<zorimStrAppendFn, decltype(&strappend)>);
static_assert(std::is_same_v<zorimStrFreeFn, decltype(&strfree)>);
static_assert(std::is_same_v<zorimGetCallFrameFn, decltype(&zorimGetCallFrame)>);
static_assert(std::is_same_v<zorimFindCommandIndexFn, decltype(&zorimFindCommandIndex)>);
static_assert(std::is_same_v<zorimGetCommandFn, decltype(&zorimGetCommand)>);
static_assert(std::is_same_v<zorimSplitArgsFn, decltype(&zorimSplitArgs)>);
static_assert(std::is_same_v<zorimStringVectorFreeFn, decltype(&string_vector_free)>);
static_assert(std::is_same_v<zorimSetResultFn, decltype(&zorimSetResult)>);
static_assert(std::is_same_v<zorimMallocFn, void* (*)(size_t)>);
static_assert(std::is_same_v<zorimFreeFn, void (*)(void*)>);
static_assert(std::is_same_v<zorimArrayGetFn, decltype(&zorimArrayGet)>);
static_assert(std::is_same_v<zorimArraySetFn, decltype(&zorimArraySet)>);
static_assert(std::is_same_v<zorimStringVectorAppendFn, decltype(&string_vector_append)>);
static_assert(std::is_same_v<zorimUnsetVarFn, decltype(&zorimUnsetVar)>);
static_assert(std::is_same_v<zorimSetVarRefFn, decltype(&zorimSetVarRef)>);

namespace {

// One loaded library: its module name (file name without folder and extension) and handle.
struct zorimLibModule {
  // Compared without regard to case by find_module.
  std::string name;
  void* handle;
};

// Built on first use and shared by every interpreter in the process.
std::vector<zorimLibModule>& modules() {
  static std::vector<zorimLibModule> list;
  return list;
}

zorimLibModule* find_module(std::string_view name) {
  for (auto& m : modules()) {
    // Sizes are compared first, so strncasecmp cannot match a mere prefix; the view need not be
    // NUL-terminated.
    if (m.name.size() == name.size() && strncasecmp(m.name.data(), name.data(), name.size()) == 0) return &m;
  }
  return nullptr;
}

void forget_module(void* handle) {
  // Every entry holding the handle goes.
  std::erase_if(modules(), [handle](const zorimLibModule& m) { return m.handle == handle; });
}

template <typename Fn>
Fn entry(void* handle, const char* name) {
  // Callers test the result for null before calling it.
  return reinterpret_cast<Fn>(zplat::dynlib_symbol(handle, name));
}

struct Options {
  bool unload = false, replace = false, nocomplain = false, verbose = false, list = false, info = false,
       commands = false, description = false, modules = false, loaded = false;
};

// Flags are recognised at any position and other words are ignored, but run takes the library name
// from word 1; only answer_loaded accepts -loaded before the name.
Options read_options(const zorim::Words& w) {
  Options o;
  // The pointers follow the order of the flag words below, so the index `which` returns picks the
  // flag.
  bool* flags[] = {&o.unload, &o.replace, &o.nocomplain, &o.verbose, &o.list,
                   &o.info,   &o.commands, &o.description, &o.modules, &o.loaded};
  for (int32_t i = 1; i < w.count(); ++i) {
    const int k = w.which(i, {"-unload", "-replace", "-nocomplain", "-verbose", "-list", "-info", "-commands",
                              "-description", "-modules", "-loaded"},
                          zorim::Case::Any);
    if (k >= 0) *flags[k] = true;
  }
  return o;
}

bool ends_with_nocase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && strncasecmp(text.data() + text.size() - tail.size(), tail.data(), tail.size()) == 0;
}

// The library's file as `lib` names it: a name with a folder part is unescaped and made native;
// no extension gets ".so", and ".dll" in any case reads as ".so". Empty when too long.
std::string library_file(const char* word) {
  std::string file = word;
  // Unescaping can shorten the text in place, so resize cuts the string at its new NUL before it
  // is made native.
  if (file.find_first_of("/\\") != std::string::npos) {
    zorimUnescape(file.data());
    file.resize(std::strlen(file.c_str()));
    file = zplat::fs_native(file);
  }
  const size_t slash = file.find_last_of('/');
  // The dot is looked for only in the last component: "sub/Foo.DLL" gives "sub/Foo.so", "plug"
  // gives "plug.so", and "a.b/plug" gives "a.b/plug.so".
  const size_t dot = file.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot == std::string::npos) file += ".so";
  else if (ends_with_nocase(file, ".dll")) file.replace(file.size() - 4, 4, ".so");
  // An empty name makes run find no module and open_library return null.
  return file.size() > ZORIM_MAX_PATH ? std::string() : file;
}

// The base name up to its first dot: "mods/net.x.so" gives "net".
std::string module_name_of(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// A bare name is looked for beside the executable, then in the current folder, then along the
// system's search; shipped plug-ins so come first.
void* open_library(const std::string& file) {
  // Empty means the name was too long for library_file.
  if (file.empty()) return nullptr;
  if (file.find('/') == std::string::npos) {
    char* exe_dir = get_exe_dir(nullptr);
    std::string candidates[2];
    if (exe_dir) {
      candidates[0] = exe_dir;
      std::free(exe_dir);
      if (!candidates[0].empty() && candidates[0].back() != '/') candidates[0] += '/';
      candidates[0] += file;
    }
    char cwd[ZORIM_MAX_PATH + 1];
    // The name resolved against the current folder, used only when full_path succeeds with a
    // non-empty path.
    if (full_path(file.c_str(), cwd) && *cwd) candidates[1] = cwd;
    for (const auto& path : candidates) {
      if (!path.empty() && file_exists(path.c_str()) && !is_directory(path.c_str())) {
        if (void* h = zplat::dynlib_open(path.c_str())) return h;
      }
    }
  }
  // A directory is never handed to dynlib_open.
  if (is_directory(file.c_str())) return nullptr;
  return zplat::dynlib_open(file.c_str());
}

class Loader {
 public:
  // w_ is declared before o_, so the words exist when read_options reads them.
  Loader(zorimInterpreter* interp, int32_t argc, char** argv) : w_(interp, argc, argv), o_(read_options(w_)) {}

  int32_t run();

 private:
  int32_t complain(int32_t code, const char* format, ...) __attribute__((format(printf, 3, 4)));
  bool announce() const { return o_.verbose || zorim::switches().debug; }
  int32_t answer_loaded();
  int32_t answer_modules();
  int32_t answer_commands(zorimLibModule* m);
  int32_t answer_info(zorimLibModule* m);
  void* open_checked(int32_t& code);
  int32_t link(void* handle, bool unloading);
  int32_t hand_over(void* handle, zorimExportCommonRoutinesFn export_routines);

  zorim::Words w_;
  Options o_;
  std::string file_;
  std::string module_;
};

// Under -nocomplain the code comes back with nothing reported, which lets callers write return
// complain(...); a longer message is cut to the buffer, and it goes out as an argument, never as a
// format.
int32_t Loader::complain(int32_t code, const char* format, ...) {
  if (o_.nocomplain) return code;
  va_list ap;
  va_start(ap, format);
  char text[ZORIM_MAX_PATH * 2 + 256];
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  zorimReportError(w_.interp(), "%s", text);
  return code;
}

int32_t Loader::answer_loaded() {
  // run comes here only with more than two words, so w_[2] exists when -loaded is word 1;
  // otherwise the name is word 1.
  const char* name = w_.is(1, "-loaded", zorim::Case::Any) ? w_[2] : w_[1];
  zorim::set_result_copy(w_.interp(), find_module(name) ? "1" : "0");
  return ZORIM_OK;
}

// Module names in load order, one blank between each.
int32_t Loader::answer_modules() {
  std::string names;
  for (const auto& m : modules()) {
    if (!names.empty()) names += ' ';
    names += m.name;
  }
  zorim::set_result_copy(w_.interp(), names);
  return ZORIM_OK;
}

int32_t Loader::answer_commands(zorimLibModule* m) {
  if (!m) return w_.fail("%s: Module '%s' is not loaded\r\n", w_.name(), module_.c_str());
  // Both exports are needed: the count bounds the name list.
  auto list = entry<zorimNameListFn>(m->handle, "_get_command_list");
  auto count = entry<zorimExportCountFn>(m->handle, "_get_export_count");
  char** names = list && count ? list() : nullptr;
  if (!names) {
    if (o_.nocomplain) return ZORIM_OK;
    return w_.fail("%s: Failed to link to exports in '%s'\r\n", w_.name(), module_.c_str());
  }
  std::string text;
  for (int i = 0, n = count(); i < n; ++i) {
    if (!names[i]) continue;
    if (!text.empty()) text += ' ';
    text += names[i];
  }
  zorim::set_result_copy(w_.interp(), text);
  return ZORIM_OK;
}

int32_t Loader::answer_info(zorimLibModule* m) {
  if (!m) return w_.fail("%s: Module '%s' is not loaded\r\n", w_.name(), module_.c_str());
  auto version = entry<zorimDllVersionFn>(m->handle, "_get_dll_version");
  auto date = entry<zorimDllTextFn>(m->handle, "_get_dll_date");
  // Fails without a message when either export is missing.
  if (!version || !date) return ZORIM_ERROR;
  const char* date_text = date();
  char text[512];
  // The version is shown to two decimals after dividing by 100, so 123 appears as 1.23; the handle
  // follows in hexadecimal.
  std::snprintf(text, sizeof text, "%.2f %s 0x%" PRIxPTR, version() * 0.01, date_text ? date_text : "",
                reinterpret_cast<uintptr_t>(m->handle));
  zorim::set_result_copy(w_.interp(), text);
  return ZORIM_OK;
}

// Opens the library and checks its interface word; null (reported, code set) when either fails.
void* Loader::open_checked(int32_t& code) {
  void* handle = open_library(file_);
  if (!handle) {
    zorimReportError(w_.interp(), "%s: Failed to link to library %s\r\n", w_.name(), file_.c_str());
    if (announce()) console_printf("%s\r\n", zplat::dynlib_error().c_str());
    code = ZORIM_ERROR;
    return nullptr;
  }
  auto interface_word = entry<zorimInterfaceVersionFn>(handle, "_get_interface_version");
  // A library without the entry counts as interface 0; a mismatch closes the handle before the
  // report, so nothing stays open.
  const long number = interface_word ? interface_word() : 0;
  if (number != ZORIM_PLUGIN_INTERFACE) {
    zplat::dynlib_close(handle);
    zorimReportError(w_.interp(), "%s: Library '%s' was built for plug-in interface %li, this program has %li. Rebuild it\r\n",
                     w_.name(), module_.c_str(), number, ZORIM_PLUGIN_INTERFACE);
    code = ZORIM_ERROR;
    return nullptr;
  }
  return handle;
}

// Removes every entry whose handler is `fn` from every live interpreter; true when any went.
bool remove_everywhere(zorimHandler fn) {
  bool removed = false;
  for (zorimInterpreter* interp : zorim::live_interpreters()) {
    // Only interpreters that have the handler are asked to remove it, so the result tells whether
    // any command went.
    if (zorimCommandNameByHandler(interp, fn)) {
      zorimRemoveCommandsByHandler(interp, fn);
      removed = true;
    }
  }
  return removed;
}

// Steps shared by loading and unloading: the lists, registration or removal, the result.
int32_t Loader::link(void* handle, bool unloading) {
  zorimInterpreter* interp = w_.interp();
  auto functions = entry<zorimNameListFn>(handle, "_get_function_list");
  auto commands = entry<zorimNameListFn>(handle, "_get_command_list");
  auto count = entry<zorimExportCountFn>(handle, "_get_export_count");
  auto export_routines = entry<zorimExportCommonRoutinesFn>(handle, "_export_common_routines");
  // _lib_init runs only on loading, before the name lists are read.
  if (!unloading) {
    if (auto init = entry<zorimLibInitFn>(handle, "_lib_init")) init();
  }
  char** function_names = functions ? functions() : nullptr;
  char** command_names = commands ? commands() : nullptr;
  int64_t done = 0;
  std::string listed;
  // The function and command lists are parallel: index i pairs an exported function with the
  // command name it gets.
  if (function_names && command_names && count) {
    for (int i = 0, n = count(); i < n; ++i) {
      const char* fname = function_names[i];
      const char* cname = command_names[i];
      if (!fname || !cname) continue;
      auto fn = entry<zorimHandler>(handle, fname);
      if (!fn) {
        // A missing function is reported and skipped; the remaining pairs are still handled.
        complain(0, "%s: No exported DLL function '%s' in library %s\r\n", w_.name(), fname, file_.c_str());
        continue;
      }
      if (unloading) {
        // On unloading `done` counts handlers removed from at least one interpreter.
        if (remove_everywhere(fn)) ++done;
        continue;
      }
      // With -replace an existing command of that name goes first, so registration does not meet
      // ZORIM_DEFINED.
      if (o_.replace) zorimRemoveCommand(interp, cname);
      const int code = zorimRegisterCommand(interp, cname, fn, nullptr, 0);
      if (code == ZORIM_DEFINED) {
        complain(0, "lib: Command '%s' already defined\r\n", cname);
      } else if (code == ZORIM_OK) {
        ++done;
        if (announce()) console_printf("%s: Loaded command '%s'\r\n", w_.name(), cname);
        if (o_.list) listed.append(cname).append(" ");
      } else {
        complain(0, "%s: Failed to register command '%s' -> '%s'\r\n", w_.name(), cname, fname);
      }
    }
  } else {
    complain(0, "%s: No exported functions found\r\n", w_.name());
  }
  // Cleanup runs before the close, and the module is forgotten after it so no entry keeps a closed
  // handle.
  if (unloading) {
    if (auto cleanup = entry<zorimLibCleanupFn>(handle, "_lib_cleanup")) cleanup(0);
    zplat::dynlib_close(handle);
    forget_module(handle);
  }
  // With -list the result is the registered names, the trailing blank trimmed; otherwise it is the
  // count.
  if (o_.list && !unloading) {
    while (!listed.empty() && listed.back() == ' ') listed.pop_back();
    zorim::set_result_copy(interp, listed);
  } else {
    if (announce()) {
      if (unloading) console_printf("%s: Unloaded '%s'\r\n", w_.name(), file_.c_str());
      else console_printf("%s: Loaded %s - %li command(s)'\r\n", w_.name(), file_.c_str(), static_cast<long>(done));
    }
    zorim::set_result_int(interp, done);
  }
  // Routines are handed over only when loading and only to a library that exports the entry.
  if (unloading || !export_routines) return ZORIM_OK;
  return hand_over(handle, export_routines);
}

// export_routines returns how many routines it took; anything short of ZORIM_COMMON_ROUTINE_COUNT
// undoes the load.
int32_t Loader::hand_over(void* handle, zorimExportCommonRoutinesFn export_routines) {
  const int given = export_routines(zorimGetVar, set_var, strappend, strfree, zorimGetCallFrame, zorimFindCommandIndex,
                                    zorimGetCommand, zorimSplitArgs, string_vector_free, zorimSetResult, std::malloc,
                                    std::free, zorimArrayGet, zorimArraySet, string_vector_append, zorimUnsetVar,
                                    zorimSetVarRef);
  // The undo removes commands from every interpreter, closes the library and forgets it, so a
  // later lib opens it afresh.
  if (given == ZORIM_COMMON_ROUTINE_COUNT) return ZORIM_OK;
  // Undo: only entries that run the library's own code go (a built-in that kept a clashing
  // name stays).
  auto functions = entry<zorimNameListFn>(handle, "_get_function_list");
  auto count = entry<zorimExportCountFn>(handle, "_get_export_count");
  char** function_names = functions && count ? functions() : nullptr;
  for (int i = 0, n = function_names ? count() : 0; i < n; ++i) {
    if (!function_names[i]) continue;
    if (auto fn = entry<zorimHandler>(handle, function_names[i])) remove_everywhere(fn);
  }
  zplat::dynlib_close(handle);
  forget_module(handle);
  return w_.fail("lib: Error exporting common functions for '%s'. Check library version (%li export(s))\r\n",
                 module_.c_str(), static_cast<long>(given));
}

// -loaded and -modules are answered before any file name is worked out, since they need none;
// -commands and -info need the module loaded.
int32_t Loader::run() {
  if (!w_.at_least(2)) return w_.wrong_count();
  if (o_.loaded && w_.count() > 2) return answer_loaded();
  if (o_.modules) return answer_modules();
  file_ = library_file(w_[1]);
  module_ = module_name_of(file_);
  zorimLibModule* m = file_.empty() ? nullptr : find_module(module_);
  if (m && o_.verbose && !o_.unload) console_printf("lib: Module %s already loaded\r\n", module_.c_str());
  if (o_.commands) return answer_commands(m);
  if (o_.info) return answer_info(m);
  // A module not in the list is opened only so its handlers can be found and removed; link then
  // closes it.
  if (o_.unload) {
    void* handle = m ? m->handle : nullptr;
    int32_t code = ZORIM_OK;
    if (!handle && !(handle = open_checked(code))) return code;
    return link(handle, true);
  }
  // An already loaded module without -replace answers -description or is refused.
  if (m && !o_.replace) {
    if (o_.description) {
      auto comment = entry<zorimDllTextFn>(m->handle, "_get_dll_comment");
      const char* text = comment ? comment() : nullptr;
      zorim::set_result_copy(w_.interp(), text ? text : "");
      return ZORIM_OK;
    }
    // -nocomplain turns the refusal into ZORIM_OK with nothing reported.
    return complain(o_.nocomplain ? ZORIM_OK : ZORIM_ERROR, "%s: Library '%s' already loaded\r\n", w_.name(),
                    module_.c_str());
  }
  // With -replace a loaded module's handle is reused and not listed again, so the list holds one
  // entry per module.
  void* handle = m ? m->handle : nullptr;
  if (!handle) {
    int32_t code = ZORIM_OK;
    if (!(handle = open_checked(code))) return code;
    // Listed before link so that a failed hand_over can forget it.
    modules().push_back({module_, handle});
  }
  return link(handle, false);
}

}  // namespace

// No exception crosses this C entry: each is reported and turned into ZORIM_ERROR.
extern "C" int32_t zorimCommandLib(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  try {
    return Loader(interp, argc, argv).run();
  } catch (const std::exception& e) {
    zorimReportException(argv[0], e.what());
  } catch (...) {
    zorimReportException(argv[0], nullptr);
  }
  // Reached only after a caught exception, so every exception gets this report as well.
  zorimReportError(interp, "%s: Unhandled exception\r\n", argv[0]);
  return ZORIM_ERROR;
}

namespace {

// The single command this file adds, registered through batch.add.
const zorim::CommandEntry kPluginCommands[] = {
    {"lib", zorimCommandLib},
};

}  // namespace

void zorim::register_plugin_commands(CommandBatch& batch) { batch.add(kPluginCommands); }
