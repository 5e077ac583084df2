// The command table: a name-sorted array of entries in the interpreter record, found by binary
// search; registration (one by one or in batches), removal and release.
#include "interp/commands_table.h"
#include "interp/quick_paths.h"

#include "interp/core_hooks.h"
#include "support/work_count.h"

#include <algorithm>
#include <new>
#include <utility>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zorim {

namespace {

// Commands live in one global table, so "::name" and "name" are the same command.
const char* bare_name(const char* name) { return name[0] == ':' && name[1] == ':' ? name + 2 : name; }

char* copy_name(const char* name) {
  size_t n = std::strlen(name) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, name, n);
  return copy;
}

// Lookups remember where a name was found until the next change of any table: the evaluator
// looks up every command word, and most scripts run a few words many times.
uint64_t& g_generation = detail::g_command_generation;

struct LookupSlot {
  const zorimInterpreter* interp = nullptr;
  uint64_t generation = 0;
  int32_t index = 0;  // index + 1, 0 for a name that is not there
  char name[32] = {};
};
constexpr size_t kLookupSlots = 512;
LookupSlot g_lookups[kLookupSlots];

void table_changed() { ++g_generation; }

size_t lookup_slot(const char* name, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
  return h & (kLookupSlots - 1);
}

// The array always holds exactly `count` entries; an empty table has none at all.
bool resize_table(zorimInterpreter* interp, size_t count) {
  table_changed();
  if (count == 0) {
    std::free(interp->commands);
    interp->commands = nullptr;
    return true;
  }
  void* grown = std::realloc(interp->commands, count * sizeof(zorimCmd));
  if (!grown) return false;
  interp->commands = static_cast<zorimCmd*>(grown);
  return true;
}

// Merges `fresh` (sorted, no duplicates, none already in the table) into the table from the back,
// so a single entry costs one shift and a batch one pass. False leaves the table as it was.
bool merge_into_table(zorimInterpreter* interp, const zorimCmd* fresh, size_t m) {
  size_t n = static_cast<size_t>(interp->command_count);
  if (n + m > static_cast<size_t>(INT32_MAX) || !resize_table(interp, n + m)) return false;
  zorimCmd* table = interp->commands;
  size_t i = n, j = m, k = n + m;
  while (j > 0) {
    if (i > 0 && compare_command_names(table[i - 1].name, fresh[j - 1].name) > 0)
      table[--k] = table[--i];
    else
      table[--k] = fresh[--j];
  }
  count_work(n + m - k);
  interp->command_count = static_cast<int32_t>(n + m);
  interp->sorted = 1;
  return true;
}

bool names_equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Procedure records of removed entries, each with a mark "still held by an entry left in the
// table". Room for every entry is taken before the table is touched, so collecting never fails.
using RemovedRecords = std::vector<std::pair<void*, bool>>;

// Releases each collected record that no entry left in the table points to, once.
void release_unreferenced(zorimInterpreter* interp, RemovedRecords& records) {
  const ProcReleaser release = core_hooks().release_proc;
  if (records.empty() || !release) return;
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  for (int32_t i = 0; i < interp->command_count; ++i) {
    auto it = std::lower_bound(records.begin(), records.end(), std::make_pair(interp->commands[i].privdata, false));
    if (it != records.end() && it->first == interp->commands[i].privdata) it->second = true;
  }
  for (const auto& [record, held] : records)
    if (!held) release(record);
}

// Reserves room for every entry's record; false when there is no memory for it.
bool reserve_records(RemovedRecords& records, int32_t count) {
  try {
    records.reserve(static_cast<size_t>(count));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

CoreHooks& core_hooks() {
  static CoreHooks hooks;
  return hooks;
}

namespace {
// Few handlers are marked: a few probes of an open-addressed table. Past three quarters full later
// handlers stay unmarked, which only costs copies.
struct MarkRow {
  zorimHandler handler = nullptr;
  WordMarks marks;
  QuickAnswer quick = nullptr;
  bool runs_scripts = false;
  bool takes_records = false;
  QuickOperation operation = nullptr;
};
constexpr size_t kMarkRows = 256;
MarkRow g_word_marks[kMarkRows];
size_t g_marked = 0;

size_t mark_slot(zorimHandler handler) {
  const auto bits = reinterpret_cast<uintptr_t>(handler);
  return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 40) & (kMarkRows - 1);
}

// The handler's row, made when missing (null when the table is full: the handler then has no
// marks and no quick answer, which only costs speed).
MarkRow* row_of(zorimHandler handler, bool make) {
  if (!handler) return nullptr;
  for (size_t i = mark_slot(handler);; i = (i + 1) & (kMarkRows - 1)) {
    MarkRow& row = g_word_marks[i];
    if (row.handler == handler) return &row;
    if (row.handler) continue;
    if (!make || g_marked >= kMarkRows * 3 / 4) return nullptr;
    row.handler = handler;
    ++g_marked;
    return &row;
  }
}
}  // namespace

void mark_words(zorimHandler handler, WordMark mark, WordMarkTest when) {
  if (MarkRow* row = row_of(handler, true)) row->marks = WordMarks{mark, when};
}

WordMarks word_marks(zorimHandler handler) {
  const MarkRow* row = row_of(handler, false);
  return row ? row->marks : WordMarks{};
}

void answer_quickly(zorimHandler handler, QuickAnswer quick, bool runs_scripts, bool takes_records) {
  if (MarkRow* row = row_of(handler, true)) {
    row->quick = quick;
    row->runs_scripts = runs_scripts;
    row->takes_records = takes_records;
  }
}

QuickAnswer quick_answer(zorimHandler handler, bool* runs_scripts, bool* takes_records) {
  if (!quick_paths()) return nullptr;
  const MarkRow* row = row_of(handler, false);
  if (runs_scripts) *runs_scripts = row && row->runs_scripts;
  if (takes_records) *takes_records = row && row->takes_records;
  return row ? row->quick : nullptr;
}

void operate_quickly(zorimHandler handler, QuickOperation operation) {
  if (MarkRow* row = row_of(handler, true)) row->operation = operation;
}

QuickOp quick_op_for(zorimHandler handler, const char* word) {
  if (!quick_paths()) return QuickOp::None;
  const MarkRow* row = row_of(handler, false);
  return row && row->operation ? row->operation(operation_word(word)) : QuickOp::None;
}

int compare_command_names(const char* a, const char* b) {
  auto first_a = static_cast<signed char>(a[0]);
  auto first_b = static_cast<signed char>(b[0]);
  if (first_a != first_b) return first_a < first_b ? -1 : 1;
  if (!a[0]) return 0;
  // strcmp compares as unsigned char.
  return std::strcmp(a + 1, b + 1);
}

size_t register_commands(zorimInterpreter* interp, const NewCommand* batch, size_t n, int* codes) {
  auto set_code = [codes](size_t i, int code) {
    if (codes) codes[i] = code;
  };
  // All the room is taken first: nothing below allocates but the names' copies.
  std::vector<size_t> candidates, fresh_from;
  std::vector<zorimCmd> fresh;
  try {
    candidates.reserve(n);
    fresh.reserve(n);
    fresh_from.reserve(n);
  } catch (const std::bad_alloc&) {
    for (size_t i = 0; i < n; ++i) set_code(i, ZORIM_ERROR);
    return 0;
  }
  for (size_t i = 0; i < n; ++i) {
    const NewCommand& c = batch[i];
    if (!interp || !c.name || !c.handler) {
      set_code(i, ZORIM_ERROR);
    } else if (zorimFindCommandIndex(interp->commands, interp->command_count, c.name) > 0) {
      set_code(i, ZORIM_DEFINED);
    } else {
      set_code(i, ZORIM_OK);
      candidates.push_back(i);
    }
  }
  // Sorted by name, and by position among equal names: the first registration of a name wins.
  size_t comparisons = 0;
  std::sort(candidates.begin(), candidates.end(), [batch, &comparisons](size_t x, size_t y) {
    ++comparisons;
    int c = compare_command_names(bare_name(batch[x].name), bare_name(batch[y].name));
    return c != 0 ? c < 0 : x < y;
  });
  count_work(comparisons);
  for (size_t i : candidates) {
    const char* name = bare_name(batch[i].name);
    if (!fresh.empty() && names_equal(fresh.back().name, name)) {
      set_code(i, ZORIM_DEFINED);
      continue;
    }
    char* copy = copy_name(name);
    if (!copy) {
      set_code(i, ZORIM_ERROR);
      continue;
    }
    fresh.push_back(zorimCmd{copy, batch[i].handler, batch[i].privdata, batch[i].isproc});
    fresh_from.push_back(i);
  }
  if (fresh.empty()) return 0;
  if (!merge_into_table(interp, fresh.data(), fresh.size())) {
    for (size_t k = 0; k < fresh.size(); ++k) {
      std::free(fresh[k].name);
      set_code(fresh_from[k], ZORIM_ERROR);
    }
    return 0;
  }
  return fresh.size();
}

bool rename_command(zorimInterpreter* interp, const char* old_name, const char* new_name) {
  if (!interp || !old_name || !new_name) return false;
  new_name = bare_name(new_name);
  int32_t from = zorimFindCommandIndex(interp->commands, interp->command_count, old_name);
  if (!from || zorimFindCommandIndex(interp->commands, interp->command_count, new_name)) return false;
  char* copy = copy_name(new_name);  // taken before the table is touched
  if (!copy) return false;
  table_changed();
  zorimCmd* table = interp->commands;
  zorimCmd moved = table[--from];
  std::free(moved.name);
  moved.name = copy;
  const int32_t count = interp->command_count;
  interp->sorted = 0;
  // Shift the entries between the old and the new place by one, then drop the entry in.
  int32_t to = from;
  while (to > 0 && compare_command_names(table[to - 1].name, copy) > 0) {
    table[to] = table[to - 1];
    --to;
  }
  while (to + 1 < count && compare_command_names(table[to + 1].name, copy) < 0) {
    table[to] = table[to + 1];
    ++to;
  }
  table[to] = moved;
  interp->sorted = 1;
  return true;
}

}  // namespace zorim

using zorim::bare_name;

extern "C" {

int zorimCompareCommands(const zorimCmd* a, const zorimCmd* b) {
  return zorim::compare_command_names(a->name, b->name);
}

int32_t zorimFindCommandIndex(const zorimCmd* table, int32_t count, const char* name) {
  if (!table || count < 1 || !name) return 0;
  name = bare_name(name);
  if (zorim::names_equal(table[0].name, name)) return 1;
  if (zorim::names_equal(table[count - 1].name, name)) return count;
  int32_t low = 0, high = count - 1;
  while (high - low > 1) {
    int32_t mid = low + (high - low) / 2;
    int c = zorim::compare_command_names(table[mid].name, name);
    if (c == 0) return mid + 1;
    if (c > 0)
      high = mid;
    else
      low = mid;
  }
  return 0;
}

zorimCmd* zorimGetCommand(zorimInterpreter* interp, const char* name) {
  if (!interp || !name || !interp->sorted) return nullptr;
  name = bare_name(name);
  const size_t n = std::strlen(name);
  zorim::LookupSlot* slot = nullptr;
  if (n < sizeof slot->name) {
    slot = &zorim::g_lookups[zorim::lookup_slot(name, n)];
    if (slot->interp == interp && slot->generation == zorim::g_generation && std::memcmp(slot->name, name, n + 1) == 0)
      return slot->index ? &interp->commands[slot->index - 1] : nullptr;
  }
  int32_t index = zorimFindCommandIndex(interp->commands, interp->command_count, name);
  if (slot) {
    slot->interp = interp;
    slot->generation = zorim::g_generation;
    slot->index = index;
    std::memcpy(slot->name, name, n + 1);
  }
  return index ? &interp->commands[index - 1] : nullptr;
}

}  // extern "C"

namespace zorim {

zorimCmd* detail::find_command_again(zorimInterpreter* interp, const char* name, CommandHint& hint) {
  if (!interp || !name || !interp->sorted) return nullptr;
  hint.interp = interp;
  hint.generation = g_generation;
  hint.index = zorimFindCommandIndex(interp->commands, interp->command_count, bare_name(name));
  return hint.index ? &interp->commands[hint.index - 1] : nullptr;
}

}  // namespace zorim

extern "C" {

int zorimRegisterCommand(zorimInterpreter* interp, const char* name, zorimHandler handler, void* privdata,
                         int16_t isproc) {
  if (!interp || !name || !handler) return ZORIM_ERROR;
  name = bare_name(name);
  if (zorimFindCommandIndex(interp->commands, interp->command_count, name) > 0) return ZORIM_DEFINED;
  zorimCmd entry{zorim::copy_name(name), handler, privdata, isproc};
  if (!entry.name) return ZORIM_ERROR;
  if (!zorim::merge_into_table(interp, &entry, 1)) {
    std::free(entry.name);
    return ZORIM_ERROR;
  }
  return ZORIM_OK;
}

int zorimRemoveCommand(zorimInterpreter* interp, const char* name) {
  if (!interp || !name) return 0;
  int32_t index = zorimFindCommandIndex(interp->commands, interp->command_count, name);
  if (!index) return 0;
  zorimCmd gone = interp->commands[index - 1];
  size_t after = static_cast<size_t>(interp->command_count - index);
  std::memmove(&interp->commands[index - 1], &interp->commands[index], after * sizeof(zorimCmd));
  --interp->command_count;
  zorim::resize_table(interp, static_cast<size_t>(interp->command_count));  // a failed shrink keeps the block
  std::free(gone.name);
  const zorim::ProcReleaser release = zorim::core_hooks().release_proc;
  if (gone.isproc && gone.privdata && release && !zorimCountCommandsByPrivdata(interp, gone.privdata))
    release(gone.privdata);
  return 1;
}

int zorimRemoveCommandsByHandler(zorimInterpreter* interp, zorimHandler handler) {
  if (!interp || !handler) return 0;
  zorim::RemovedRecords records;
  if (!zorim::reserve_records(records, interp->command_count)) return 0;
  int32_t kept = 0;
  for (int32_t i = 0; i < interp->command_count; ++i) {
    zorimCmd& entry = interp->commands[i];
    if (entry.handler != handler) {
      interp->commands[kept++] = entry;
      continue;
    }
    if (entry.isproc && entry.privdata) records.emplace_back(entry.privdata, false);
    std::free(entry.name);
  }
  if (kept == interp->command_count) return 1;
  interp->command_count = kept;
  zorim::resize_table(interp, static_cast<size_t>(kept));
  zorim::release_unreferenced(interp, records);
  return 1;
}

const char* zorimCommandNameByHandler(zorimInterpreter* interp, zorimHandler handler) {
  if (!interp) return nullptr;
  for (int32_t i = 0; i < interp->command_count; ++i)
    if (interp->commands[i].handler == handler) return interp->commands[i].name;
  return nullptr;
}

int32_t zorimCountCommandsByPrivdata(zorimInterpreter* interp, const void* privdata) {
  if (!interp) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < interp->command_count; ++i)
    if (interp->commands[i].privdata == privdata) ++count;
  return count;
}

int zorimFreeCommands(zorimInterpreter* interp) {
  if (!interp) return 1;
  zorim::table_changed();
  // Without memory to find the shared records, they are left rather than freed twice.
  zorim::RemovedRecords records;
  const bool collect = zorim::reserve_records(records, interp->command_count);
  for (int32_t i = 0; i < interp->command_count; ++i) {
    zorimCmd& entry = interp->commands[i];
    if (collect && entry.isproc && entry.privdata) records.emplace_back(entry.privdata, false);
    std::free(entry.name);
  }
  std::free(interp->commands);
  interp->commands = nullptr;
  interp->command_count = 0;
  interp->sorted = 0;
  zorim::release_unreferenced(interp, records);
  return 0;
}

}  // extern "C"
