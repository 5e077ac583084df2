// Text hashing for the open-addressing indexes: eight bytes per step, a seed per process.
#include "support/text_index.h"

#include <chrono>
#include <cstring>

#include "support/textscan.h"

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// Folds ASCII capitals of eight bytes at once: 0x20 is added to each byte in 'A'..'Z'.
uint64_t fold_word(uint64_t w) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t seven = w & (0x7f * ones);
  const uint64_t above_at = seven + (0x80 - 'A') * ones;     // high bit set where byte >= 'A'
  const uint64_t above_z = seven + (0x80 - 'Z' - 1) * ones;  // high bit set where byte > 'Z'
  const uint64_t upper = above_at & ~above_z & ~w & (0x80 * ones);
  return w + (upper >> 2);
}

}  // namespace

uint64_t text_hashing::make_seed() {
  // The address of a local varies with each run's layout, the clock with its start.
  int local = 0;
  const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return finish(reinterpret_cast<uintptr_t>(&local) ^ (now * kGolden)) | 1;
}

uint64_t text_hash_nocase(std::string_view text) {
  using namespace text_hashing;
  if (text.empty()) return finish(seed());
  const char* p = text.data();
  size_t n = text.size() - 1;
  uint64_t h = seed() ^ (static_cast<uint64_t>(n) * kGolden);
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = step(h, fold_word(w));
  }
  if (n > 0) h = step(h, fold_word(tail_word(p, n)));
  return finish(h) + zorim::text::fold_lower(static_cast<unsigned char>(text.back()));
}

bool stored_text_is_nocase(const char* stored, std::string_view key) {
  using zorim::text::fold_lower;
  for (size_t i = 0; i < key.size(); ++i)
    if (!stored[i] || fold_lower(static_cast<unsigned char>(stored[i])) != fold_lower(static_cast<unsigned char>(key[i])))
      return false;
  return stored[key.size()] == 0;
}
