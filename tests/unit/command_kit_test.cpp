// The command kit: word counts at their edges, options by case, checked numbers at their limits,
// ensembles with checkpoints and late rows, and handing work to another handler.
#include "interp/command_kit.h"

#include "console_test_support.h"
#include "interp/messages.h"
#include "interp_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class KitTest : public InterpTest {
 protected:
  void SetUp() override {
    InterpTest::SetUp();
    console_test::reset_all();
  }
  void TearDown() override {
    console_test::reset_all();
    InterpTest::TearDown();
  }
  template <typename F>
  std::string printed(F&& run) {
    console_test::PlainStdout out;
    run();
    return out.take();
  }
};

// Holds a word vector for a test: words("cmd a b").
struct Argv {
  explicit Argv(std::vector<std::string> w) : words(std::move(w)) {
    for (auto& s : words) ptrs.push_back(s.data());
    ptrs.push_back(nullptr);
  }
  int32_t argc() const { return static_cast<int32_t>(words.size()); }
  char** argv() { return ptrs.data(); }
  std::vector<std::string> words;
  std::vector<char*> ptrs;
};

// A handler that takes exactly three words.
int32_t three_words(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.exactly(3)) return w.wrong_count();
  zorim::set_result_copy(interp, "ran");
  return ZORIM_OK;
}

TEST_F(KitTest, WordCountsAtTheEdgesGiveTheTableAndCodeSix) {
  struct Case {
    std::vector<std::string> words;
    int code;
  };
  const Case cases[] = {
      {{"cmd", "a"}, ZORIM_STOP},
      {{"cmd", "a", "b"}, ZORIM_OK},
      {{"cmd", "a", "b", "c"}, ZORIM_STOP},
  };
  for (const Case& c : cases) {
    Argv a(c.words);
    std::string out = printed([&] { EXPECT_EQ(three_words(&interp, a.argc(), a.argv(), nullptr), c.code); });
    if (c.code == ZORIM_OK) {
      EXPECT_EQ(out, "");
      continue;
    }
    std::string table = "Wrong number of args (" + std::to_string(a.argc()) + ") for 'cmd'\r\n\r\nArg\tValue\r\n";
    for (int32_t i = 0; i < a.argc(); ++i) table += std::to_string(i) + ":\t" + c.words[i] + "\r\n";
    table += "\r\nArguments may need enclosing [] {} or \"\". Try: help cmd\r\n";
    EXPECT_EQ(out, table);
    EXPECT_EQ(value("::errorCode"), "6");
  }
  Argv a({"cmd", "x", "y", "z"});
  zorim::Words w(&interp, a.argc(), a.argv());
  EXPECT_TRUE(w.at_least(4));
  EXPECT_FALSE(w.at_least(5));
  EXPECT_TRUE(w.at_most(4));
  EXPECT_FALSE(w.at_most(3));
  EXPECT_TRUE(w.between(2, 4));
  EXPECT_STREQ(w[9], "");  // past the end reads as empty
}

TEST_F(KitTest, OptionsMatchExactlyOrInAnyCase) {
  Argv a({"cmd", "-NOCASE", "text", "-var"});
  zorim::Words w(&interp, a.argc(), a.argv());
  EXPECT_FALSE(w.is(1, "-nocase"));
  EXPECT_TRUE(w.is(1, "-nocase", zorim::Case::Any));
  EXPECT_TRUE(w.last_is("-var"));
  EXPECT_FALSE(w.last_is("-VAR"));
  EXPECT_EQ(w.find("-nocase", zorim::Case::Any), 1);
  EXPECT_EQ(w.find("-nocase"), 0);
  EXPECT_EQ(w.which(1, {"-all", "-nocase"}, zorim::Case::Any), 1);
  EXPECT_EQ(w.which(1, {"-all", "-nocase"}), -1);
}

TEST_F(KitTest, CheckedNumbersAtTheirLimits) {
  struct Case {
    const char* word;
    bool ok32;
    int32_t v32;
    bool ok64;
    int64_t v64;
  };
  const Case cases[] = {
      {"2147483647", true, INT32_MAX, true, INT32_MAX},
      {"2147483648", false, 0, true, 2147483648LL},
      {"-2147483648", true, INT32_MIN, true, INT32_MIN},
      {"-2147483649", false, 0, true, -2147483649LL},
      {"9223372036854775807", false, 0, true, INT64_MAX},
      {"9223372036854775808", false, 0, false, 0},
      {"-9223372036854775808", false, 0, true, INT64_MIN},
      {"-9223372036854775809", false, 0, false, 0},
      {"0x7fffffffffffffff", false, 0, true, INT64_MAX},
      {"&hFF", false, 0, true, 255},
      {"0b101", false, 0, true, 5},
      {"12abc", false, 0, false, 0},
      {"", false, 0, false, 0},
  };
  for (const Case& c : cases) {
    Argv a({"cmd", c.word});
    zorim::Words w(&interp, a.argc(), a.argv());
    int32_t v32 = -7;
    int64_t v64 = -7;
    printed([&] {
      EXPECT_EQ(w.int32_at(1, v32, zorim::msg::kExpectedNumber), c.ok32) << c.word;
      EXPECT_EQ(w.int64_at(1, v64, zorim::msg::kExpectedNumber), c.ok64) << c.word;
    });
    if (c.ok32) {
      EXPECT_EQ(v32, c.v32) << c.word;
    }
    if (c.ok64) {
      EXPECT_EQ(v64, c.v64) << c.word;
    }
    if (!c.ok64) {
      EXPECT_EQ(w.failed(), ZORIM_ERROR);
      EXPECT_EQ(value("::errorMsg"), std::string("cmd: Invalid argument '") + c.word + "'. Expected number\r\n");
    }
  }
  // The lenient readers read as the C runtime does: digits up to the first other character.
  Argv a({"cmd", "  42abc", "99999999999"});
  zorim::Words w(&interp, a.argc(), a.argv());
  EXPECT_EQ(w.int32_or(1, 0), 42);
  EXPECT_EQ(w.int32_or(2, 0), INT32_MAX);
  EXPECT_EQ(w.int32_or(5, -1), -1);
}

int32_t sub_record(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::set_result_copy(interp, std::string(argv[0]) + ":" + std::to_string(argc));
  return ZORIM_OK;
}

TEST_F(KitTest, EnsembleAppliesCheckpointsAndTakesLateRows) {
  zorim::Ensemble ensemble(
      {
          {"length", sub_record},
          {"equal", sub_record, 4},
          {"later", nullptr},  // a row whose family is not built yet
          {"range", sub_record, 5, zorim::kEverySet, true},
      },
      zorim::Case::Any, zorim::msg::kUnhandledSubcommand);
  auto run = [&](std::vector<std::string> words, std::string* out = nullptr) {
    Argv a(std::move(words));
    int32_t code = 0;
    std::string text = printed([&] { code = ensemble.run(&interp, a.argc(), a.argv(), 3); });
    if (out) *out = text;
    return code;
  };
  EXPECT_EQ(run({"string", "LENGTH", "x"}), ZORIM_OK);
  EXPECT_EQ(result(), "string:3");
  // The checkpoint before "equal" stops any later word, known or not.
  EXPECT_EQ(run({"string", "equal", "x"}), ZORIM_STOP);
  EXPECT_EQ(run({"string", "foo", "x"}), ZORIM_STOP);
  EXPECT_EQ(run({"string", "length"}), ZORIM_STOP);  // the ensemble's own minimum
  EXPECT_EQ(run({"string", "foo", "x", "y"}), ZORIM_STOP);  // the checkpoint before "range"
  EXPECT_EQ(run({"string", "foo", "x", "y", "z"}), ZORIM_ERROR);
  EXPECT_EQ(value("::errorMsg"), "string foo: Unhandled command\r\n");
  EXPECT_EQ(run({"string", "later", "x", "y"}), ZORIM_ERROR);
  EXPECT_EQ(value("::errorMsg"), "string later: Unhandled command\r\n");
  // A row handed the words from the subcommand on.
  EXPECT_EQ(run({"string", "range", "abc", "0", "1"}), ZORIM_OK);
  EXPECT_EQ(result(), "range:4");
  // A second family gives the waiting row its handler.
  ensemble.attach("later", sub_record, true);
  EXPECT_EQ(run({"string", "later", "x", "y"}), ZORIM_OK);
  EXPECT_EQ(result(), "later:3");
}

int32_t sub_other(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::set_result_copy(interp, "other:" + std::to_string(argc));
  (void)argv;
  return ZORIM_OK;
}

TEST_F(KitTest, EnsembleRowsSharingAnInitialKeepTheTableOrder) {
  const std::initializer_list<zorim::SubcommandRow> rows = {
      {"trim", sub_record},
      {"tolower", sub_other},
      {"Trimleft", sub_other},
      {"t", sub_record, 5},
      {"toupper", sub_other},
      {"tolower", sub_record},  // a second row of the same name is never reached
      {"abcdefghij", sub_other},
      {"abcdefghiK", sub_record},
      {"\xE1z", sub_other},
  };
  zorim::Ensemble any(rows, zorim::Case::Any, zorim::msg::kUnhandledSubcommand);
  zorim::Ensemble exact(rows, zorim::Case::Exact, zorim::msg::kUnhandledSubcommand);
  auto run = [&](const zorim::Ensemble& e, std::vector<std::string> words) {
    Argv a(std::move(words));
    int32_t code = 0;
    printed([&] { code = e.run(&interp, a.argc(), a.argv(), 3); });
    return code;
  };
  struct Case {
    const zorim::Ensemble* ensemble;
    std::vector<std::string> words;
    int code;
    const char* result;  // null: not checked
  };
  const Case cases[] = {
      {&any, {"s", "TOLOWER", "x"}, ZORIM_OK, "other:3"},
      {&any, {"s", "trimLEFT", "x"}, ZORIM_OK, "other:3"},
      {&any, {"s", "T", "x", "y", "z"}, ZORIM_OK, "s:5"},
      {&any, {"s", "toupper", "x", "y"}, ZORIM_STOP, nullptr},  // the checkpoint of "t" comes first
      {&any, {"s", "tolower", "x", "y"}, ZORIM_OK, "other:4"},  // its row comes before that checkpoint
      {&any, {"s", "zzz", "x", "y"}, ZORIM_STOP, nullptr},      // no row: every checkpoint counts
      {&any, {"s", "", "x", "y", "z"}, ZORIM_ERROR, nullptr},
      {&exact, {"s", "Trim", "x"}, ZORIM_STOP, nullptr},  // passes every row, so meets the checkpoint
      {&exact, {"s", "Trim", "x", "y", "z"}, ZORIM_ERROR, nullptr},
      {&exact, {"s", "trimleft", "x", "y", "z"}, ZORIM_ERROR, nullptr},
      {&exact, {"s", "Trimleft", "x"}, ZORIM_OK, "other:3"},
      // Names past eight bytes, and bytes that no case folding touches.
      {&any, {"s", "ABCDEFGHIJ", "x", "y", "z"}, ZORIM_OK, "other:5"},
      {&any, {"s", "abcdefghik", "x", "y", "z"}, ZORIM_OK, "s:5"},
      {&exact, {"s", "abcdefghik", "x", "y", "z"}, ZORIM_ERROR, nullptr},
      {&exact, {"s", "abcdefghiK", "x", "y", "z"}, ZORIM_OK, "s:5"},
      {&any, {"s", "\xC1z", "x", "y", "z"}, ZORIM_ERROR, nullptr},
      {&any, {"s", "\xE1Z", "x", "y", "z"}, ZORIM_OK, "other:5"},
      {&any, {"s", "[z", "x", "y", "z"}, ZORIM_ERROR, nullptr},  // '[' is not a case of '{'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(*c.ensemble, c.words), c.code) << c.words[1];
    if (c.result) {
      EXPECT_EQ(result(), c.result) << c.words[1];
    }
  }
}

TEST_F(KitTest, ResultCopiesMayComeFromTheResultItself) {
  zorim::set_result_copy(&interp, "hello world");
  zorim::set_result_copy(&interp, std::string_view(interp.result + 6, 5));
  EXPECT_EQ(result(), "world");
  zorim::set_result_copy(&interp, interp.result + 2);
  EXPECT_EQ(result(), "rld");
  char* text = zorim::set_result_copy(&interp, std::string_view(interp.result, 0));
  EXPECT_EQ(text, interp.result);
  EXPECT_EQ(result(), "");
  // A large result block is not kept for a short text, and a short block grows.
  zorim::set_result_copy(&interp, std::string(100000, 'a'));
  zorim::set_result_copy(&interp, std::string_view(interp.result + 99990));
  EXPECT_EQ(result(), "aaaaaaaaaa");
  zorim::set_result_copy(&interp, std::string(5000, 'b'));
  EXPECT_EQ(result(), std::string(5000, 'b'));
  zorim::set_result_copy(&interp, static_cast<const char*>(nullptr));
  EXPECT_EQ(interp.result, nullptr);
}

TEST_F(KitTest, ResultSpaceRefusesASourceInTheResultAndKeepsShortBlocks) {
  zorim::start_empty_result(&interp);
  char* block = interp.result;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(result(), "");
  // Short texts go where the empty result was; a source inside the result is refused, untouched.
  EXPECT_EQ(zorim::set_result_copy(&interp, std::string_view("short text")), block);
  EXPECT_EQ(zorim::result_space(&interp, 3, interp.result + 2), nullptr);
  EXPECT_EQ(result(), "short text");
  EXPECT_EQ(zorim::set_result_copy(&interp, std::string_view(interp.result + 6, 4)), block);
  EXPECT_EQ(result(), "text");
  const std::string outside = "outer";
  char* space = zorim::result_space(&interp, outside.size(), outside.data());
  ASSERT_NE(space, nullptr);
  std::memcpy(space, outside.c_str(), outside.size() + 1);
  EXPECT_EQ(result(), "outer");
  // A text longer than the block gets a new one; a far larger block is not kept for a short text.
  zorim::set_result_copy(&interp, std::string(300, 'c'));
  EXPECT_EQ(result(), std::string(300, 'c'));
  zorim::set_result_copy(&interp, std::string(9000, 'd'));
  zorim::set_result_copy(&interp, std::string(9000, 'e'));
  char* large = interp.result;
  zorim::set_result_copy(&interp, "f");
  EXPECT_EQ(result(), "f");
  EXPECT_NE(interp.result, large);
}

int32_t give_back(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (w.is(1, "fail")) return w.fail("%s: Failed on '%s'\r\n", argv[0], argv[2]);
  argv[1][0] = 'X';  // the callee may write into its words
  zorim::set_result_copy(interp, argv[1]);
  return ZORIM_OK;
}

TEST_F(KitTest, CallHelperPassesResultsAndFailures) {
  EXPECT_EQ(zorim::call_handler(&interp, give_back, {"give", "abc"}), ZORIM_OK);
  EXPECT_EQ(result(), "Xbc");
  std::string out = printed([&] { EXPECT_EQ(zorim::call_handler(&interp, give_back, {"give", "fail", "w"}), 1); });
  EXPECT_EQ(value("::errorMsg"), "give: Failed on 'w'\r\n");
  // As the script would run it: through the command table.
  zorimRegisterCommand(&interp, "give", give_back, nullptr, 0);
  EXPECT_EQ(zorim::call_command(&interp, {"give", "qq"}), ZORIM_OK);
  EXPECT_EQ(result(), "Xq");
  EXPECT_EQ(zorim::call_command(&interp, {"42"}), ZORIM_OK);  // a number word is its own result
  EXPECT_EQ(result(), "42");
}

}  // namespace
