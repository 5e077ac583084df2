// The built-in command sets: the names each set must hold, as data; what is registered so far must
// be among them with a real handler; the command set chooses the messages' line end.
#include "interp/command_kit.h"

#include "interp_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

// The current set: the four operator groups, then every other name.
const std::vector<std::string> kCurrentNames = {
    "+", "-", "*", "/", "**", ">>", "<<", "%", "&", "|", "^", "&&", "||", ">", ">=", "<", "<=",
    "==", "!=", "*=", "+=", "-=", "/=", "&=", "|=", "^=", "eq", "ne", "lt", "gt", "le", "ge", "eqi",
    "nei", "lti", "gti", "lei", "gei", "eqn", "nen", "!", "++", "+++", "--", "->", ".", "<=>", "=",
    "=>", "=>>", "?", "@", "@>", "K", "addressof", "addressofb", "addslash", "after", "alias",
    "all", "any", "append", "apply", "args", "arity", "array", "array_foreach", "array_set",
    "array_to_list", "array_to_string", "asc", "assert", "atof", "autoexec", "base64", "baseconv",
    "beep", "binary", "bintoint", "bit", "bool", "box", "break", "calc", "call", "catch", "cd",
    "ceil", "chain", "char", "charcount", "chartok", "chdir", "checkheap", "chomp", "chr", "clear",
    "clearprocs", "cli", "clipboard", "clock", "close", "clreol", "cls", "cmdcount", "cmp", "comma",
    "commands", "concat", "console", "const", "content", "continue", "convbase", "copyfile",
    "ctime_to_double", "cvn", "date", "date_to_ctime", "dateserial", "day_of_week", "debug", "decr",
    "decrypt", "defined", "dict", "die", "dim", "diskfree", "diskstat", "disktype", "do",
    "doevents", "double", "double_to_ctime", "dummy", "dump", "dumpmem", "echo", "elevate", "empty",
    "encrypt", "enum", "eof", "error", "escape", "eval", "exec", "exit", "expand", "explain",
    "expr", "extract", "false", "fib", "file", "filesize", "filter", "find", "float", "floop",
    "flush", "fmod", "for", "foreach", "format", "fpart", "fraction", "free", "fromhex", "ftoa",
    "funct", "functions", "get_fileopen", "get_filesave", "get_folder", "get_win_error", "getcwd",
    "getenv", "getkey", "gets", "getsid", "glob", "global", "gosub", "goto", "goto_block", "gotoxy",
    "halt", "help", "hextoint", "hostname", "http", "if", "in", "incr", "index", "info", "inkey",
    "input", "input_csv", "inputbox", "inrange", "inspect", "instr", "int", "integral", "interp",
    "inttobin", "inttohex", "inttooct", "ip_to_long", "is_active", "is_admin", "is_alnum",
    "is_alpha", "is_array", "is_command", "is_const", "is_date", "is_digit", "is_dir", "is_dst",
    "is_elevated", "is_empty", "is_file", "is_leapyear", "is_list", "is_lower", "is_mod", "is_null",
    "is_numeric", "is_pointer", "is_proc", "is_punct", "is_set", "is_space", "is_upper",
    "is_xdigit", "iso_to_double", "item", "join", "lappend", "lassign", "lastchar", "lcount",
    "left", "len", "let", "level", "lib", "lindex", "link_to_path", "list", "list_to_array",
    "llength", "lmap", "load", "logo", "long", "long_to_ip", "loop", "lrand", "lrange", "lreplace",
    "lreverse", "ls", "lsearch", "lset", "lsort", "makestr", "malloc", "map", "match", "max", "md",
    "md5", "md5_file", "mean", "median", "mem_used", "memcpy", "memset", "mid", "mids", "min",
    "mkdir", "mkdirs", "mkn", "mktemp", "mode", "movefile", "msgbox", "new", "newline", "ni",
    "normal_path", "now", "octtoint", "ofaddress", "ofaddressb", "on", "open", "option", "pause",
    "pid", "pipe", "play_wav", "precision", "printf", "proc", "procs", "prompt", "puts", "pwd",
    "randomstr", "range", "read", "readfile", "ren", "rename", "replacechar", "result", "resume",
    "return", "rewind", "right", "rinstr", "rmdir", "rnd", "rndseq", "round", "run", "sbool", "sc",
    "scan", "screen", "set", "setat", "setb", "setc", "setenv", "setl", "setr", "setresult",
    "shell", "short", "signed", "sizeof", "sleep", "slice", "source", "spawn", "split", "srand",
    "stack", "static", "stop", "stop_wav", "store", "strchr", "string", "string_to_array",
    "stripto", "striptor", "strptr", "strsplit", "strstr", "strstrr", "strto", "strtok", "strtor",
    "struct", "sub", "subst", "swap", "switch", "sysfree", "tab", "tell", "textcolor", "ticks",
    "tid", "time", "timer", "tohex", "tolower", "toupper", "trace", "trim", "trimprefix",
    "trimsuffix", "true", "trunc", "try", "type", "uchar", "uint", "ulong", "undef", "unescape",
    "unlink", "unset", "unsigned", "unwrap", "uplevel", "upvar", "urldecode", "urlencode",
    "username", "ushort", "variable", "varname", "vars", "vfract", "vwait", "waitkey", "walk",
    "watch", "wchar_length", "wchar_to_string", "while", "wide", "win_error", "wrap", "writefile",
    "~",
};

// The older set (mnemo and demohost): `setc` is called `cset`, `cd` is also `cd..`, `precision`
// and `trunc` are missing, `leakmem` and `tokenise` are added.
std::set<std::string> older_names() {
  // Built from the current list: 427 names, less three, plus four, gives the 428 checked in
  // SizesOfTheSets.
  std::set<std::string> names(kCurrentNames.begin(), kCurrentNames.end());
  for (const char* gone : {"setc", "precision", "trunc"}) names.erase(gone);
  for (const char* added : {"cset", "cd..", "leakmem", "tokenise"}) names.insert(added);
  return names;
}

// Collects the names of the first command_count table entries; a name registered twice counts once
// here.
std::set<std::string> registered(const zorimInterpreter& interp) {
  std::set<std::string> names;
  for (int32_t i = 0; i < interp.command_count; ++i) names.insert(interp.commands[i].name);
  return names;
}

TEST(CommandSetData, SizesOfTheSets) {
  EXPECT_EQ(kCurrentNames.size(), 427u);
  // The set's size matching the list's proves the list holds no duplicates.
  EXPECT_EQ(std::set<std::string>(kCurrentNames.begin(), kCurrentNames.end()).size(), 427u);
  EXPECT_EQ(older_names().size(), 428u);
}

class RegisterCoreTest : public InterpTest {};

// For each set and both no_exit values, a fresh interpreter is registered and compared with the
// expected names; the demohost set is held to the same list as the older set.
TEST_F(RegisterCoreTest, EverySetRegistersOnlyItsOwnNamesWithRealHandlers) {
  const std::set<std::string> current(kCurrentNames.begin(), kCurrentNames.end());
  const std::set<std::string> older = older_names();
  struct Case {
    int command_set;
    const std::set<std::string>* names;
  } cases[] = {{ZORIM_COMMANDS_CURRENT, &current},
               {ZORIM_COMMANDS_OLDER, &older},
               {ZORIM_COMMANDS_OLDER_DEMOHOST, &older}};
  for (const auto& c : cases) {
    for (int16_t no_exit : {0, 1}) {
      // Freeing and initialising again keeps the commands from the previous pass out of this
      // count.
      zorimFreeInterp(&interp);
      ASSERT_EQ(zorimInitInterp(&interp), 0);
      ASSERT_EQ(zorimRegisterCoreCommands(&interp, no_exit, c.command_set), ZORIM_OK);
      std::set<std::string> got = registered(interp);
      // Each stray name is reported by itself; the equality check after the loop also catches
      // missing names.
      for (const auto& name : got) EXPECT_TRUE(c.names->count(name)) << name << " in set " << c.command_set;
      for (int32_t i = 0; i < interp.command_count; ++i) {
        EXPECT_NE(interp.commands[i].handler, nullptr) << interp.commands[i].name;
        // No core command carries private data, and none is a procedure.
        EXPECT_EQ(interp.commands[i].privdata, nullptr) << interp.commands[i].name;
        EXPECT_EQ(interp.commands[i].isproc, 0) << interp.commands[i].name;
      }
      if (no_exit) {
        EXPECT_EQ(zorimGetCommand(&interp, "exit"), nullptr);
      }
      // Every family is registered: the set is exactly the names above.
      std::set<std::string> expected = *c.names;
      // no_exit removes only exit; every other name of the set stays.
      if (no_exit) expected.erase("exit");
      EXPECT_EQ(got, expected) << "set " << c.command_set << " no_exit " << no_exit;
    }
  }
}

TEST_F(RegisterCoreTest, TheSetChoosesTheLineEnd) {
  // Before any registration in this test, the line end is "\r\n".
  EXPECT_STREQ(zorim::line_end(), "\r\n");
  struct Case {
    int command_set;
    const char* line_end;
  } cases[] = {{ZORIM_COMMANDS_OLDER, "\n"}, {ZORIM_COMMANDS_OLDER_DEMOHOST, "\n"}, {ZORIM_COMMANDS_CURRENT, "\r\n"}};
  for (const auto& c : cases) {
    // Each registration sets the line end from its set, so the last case, the current set, leaves
    // "\r\n".
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, c.command_set), ZORIM_OK);
    EXPECT_STREQ(zorim::line_end(), c.line_end) << c.command_set;
  }
  // Unknown sets and a null interpreter return ZORIM_ERROR; afterwards the line end is still
  // "\r\n".
  EXPECT_EQ(zorimRegisterCoreCommands(&interp, 0, 3), ZORIM_ERROR);
  EXPECT_EQ(zorimRegisterCoreCommands(&interp, 0, -1), ZORIM_ERROR);
  EXPECT_EQ(zorimRegisterCoreCommands(nullptr, 0, ZORIM_COMMANDS_CURRENT), ZORIM_ERROR);
  EXPECT_STREQ(zorim::line_end(), "\r\n");
}

// The string families: each name in its set, with a real handler.
TEST_F(RegisterCoreTest, StringFamiliesAreRegistered) {
  // Names every set must hold; each case adds the names its set must have and lists the ones it
  // must lack.
  const std::vector<std::string> every = {"string", "len", "index", "lastchar", ".", "left", "right", "mids",
                                          "mid", "setl", "setr", "makestr", "tab", "concat", "trim",
                                          "trimprefix", "trimsuffix", "unwrap", "tolower", "toupper",
                                          "replacechar", "chomp"};
  struct Case {
    int command_set;
    std::vector<std::string> present, absent;
  } cases[] = {{ZORIM_COMMANDS_CURRENT, {"setc", "trunc"}, {"cset"}},
               {ZORIM_COMMANDS_OLDER, {"cset"}, {"setc", "trunc"}},
               {ZORIM_COMMANDS_OLDER_DEMOHOST, {"cset"}, {"setc", "trunc"}}};
  for (const auto& c : cases) {
    zorimFreeInterp(&interp);
    ASSERT_EQ(zorimInitInterp(&interp), 0);
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, c.command_set), ZORIM_OK);
    std::vector<std::string> present = every;
    present.insert(present.end(), c.present.begin(), c.present.end());
    for (const auto& name : present) {
      const zorimCmd* cmd = zorimGetCommand(&interp, name.c_str());
      ASSERT_NE(cmd, nullptr) << name << " in set " << c.command_set;
      EXPECT_NE(cmd->handler, nullptr) << name;
    }
    // An absent name must have no command at all, not just a different handler.
    for (const auto& name : c.absent) EXPECT_EQ(zorimGetCommand(&interp, name.c_str()), nullptr) << name;
  }
  // The last case registered the demohost set with its "\n" line end; registering the current set
  // again puts "\r\n" back for later tests.
  zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT);
}

// Does nothing; only its address goes into the table.
int32_t family_handler(zorimInterpreter*, int32_t, char**, void*) { return 0; }

// A family's table marks which sets hold each entry; the batch keeps the chosen set's entries in order.
TEST(CommandBatch, KeepsTheChosenSetsEntries) {
  // Each entry's flags name the sets that hold it. cd, given no flags, is kept in every set, and
  // kUnlessNoExit drops exit when no_exit is true.
  const zorim::CommandEntry table[] = {
      {"setc", family_handler, zorim::kCurrentSet},
      {"cset", family_handler, zorim::kOlderSets},
      {"puts", family_handler, zorim::kCurrentSet | zorim::kOlderSet},
      {"puts", family_handler, zorim::kDemohostSet},
      {"exit", family_handler, zorim::kEverySet | zorim::kUnlessNoExit},
      {"cd", family_handler},
  };
  // Builds a batch for one set and no_exit value and returns the names it kept, in table order.
  auto names_of = [&](int command_set, bool no_exit) {
    zorim::CommandBatch batch(command_set, no_exit);
    batch.add(table);
    std::vector<std::string> names;
    for (const auto& e : batch.entries()) names.emplace_back(e.name);
    return names;
  };
  using V = std::vector<std::string>;
  // Traced: the current set keeps setc and the first puts and skips cset and the demohost puts;
  // the older set takes cset and the same puts; the demohost set takes cset and the second puts,
  // and no_exit drops exit.
  EXPECT_EQ(names_of(ZORIM_COMMANDS_CURRENT, false), (V{"setc", "puts", "exit", "cd"}));
  EXPECT_EQ(names_of(ZORIM_COMMANDS_CURRENT, true), (V{"setc", "puts", "cd"}));
  EXPECT_EQ(names_of(ZORIM_COMMANDS_OLDER, false), (V{"cset", "puts", "exit", "cd"}));
  EXPECT_EQ(names_of(ZORIM_COMMANDS_OLDER_DEMOHOST, true), (V{"cset", "puts", "cd"}));
}

}  // namespace
