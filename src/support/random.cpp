// The Mersenne Twister, the runtime generator, bounded draws and random texts of 17 kinds.
#include "support/random.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "support/strsearch.h"

namespace {

constexpr int kWords = 624;
// One past kWords marks an array never seeded, while kWords itself only asks for a regeneration.
constexpr int kNeverInitialised = kWords + 1;

// Process-wide generator state; random_state_reset() returns it to start-up.
struct RandomState {
  uint32_t mt[kWords];
  int index = kNeverInitialised;
  bool seeded = false;
  uint32_t crt = 1;
};
RandomState g_random;

// The twist works in place: each word joins its top bit with the low 31 bits of the next and mixes
// in the word 397 ahead. The modulo wraps both indexes, so from i = 227 on it reads words already
// renewed in this pass.
void mt_regenerate() {
  constexpr uint32_t kUpper = 0x80000000u, kLower = 0x7FFFFFFFu, kMatrix = 0x9908B0DFu;
  uint32_t* mt = g_random.mt;
  for (int i = 0; i < kWords; ++i) {
    uint32_t y = (mt[i] & kUpper) | (mt[(i + 1) % kWords] & kLower);
    mt[i] = mt[(i + 397) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  g_random.index = 0;
}

// Regenerates once all 624 words are used, then tempers the word with fixed shifts and masks.
uint32_t mt_next() {
  if (g_random.index >= kWords) {
    if (g_random.index == kNeverInitialised) mt_seed(5489u);
    mt_regenerate();
  }
  uint32_t y = g_random.mt[g_random.index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int draw(int lo, int hi, bool twister) { return twister ? mt_random_range(lo, hi) : rand_range(lo, hi); }

// count must be the set's length without its terminator, so each index 0..count - 1 is a char of
// set.
char pick(const char* set, int count, bool twister) { return set[draw(0, count - 1, twister)]; }

// Kind 4 has no case, so it falls to the default with any kind outside 0..16. The default first
// picks digit, upper or lower letter at one third each.
char draw_char(int kind, bool twister) {
  static const char kHexUpper[] = "0123456789ABCDEF";
  static const char kHexLower[] = "0123456789abcdef";
  static const char kNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:#.-:#.-:#";
  static const char kUnambiguous[] = "abcdefghijkmnopqrstuvwxyzACDEFGHIJKLMNPRSTUVWXYZ0123456789";
  static const char kBase36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  switch (kind) {
    case 0: {
      char c = static_cast<char>(draw('A', 'Z', twister));
      return draw(0, 1, twister) == 1 ? lower_char(c) : c;
    }
    case 1: return static_cast<char>(draw('a', 'z', twister));
    case 2: return static_cast<char>(draw('A', 'Z', twister));
    case 3: return static_cast<char>(draw('0', '9', twister));
    case 5: return static_cast<char>(draw(0, 255, twister));
    case 6: return pick(kHexUpper, 16, twister);
    case 7: return static_cast<char>(draw('0', '1', twister));
    // hi is '0' or '1', so '0' comes with probability 3/4.
    case 8: {
      int hi = draw('0', '1', twister);
      return static_cast<char>(draw('0', hi, twister));
    }
    // Mirror of case 8: hi '0' swaps to the range '0'..'1', so '1' comes with probability 3/4.
    case 9: {
      int hi = draw('0', '1', twister);
      return static_cast<char>(draw('1', hi, twister));
    }
    case 10: return pick(kHexLower, 16, twister);
    case 11: {
      if (!twister) return static_cast<char>(rand_range(33, 127));
      int c;
      do c = mt_random_range(33, 126);
      while (c == '`');
      return static_cast<char>(c);
    }
    case 12: {
      char c = pick(kHexUpper, 16, twister);
      return draw(0, 1, twister) == 1 ? c : lower_char(c);
    }
    case 13: return static_cast<char>(draw('0', '7', twister));
    // The 74 chars are 62 letters and digits plus ".-:#" three times, so punctuation comes 12
    // times in 74.
    case 14: return pick(kNameChars, 74, twister);
    case 15: return pick(kUnambiguous, 58, twister);
    case 16: return pick(kBase36, 36, twister);
    default: {
      switch (draw(0, 2, twister)) {
        case 2: return static_cast<char>(draw('0', '9', twister));
        case 0: return static_cast<char>(draw('A', 'Z', twister));
        default: return static_cast<char>(draw('a', 'z', twister));
      }
    }
  }
}

}  // namespace

extern "C" {

// index = kWords makes the first draw after seeding regenerate the array.
void mt_seed(uint32_t seed) {
  uint32_t* mt = g_random.mt;
  mt[0] = seed;
  for (int i = 1; i < kWords; ++i) mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
  g_random.index = kWords;
  g_random.seeded = true;
}

// Seed 0 takes (minute + 1) × (millisecond + 1) × (second + 1) × 60 from the wall clock. That is
// at most 216,000,000 and never 0. It repeats every hour, and minute 1, second 0 gives the same
// seed as minute 0, second 1.
void mt_seed_time(uint32_t seed) {
  if (seed == 0) {
    // A script generator, not a secret: processes started in the same millisecond share a sequence.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    uint32_t millisecond = static_cast<uint32_t>(ms % 1000);
    uint32_t second = static_cast<uint32_t>((ms / 1000) % 60);
    uint32_t minute = static_cast<uint32_t>((ms / 60000) % 60);
    seed = (minute + 1) * (millisecond + 1) * (second + 1) * 60u;
  }
  mt_seed(seed);
}

// Both ends are included and may come in either order. Equal ends return without seeding or
// drawing. span is unsigned, so the full int range wraps it to 0 and gives 0.
int mt_random_range(int lo, int hi) {
  if (lo == hi) return lo;
  if (hi < lo) std::swap(lo, hi);
  if (!g_random.seeded) mt_seed_time(0);
  uint32_t value = mt_next();
  uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
  if (span == 0) return 0;
  return static_cast<int>(static_cast<uint32_t>(lo) + value % span);
}

void crt_srand(uint32_t seed) { g_random.crt = seed; }

int crt_rand(void) {
  g_random.crt = g_random.crt * 1103515245u + 12345u;
  return static_cast<int>((g_random.crt >> 16) & 0x7FFFu);
}

// Seed 0 multiplies steady-clock milliseconds by the wall clock's millisecond, so the product is 0
// whenever that millisecond is 0.
void seed_rand(uint32_t seed) {
  if (seed == 0) {
    auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch()).count();
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
    seed = static_cast<uint32_t>(ticks) * static_cast<uint32_t>(now % 1000);
  }
  crt_srand(seed);
}

// span is 64-bit, so hi - lo + 1 cannot overflow. rand_range(1, 6) gives 1 + draw % 6. Since draws
// stop at 32767, no result passes lo + 32767.
int rand_range(int lo, int hi) {
  if (lo == hi) return lo;
  if (hi < lo) std::swap(lo, hi);
  int64_t span = static_cast<int64_t>(hi) - lo + 1;
  return static_cast<int>(lo + crt_rand() % span);
}

int rand_mod(uint32_t n) {
  int r = crt_rand();
  return n == 0 ? r : static_cast<int>(static_cast<uint32_t>(r) % n);
}

// buffer needs n + 1 bytes; n of 0 or less gives "" without drawing.
char* random_text(char* buffer, int n, int kind, int use_twister) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (n <= 0) return buffer;
  std::memset(buffer, 0, static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) buffer[i] = draw_char(kind, use_twister != 0);
  buffer[n] = 0;
  return buffer;
}

// The array is left as it is. The sentinel index and the cleared flag make the next Twister draw
// reseed from the clock.
void random_state_reset(void) {
  g_random.index = kNeverInitialised;
  g_random.seeded = false;
  g_random.crt = 1;
}

}  // extern "C"
