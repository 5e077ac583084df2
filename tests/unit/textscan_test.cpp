// The linear substring finder, checked against a plain scan on texts made to defeat naive matching.
#include "support/textscan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using zorim::text::Finder;

// Only ASCII a to z are upper-cased, and only when nocase is set: 'a' (97) becomes 'A' (65) and
// every other byte stays as it is. With the alphabet "aAb" below, 'a' and 'A' therefore match each
// other only in nocase mode.
char fold(char c, bool nocase) { return nocase && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool same(const std::string& text, size_t at, const std::string& key, bool nocase) {
  for (size_t i = 0; i < key.size(); ++i)
    if (fold(text[at + i], nocase) != fold(key[i], nocase)) return false;
  return true;
}

long first_plain(const std::string& text, const std::string& key, bool nocase) {
  for (size_t i = 0; i + key.size() <= text.size(); ++i)
    if (same(text, i, key, nocase)) return static_cast<long>(i);
  return -1;
}

long last_plain(const std::string& text, const std::string& key, bool nocase) {
  // The check key.size() <= text.size() runs before i-- so an unsigned start that wrapped is never
  // used. For text 5 and key 2, i starts at 4 and the first index tested is 3, the last start
  // where the key still fits.
  for (size_t i = text.size() - key.size() + 1; key.size() <= text.size() && i-- > 0;)
    if (same(text, i, key, nocase)) return static_cast<long>(i);
  return -1;
}

// A null from the finder maps to -1, the value the plain scans return on a miss.
long offset(const char* base, const char* at) { return at ? static_cast<long>(at - base) : -1; }

TEST(Finder, AgreesWithPlainScan) {
  // The fixed seed makes a failing text and key pair come out the same on every run.
  std::mt19937 rng(7);
  const std::string alphabet = "aAb";
  for (int round = 0; round < 3000; ++round) {
    auto make = [&](size_t n) {
      std::string s;
      for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
      return s;
    };
    // Keys past 64 chars take the heap-held table.
    std::string key = make(1 + rng() % (round % 10 == 0 ? 90 : 6));
    std::string text = make(rng() % 200);
    bool nocase = rng() % 2;
    Finder fwd(key.c_str(), key.size(), nocase);
    Finder back(key.c_str(), key.size(), nocase, true);
    EXPECT_EQ(offset(text.c_str(), fwd.next(text.c_str())), first_plain(text, key, nocase)) << text << " / " << key;
    EXPECT_EQ(offset(text.c_str(), back.last(text.c_str(), text.size())), last_plain(text, key, nocase)) << text << " / " << key;
  }
}

TEST(Finder, PeriodicKeyStaysLinear) {
  std::string text(1 << 20, 'a');
  std::string key(1 << 19, 'a');
  // A key of 2^19 'a's ending in 'b' matches the all-'a' text almost to its end at each start, so
  // a naive scan would do about 2^38 comparisons.
  key.back() = 'b';
  Finder fwd(key.c_str(), key.size(), false);
  Finder back(key.c_str(), key.size(), false, true);
  EXPECT_EQ(fwd.next(text.c_str()), nullptr);
  EXPECT_EQ(back.last(text.c_str(), text.size()), nullptr);
  // The only match now starts at 2^20 - 2^19 = 2^19.
  text[text.size() - 1] = 'b';
  EXPECT_EQ(offset(text.c_str(), fwd.next(text.c_str())), static_cast<long>(text.size() - key.size()));
}

}  // namespace
