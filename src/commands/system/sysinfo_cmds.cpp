// System information and environment: rights, account, memory use, the last error number, the
// environment, the network queries and raw memory blocks handed out by number.
#include "commands/system/sysinfo_cmds.h"

#include "interp/command_kit.h"
#include "interp/list_text.h"
#include "interp/commands/operators.h"
#include "interp/report.h"
#include "interp/addresses.h"
#include "platform/account.h"
#include "platform/environment.h"
#include "platform/os_facts.h"
#include "support/account_rights.h"
#include "support/system_info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

using zorim::Access;
using zorim::Words;

namespace {

// Longest login name `username` accepts; with its terminator it fills 25 bytes.
constexpr size_t kUserNameLimit = 24;
// Larger requests are refused outright rather than left to the allocator.
constexpr int64_t kLargestBlock = int64_t{1} << 40;

// Null becomes the empty string, so a routine's answer can be passed straight through.
void set_text(zorimInterpreter* interp, const char* text) { zorimSetResult(interp, text ? text : "", 0); }

// A heap text of the system-information routines, freed on every way out.
using HeapText = std::unique_ptr<char, decltype(&std::free)>;

// is_elevated
int32_t zorimCommandIsElevated(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, is_process_elevated() ? "1" : "0");
  return ZORIM_OK;
}

// is_admin
int32_t zorimCommandIsAdmin(zorimInterpreter* interp, int32_t, char**, void*) {
  set_text(interp, is_user_admin() ? "1" : "0");
  return ZORIM_OK;
}

// username
int32_t zorimCommandUserName(zorimInterpreter* interp, int32_t, char**, void*) {
  // The name must fit the 25-byte buffer the command always had; failing, the result stays.
  std::string name = zplat::login_name();
  // An empty name counts as a failure, like an overlong one.
  if (name.empty() || name.size() > kUserNameLimit) return ZORIM_ERROR;
  set_text(interp, name.c_str());
  return ZORIM_OK;
}

// getsid account
int32_t zorimCommandGetSid(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  HeapText sid(account_sid_text(w[1]), &std::free);
  if (!sid) {
    // The result is emptied before the failure is reported.
    set_text(interp, "");
    return w.fail("%s: Failed\r\n", w.name());
  }
  set_text(interp, sid.get());
  return ZORIM_OK;
}

// mem_used ?pid? ?-ws?
int32_t zorimCommandMemUsed(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // -ws takes precedence over any pid and passes 0 to the private working-set query.
  if (w.find("-ws")) {
    zorim::set_result_int(interp, get_private_working_set(0));
    return ZORIM_OK;
  }
  // An unreadable pid counts as 0, and a negative one becomes 0.
  int64_t pid = w.int64_or(1, 0);
  zorim::set_result_int(interp, get_working_set_size(pid < 0 ? 0 : static_cast<long>(pid)));
  return ZORIM_OK;
}

// get_win_error
int32_t zorimCommandGetWinError(zorimInterpreter* interp, int32_t, char**, void*) {
  zorim::set_result_int(interp, system_last_error());
  return ZORIM_OK;
}

// win_error clear
int32_t zorimCommandWinError(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // Only "clear" does anything; any other word is accepted silently and the result is left alone.
  if (w.is(1, "clear")) zplat::set_last_error(0);
  return ZORIM_OK;
}

// setenv name value
int32_t zorimCommandSetEnv(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  // Failing to set the variable gives result 0, not an error.
  set_text(interp, zplat::set_environment(w[1], w[2]) ? "1" : "0");
  return ZORIM_OK;
}

// getenv name
int32_t zorimCommandGetEnv(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  // An unset variable reads as the empty string, and the value is escaped before it becomes the
  // result.
  const char* value = std::getenv(w[1]);
  HeapText escaped(zorimEscapeText(value ? value : ""), &std::free);
  if (!escaped) return w.fail("%s: Out of memory\r\n", w.name());
  set_text(interp, escaped.get());
  return ZORIM_OK;
}

// elevate ?word ...?
int32_t zorimCommandElevate(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // No elevated copy is ever started: the answer is whether this process has full rights.
  set_text(interp, restart_elevated(nullptr, argc - 1, argv + 1) ? "1" : "0");
  return ZORIM_OK;
}

// sysfree varName
int32_t zorimCommandSysFree(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.exactly(2)) return w.wrong_count();
  if (!zorimGetVar(interp, w[1], -1)) {
    int32_t code = w.fail("%s: Invalid variable name '%s'\r\n", w.name(), w[1]);
    // Set after the failure is reported, so the result ends as "0".
    set_text(interp, "0");
    return code;
  }
  // No variable ever holds a system string here, so there is nothing the platform could release.
  zorimReportException(w.name(), "Invalid address");
  return ZORIM_ERROR;
}

// ---- Network queries ----

void set_lease_time(zorimInterpreter* interp, uint32_t when) {
  if (when == 0) return;  // no lease: no result
  std::time_t t = when;
  char text[64] = {};
  std::tm local{};
  // Seconds are turned into local time as weekday, month, day, time and year; a failed conversion
  // or format leaves the result unchanged.
  if (!localtime_r(&t, &local) || !std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local)) return;
  set_text(interp, text);
}

// Null or empty text leaves the result as it was.
void set_nonempty(zorimInterpreter* interp, const char* text) {
  if (text && *text) set_text(interp, text);
}

// `answered` stays false for any other query and when fetching the parameters fails, so the caller
// goes on to the adapter queries. The return value is always ZORIM_OK.
int32_t network_param(zorimInterpreter* interp, const char* query, bool& answered) {
  int which = -1;
  const char* names[] = {"hostname", "domain", "primary_dns", "secondary_dns"};
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(query, names[i]) == 0) which = i;
  answered = false;
  if (which < 0) return ZORIM_OK;
  network_params params{};
  if (get_network_params(&params) != 0) {
    // The parameters are freed on the failing path as well.
    free_network_params(&params);
    return ZORIM_OK;
  }
  const char* texts[] = {params.host_name, params.domain_name, params.dns1, params.dns2};
  set_nonempty(interp, texts[which]);
  free_network_params(&params);
  answered = true;
  return ZORIM_OK;
}

// Text fields set the result only when non-empty, the numeric ones always, and the lease times
// only when nonzero; a query matching none leaves the result alone.
void set_adapter_field(zorimInterpreter* interp, const char* query, const adapter_info& a) {
  struct Text {
    const char* word;
    const char* text;
  };
  const Text texts[] = {
      {"adapter_id", a.adapter_name}, {"adapter_name", a.description}, {"dhcp_server", a.dhcp_server},
      {"gateway", a.gateway},         {"ip_address", a.ip_address},    {"mac_address", a.mac},
      {"fmac_address", a.mac_dashed}, {"netmask", a.subnet_mask},
  };
  for (const Text& t : texts)
    if (std::strcmp(query, t.word) == 0) return set_nonempty(interp, t.text);
  if (std::strcmp(query, "adapter_index") == 0) return zorim::set_result_int(interp, a.adapter_index);
  if (std::strcmp(query, "adapter_type") == 0) return zorim::set_result_int(interp, a.adapter_type);
  if (std::strcmp(query, "dhcp_enabled") == 0) return zorim::set_result_int(interp, a.dhcp_enabled);
  if (std::strcmp(query, "dhcp_start") == 0) return set_lease_time(interp, a.lease_obtained);
  if (std::strcmp(query, "dhcp_end") == 0) return set_lease_time(interp, a.lease_expires);
}

// ---- Raw memory ----

int32_t invalid_arguments(Words& w) { return w.fail("%s: %s argument(s)\r\n", w.name(), "Invalid"); }

// An address word: a whole positive number, else 0.
uint64_t address_of(const char* word) {
  // A leading zero, sign or space gives 0, so 0 is never an address, and any trailing character
  // also gives 0. Example: "4096" gives 4096, while "0x10" and "12a" give 0.
  if (!word || *word < '1' || *word > '9') return 0;
  char* end = nullptr;
  unsigned long long n = std::strtoull(word, &end, 10);
  return *end ? 0 : n;
}

int32_t memory_malloc(Words& w) {
  if (!w.at_least(2)) return invalid_arguments(w);
  int64_t size = w.int64_or(1, 0);
  // One byte more than the size asked for is allocated. Sizes below 1 or above 2^40 get no block,
  // and the result is the block's number.
  uint64_t number = size > 0 && size <= kLargestBlock
                        ? zorim::heap_block_create(static_cast<size_t>(size) + 1)
                        : 0;
  if (!number) return w.fail("%s: %s argument '%s'\r\n", w.name(), "Invalid", w[1]);
  zorim::set_result_int(w.interp(), static_cast<int64_t>(number));
  return ZORIM_OK;
}

int32_t memory_free(Words& w) {
  if (!w.exactly(2)) return invalid_arguments(w);
  zorimInterpreter* interp = w.interp();
  // A variable of that name holds the address; it must be a plain one.
  const zorimVar* var = zorimGetVar(interp, w[1], -1);
  // A variable that exists but is not plain gives a null word, hence address 0 and "Bad argument".
  // When no variable has that name, the word itself is the address.
  const char* word = var ? (var->type == ZORIM_VAR_AUTO ? var->val : nullptr) : w[1];
  uint64_t address = address_of(word);
  if (!address) {
    int32_t code = w.fail("free: Bad argument\r\n");
    set_text(interp, "0");
    return code;
  }
  if (!zorim::heap_block_free(address)) {
    zorimReportException(w.name(), "Heap or pointer exception");
    return ZORIM_ERROR;
  }
  // After the free, the variable is set to "0", so it no longer names the freed block.
  if (var) set_var(interp, w[1], "0", -1);
  set_text(interp, "1");
  return ZORIM_OK;
}

int32_t memory_copy(Words& w) {
  if (!w.at_least(4)) return invalid_arguments(w);
  // -t is recognised only as word 4.
  const bool terminated = w.is(4, "-t");
  int64_t length = w.int64_or(3, 0);
  uint64_t target = address_of(w[1]), source = address_of(w[2]);
  // With -t the length must be at least 2, since one byte goes to the terminator.
  if (!target || !source || length < (terminated ? 2 : 1)) return w.fail("%s: Error in arguments\r\n", w.name());
  // Example: length 10 with -t copies 9 bytes and writes a zero byte at target+9, 10 bytes in all;
  // without -t all 10 are copied.
  const uint64_t copied = static_cast<uint64_t>(terminated ? length - 1 : length);
  // The source is checked for the bytes copied and the target for the full length; the target is
  // resolved only when the source was. memmove handles overlapping ranges.
  const auto from = zorim::resolve(source, copied, Access::Read);
  const auto to = from ? zorim::resolve(target, static_cast<uint64_t>(length), Access::Write) : zorim::Resolved{};
  if (!to || !from) return w.fail("%s: Error in arguments\r\n", w.name());
  std::memmove(to.data, from.data, copied);
  if (terminated) to.data[copied] = 0;
  // The result is the length given, not the count copied.
  zorim::set_result_int(w.interp(), length);
  return ZORIM_OK;
}

int32_t memory_set(Words& w) {
  if (!w.exactly(4)) return invalid_arguments(w);
  zorimInterpreter* interp = w.interp();
  int64_t count = w.int64_or(3, 0);
  if (count < 1) return invalid_arguments(w);
  // Only the first byte of the fill word is used, so an empty word fills with zero bytes.
  const char fill = w[2][0];
  if (zorimVar* var = zorimGetVar(interp, w[1], -1)) {
    if (var->type != ZORIM_VAR_AUTO || !var->val) return invalid_arguments(w);
    // Through the variable store: the value becomes its first `count` bytes, each the fill byte.
    size_t written = std::min<uint64_t>(static_cast<uint64_t>(count), std::strlen(var->val));
    std::string value(written, fill);
    int32_t code = set_var(interp, w[1], value.c_str(), -1);
    if (code != ZORIM_OK) return code;
    zorim::set_result_int(interp, static_cast<int64_t>(written));
    return ZORIM_OK;
  }
  uint64_t address = address_of(w[1]);
  if (!address) {
    int32_t code = w.fail("%s: Address %s not found\r\n", w.name(), w[1]);
    set_text(interp, "0");
    return code;
  }
  const auto bytes = zorim::resolve(address, static_cast<uint64_t>(count), Access::Write);
  if (!bytes) return invalid_arguments(w);
  // The whole resolved range is filled, and the result is the count asked for.
  std::memset(bytes.data, static_cast<unsigned char>(fill), bytes.size);
  zorim::set_result_int(interp, count);
  return ZORIM_OK;
}

// malloc size; free address|varName
// memcpy target source length ?-t?; memset varName|address fill count
int32_t zorimCommandMalloc(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  // One handler serves four registered names by dispatching on the word it was called under; any
  // other name gives invalid arguments.
  const char* name = zorim::operation_word(w.name());
  if (std::strcmp(name, "malloc") == 0) return memory_malloc(w);
  if (std::strcmp(name, "free") == 0) return memory_free(w);
  if (std::strcmp(name, "memcpy") == 0) return memory_copy(w);
  if (std::strcmp(name, "memset") == 0) return memory_set(w);
  return invalid_arguments(w);
}

// The four memory names share zorimCommandMalloc, which tells them apart by the command name.
constexpr zorim::CommandEntry kSysinfoCommands[] = {
    {"is_elevated", zorimCommandIsElevated},
    {"is_admin", zorimCommandIsAdmin},
    {"username", zorimCommandUserName},
    {"getsid", zorimCommandGetSid},
    {"mem_used", zorimCommandMemUsed},
    {"get_win_error", zorimCommandGetWinError},
    {"win_error", zorimCommandWinError},
    {"setenv", zorimCommandSetEnv},
    {"getenv", zorimCommandGetEnv},
    {"elevate", zorimCommandElevate},
    {"hostname", zorimCommandHostName},
    {"sysfree", zorimCommandSysFree},
    {"malloc", zorimCommandMalloc},
    {"free", zorimCommandMalloc},
    {"memcpy", zorimCommandMalloc},
    {"memset", zorimCommandMalloc},
};

}  // namespace

// hostname
int32_t zorimCommandHostName(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  const char* query = zorim::operation_word(w.name());
  // The adapter count is fetched on every call, before any query is matched.
  const int count = adapter_count();
  if (std::strcmp(query, "adapter_count") == 0) {
    zorim::set_result_int(interp, count);
    return ZORIM_OK;
  }
  bool answered = false;
  // The network fields are tried first; anything else is treated as an adapter field.
  network_param(interp, query, answered);
  if (answered) return ZORIM_OK;
  // The adapter index comes from word 1, 0 when it is missing or unreadable.
  int32_t index = w.int32_or(1, 0);
  adapter_info adapter{};
  // The index must be below the count and fit in 16 bits, and an adapter with no IP address also
  // fails. Example: index 2 with a count of 2 fails and reports adapter #3.
  if (index < 0 || index >= count || index > INT16_MAX ||
      get_adapter_info(&adapter, static_cast<int16_t>(index), 1) != 0 || !adapter.ip_address) {
    free_adapter_info(&adapter);
    // The adapter's number counts from 1: in 64 bits, as the largest index has no successor in 32.
    const long long number = index < 0 ? 0 : static_cast<long long>(index) + 1;
    return w.fail("info %s: Failed for adapter #%lld\r\n", query, number);
  }
  // A query that matches no field leaves the result unchanged but still returns OK.
  set_adapter_field(interp, query, adapter);
  free_adapter_info(&adapter);
  return ZORIM_OK;
}

namespace zorim {

void register_sysinfo_commands(CommandBatch& batch) { batch.add(kSysinfoCommands); }

}  // namespace zorim
