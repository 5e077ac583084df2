// Text hashing for the open-addressing indexes: eight bytes per step, a seed per process.
#include "support/text_index.h"

#include <chrono>
#include <cstring>

#include "support/textscan.h"

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

uint64_t process_seed() {
  // The address of a local varies with each run's layout, the clock with its start.
  static const uint64_t seed = [] {
    int local = 0;
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return mix(reinterpret_cast<uintptr_t>(&local) ^ (now * kGolden)) | 1;
  }();
  return seed;
}

uint64_t step(uint64_t h, uint64_t word) {
  h = (h ^ word) * kGolden;
  return h ^ (h >> 29);
}

// Folds ASCII capitals of eight bytes at once: 0x20 is added to each byte in 'A'..'Z'.
uint64_t fold_word(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t seven = w & (0x7f * ones);
  const uint64_t above_at = seven + (0x80 - 'A') * ones;     // high bit set where byte >= 'A'
  const uint64_t above_z = seven + (0x80 - 'Z' - 1) * ones;  // high bit set where byte > 'Z'
  const uint64_t upper = above_at & ~above_z & ~w & (0x80 * ones);
  return w + (upper >> 2);
}

template <bool Fold>
uint64_t hash_text(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = process_seed() ^ (static_cast<uint64_t>(n) * kGolden);
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = step(h, Fold ? fold_word(w) : w);
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = step(h, Fold ? fold_word(w) : w);
  }
  return mix(h);
}

}  // namespace

uint64_t text_hash(std::string_view text) { return hash_text<false>(text); }

uint64_t text_hash_nocase(std::string_view text) { return hash_text<true>(text); }

bool stored_text_is(const char* stored, std::string_view key) {
  // The length first, so a shorter stored text is never read past its end.
  return strnlen(stored, key.size() + 1) == key.size() && std::memcmp(stored, key.data(), key.size()) == 0;
}

bool stored_text_is_nocase(const char* stored, std::string_view key) {
  using zorim::text::fold_lower;
  for (size_t i = 0; i < key.size(); ++i)
    if (!stored[i] || fold_lower(static_cast<unsigned char>(stored[i])) != fold_lower(static_cast<unsigned char>(key[i])))
      return false;
  return stored[key.size()] == 0;
}
