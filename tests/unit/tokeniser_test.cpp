// Tokeniser: exact token streams, the language's own quoting rules, and hostile input.
#include "interp/tokeniser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_count.h"

namespace {

using Stream = std::vector<std::string>;

// One entry per token: "ESC:text", "SEP", "EOL", "EOF", "VAR:name(subscript)", "ERR" on a parse error.
std::string describe(const zorimParser& p) {
  std::string name = zorimTokenTypeName(p.token_type) + 3;  // drop "PT_"
  if (p.token_type == PT_SEP || p.token_type == PT_EOL || p.token_type == PT_EOF) return name;
  name += ":" + std::string(p.token_start, static_cast<size_t>(p.token_end - p.token_start + 1));
  if (p.token_type == PT_VAR && p.has_subscript)
    name += "(" + std::string(p.subscript_start, static_cast<size_t>(p.subscript_length)) + ")";
  return name;
}

Stream tokens(const std::string& text, size_t limit = 64) {
  zorimParser p;
  zorimParserInit(&p, text.c_str());
  Stream out;
  while (out.size() < limit) {
    if (zorimNextToken(&p) != 0) {
      out.push_back("ERR");
      break;
    }
    out.push_back(describe(p));
    if (p.token_type == PT_EOF) break;
    EXPECT_GE(p.left, 0);
    EXPECT_EQ(p.cursor + p.left, text.c_str() + text.size());
  }
  return out;
}

struct Case {
  const char* text;
  Stream expected;
};

TEST(Tokeniser, Streams) {
  const Case cases[] = {
      {"set a 1", {"ESC:set", "SEP", "ESC:a", "SEP", "ESC:1", "EOL", "EOF"}},
      {"\n\n set a", {"EOL", "ESC:set", "SEP", "ESC:a", "EOL", "EOF"}},
      {"  x", {"EOL", "ESC:x", "EOL", "EOF"}},
      {"puts \"a $b c\"", {"ESC:puts", "SEP", "ESC:a ", "VAR:b", "ESC: c", "EOL", "EOF"}},
      {"set a {x \"}\" y}", {"ESC:set", "SEP", "ESC:a", "SEP", "STR:x \"}\" y", "EOL", "EOF"}},
      {"{*}$l", {"EXPAND:", "VAR:l", "EOL", "EOF"}},
      {"{*}[c]", {"EXPAND:", "CMD:c", "EOL", "EOF"}},
      {"{*}{a b}", {"EXPAND:", "STR:a b", "EOL", "EOF"}},
      {"a {*} x", {"ESC:a", "SEP", "ERR"}},
      {"{*}\tx", {"ERR"}},
      {"{*} x", {"ERR"}},
      {"$(", {"ERR"}},
      {"$)", {"ERR"}},
      {"$ a", {"STR:$", "SEP", "ESC:a", "EOL", "EOF"}},
      {"$", {"STR:$", "EOL", "EOF"}},
      {"$$ a", {"STR:$$", "SEP", "ESC:a", "EOL", "EOF"}},
      {"$a(k)", {"VAR:a(k)", "EOL", "EOF"}},
      {"$a(f(x)) y", {"VAR:a(f(x))", "SEP", "ESC:y", "EOL", "EOF"}},
      {"$a(1", {"VAR:a", "ESC:(1", "EOL", "EOF"}},
      {"$x.txt", {"VAR:x.txt", "EOL", "EOF"}},
      {"$::g $a::b:c", {"VAR:::g", "SEP", "VAR:a::b", "ESC::c", "EOL", "EOF"}},
      {"${a b}x", {"VAR:{a b}", "ESC:x", "EOL", "EOF"}},
      {"$a{b}c", {"VAR:a{b}", "ESC:c", "EOL", "EOF"}},
      {"$$a", {"VAR:$a", "EOL", "EOF"}},
      {"$a\xc3\xa9", {"VAR:a", "ESC:\xc3\xa9", "EOL", "EOF"}},  // bytes above 0x7f end a name
      {"#c;d\ne", {"EOL", "ESC:e", "EOL", "EOF"}},
      {"a #b", {"ESC:a", "SEP", "ESC:#b", "EOL", "EOF"}},
      {"a\n#x\\\nb", {"ESC:a", "EOL", "EOL", "ESC:b", "EOL", "EOF"}},  // no continuation in comments
      {"[a \"]\" b]", {"CMD:a \"", "ESC:\" b]", "EOL", "EOF"}},
      {"[a {]} b]", {"CMD:a {]} b", "EOL", "EOF"}},
      {"[a [b] \\] c]", {"CMD:a [b] \\] c", "EOL", "EOF"}},
      {"a\\ ", {"ESC:a\\ ", "EOL", "EOF"}},
      {"a\\ bc d", {"ESC:a\\ bc", "SEP", "ESC:d", "EOL", "EOF"}},
      {"a\\", {"ESC:a\\", "EOL", "EOF"}},
      {"a;b", {"ESC:a", "EOL", "ESC:b", "EOL", "EOF"}},
      {"a ; \n b", {"ESC:a", "SEP", "EOL", "ESC:b", "EOL", "EOF"}},
      {"a\r\nb", {"ESC:a", "EOL", "ESC:b", "EOL", "EOF"}},
      {"\"a;b c\"d", {"ESC:a;b c", "ESC:d", "EOL", "EOF"}},
      {"\"a\"{b}", {"ESC:a", "STR:b", "EOL", "EOF"}},
      {"{a}{b}c", {"STR:a", "STR:b", "ESC:c", "EOL", "EOF"}},
      {"x{a}", {"ESC:x{a}", "EOL", "EOF"}},
      {"a\"b c\"", {"ESC:a\"b c", "EOL", "EOF"}},  // a quote may start mid-word
      {"\"a(b\")", {"ESC:a(b\"", "ESC:)", "EOL", "EOF"}},  // a closing quote before ')' stays
      {"\"a\\\"b\"", {"ESC:a\\\"b", "EOL", "EOF"}},
      {"\"a\\nb\"", {"ESC:a\\nb", "EOL", "EOF"}},
      {"\"$a\"", {"ESC:", "VAR:a", "ESC:", "EOL", "EOF"}},
      {"\"a[b]c\"", {"ESC:a", "CMD:b", "ESC:c", "EOL", "EOF"}},
      {"a$\"b", {"ESC:a$\"b", "EOL", "EOF"}},
      {"{a \\} b}", {"STR:a \\} b", "EOL", "EOF"}},
      {"{a {b} c}", {"STR:a {b} c", "EOL", "EOF"}},
      {"", {"EOF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;
}

TEST(Tokeniser, InitialState) {
  zorimParser p;
  zorimParserInit(&p, "ab");
  EXPECT_EQ(p.left, 2);
  EXPECT_EQ(p.token_type, PT_EOL);
  EXPECT_EQ(p.in_quote, 0);
  EXPECT_EQ(p.token_start, nullptr);
  zorimParserInit(&p, nullptr);
  EXPECT_EQ(zorimNextToken(&p), 0);
  EXPECT_EQ(p.token_type, PT_EOF);
  EXPECT_EQ(zorimNextToken(nullptr), 1);
  EXPECT_STREQ(zorimTokenTypeName(PT_EXPAND), "PT_EXPAND");
  EXPECT_STREQ(zorimTokenTypeName(99), "PT_UNKNOWN");
}

TEST(Tokeniser, QuoteStateSurvivesAcrossPiecesOfOneWord) {
  zorimParser p;
  zorimParserInit(&p, "\"x $v y\" z");
  ASSERT_EQ(zorimNextToken(&p), 0);
  EXPECT_EQ(p.in_quote, 1);
  ASSERT_EQ(zorimNextToken(&p), 0);
  EXPECT_EQ(p.token_type, PT_VAR);
  EXPECT_EQ(p.in_quote, 1);
  ASSERT_EQ(zorimNextToken(&p), 0);
  EXPECT_EQ(p.in_quote, 0);
  EXPECT_EQ(tokens("\"x $v y\" z"), (Stream{"ESC:x ", "VAR:v", "ESC: y", "SEP", "ESC:z", "EOL", "EOF"}));
}

// Unclosed constructs of every kind end at the text's end: the sanitizers watch for over-reads.
TEST(Tokeniser, HostileInputEndsCleanly) {
  const Case cases[] = {
      {"{a\\", {"STR:a\\", "EOL", "EOF"}},
      {"[a\\", {"CMD:a\\", "EOL", "EOF"}},
      {"${a", {"ERR"}},
      {"\"", {"ESC:", "EOL", "EOF"}},
      {"\"a\\", {"ESC:a\\", "EOL", "EOF"}},
      {"{*}", {"EXPAND:", "EOL", "EOF"}},
      {"{*", {"STR:*", "EOL", "EOF"}},
      {"$a(", {"VAR:a", "ESC:(", "EOL", "EOF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;

  for (char open : {'{', '['}) {
    std::string text(1000000, open);
    Stream s = tokens(text);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].size(), 4 + text.size() - 1);
    EXPECT_EQ(s[2], "EOF");
  }
}

// The text ends where `left` says, even when its terminator lies further on.
TEST(Tokeniser, StopsAtLeftNotAtTheTerminator) {
  const char* text = "$a(x) {b} [c] \"d\"";
  struct Cut {
    int left;
    Stream expected;
  } cuts[] = {
      {4, {"VAR:a", "ESC:(x", "EOL", "EOF"}},  // the ')' lies beyond the end
      {8, {"VAR:a(x)", "SEP", "STR:b", "EOL", "EOF"}},  // '{b' unclosed
      {12, {"VAR:a(x)", "SEP", "STR:b", "SEP", "CMD:c", "EOL", "EOF"}},            // '[c' unclosed
      {16, {"VAR:a(x)", "SEP", "STR:b", "SEP", "CMD:c", "SEP", "ESC:d", "EOL", "EOF"}},  // '"d' unclosed
  };
  for (const auto& c : cuts) {
    zorimParser p;
    zorimParserInit(&p, text);
    p.left = c.left;
    Stream out;
    while (out.size() < 20 && zorimNextToken(&p) == 0) {
      out.push_back(describe(p));
      if (p.token_type == PT_EOF) break;
    }
    EXPECT_EQ(out, c.expected) << c.left;
  }
}

// Long plain runs are passed over many bytes at a time: a word still ends at its first stop byte
// wherever that lies, and at `left` when the text is cut inside the run.
TEST(Tokeniser, LongWordsEndAtTheFirstStopWhereverItLies) {
  const struct {
    const char* tail;
    const char* next;
  } stops[] = {{" b", "SEP"}, {"\tb", "SEP"}, {";b", "EOL"}, {"$b", "VAR:b"}, {"[b]", "CMD:b"}};
  // Bytes near the stops in value (a coarse test may stop there first) are no stops.
  const std::string fillers[] = {"a", "!#]\x01%\x0b^Z"};
  for (size_t n = 1; n <= 100; ++n) {
    const std::string word(n, 'a');
    for (const std::string& filler : fillers) {
      std::string mixed;
      while (mixed.size() < n) mixed += filler[mixed.size() % filler.size()];
      for (const auto& stop : stops) {
        const Stream s = tokens(mixed + stop.tail);
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[0], "ESC:" + mixed) << n << " " << stop.next;
        EXPECT_EQ(s[1], stop.next) << n;
      }
    }
    if (n > 40) continue;
    const std::string text = std::string(40, 'a') + "$b";
    zorimParser p;
    zorimParserInit(&p, text.c_str());
    p.left = static_cast<int32_t>(n);
    ASSERT_EQ(zorimNextToken(&p), 0);
    EXPECT_EQ(describe(p), "ESC:" + word);
  }
}

// Each scan moves forward; unclosed subscripts must not make every variable re-read the text.
TEST(Tokeniser, LinearOnPathologicalSubscripts) {
  std::string unclosed, balanced;
  for (int i = 0; i < 100000; ++i) unclosed += "$a(";
  balanced = unclosed + std::string(100000, ')');
  Stream s = tokens(unclosed, 1000000);
  EXPECT_EQ(s.size(), 200002u);  // VAR and ESC per variable, then EOL and EOF
  Stream b = tokens(balanced, 10);
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b[0], "VAR:a(" + balanced.substr(3, balanced.size() - 4) + ")");
  auto counted = [&](size_t n) {
    std::string part;
    for (size_t i = 0; i < n; ++i) part += "$a(";
    return work_count::work_of([&] { tokens(part, 2 * n + 2); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 20000));
}

}  // namespace
