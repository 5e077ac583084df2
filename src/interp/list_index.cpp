#include "interp/list_index.h"

#include "interp/commands_table.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "support/hash_table.h"
#include "support/heapstr.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace zorim {

namespace {

// One dictionary text: the last table asked for (a loop reads one dictionary over and over).
struct DictionaryText {
  const hash_table* table = nullptr;
  uint64_t version = 0;
  std::string text;
  WordSource source{};  // the record last read as this text
};

DictionaryText& last_dictionary_text() {
  static DictionaryText* last = new DictionaryText();
  return *last;
}

constexpr size_t kIndexes = 8;                         // texts indexed at once
constexpr size_t kIndexBudget = size_t{64} << 20;      // bytes of every index together

struct IndexEntry {
  IndexedText key;
  uint64_t used = 0;  // the clock at its last read: the least recent goes first
  bool built = false;
  bool usable = false;  // built without a quoted line end
  bool plain = false;   // bare words apart by blanks: every list splitter cuts it alike
  size_t bytes = 0;
  ElementTexts elements;

  void forget(size_t& total) {
    total -= bytes;
    if (built) --detail::g_built_indexes;
    *this = IndexEntry();
  }
};

struct ListIndexes {
  IndexEntry entries[kIndexes];
  IndexEntry* last = nullptr;  // the entry read last: a loop reads one list over and over
  uint64_t clock = 0;
  size_t bytes = 0;
};

ListIndexes& indexes() {
  static ListIndexes* all = new ListIndexes();  // kept to the end: handlers may run at exit
  return *all;
}

// Over the budget: the least recently read entries other than `kept` go.
void keep_within_budget(ListIndexes& all, IndexEntry* kept) {
  while (all.bytes > kIndexBudget) {
    IndexEntry* victim = nullptr;
    for (IndexEntry& e : all.entries)
      if (&e != kept && e.bytes && (!victim || e.used < victim->used)) victim = &e;
    if (!victim) break;
    victim->forget(all.bytes);
  }
}

}  // namespace

// The readers are the command table's strongest word mark (see mark_words).
void add_word_reader(zorimHandler handler, WordReaderTest when) { mark_words(handler, WordMark::kReads, when); }

bool reads_words_only(zorimHandler handler, int32_t argc, char** argv) {
  return marked_for(word_marks(handler), WordMark::kReads, argc, argv);
}

namespace {
// kBareChars without the NUL that ends a word.
constexpr std::array<bool, 256> kCopiedBare = [] {
  std::array<bool, 256> bare = kBareChars;
  bare[0] = false;
  return bare;
}();
}  // namespace

void append_table_pairs(hash_table& table, std::string& out) {
  if (table.is_binary()) return;
  // Straight from the nodes: a large table's first listing copies nothing but the text. Bare
  // words are checked while they are copied to a local buffer, one pass over each; any other
  // word (or one the buffer's rest cannot take) is written after the buffer is handed on.
  ListTextBuilder text(std::move(out));
  char buffer[4096];
  size_t used = 0;
  bool written = !text.text().empty();
  auto hand_on = [&] {
    text.text().append(buffer, used);
    used = 0;
  };
  table.each_chain([&](hash_node* node) {
    if (!node->value) return;
    for (const char* word : {static_cast<const char*>(node->key()), static_cast<const char*>(node->value)}) {
      if (used + 2 > sizeof buffer) hand_on();
      // Locals: the byte stores could otherwise be taken to change the count.
      char* const start = buffer + used;
      char* const end = buffer + sizeof buffer;
      char* at = start;
      if (written) *at++ = ' ';
      written = true;
      // The copy stops at the word's end, at a byte a bare word cannot hold, or at the room's end.
      const char* p = word;
      for (char c; kCopiedBare[static_cast<unsigned char>(c = *p)] && at < end; ++p) *at++ = c;
      if (!*p && p != word) {
        used = static_cast<size_t>(at - buffer);
        continue;
      }
      hand_on();
      std::string& all = text.text();
      if (!all.empty()) all += ' ';
      text.word(std::string_view(word, std::strlen(word)), false);  // a bare word as it stands
    }
  });
  hand_on();
  out = std::move(text.finish());
}

std::string_view dictionary_text(zorimVar* var) {
  zorimVar* target = var ? live_target(var) : nullptr;
  if (!target || target->type != ZORIM_VAR_DICTIONARY || !target->table) return {};
  DictionaryText& last = last_dictionary_text();
  if (last.table != target->table || last.version != target->table->version()) {
    last.text.clear();
    append_table_pairs(*target->table, last.text);
    last.table = target->table;
    last.version = target->table->version();
  }
  last.source = word_source_of(target);
  return last.text;
}

zorimVar* dictionary_of_text(const char* text) {
  const DictionaryText& last = last_dictionary_text();
  if (!text || !last.table || !last.source.var || !word_source_current(last.source) ||
      last.source.table != last.table || last.source.table_version != last.version)
    return nullptr;
  // The text itself, lent where it stands: nothing to compare.
  if (text == last.text.c_str()) return last.source.var;
  const size_t n = last.text.size();
  return std::strncmp(text, last.text.c_str(), n) == 0 && text[n] == 0 ? last.source.var : nullptr;
}

const ElementTexts* list_elements(zorimVar* var, bool* plain, size_t shortest) {
  if (plain) *plain = false;
  detail::g_last_elements = {};  // the entries may change below
  if (!var || !var->val) return nullptr;
  const size_t length = value_length(var);
  if (length < shortest) return nullptr;
  ListIndexes& all = indexes();
  IndexEntry* entry = all.last && all.last->key.var == var ? all.last : nullptr;
  for (size_t i = 0; i < kIndexes && !entry; ++i)
    if (all.entries[i].key.var == var) entry = &all.entries[i];
  const bool same = entry && entry->key.holds(var, length);
  ++all.clock;
  if (same && entry->built) {
    entry->used = all.clock;
    all.last = entry;
    if (plain) *plain = entry->plain;
    if (!entry->usable) return nullptr;
    detail::g_last_elements = {entry->key, &entry->elements, entry->plain};
    return &entry->elements;
  }
  if (!same) {
    // First read of this text: remembered, not indexed.
    if (!entry) {
      entry = &all.entries[0];
      for (IndexEntry& e : all.entries)
        if (e.used < entry->used) entry = &e;
    }
    all.last = entry;
    entry->forget(all.bytes);
    entry->key = IndexedText::of(var, length);
    entry->used = all.clock;
    return nullptr;
  }
  entry->built = true;
  ++detail::g_built_indexes;
  entry->used = all.clock;
  all.last = entry;
  if (length > kIndexBudget / 2) return nullptr;
  int quoted_eol = 0;
  entry->elements.split(var->val, true, &quoted_eol);
  entry->usable = quoted_eol == 0;
  if (!entry->usable) {
    entry->elements = ElementTexts();
    return nullptr;
  }
  entry->plain = !std::strpbrk(var->val, "{\"\\\t\r\n");
  if (plain) *plain = entry->plain;
  entry->bytes = entry->elements.bytes() + entry->elements.size() * sizeof(size_t);
  all.bytes += entry->bytes;
  keep_within_budget(all, entry);
  return &entry->elements;
}

void extend_list_index(zorimVar* var, const IndexedText& before, std::string_view element) {
  if (!detail::g_built_indexes || !var || !var->val) return;
  ListIndexes& all = indexes();
  IndexEntry* entry = all.last && all.last->key.var == var ? all.last : nullptr;
  for (size_t i = 0; i < kIndexes && !entry; ++i)
    if (all.entries[i].key.var == var) entry = &all.entries[i];
  if (!entry || !entry->built) return;
  const IndexedText& key = entry->key;
  if (key.stamp != before.stamp || key.version != before.version || key.text != before.text ||
      key.length != before.length)
    return;
  detail::g_last_elements = {};
  // Only plain text grows by a blank and a bare element into the text its split would give.
  if (!entry->usable || !entry->plain || element.empty() ||
      element.find_first_of(" \t\r\n{}\"\\") != std::string_view::npos) {
    entry->forget(all.bytes);
    return;
  }
  entry->elements.push_back(element);
  const size_t grown = element.size() + 1 + sizeof(size_t);
  entry->bytes += grown;
  all.bytes += grown;
  entry->key = IndexedText::of(var, value_length(var));
  keep_within_budget(all, entry);
}

}  // namespace zorim
