// The command table: order, lookup with and without "::", registration codes, removal, release of
// procedure records shared by aliases, and batch registration.
#include "interp/commands_table.h"
#include "interp/core_hooks.h"

#include "interp_fixture.h"
#include "work_count.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The three handlers differ only in their return value, so a test tells them apart by comparing
// function pointers.
int32_t handler_a(zorimInterpreter*, int32_t, char**, void*) { return 0; }
int32_t handler_b(zorimInterpreter*, int32_t, char**, void*) { return 1; }
int32_t handler_c(zorimInterpreter*, int32_t, char**, void*) { return 2; }

// Names come back in stored array order, which the tests take as the table's sorted order.
std::vector<std::string> table_names(const zorimInterpreter& interp) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < interp.command_count; ++i) names.emplace_back(interp.commands[i].name);
  return names;
}

// A strictly increasing comparison over each neighbouring pair proves both the order and that no
// name appears twice.
bool table_is_sorted(const zorimInterpreter& interp) {
  for (int32_t i = 1; i < interp.command_count; ++i)
    if (zorimCompareCommands(&interp.commands[i - 1], &interp.commands[i]) >= 0) return false;
  return true;
}

// Counts releases of procedure records, so a test sees each record freed exactly once.
std::map<void*, int>* g_released = nullptr;
// The release hook receives only the record pointer, so the count lives behind a global that the
// fixture points at its own map.
void count_release(void* record) { ++(*g_released)[record]; }

class CommandTableTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    g_released = &released;
    // The hook is installed after the base setup and cleared only after the base teardown, so
    // releases made while the interpreter is torn down still land in the map, which outlives them.
    zorim::core_hooks().release_proc = count_release;
  }
  void TearDown() override {
    InterpTest::TearDown();
    zorim::core_hooks().release_proc = nullptr;
    g_released = nullptr;
  }
  // By default an entry is a built-in: handler_a, no private data and isproc 0.
  int add(const char* name, zorimHandler handler = handler_a, void* privdata = nullptr, int16_t isproc = 0) {
    return zorimRegisterCommand(&interp, name, handler, privdata, isproc);
  }
  std::map<void*, int> released;
};

TEST_F(CommandTableTest, SecondRegistrationIsRefusedAndKeepsTheFirstHandler) {
  EXPECT_EQ(add("puts", handler_a), ZORIM_OK);
  // A name with or without the leading "::" counts as the same command, so both tries are refused
  // and the table keeps one entry.
  EXPECT_EQ(add("puts", handler_b), ZORIM_DEFINED);
  EXPECT_EQ(add("::puts", handler_b), ZORIM_DEFINED);
  ASSERT_EQ(interp.command_count, 1);
  EXPECT_EQ(zorimGetCommand(&interp, "puts")->handler, handler_a);
  EXPECT_EQ(interp.sorted, 1);
}

TEST_F(CommandTableTest, FailuresLeaveTheTableAsItWas) {
  add("a");
  EXPECT_EQ(zorimRegisterCommand(&interp, nullptr, handler_a, nullptr, 0), ZORIM_ERROR);
  // A null handler is refused just like a null name or interpreter, and none of the three changes
  // the table.
  EXPECT_EQ(zorimRegisterCommand(&interp, "b", nullptr, nullptr, 0), ZORIM_ERROR);  // never callable
  EXPECT_EQ(zorimRegisterCommand(nullptr, "b", handler_a, nullptr, 0), ZORIM_ERROR);
  EXPECT_EQ(table_names(interp), std::vector<std::string>{"a"});
  EXPECT_EQ(zorimGetCommand(&interp, nullptr), nullptr);
  EXPECT_EQ(zorimGetCommand(nullptr, "a"), nullptr);
  // The index is 1-based when found (see the "aa" and "::zz" checks below), so 0 stands for not
  // found, also on null or empty inputs.
  EXPECT_EQ(zorimFindCommandIndex(nullptr, 3, "a"), 0);
  EXPECT_EQ(zorimFindCommandIndex(interp.commands, 0, "a"), 0);
  EXPECT_EQ(zorimFindCommandIndex(interp.commands, 1, nullptr), 0);
}

TEST_F(CommandTableTest, EmptyTableFindsNothing) {
  EXPECT_EQ(interp.commands, nullptr);
  EXPECT_EQ(zorimGetCommand(&interp, "puts"), nullptr);
  EXPECT_EQ(zorimRemoveCommand(&interp, "puts"), 0);
  // On an empty table removal by name reports 0 while removal by handler still reports 1; the two
  // return codes are not the same kind of count.
  EXPECT_EQ(zorimRemoveCommandsByHandler(&interp, handler_a), 1);
}

TEST_F(CommandTableTest, EndsAndTwoEntryTablesAreFoundWithAndWithoutColons) {
  add("zz");
  add("aa");
  for (const char* name : {"aa", "zz", "::aa", "::zz"}) EXPECT_NE(zorimGetCommand(&interp, name), nullptr) << name;
  EXPECT_EQ(zorimFindCommandIndex(interp.commands, interp.command_count, "aa"), 1);
  EXPECT_EQ(zorimFindCommandIndex(interp.commands, interp.command_count, "::zz"), 2);
  EXPECT_EQ(zorimGetCommand(&interp, "mm"), nullptr);
  for (const char* name : {"puts", "cd", "lsort", "set"}) add(name);
  for (const char* name : {"::aa", "::zz", "::puts", "set"}) EXPECT_NE(zorimGetCommand(&interp, name), nullptr) << name;
  // Stripping one "::" from ":::set" leaves ":set", which was never registered.
  EXPECT_EQ(zorimGetCommand(&interp, ":::set"), nullptr);  // only one leading "::" goes
}

TEST_F(CommandTableTest, OrderTakesTheFirstByteSignedAndTheRestUnsigned) {
  const char* e_acute = "\xc3\xa9";
  for (const char* name : {"b", "K", e_acute, "!"}) add(name);
  // The first byte compares as signed, so 0xC3 (negative) sorts before '!', 'K' and 'b'.
  EXPECT_EQ(table_names(interp), (std::vector<std::string>{e_acute, "!", "K", "b"}));
  for (const char* name : {"b", "K", e_acute, "!"}) EXPECT_NE(zorimGetCommand(&interp, name), nullptr) << name;

  // Past the first byte, high bytes sort after ASCII.
  add("a\xc3");
  add("az");
  add("a");
  add("ab");
  std::vector<std::string> a_names;
  for (const auto& n : table_names(interp))
    if (n[0] == 'a') a_names.push_back(n);
  // A prefix sorts before its longer names, and the unsigned later byte puts 0xC3 after 'z'.
  EXPECT_EQ(a_names, (std::vector<std::string>{"a", "ab", "az", "a\xc3"}));
  EXPECT_TRUE(table_is_sorted(interp));
}

TEST_F(CommandTableTest, LeadingColonsAreDroppedOnRegistrationAndRemoval) {
  EXPECT_EQ(add("::p"), ZORIM_OK);
  EXPECT_EQ(table_names(interp), std::vector<std::string>{"p"});
  EXPECT_NE(zorimGetCommand(&interp, "p"), nullptr);
  // Removing the last entry frees the array itself, leaving commands null and the count 0.
  EXPECT_EQ(zorimRemoveCommand(&interp, "::p"), 1);
  EXPECT_EQ(interp.command_count, 0);
  EXPECT_EQ(interp.commands, nullptr);
}

TEST_F(CommandTableTest, RemovalByNameKeepsOrderAndReportsMissingNames) {
  for (const char* name : {"d", "b", "a", "c", "e"}) add(name);
  EXPECT_EQ(zorimRemoveCommand(&interp, "c"), 1);
  // Removal by name returns 1 only when an entry went; a second removal, an unknown name or a null
  // argument gives 0.
  EXPECT_EQ(zorimRemoveCommand(&interp, "c"), 0);
  EXPECT_EQ(zorimRemoveCommand(&interp, "zz"), 0);
  EXPECT_EQ(zorimRemoveCommand(&interp, nullptr), 0);
  EXPECT_EQ(zorimRemoveCommand(nullptr, "a"), 0);
  EXPECT_EQ(table_names(interp), (std::vector<std::string>{"a", "b", "d", "e"}));
  EXPECT_NE(zorimGetCommand(&interp, "d"), nullptr);
}

TEST_F(CommandTableTest, RenameMovesTheEntryToItsSortedPlace) {
  for (const char* name : {"b", "d", "f", "h"}) add(name, name[0] == 'd' ? handler_b : handler_a);
  struct Case {
    const char* from;
    const char* to;
    bool done;
    std::vector<std::string> names;
  } cases[] = {
      {"d", "::a", true, {"a", "b", "f", "h"}},
      {"a", "z", true, {"b", "f", "h", "z"}},
      {"z", "g", true, {"b", "f", "g", "h"}},
      {"g", "f", false, {"b", "f", "g", "h"}},
      {"nosuch", "x", false, {"b", "f", "g", "h"}},
  };
  for (const Case& c : cases) {
    // Renames strip leading "::" and move the entry to its sorted place; a rename onto a taken
    // name ("g" to "f") or from an unknown name is refused and leaves the table unchanged.
    EXPECT_EQ(zorim::rename_command(&interp, c.from, c.to), c.done) << c.from;
    EXPECT_EQ(table_names(interp), c.names) << c.from;
    EXPECT_TRUE(table_is_sorted(interp));
  }
  ASSERT_NE(zorimGetCommand(&interp, "g"), nullptr);
  // The entry keeps its handler through every rename: "d" with handler_b became "a", then "z",
  // then "g".
  EXPECT_EQ(zorimGetCommand(&interp, "g")->handler, handler_b);
}

TEST_F(CommandTableTest, RemovalByHandlerTakesEveryEntryOfThatHandler) {
  for (const char* name : {"x1", "a", "x2", "m", "x3"}) add(name, name[0] == 'x' ? handler_b : handler_a);
  // Lookup by handler gives the first match in table order, so "x1" rather than "x2" or "x3".
  EXPECT_STREQ(zorimCommandNameByHandler(&interp, handler_b), "x1");
  EXPECT_EQ(zorimCommandNameByHandler(&interp, handler_c), nullptr);
  EXPECT_EQ(zorimRemoveCommandsByHandler(&interp, handler_b), 1);
  EXPECT_EQ(table_names(interp), (std::vector<std::string>{"a", "m"}));
  EXPECT_EQ(zorimCommandNameByHandler(&interp, handler_b), nullptr);
  EXPECT_EQ(zorimRemoveCommandsByHandler(&interp, nullptr), 0);
  EXPECT_EQ(zorimRemoveCommandsByHandler(&interp, handler_a), 1);
  EXPECT_EQ(interp.commands, nullptr);
}

// A procedure record is released only when the last entry registered with isproc 1 and that
// pointer goes; "builtin" shares the pointer of "q" but, as isproc 0, neither keeps nor triggers a
// release.
TEST_F(CommandTableTest, ProcedureRecordIsReleasedWithItsLastEntryOnly) {
  int record = 0, other = 0;
  add("p", handler_c, &record, 1);
  add("alias_of_p", handler_c, &record, 1);
  add("q", handler_c, &other, 1);
  add("builtin", handler_a, &other, 0);  // private data of a built-in is never released
  EXPECT_EQ(zorimCountCommandsByPrivdata(&interp, &record), 2);
  EXPECT_EQ(zorimCountCommandsByPrivdata(&interp, nullptr), 0);

  EXPECT_EQ(zorimRemoveCommand(&interp, "p"), 1);
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(zorimRemoveCommand(&interp, "alias_of_p"), 1);
  EXPECT_EQ(released, (std::map<void*, int>{{&record, 1}}));

  // `q` is gone but the built-in still holds the same pointer.
  EXPECT_EQ(zorimRemoveCommand(&interp, "q"), 1);
  EXPECT_EQ(released.count(&other), 0u);
  EXPECT_EQ(zorimRemoveCommand(&interp, "builtin"), 1);
  EXPECT_EQ(released.count(&other), 0u);
}

TEST_F(CommandTableTest, ReleaseFreesSharedRecordsOnceAndEmptiesTheTable) {
  int one = 0, two = 0;
  add("p1", handler_c, &one, 1);
  add("p2", handler_c, &one, 1);
  add("p3", handler_c, &one, 1);
  add("r", handler_c, &two, 1);
  add("puts");
  // The three entries sharing "one" release it once, and the built-in "puts" releases nothing.
  EXPECT_EQ(zorimFreeCommands(&interp), 0);
  EXPECT_EQ(released, (std::map<void*, int>{{&one, 1}, {&two, 1}}));
  EXPECT_EQ(interp.commands, nullptr);
  EXPECT_EQ(interp.command_count, 0);
  EXPECT_EQ(zorimFreeCommands(nullptr), 1);
  EXPECT_EQ(add("again"), ZORIM_OK);  // the emptied table takes new entries
}

TEST_F(CommandTableTest, RemovalByHandlerReleasesProceduresNoOtherEntryHolds) {
  int kept = 0, dropped = 0;
  add("p", handler_c, &dropped, 1);
  add("p_alias", handler_c, &dropped, 1);
  add("k", handler_c, &kept, 1);
  // The record "kept" is still held by "k_other" under handler_b, so only "dropped" is released.
  add("k_other", handler_b, &kept, 1);  // same record under another handler survives
  EXPECT_EQ(zorimRemoveCommandsByHandler(&interp, handler_c), 1);
  EXPECT_EQ(released, (std::map<void*, int>{{&dropped, 1}}));
  EXPECT_EQ(table_names(interp), std::vector<std::string>{"k_other"});
}

TEST_F(CommandTableTest, FreeInterpReleasesTheTable) {
  int record = 0;
  add("p", handler_c, &record, 1);
  add("q", handler_c, &record, 1);
  zorimFreeInterp(&interp);
  EXPECT_EQ(released, (std::map<void*, int>{{&record, 1}}));
  // The interpreter is set up again so the fixture's teardown meets a valid one.
  ASSERT_EQ(zorimInitInterp(&interp), 0);
}

TEST_F(CommandTableTest, BatchGivesTheCodesOfOneByOneRegistration) {
  add("exists");
  const zorim::NewCommand batch[] = {
      {"b", handler_a, nullptr, 0},      {"exists", handler_b, nullptr, 0}, {"a", handler_a, nullptr, 0},
      {"::b", handler_b, nullptr, 0},    {nullptr, handler_a, nullptr, 0},  {"c", nullptr, nullptr, 0},
      {"::c", handler_c, nullptr, 0},    {"a", handler_b, nullptr, 0},
  };
  int codes[std::size(batch)] = {};
  EXPECT_EQ(zorim::register_commands(&interp, batch, std::size(batch), codes), 3u);
  // Codes follow single registration: 0 added, 8 for a name already present in the table or
  // earlier in the batch, 1 for a null name or handler. "::c" gets in because the bare "c" with no
  // handler was refused, so three are added and the first "a" and "b" keep handler_a.
  EXPECT_EQ(std::vector<int>(std::begin(codes), std::end(codes)), (std::vector<int>{0, 8, 0, 8, 1, 1, 0, 8}));
  EXPECT_EQ(table_names(interp), (std::vector<std::string>{"a", "b", "c", "exists"}));
  EXPECT_EQ(zorimGetCommand(&interp, "a")->handler, handler_a);
  EXPECT_EQ(zorimGetCommand(&interp, "b")->handler, handler_a);
  EXPECT_EQ(zorimGetCommand(&interp, "exists")->handler, handler_a);
  EXPECT_EQ(interp.sorted, 1);
}

// Random names with bytes of the whole range: every registered name is found at every table size,
// and every removed one is gone, whatever its first byte.
TEST_F(CommandTableTest, RandomNamesAreAllFoundAndRemoved) {
  // A fixed seed repeats the same names each run; bytes run 1..255 so no name holds a NUL.
  std::mt19937 rng(12345);
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) {
    std::string n;
    int len = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < len; ++k) n += static_cast<char>(1 + rng() % 255);
    // Names starting with "::" would be stripped on registration and could collide, and duplicates
    // would be refused, so both are skipped to keep every add at ZORIM_OK.
    if (n.size() >= 2 && n[0] == ':' && n[1] == ':') continue;
    if (std::find(names.begin(), names.end(), n) != names.end()) continue;
    names.push_back(n);
    ASSERT_EQ(add(n.c_str()), ZORIM_OK);
    // Every 37th round rechecks all names so far, covering many intermediate table sizes.
    if (i % 37 == 0) {
      for (const auto& m : names) ASSERT_NE(zorimGetCommand(&interp, m.c_str()), nullptr);
    }
  }
  ASSERT_TRUE(table_is_sorted(interp));
  for (const auto& m : names) ASSERT_NE(zorimGetCommand(&interp, m.c_str()), nullptr);
  // Even-indexed names are removed, so afterwards only the odd-indexed ones may be found.
  for (size_t i = 0; i < names.size(); i += 2) ASSERT_EQ(zorimRemoveCommand(&interp, names[i].c_str()), 1);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(zorimGetCommand(&interp, names[i].c_str()) != nullptr, i % 2 == 1) << i;
  EXPECT_TRUE(table_is_sorted(interp));
}

// A batch costs one sort and one merge, where a sort per name would grow with the square.
TEST_F(CommandTableTest, LargeBatchRegistersInOnePass) {
  std::vector<std::string> names;
  // 7919 shares no factor with 250000 (2^4*5^6), so i*7919 mod 250000 visits each number once:
  // 250000 distinct names in scrambled order.
  for (int i = 0; i < 250000; ++i) names.push_back("cmd" + std::to_string((i * 7919) % 250000));
  std::vector<zorim::NewCommand> batch;
  for (const auto& n : names) batch.push_back({n.c_str(), handler_a, nullptr, 0});
  // "cmd5" is already present, so the batch adds all names but that one.
  add("cmd5");
  EXPECT_EQ(zorim::register_commands(&interp, batch.data(), batch.size(), nullptr), names.size() - 1);
  EXPECT_TRUE(table_is_sorted(interp));
  EXPECT_NE(zorimGetCommand(&interp, "cmd249999"), nullptr);
  // Each measurement uses a fresh interpreter whose table is emptied first, then counts the work
  // of registering the first n batch entries.
  auto counted = [&](size_t n) {
    zorimInterpreter fresh{};
    zorimInitInterp(&fresh);
    zorimFreeCommands(&fresh);
    const auto work = work_count::work_of([&] { zorim::register_commands(&fresh, batch.data(), n, nullptr); });
    zorimFreeInterp(&fresh);
    return work;
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, batch.size() / 16));
}

}  // namespace
