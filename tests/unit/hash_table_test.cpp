// Hash tables: bucket choice, chain order, growth, printouts.
#include "support/hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "alloc_failure.h"
#include "support/heapstr.h"
#include "support/strsearch.h"
#include "support/report_output.h"
#include "work_count.h"

namespace {

// Gathers everything a table prints into all, with colours marked <Y>, <C> or <R>. escape_pressed
// counts polls and answers true once they pass stop_after; the default is never reached, and 0
// stops at the first poll.
class captured_output : public report_output {
 public:
  void text(std::string_view s) override { all += s; }
  void colour(report_colour c) override { all += c == report_colour::yellow ? "<Y>" : c == report_colour::cyan ? "<C>" : "<R>"; }
  bool escape_pressed() override { return ++polls > stop_after; }
  std::string all;
  int polls = 0;
  int stop_after = 1 << 30;
};

// keys(&n) hands back n heap strings in the table's listing order. They are copied and then
// released with string_vector_free.
std::vector<std::string> keys_of(hash_table& t) {
  int n = 0;
  char** items = t.keys(&n);
  std::vector<std::string> out(items, items + n);
  string_vector_free(&items, n);
  return out;
}

// Splits on single spaces. An empty string gives an empty list, and the loop ends at the string's
// end, so no empty piece trails.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find(' ', at);
    if (end == std::string::npos) end = s.size();
    out.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

void fill(hash_table& t, const std::string& keys, const char* value = "v") {
  for (const auto& k : split(keys)) ASSERT_EQ(t.set(k.c_str(), value, 1), 1);
}

// The expected buckets are pinned as hash_key returns them. kadn and kadN land in one bucket at
// size 250, and a size of 0 or a null key gives bucket 0.
TEST(HashTable, KeyBuckets) {
  struct Case {
    const char* key;
    unsigned size, bucket;
  } cases[] = {{"a", 250, 19}, {"b", 250, 4}, {"c", 250, 151}, {"x", 100, 72},
               {"y", 100, 62}, {"kadn", 250, 51}, {"kadN", 250, 51}, {"a", 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(hash_key(c.key, c.size), c.bucket) << c.key << " " << c.size;
  EXPECT_EQ(hash_key(nullptr, 250), 0u);
}

// The listing walks buckets in index order and each chain from its head. At size 250, b (bucket
// 4), a (19) and c (151) give "b a c".
TEST(HashTable, ListingOrder) {
  std::string digits = "0 1 2 3 4 5 6 7 8 9";
  struct Case {
    int size;
    std::string keys, order;
  } cases[] = {
      {250, "a b c", "b a c"},
      {250, digits, "0 8 2 9 4 5 6 3 7 1"},
      {1, "a b c", "a c b"},  // the head stays, the rest newest first
      {100, "x y", "y x"},
  };
  for (const auto& c : cases) {
    hash_table t(c.size);
    fill(t, c.keys);
    EXPECT_EQ(keys_of(t), split(c.order)) << c.keys << " in " << c.size;
  }
}

// get and erase match case exactly, so erasing kadN leaves kadn in place. lookup with 1 as its
// third argument ignores case and finds kadn for KADN.
TEST(HashTable, GetAndEraseAreCaseExact) {
  hash_table t;
  t.set("kadn", "1", 1);
  t.set("kadN", "2", 1);  // same bucket, same first char
  char* v = nullptr;
  ASSERT_EQ(t.get("kadN", &v), 1);
  EXPECT_STREQ(v, "2");
  EXPECT_EQ(t.erase("kadN"), 1);
  ASSERT_EQ(t.get("kadn", &v), 1);
  EXPECT_STREQ(v, "1");
  EXPECT_EQ(t.get("kadN", &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(t.erase("kadN"), 0);
  EXPECT_EQ(t.lookup("KADN", &v, 1), 1);  // the case-insensitive road
  EXPECT_STREQ(v, "1");
  EXPECT_EQ(t.lookup("KADN", &v, 0), 0);
}

TEST(HashTable, NullValues) {
  // One bucket: a null value lands behind the head too, and must stay without a value there.
  hash_table t(1);
  // A key set with a null value counts in count(), and get finds it with a null value, but keys
  // and values both leave it out.
  t.set("head", "h", 1);
  t.set("bare", nullptr, 1);
  EXPECT_EQ(t.count(), 2);
  EXPECT_EQ(keys_of(t), split("head"));
  int n = 0;
  char** values = t.values(&n);
  EXPECT_EQ(n, 1);
  string_vector_free(&values, n);
  char* v = const_cast<char*>("stale");
  EXPECT_EQ(t.get("bare", &v), 1);
  EXPECT_EQ(v, nullptr);
  t.set("head", nullptr, 1);  // replacing with null stores ""
  t.get("head", &v);
  EXPECT_STREQ(v, "");

  hash_table d(100);
  d.set("y", nullptr, 1);
  d.set("x", "hello world", 1);
  char** keys = nullptr;
  char** vals = nullptr;
  // Only the entry with a value is listed.
  ASSERT_EQ(d.keys_values(&keys, &vals), 1);
  EXPECT_STREQ(keys[0], "x");
  EXPECT_STREQ(vals[0], "hello world");
  EXPECT_EQ(d.keys_values(&keys, &vals), 0);  // targets must be empty
  string_vector_free(&keys, 1);
  string_vector_free(&vals, 1);
}

TEST(HashTable, SameKeyTwiceKeepsOneEntry) {
  hash_table t(0);
  // A size of 0 takes 250 buckets. A second set of one key replaces its value, and a null key is
  // refused with 0.
  EXPECT_EQ(t.size(), 250);
  t.set("k", "1", 1);
  t.set("k", "2", 1);
  EXPECT_EQ(t.count(), 1);
  char* v = nullptr;
  t.get("k", &v);
  EXPECT_STREQ(v, "2");
  EXPECT_EQ(t.set(nullptr, "x", 1), 0);
}

TEST(HashTable, GrowsByOneStepAndKeepsEveryKey) {
  hash_table t(200);
  captured_output out;
  for (int i = 0; i <= 465; ++i) t.set(std::to_string(i).c_str(), "v", 1);
  t.statistics(&out);
  // 93.00% use means 186 of the 200 buckets hold a chain.
  EXPECT_EQ(out.all.substr(0, out.all.find('\n')), "466 entries in table, 200 bucket(s) (93.00% use)");
  // The resize decision runs before the insert, as reference_table::maybe_resize mirrors. 466
  // entries over 186 used buckets is about 2.505, above 2.5, so the table grows by 100 to 300
  // buckets, of which 241 (80.33%) end up used.
  t.set("466", "v", 1);
  out.all.clear();
  t.statistics(&out);
  EXPECT_EQ(out.all.substr(0, out.all.find('\n')), "467 entries in table, 300 bucket(s) (80.33% use)");
  auto keys = keys_of(t);
  ASSERT_GE(keys.size(), 6u);
  // The first keys of the new listing are pinned, so the order entries are relinked in during
  // growth is checked too.
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6), split("408 111 170 360 454 203"));
  for (int i = 0; i <= 466; ++i) {
    char* v = nullptr;
    EXPECT_EQ(t.get(std::to_string(i).c_str(), &v), 1) << i;
  }
}

TEST(HashTable, ResizeDecisionRunsOnlyWhenAsked) {
  hash_table t(200);
  // A third argument of 0 skips the resize decision, so 467 keys leave the size at 200 until a set
  // with 1 runs it.
  for (int i = 0; i <= 466; ++i) t.set(std::to_string(i).c_str(), "v", 0);
  EXPECT_EQ(t.size(), 200);
  t.set("0", "again", 1);  // an existing key still triggers the decision
  EXPECT_EQ(t.size(), 300);

  // At 100 buckets the table is below the floor of 200 where resizing starts, so 2000 keys never
  // change its size.
  hash_table small(100);
  for (int i = 0; i < 2000; ++i) small.set(std::to_string(i).c_str(), "v", 1);
  EXPECT_EQ(small.size(), 100);
}

// Erasing the head of the one chain hands its chain_count to the next node, which becomes the
// head. The bucket counts as used until its last key goes.
TEST(HashTable, EraseChainHeadHandsOnCount) {
  hash_table t(1);
  fill(t, "a b c d");
  EXPECT_EQ(t.erase("a"), 1);
  hash_node* head = t.buckets()[0];
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->chain_count, 3);
  for (const char* k : {"b", "c", "d"}) {
    char* v = nullptr;
    EXPECT_EQ(t.get(k, &v), 1) << k;
  }
  EXPECT_EQ(t.used_buckets(), 1);
  for (const char* k : {"d", "c", "b"}) t.erase(k);
  EXPECT_EQ(t.used_buckets(), 0);
  EXPECT_EQ(t.count(), 0);
}

TEST(HashTable, ManyKeysErasedHeadByHead) {
  hash_table t(1);
  for (int i = 0; i < 10000; ++i) t.set(std::to_string(i).c_str(), "v", 1);
  int erased = 0;
  // Each pass erases whichever key heads the chain, then checks that the new head carries the
  // count of what remains.
  while (hash_node* head = t.buckets()[0]) {
    std::string key = head->key();
    ASSERT_EQ(t.erase(key.c_str()), 1);
    ++erased;
    if (t.buckets()[0]) {
      ASSERT_EQ(t.buckets()[0]->chain_count, 10000 - erased);
    }
  }
  EXPECT_EQ(erased, 10000);
  EXPECT_EQ(t.count(), 0);
}

TEST(HashTable, ClearKeepsSize) {
  hash_table t(300);
  fill(t, "a b c");
  // clear empties the table and resets max_depth but keeps the 300 buckets.
  EXPECT_EQ(t.clear(), 1);
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.size(), 300);
  EXPECT_EQ(t.max_depth(), 0);
  fill(t, "d");
  EXPECT_EQ(t.count(), 1);
}

TEST(HashTable, KeyOfAndTrim) {
  hash_table t(1);
  t.set("a", "  red ", 1);
  t.set("b", "Blue", 1);
  t.set("c", "blue sky", 1);
  // chain order: a, c, b
  EXPECT_STREQ(t.key_of("blue", 0, 4, 0), "c");
  EXPECT_STREQ(t.key_of("blue", 1, 4, 2), "b");
  EXPECT_EQ(t.key_of("blue", 0, 0, 0), nullptr);
  EXPECT_EQ(t.key_of("", 0, 0, 0), nullptr);
  // With no characters given, trim_values strips spaces, so "  red " becomes "red" (the call
  // answers 0 here). Given "y", it takes the trailing y off "blue sky".
  EXPECT_EQ(t.trim_values(nullptr, 0), 0);
  char* v = nullptr;
  t.get("a", &v);
  EXPECT_STREQ(v, "red");
  t.trim_values("y", 2);
  t.get("c", &v);
  EXPECT_STREQ(v, "blue sk");
}

// Three keys in three of 250 buckets: 1.20% is 3 of 250, 247 buckets are empty, and each key heads
// its chain, so the mean search distance is 1.00.
TEST(HashTable, Statistics) {
  hash_table t;
  fill(t, "a b c");
  captured_output out;
  t.statistics(&out);
  std::string expected = "3 entries in table, 250 bucket(s) (1.20% use)\n"
                         "Buckets with  0 or more entries: 247\t(Total: 0)\n"
                         "Buckets with  1 or more entries: 3\t(Total: 3)\n";
  for (int j = 2; j < 10; ++j) expected += "Buckets with  " + std::to_string(j) + " or more entries: 0\t(Total: 0)\n";
  expected += "Buckets with 10 or more entries: 0\t(Total: 0)\n"
              "Mean search distance per entry: 1.00\n";
  EXPECT_EQ(out.all, expected);
}

TEST(HashTable, DumpPlainAndDecorated) {
  hash_table t(1);
  t.set("a", "1", 1);
  t.set("b", "2", 1);
  t.set("c", "3", 1);
  captured_output plain;
  // Plain output gives one "key value" line per entry, in chain order.
  t.dump(0, 0, 1, &plain);
  EXPECT_EQ(plain.all, "a 1\nc 3\nb 2\n");

  captured_output html;
  t.set("long", "a value of more than twenty chars, cut at thirty", 1);
  // Decorated output wraps everything in pre tags with coloured header, bucket and node lines. A
  // value longer than thirty characters is cut to its first thirty, followed by "...".
  t.dump(5, 1, 0, &html);  // a limit beyond the size walks the one bucket once
  const std::string& s = html.all;
  EXPECT_EQ(s.rfind("<pre>\n<Y>---", 0), 0u) << s;
  EXPECT_NE(s.find("<C>Bucket(0) Node: 0x"), std::string::npos);
  EXPECT_NE(s.find("chained nodes:4\n<R>"), std::string::npos);
  EXPECT_NE(s.find("key:'long' => 'a value of more than twenty ch...'\n"), std::string::npos) << s;
  EXPECT_NE(s.find("key:'b' => '2'\n"), std::string::npos);
  EXPECT_NE(s.find("Root size:1 Found:1 (100.00%) Max depth:4 Nodes:4\n"), std::string::npos) << s;
  // "</pre>\n" is seven characters, so finding it seven from the end means it closes the output.
  EXPECT_EQ(s.size() - s.rfind("</pre>\n"), 7u);
}

TEST(HashTable, DumpStopsOnEscape) {
  hash_table t(250);
  fill(t, "a b c");
  captured_output out;
  // The first escape poll already answers true, so the dump prints nothing.
  out.stop_after = 0;
  t.dump(0, 0, 1, &out);
  EXPECT_EQ(out.all, "");
}

TEST(HashTable, Info) {
  hash_table t(2);
  t.set("k", "v", 1);
  captured_output out;
  // info reports the size, used buckets, nodes and depth. After destroy it prints a NULL table of
  // size 0, and set refuses with 0.
  t.info(2, &out);
  EXPECT_NE(out.all.find("table size:\t2\nbucket_count:\t1\ntotal nodes:\t1\nmax_depth:\t1\n"
                         "is_binary:\tFalse\nignore_case:\tTrue\n"),
            std::string::npos)
      << out.all;
  EXPECT_NE(out.all.find("root node: 0->0x"), std::string::npos);
  t.destroy();
  out.all.clear();
  t.info(2, &out);
  EXPECT_EQ(out.all, "table:\t\tNULL\ntable size:\t0\n");
  EXPECT_EQ(t.set("k", "v", 1), 0);
}

TEST(HashTable, FailedInsertLeavesTableUnchanged) {
  // With the address space capped, the 256 MiB value cannot be stored. Both a new key and a
  // replacement answer 0, the count stays 1 and k keeps "v".
  EXPECT_WHEN_MEMORY_RUNS_OUT([] {
    std::string big(256u << 20, 'x');
    hash_table t(100);
    t.set("k", "v", 1);
    alloc_failure::cap_address_space();
    char* v = nullptr;
    return t.set("new", big.c_str(), 1) == 0 && t.count() == 1 && t.get("new", &v) == 0 &&
           t.set("k", big.c_str(), 1) == 0 && t.get("k", &v) == 1 && std::string(v) == "v";
  });
}

TEST(HashTable, ProfileTable) {
  // profile_table answers the same 100-bucket table on every call. Clearing it before and after
  // keeps its contents away from other tests.
  hash_table* p = profile_table();
  ASSERT_EQ(p, profile_table());
  EXPECT_EQ(p->size(), 100);
  p->clear();
  EXPECT_EQ(p->set("puts", "1", 1), 1);
  p->clear();
}

}  // namespace

namespace {

// The straightforward table: chains rebuilt on every write, growth at the set where it falls.
// The real table derives the same layout from its logged writes when a listing reads it.
class reference_table {
 public:
  // Each bucket is a vector whose order is the chain order. The bucket count stays fixed until
  // resize.
  explicit reference_table(int size) : buckets_(static_cast<size_t>(size)) {}
  // The resize decision comes first, on the table as it was before this key, and runs for a
  // replaced value as well as for a new key.
  void set(const std::string& key, const std::string& value) {
    maybe_resize();
    auto& chain = buckets_[hash_key(key.c_str(), size())];
    for (auto& entry : chain)
      if (entry.first == key) {
        entry.second = value;
        return;
      }
    link(buckets_, {key, value});
    ++total_;
  }
  // used_ drops when a chain empties, but depth_ stays a high-water mark until clear or resize,
  // and max_depth is compared against that.
  void erase(const std::string& key) {
    auto& chain = buckets_[hash_key(key.c_str(), size())];
    for (size_t i = 0; i < chain.size(); ++i)
      if (chain[i].first == key) {
        chain.erase(chain.begin() + static_cast<long>(i));
        if (chain.empty()) --used_;
        --total_;
        return;
      }
  }
  void clear() {
    for (auto& chain : buckets_) chain.clear();
    used_ = total_ = depth_ = 0;
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> out;
    for (const auto& chain : buckets_)
      for (const auto& [k, v] : chain) out.push_back(k + "=" + v);
    return out;
  }
  unsigned size() const { return static_cast<unsigned>(buckets_.size()); }
  int used() const { return used_; }
  int depth() const { return depth_; }

 private:
  using chains = std::vector<std::vector<std::pair<std::string, std::string>>>;
  // An empty chain takes the entry as its head and counts the bucket as used. Otherwise the entry
  // goes in at position 1, behind the head, so the head stays and the rest run newest first.
  void link(chains& into, std::pair<std::string, std::string> entry) {
    auto& chain = into[hash_key(entry.first.c_str(), static_cast<unsigned>(into.size()))];
    if (chain.empty()) ++used_;
    chain.insert(chain.empty() ? chain.end() : chain.begin() + 1, std::move(entry));
    depth_ = std::max(depth_, static_cast<int>(chain.size()));
  }
  // Nothing changes below 200 buckets, with no bucket used, or while the size is at least twice
  // the used buckets. Otherwise, more than 2.5 entries per used bucket grows the table by 100.
  void maybe_resize() {
    const int n = static_cast<int>(size());
    if (n < 200 || used_ <= 0 || n >= 2 * used_) return;
    const double x = static_cast<double>(total_) / used_;
    if (x > 2.5) resize(n + 100);
    else if (x < 1) resize(n / 2 > 100 ? n / 2 : 100);
  }
  // Entries are relinked bucket by bucket in listing order, so each old head reaches its new chain
  // first. used_ and depth_ are counted afresh.
  void resize(int n) {
    chains fresh(static_cast<size_t>(n));
    used_ = depth_ = 0;
    for (auto& chain : buckets_)
      for (auto& entry : chain) link(fresh, std::move(entry));
    buckets_ = std::move(fresh);
  }
  chains buckets_;
  int used_ = 0, total_ = 0, depth_ = 0;
};

// Reads keys_values into the same "key=value" texts that listing() gives.
std::vector<std::string> listing_of(hash_table& t) {
  char** keys = nullptr;
  char** values = nullptr;
  const int n = t.keys_values(&keys, &values);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::string(keys[i]) + "=" + values[i]);
  string_vector_free(&keys, n);
  string_vector_free(&values, n);
  return out;
}

// A fixed-seed step generator: the same runs on every machine.
struct SeededSteps {
  unsigned state;
  // The low 8 bits of the state are dropped before the remainder; n must not be 0.
  unsigned operator()(unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  }
};

}  // namespace

// Of each 100 draws, 70 set, 20 erase and 9 compare listing, size, used buckets and depth with the
// reference. The last clears on one in 20 further draws. Keys come from 2500 names.
TEST(HashTable, DerivedLayoutMatchesTheStraightforwardTable) {
  for (int size : {1, 100, 200, 250, 70000}) {  // 70000: only the buckets in use are held
    for (unsigned seed : {1u, 7u, 42u}) {
      SCOPED_TRACE("size " + std::to_string(size) + " seed " + std::to_string(seed));
      hash_table t(size);
      reference_table ref(size);
      SeededSteps next{seed};
      for (int step = 0; step < 6000; ++step) {
        const unsigned op = next(100);
        const std::string key = "k" + std::to_string(next(2500));
        if (op < 70) {
          const std::string value = "v" + std::to_string(step);
          ASSERT_EQ(t.set(key.c_str(), value.c_str(), 1), 1);
          ref.set(key, value);
        } else if (op < 90) {
          t.erase(key.c_str());
          ref.erase(key);
        } else if (op < 99) {
          ASSERT_EQ(listing_of(t), ref.listing());
          ASSERT_EQ(t.size(), static_cast<int>(ref.size()));
          ASSERT_EQ(t.used_buckets(), ref.used());
          ASSERT_EQ(t.max_depth(), ref.depth());
        } else if (next(20) == 0) {
          t.clear();
          ref.clear();
        }
      }
      EXPECT_EQ(listing_of(t), ref.listing());
      EXPECT_EQ(t.count(), static_cast<int>(ref.listing().size()));
      // Tables that start at 200 or 250 buckets must have grown past 250. Smaller ones stay below
      // the floor and need only a positive size.
      EXPECT_GT(t.size(), size >= 200 ? 250 : 0);
      if (size > 1000) {
        EXPECT_EQ(t.buckets(), nullptr);
      }
    }
  }
}

TEST(HashTable, LongGrowthMatchesTheStraightforwardTable) {
  // Hundreds of growth steps between listings, erased keys added again, a clear, then a refill.
  hash_table t(250);
  reference_table ref(250);
  auto check = [&] {
    ASSERT_EQ(listing_of(t), ref.listing());
    ASSERT_EQ(t.size(), static_cast<int>(ref.size()));
    ASSERT_EQ(t.used_buckets(), ref.used());
    ASSERT_EQ(t.max_depth(), ref.depth());
  };
  SeededSteps next{99};
  for (int round = 0; round < 2; ++round) {
    for (int step = 0; step < 30000; ++step) {
      // One step in three picks an earlier number no larger than the step, so erased keys come
      // back and values are replaced.
      const std::string key = std::to_string(next(3) == 0 ? next(step + 1) : step);
      if (next(10) == 0) {
        t.erase(key.c_str());
        ref.erase(key);
      } else {
        ASSERT_EQ(t.set(key.c_str(), key.c_str(), 1), 1);
        ref.set(key, key);
      }
      // Comparisons come only every 9000 steps, so hundreds of growth steps fall between them.
      if (step % 9000 == 8999) check();
    }
    check();
    // 30000 steps push the table well past 5000 buckets before the clear.
    EXPECT_GT(t.size(), 5000);
    t.clear();
    ref.clear();
    check();
  }
}

TEST(HashTable, GrowthRunsWithoutErasesMatchTheStraightforwardTable) {
  // Runs of sets only (new keys and replaced values) that grow the table many times between
  // listings (a table below the floor never), each run starting from chains shaped by erases and
  // head promotions.
  // Keys whose folds are equal share a bucket at every size, so their order goes back to the
  // step where the later one came.
  const std::pair<const char*, const char*> same_fold[] = {
      {"c10675", "c19753"}, {"c41172", "c116839"}, {"c114885", "c136990"}, {"c17513", "c167371"}};
  // These asserts confirm that each pair shares a bucket at both sizes shown.
  for (const auto& [a, b] : same_fold) {
    ASSERT_EQ(hash_key(a, 4294967291u), hash_key(b, 4294967291u));
    ASSERT_EQ(hash_key(a, 4294967279u), hash_key(b, 4294967279u));
  }
  for (const auto& [size, seed] : {std::pair{100, 5u}, std::pair{200, 3u}, std::pair{333, 11u}}) {
    SCOPED_TRACE("size " + std::to_string(size) + " seed " + std::to_string(seed));
    hash_table t(size);
    reference_table ref(size);
    SeededSteps next{seed};
    int fresh = 0;
    for (int round = 0; round < 6; ++round) {
      const int run = round == 0 ? 6000 : static_cast<int>(next(2500)) + 1;
      for (int i = 0; i < run; ++i) {
        // In the first two rounds, each pair's first key is set at the run's start and its second
        // halfway through, with growth steps between them.
        if (round < 2 && (i == 0 || i == run / 2))
          for (const auto& pair : same_fold) {
            const char* key = i == 0 ? pair.first : pair.second;
            ASSERT_EQ(t.set(key, key, 1), 1);
            ref.set(key, key);
          }
        // Once keys exist, one set in eight replaces an earlier key's value instead of adding a
        // new key.
        const bool replace = fresh > 0 && next(8) == 0;
        const std::string key = "k" + std::to_string(replace ? next(static_cast<unsigned>(fresh)) : fresh++);
        ASSERT_EQ(t.set(key.c_str(), key.c_str(), 1), 1);
        ref.set(key, key);
      }
      ASSERT_EQ(listing_of(t), ref.listing());
      ASSERT_EQ(t.size(), static_cast<int>(ref.size()));
      ASSERT_EQ(t.used_buckets(), ref.used());
      ASSERT_EQ(t.max_depth(), ref.depth());
      // Erases (chain heads among them) before the next run.
      for (int i = 0; i < 300; ++i) {
        // Keys are drawn from all keys made so far. Some are already gone, which both tables
        // ignore.
        const std::string key = "k" + std::to_string(next(static_cast<unsigned>(fresh)));
        t.erase(key.c_str());
        ref.erase(key);
      }
      ASSERT_EQ(listing_of(t), ref.listing());
    }
  }
}

TEST(HashTable, CaseBlindReadsTakeTheFirstMatchInListingOrder) {
  // The first key in listing order that matches ignoring case, as a scan would find it.
  auto scan = [](hash_table& t, const std::string& key) -> std::string {
    char** keys = nullptr;
    char** values = nullptr;
    const int n = t.keys_values(&keys, &values);
    std::string found = "-";
    // The scan stops at the first key that equals the one asked for, ignoring case, in full
    // listing order.
    for (int i = 0; i < n && found == "-"; ++i)
      if (stricmp_ascii(keys[i], key.c_str()) == 0) found = values[i];
    string_vector_free(&keys, n);
    string_vector_free(&values, n);
    return found;
  };
  auto read = [](hash_table& t, const std::string& key) -> std::string {
    char* v = nullptr;
    return t.lookup(key.c_str(), &v, 1) ? v : "-";
  };
  for (int size : {1, 100, 250}) {
    SCOPED_TRACE("size " + std::to_string(size));
    hash_table t(size);
    EXPECT_EQ(read(t, "path"), "-");
    t.set("Path", "one", 1);
    t.set("HOME", "home", 1);
    EXPECT_EQ(read(t, "PATH"), "one");  // one match: found through the folded index
    EXPECT_EQ(read(t, "home"), "home");
    char* v = nullptr;
    EXPECT_EQ(t.lookup("PATH", &v, 0), 0);
    EXPECT_EQ(t.lookup("", &v, 1), 0);
    for (const char* variant : {"PATH", "path", "pAtH"}) t.set(variant, variant, 1);
    // 600 keys grow the 250-bucket table and move the variants into new chains. The tables of 1
    // and 100 buckets stay below the floor.
    for (int i = 0; i < 600; ++i) t.set(("k" + std::to_string(i)).c_str(), "v", 1);  // growth moves them
    for (const char* key : {"path", "PATH", "Path", "home", "K17", "nothing"}) EXPECT_EQ(read(t, key), scan(t, key)) << key;
    const std::string first = scan(t, "path");  // values name their keys, but for "Path"
    // A found value of "one" is mapped back to the key Path before the erase.
    t.erase(first == "one" ? "Path" : first.c_str());
    EXPECT_EQ(read(t, "path"), scan(t, "path"));
    for (const char* key : {"Path", "PATH", "path", "pAtH"}) t.erase(key);
    EXPECT_EQ(read(t, "path"), "-");
    t.set("PaTh", "back", 1);
    EXPECT_EQ(read(t, "path"), "back");
    t.clear();
    EXPECT_EQ(read(t, "path"), "-");
    t.set("pATH", "again", 1);
    EXPECT_EQ(read(t, "Path"), "again");
  }
}

TEST(HashTable, HugeDeclaredSizeHoldsOnlyTheBucketsInUse) {
  // The declared two billion is kept as the size. The listing still follows bucket index order,
  // worked out here with hash_key and a sort.
  hash_table t(2000000000);
  ASSERT_EQ(t.size(), 2000000000);
  std::vector<std::pair<unsigned, std::string>> expected;
  for (const char* k : {"alpha", "beta", "gamma", "delta"}) {
    ASSERT_EQ(t.set(k, k, 1), 1);
    expected.emplace_back(hash_key(k, 2000000000u), k);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> order;
  for (const auto& e : expected) order.push_back(e.second);
  EXPECT_EQ(keys_of(t), order);
  captured_output out;
  t.statistics(&out);
  EXPECT_EQ(out.all.substr(0, out.all.find('\n')), "4 entries in table, 2000000000 bucket(s) (0.00% use)");
  // 1999999996 is the declared size less the four used buckets.
  EXPECT_NE(out.all.find("Buckets with  0 or more entries: 1999999996\t"), std::string::npos);
  EXPECT_EQ(t.erase("beta"), 1);
  order.erase(std::find(order.begin(), order.end(), "beta"));
  EXPECT_EQ(keys_of(t), order);
  EXPECT_EQ(t.used_buckets(), 3);
  int counted = 0;
  // each_chain calls back once per entry, so 3 calls remain after beta is erased.
  t.each_chain([&](hash_node*) { ++counted; });
  EXPECT_EQ(counted, 3);
  t.clear();
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.set("again", "x", 1), 1);
  EXPECT_EQ(keys_of(t), split("again"));
}

TEST(HashTable, ErasingAlongOneLongChainIsLinear) {
  // One bucket: every key shares a chain; replaying many erases must not walk it for each.
  auto counted = [](size_t n) {
    // One bucket holds all n keys in one chain, so max_depth is n. The work of erasing all but "0"
    // must grow linearly, not as n times the chain.
    hash_table t(1);
    for (size_t i = 0; i < n; ++i) t.set(std::to_string(i).c_str(), "v", 1);
    EXPECT_EQ(t.max_depth(), static_cast<int>(n));
    const auto work = work_count::work_of([&] {
      for (size_t i = 1; i < n; ++i) t.erase(std::to_string(i).c_str());
      EXPECT_EQ(t.size(), 1);  // reading the layout replays the erases
    });
    EXPECT_EQ(keys_of(t), split("0"));
    return work;
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 2000));
}

TEST(HashTable, SmallAndLargeEntriesSurviveChurnAndValueChanges) {
  // Entries of every size around the pooled limit, values grown and shrunk in place, erased and
  // made again after their blocks were handed back.
  hash_table t(50, 0);
  // The second argument 0 gives a non-binary table. Keys run from a bare number to 299 k's before
  // it, and values from 0 to 200 characters.
  std::map<std::string, std::string> model;
  auto key_of = [](int i) { return std::string(static_cast<size_t>(i % 300), 'k') + std::to_string(i); };
  auto check = [&] {
    ASSERT_EQ(t.count(), static_cast<int>(model.size()));
    for (const auto& [k, v] : model) {
      char* got = nullptr;
      ASSERT_EQ(t.get(k.c_str(), &got), 1);
      ASSERT_STREQ(got, v.c_str());
    }
    int counted = 0;
    // Counting one call per entry checks that no chain lost or duplicated a node.
    t.each_chain([&](hash_node*) { ++counted; });
    ASSERT_EQ(counted, static_cast<int>(model.size()));
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 400; ++i) {
      const std::string k = key_of(i), v(static_cast<size_t>((i * 7 + round) % 90), 'v');
      ASSERT_EQ(t.set(k.c_str(), v.c_str(), 1), 1);
      model[k] = v;
    }
    for (int i = 0; i < 400; i += 3) {
      const std::string k = key_of(i), v(static_cast<size_t>(i % 200) + 1, 'w');
      ASSERT_EQ(t.set(k.c_str(), v.c_str(), 1), 1);
      model[k] = v;
    }
    check();
    // Each round erases every other key, starting at the round's number, and the next round sets
    // them again.
    for (int i = round; i < 400; i += 2) {
      ASSERT_EQ(t.erase(key_of(i).c_str()), 1);
      model.erase(key_of(i));
    }
    check();
  }
  t.clear();
  model.clear();
  check();
  ASSERT_EQ(t.set("after", "clear", 1), 1);
  EXPECT_EQ(keys_of(t), split("after"));
}

TEST(HashTable, AFreshTablesFirstEntryOfEveryPooledSizeKeepsToItsBlock) {
  // The first entry of a table comes from its first chunk, whatever its size up to the pooled
  // limit; its value then grows as far as the entry's room takes it in place, and beyond.
  for (size_t length = 150; length <= 260; ++length) {
    SCOPED_TRACE("value length " + std::to_string(length));
    // Values of 150 to 260 characters grow up to 16 past their first length, then to 20 longer,
    // then shrink to half. The second key j must keep "second" throughout.
    hash_table t(50, 0);
    const std::string first(length, 'a'), longer(length + 20, 'b'), shorter(length / 2, 'c');
    ASSERT_EQ(t.set("k", first.c_str(), 1), 1);
    ASSERT_EQ(t.set("j", "second", 1), 1);
    char* got = nullptr;
    ASSERT_EQ(t.get("k", &got), 1);
    EXPECT_STREQ(got, first.c_str());
    for (size_t grow = length; grow <= length + 16; ++grow) {
      const std::string v(grow, 'd');
      ASSERT_EQ(t.set("k", v.c_str(), 1), 1);
      ASSERT_EQ(t.get("k", &got), 1);
      EXPECT_STREQ(got, v.c_str());
    }
    ASSERT_EQ(t.set("k", longer.c_str(), 1), 1);
    ASSERT_EQ(t.set("k", shorter.c_str(), 1), 1);
    ASSERT_EQ(t.get("k", &got), 1);
    EXPECT_STREQ(got, shorter.c_str());
    ASSERT_EQ(t.get("j", &got), 1);
    EXPECT_STREQ(got, "second");
  }
}

TEST(HashTable, AnEntryFoundOnceIsReadAndWrittenInPlace) {
  hash_table t(250, 0);
  ASSERT_EQ(t.set("k", "ab", 1), 1);
  EXPECT_EQ(t.find("absent"), nullptr);
  // find answers the entry itself, and the same pointer is found again after 300 appends.
  hash_node* entry = t.find("k");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(t.value_length(entry), 2u);
  // Appends of every size, one of them the value's own text, move the value to larger room.
  std::string model = "ab";
  for (int i = 0; i < 300; ++i) {
    const std::string piece(static_cast<size_t>(i % 40), static_cast<char>('a' + i % 26));
    ASSERT_EQ(t.append(entry, piece.data(), piece.size(), 1), 1);
    model += piece;
    if (i % 50 == 10) {
      const std::string head(entry->value, 5);
      // The appended text is the value's own first five characters, read from entry->value while
      // the append may move the value. head only keeps the model in step.
      ASSERT_EQ(t.append(entry, entry->value, head.size(), 1), 1);
      model += head;
    }
    ASSERT_EQ(t.value_length(entry), model.size());
  }
  char* got = nullptr;
  ASSERT_EQ(t.get("k", &got), 1);
  EXPECT_EQ(got, model);
  EXPECT_EQ(t.find("k"), entry);
  // A replaced value is measured anew, shorter or longer; trimmed values too.
  ASSERT_EQ(t.replace(entry, "  x  ", 5, 1), 1);
  // replace takes an explicit length, 5 here, and value_length follows it. Trimming to "x" makes
  // it 1, and appending "yz" then gives "xyz".
  EXPECT_EQ(t.value_length(entry), 5u);
  t.trim_values(nullptr, 0);
  EXPECT_EQ(t.value_length(entry), 1u);
  ASSERT_EQ(t.append(entry, "yz", 2, 1), 1);
  EXPECT_STREQ(entry->value, "xyz");
  EXPECT_EQ(t.erase("k"), 1);
  EXPECT_EQ(t.find("k"), nullptr);
  // No text to append to: an entry without a value, or a binary table's.
  ASSERT_EQ(t.set("none", nullptr, 1), 1);
  // An entry without a value cannot be appended to, and its length is 0. A binary table (second
  // argument 1) refuses appends too, and held still reads "held".
  EXPECT_EQ(t.append(t.find("none"), "x", 1, 1), 0);
  EXPECT_EQ(t.value_length(t.find("none")), 0u);
  static char held[] = "held";
  hash_table binary(10, 1);
  ASSERT_EQ(binary.set("b", held, 1), 1);
  EXPECT_EQ(binary.append(binary.find("b"), "x", 1, 1), 0);
  EXPECT_STREQ(held, "held");
}

TEST(HashTable, WritesThroughAnEntryListAsSetWouldHave) {
  // Growth decisions follow the writes: an append or replace counts as the set it stands for.
  hash_table by_set(250, 0), by_entry(250, 0);
  // by_entry is written through find, replace and append; by_set only through set with the whole
  // value. Equal listings and sizes show that the growth decisions fell on the same writes.
  std::map<std::string, std::string> values;
  for (int i = 0; i < 3000; ++i) {
    // 3000 writes on 1200 keys: each key's first write is a set, every seventh write a replace,
    // and the rest append a space and the step number.
    const std::string k = "key" + std::to_string(i % 1200);
    std::string& v = values[k];
    hash_node* entry = by_entry.find(k);
    const std::string piece = " " + std::to_string(i);
    if (!entry) {
      v = std::to_string(i);
      ASSERT_EQ(by_entry.set(k.c_str(), v.c_str(), 1), 1);
    } else if (i % 7 == 0) {
      v = "r" + std::to_string(i);
      ASSERT_EQ(by_entry.replace(entry, v.c_str(), v.size(), 1), 1);
    } else {
      v += piece;
      ASSERT_EQ(by_entry.append(entry, piece.data(), piece.size(), 1), 1);
    }
    ASSERT_EQ(by_set.set(k.c_str(), v.c_str(), 1), 1);
    if (i % 900 == 0) {
      ASSERT_EQ(keys_of(by_entry), keys_of(by_set));
    }
  }
  EXPECT_EQ(keys_of(by_entry), keys_of(by_set));
  EXPECT_EQ(by_entry.size(), by_set.size());
  for (const auto& [k, v] : values) {
    char* got = nullptr;
    ASSERT_EQ(by_entry.get(k.c_str(), &got), 1);
    ASSERT_EQ(got, v);
  }
}
