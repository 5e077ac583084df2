// Parsed scripts: tokenising a script once into a token list, and a bounded cache of parsed
// scripts keyed by their text, so that loop and procedure bodies are not tokenised again.
#include "interp/eval_internal.h"

#include "interp/bounded_cache.h"
#include "interp/eval.h"
#include "interp/eval_words.h"
#include "interp/value_store.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace zorim {

namespace {

constexpr size_t kCacheEntries = 1024;
constexpr size_t kCacheBytes = 32u << 20;
constexpr size_t kLargestCachedText = 4u << 20;  // larger scripts are parsed for one run only
constexpr size_t kLongestCopiedPart = 256;       // longer pieces of a script share its text
// Texts from this size on that zorimEval meets for the first time run as they are tokenised.
constexpr size_t kStreamFrom = 64u << 10;
// Parsed bracket scripts kept with the scripts that hold them, in all: about 100,000 small ones.
constexpr size_t kKeptBracketBytes = 24u << 20;
constexpr size_t kBracketOverhead = 64;  // the shared block and the allocator's headers
size_t g_kept_bracket_bytes = 0;
// Commands a stream hands over at once: tokens up to the first end of command past this many.
constexpr size_t kStreamChunkTokens = 256;

uint64_t g_parse_count = 0;

// Subscript scans that may find no ')' before the evaluator hands the tokeniser a table.
constexpr int32_t kUnmatchedScansBeforeTable = 8;

// The offset of the ')' matching each '(' of the text (-1 for none, and for other characters).
std::vector<int32_t> paren_matches(const char* text, size_t length) {
  std::vector<int32_t> match(length, -1);
  std::vector<int32_t> open;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '(') {
      open.push_back(static_cast<int32_t>(i));
    } else if (text[i] == ')' && !open.empty()) {
      match[static_cast<size_t>(open.back())] = static_cast<int32_t>(i);
      open.pop_back();
    }
  }
  return match;
}

uint32_t offset_in(const Program& p, const char* at) {
  if (!at || at < p.text) return 0;
  size_t off = static_cast<size_t>(at - p.text);
  return static_cast<uint32_t>(off > p.length ? p.length : off);
}

// Reads the parser's next token of `p` into `t`: false after the last one (the end of the text or a
// parse error). `matches` holds the parenthesis table once many subscripts went unmatched.
bool read_token(zorimParser& parser, const Program& p, std::vector<int32_t>& matches, uint32_t& brackets, Token& t) {
  if (parser.unmatched_scans > kUnmatchedScansBeforeTable && !parser.paren_match) {
    matches = paren_matches(p.text, p.length);
    parser.paren_match = matches.data();
  }
  t = Token{};
  if (zorimNextToken(&parser) != 0) {
    t.type = Token::kParseError;
    t.start = offset_in(p, parser.token_start);
    return false;
  }
  t.type = static_cast<uint8_t>(parser.token_type);
  if (t.type == PT_EOF) return false;
  if (parser.token_start && parser.token_end && parser.token_end >= parser.token_start) {
    t.start = offset_in(p, parser.token_start);
    t.length = offset_in(p, parser.token_end + 1) - t.start;
  } else {
    t.start = offset_in(p, parser.token_start ? parser.token_start : parser.cursor);
  }
  if (t.type == PT_EXPAND && parser.left > 0 && *parser.cursor == '"') t.flags |= Token::kBeforeQuote;
  if (t.type == PT_VAR && parser.has_subscript && parser.subscript_length > 0) {
    t.sub_start = static_cast<int32_t>(offset_in(p, parser.subscript_start));
    t.sub_length = static_cast<uint32_t>(parser.subscript_length);
  }
  if (t.type == PT_CMD) t.sub_start = static_cast<int32_t>(brackets++);
  return true;
}

void start_parser(zorimParser& parser, const Program& p) {
  ++g_parse_count;
  zorimParserInit(&parser, "");
  parser.text = p.text;
  parser.cursor = p.text;
  parser.left = static_cast<int32_t>(p.length);
}

// Tokens of long texts are read into this list first (kept between parses, up to a bound).
constexpr size_t kDirectTokens = 1024;
constexpr size_t kKeptScratchTokens = 64u << 10;
std::vector<Token>& scratch_tokens() {
  static auto* tokens = new std::vector<Token>();
  return *tokens;
}

// Cuts the program's text into tokens, up to the end or the first parse error.
void tokenise(Program& p) {
  zorimParser parser;
  start_parser(parser, p);
  uint32_t brackets = 0;
  // Many '(' without a match would each be read to the end: past a few, one pass matches all.
  std::vector<int32_t> matches;
  auto read_all = [&](std::vector<Token>& into) {
    Token t;
    while (read_token(parser, p, matches, brackets, t)) into.push_back(t);
    into.push_back(t);
  };
  // About one token per three bytes in ordinary scripts: the list is sized once instead of growing
  // by copies through every doubling. A text of few tokens (long braced words) gives back what the
  // estimate took. The nesting budget weighs the capacity: it stays as this rule makes it.
  const size_t estimate = p.length / 3 + 4;
  if (estimate <= kDirectTokens) {
    p.tokens.reserve(estimate);
    read_all(p.tokens);
    if (p.tokens.capacity() > 2 * p.tokens.size() + 16) p.tokens.shrink_to_fit();
  } else {
    // A long text takes no block of the estimate's size for each parse.
    std::vector<Token>& all = scratch_tokens();
    all.clear();
    read_all(all);
    p.tokens.reserve(estimate > 2 * all.size() + 16 ? all.size() : estimate);
    p.tokens.assign(all.begin(), all.end());
    if (all.capacity() > kKeptScratchTokens) std::vector<Token>().swap(all);
  }
  p.brackets.resize(brackets);
}

// Large texts zorimEval ran as they were tokenised, by hash and length: the second run of one is
// parsed whole and kept, as any text run again.
struct Sighting {
  size_t hash = 0;
  size_t length = 0;
};
std::array<Sighting, 16> g_streamed;
size_t g_next_sighting = 0;

using ParseCache = BoundedCache<Program, ProgramRef>;

ParseCache& cache() {
  static ParseCache instance(kCacheEntries, kCacheBytes);
  return instance;
}

// The texts looked up last: `if` conditions and bodies and the like come back at every call, from
// word buffers that differ with the nesting depth. A slot chosen by the length and the outer bytes
// and confirmed by the whole text spares hashing the text and reordering the cache. Short texts
// only: each slot keeps its program.
constexpr size_t kRecentSlots = 64;
constexpr size_t kLargestRecentText = 4096;

struct RecentText {
  size_t length = 0;
  ProgramRef program;
};

// Never destroyed, as the word pool is not: an evaluation during exit still finds it.
std::array<RecentText, kRecentSlots>& recent() {
  static auto* slots = new std::array<RecentText, kRecentSlots>();
  return *slots;
}

// A text's length and outer bytes mixed: it picks slots without reading the whole text.
uint64_t outer_mix(const char* text, size_t length) {
  uint64_t head = 0, tail = 0;
  const size_t n = length < 8 ? length : 8;
  std::memcpy(&head, text, n);
  std::memcpy(&tail, text + length - n, n);
  return (head * 0x9E3779B97F4A7C15u) ^ (tail * 0xC2B2AE3D27D4EB4Fu) ^ (length * 0x165667B19E3779F9u);
}

RecentText& recent_slot(uint64_t mixed) { return recent()[mixed >> 58]; }

bool slot_holds(const RecentText& slot, const char* text, size_t length) {
  return slot.length == length && slot.program && std::memcmp(slot.program->text, text, length) == 0;
}

// Texts run from a word their caller holds, each by its outer bytes once it was met: a text met
// for the first time is run from the word (a chain of texts that each run once, one byte longer at
// every level, would otherwise copy, hash and cache them all). One met again is cached as any; two
// texts alike at both ends only cost the cached path.
constexpr int kSightingBits = 10;
std::array<uint64_t, size_t{1} << kSightingBits> g_sighted{};
uint64_t g_copied_bytes = 0;

ProgramRef cached_program(const char* text, size_t length) {
  std::string_view key(text, length);
  const size_t hash = ParseCache::hash_of(key);
  if (ProgramRef found = cache().find(key, hash)) return found;
  auto program = make_local<Program>();
  auto root = std::make_shared<const std::string>(key);
  g_copied_bytes += length;
  program->text = root->data();
  program->length = root->size();
  program->root = std::move(root);
  tokenise(*program);
  if (program->length <= kLargestCachedText) cache().insert(program, hash);
  return program;
}

}  // namespace

ProgramRef program_for_text(const char* text, size_t length) {
  // Token offsets are 32-bit: never parse a cut-down text as if it were the whole.
  if (length >= kLongestScript) throw std::length_error("Script too long");
  if (length > kLargestRecentText) return cached_program(text, length);
  if (length == 0) return cached_program(text, length);
  RecentText& slot = recent_slot(outer_mix(text, length));
  if (slot_holds(slot, text, length)) return slot.program;
  ProgramRef program = cached_program(text, length);
  slot.length = length;
  slot.program = program;
  return program;
}

namespace {
// The parsed form of a text its holder keeps unchanged while it runs (see g_sighted).
ProgramRef program_for_held_text(const char* text, size_t length) {
  const uint64_t mixed = outer_mix(text, length);
  if (length <= kLargestRecentText) {
    if (RecentText& slot = recent_slot(mixed); slot_holds(slot, text, length)) return slot.program;
  }
  uint64_t& seen = g_sighted[mixed >> (64 - kSightingBits)];
  const uint64_t mark = mixed | 1;
  if (seen == mark) return program_for_text(text, length);
  seen = mark;
  // The holder keeps the text: no copy of it, and no root, so no part of it is kept past the run.
  auto program = make_local<Program>();
  program->text = text;
  program->length = length;
  tokenise(*program);
  return program;
}
}  // namespace

int eval_held_text(zorimInterpreter* interp, const char* text, size_t length) {
  if (length == 0 || length >= kStreamFrom) return zorimEval(interp, text, 0, 0);
  ProgramRef program = program_for_held_text(text, length);
  // As zorimEval runs it: the holder's text counts beside the program, as if it held a copy.
  const int code = eval_program(interp, program, false, false, length);
  settle_result(interp);
  return code;
}

int eval_word(zorimInterpreter* interp, char** argv, int k) {
  size_t length = 0;
  if (!WordList::holds(argv, k, length)) return zorimEval(interp, argv[k], 0, 0);
  return eval_held_text(interp, argv[k], length);
}

namespace {
// Scripts kept on literal words, in all: what a token holds is at most its own text parsed, but
// words nest within words.
constexpr size_t kKeptScriptBytes = 24u << 20;
constexpr size_t kLargestKeptScript = kLargestRecentText;
size_t g_kept_script_bytes = 0;
const char kScriptKeep = 0;  // the owner of a slot holding a parsed script
}  // namespace

WordKeep::~WordKeep() { g_kept_script_bytes -= counted; }

namespace {
// kept_script for a slot that holds no script yet: apart, so that the kept case stays short.
[[gnu::noinline]] ProgramRef keep_new_script(WordKeep* keep, const char* text) {
  const size_t length = std::strlen(text);
  ProgramRef program = program_for_text(text, length);
  const size_t weight = program->bytes() + kBracketOverhead;
  if (keep && !keep->owner && length <= kLargestKeptScript && g_kept_script_bytes + weight <= kKeptScriptBytes) {
    keep->owner = &kScriptKeep;
    keep->program = program;
    keep->counted = weight;
    g_kept_script_bytes += weight;
  }
  return program;
}
}  // namespace

ProgramRef kept_script(WordKeep* keep, const char* text) {
  if (keep && keep->owner == &kScriptKeep) [[likely]] return keep->program;
  return keep_new_script(keep, text);
}

const ProgramRef* kept_program(const WordKeep* keep) {
  return keep && keep->owner == &kScriptKeep ? &keep->program : nullptr;
}

int eval_kept(zorimInterpreter* interp, WordKeep* keep, const char* text) {
  if (const ProgramRef* kept = kept_program(keep)) {
    // The keep lives in the script running this command, which outlives this run.
    const int code = eval_program(interp, *kept, false, false, (*kept)->length);
    settle_result(interp);
    return code;
  }
  if (!keep || !*text || std::strlen(text) > kLargestKeptScript) return zorimEval(interp, text, 0, 0);
  ProgramRef program = kept_script(keep, text);
  // As zorimEval runs a short text: the caller's word counts beside the program.
  const int code = eval_program(interp, program, false, false, program->length);
  settle_result(interp);
  return code;
}

ProgramRef program_for_part(const Program& owner, std::string_view part) {
  // A copy per nested level of a long piece would cost depth times its length.
  if (part.size() <= kLongestCopiedPart || !owner.root) return program_for_text(part.data(), part.size());
  auto program = make_local<Program>();
  program->root = owner.root;
  program->text = part.data();
  program->length = part.size();
  program->text_in_place = true;
  tokenise(*program);
  return program;
}

namespace {
// program_for_bracket for a bracket not parsed yet: apart, so that the kept case stays short.
[[gnu::noinline]] ProgramRef parse_bracket(const Program& program, const Token& t, ProgramRef& slot) {
  auto inner = make_local<Program>();
  inner->root = program.root;
  inner->text = program.text + t.start;
  inner->length = t.length;
  tokenise(*inner);
  // Past the bound a bracket is parsed for each run: a large text run again keeps its tokens,
  // not a parsed script for every bracket in it.
  const size_t weight = sizeof(Program) + inner->tokens.capacity() * sizeof(Token) + kBracketOverhead;
  if (g_kept_bracket_bytes + weight > kKeptBracketBytes) return inner;
  g_kept_bracket_bytes += weight;
  program.bracket_bytes += weight;
  slot = inner;
  return inner;
}
}  // namespace

ProgramRef program_for_bracket(const Program& program, size_t index) {
  const Token& t = program.tokens[index];
  ProgramRef& slot = program.brackets[static_cast<size_t>(t.sub_start)];
  if (slot) [[likely]] return slot;
  return parse_bracket(program, t, slot);
}

Program::~Program() { g_kept_bracket_bytes -= bracket_bytes; }

bool runs_once(std::string_view text) {
  if (text.size() < kStreamFrom) return false;
  if (text.size() > kLargestCachedText) return true;  // never kept: each run is a first
  if (cache().find(text)) return false;
  const Sighting seen{std::hash<std::string_view>{}(text), text.size()};
  for (Sighting& s : g_streamed) {
    if (s.hash == seen.hash && s.length == seen.length) {
      s = Sighting{};
      return false;
    }
  }
  g_streamed[g_next_sighting++ % g_streamed.size()] = seen;
  return true;
}

LocalRef<Program> program_to_stream(const char* text, size_t length) {
  if (length >= kLongestScript) throw std::length_error("Script too long");
  auto program = make_local<Program>();
  auto root = std::make_shared<const std::string>(text, length);
  g_copied_bytes += length;
  program->text = root->data();
  program->length = root->size();
  program->root = std::move(root);
  program->streamed = true;
  return program;
}

struct TokenStream::State {
  zorimParser parser;
  std::vector<int32_t> matches;
  bool done = false;
};

TokenStream::TokenStream(Program& program) : program_(program), state_(std::make_unique<State>()) {
  start_parser(state_->parser, program_);
}

TokenStream::~TokenStream() = default;

bool TokenStream::next() {
  program_.tokens.clear();
  program_.brackets.clear();  // a bracket of a text run once is not run again
  g_kept_bracket_bytes -= program_.bracket_bytes;
  program_.bracket_bytes = 0;
  if (state_->done) return false;
  uint32_t brackets = 0;
  Token t;
  for (;;) {
    if (!read_token(state_->parser, program_, state_->matches, brackets, t)) {
      state_->done = true;
      break;
    }
    program_.tokens.push_back(t);
    if (t.type == PT_EOL && program_.tokens.size() >= kStreamChunkTokens) break;
  }
  if (state_->done) program_.tokens.push_back(t);
  program_.brackets.resize(brackets);
  return true;
}

uint64_t parse_count() { return g_parse_count; }

uint64_t copied_script_bytes() { return g_copied_bytes; }

void reset_parse_cache() {
  cache().clear();
  recent().fill(RecentText{});
  g_sighted.fill(0);
  g_parse_count = 0;
  g_copied_bytes = 0;
}

}  // namespace zorim
