// MD5 (the published algorithm, little-endian words) and the digest texts built on it.
#include "support/md5.h"

#include <bit>
#include <cstring>

#include "platform/regular_file.h"

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The round helpers are always inlined, so a wide W never crosses a call: the note about how
// such a W would be passed does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// W is a 32-bit word, or four or eight of them side by side (several texts digested at once).
using word4 = uint32_t __attribute__((vector_size(16)));

template <typename W>
[[gnu::always_inline]] inline W rotl(W x, unsigned n) { return (x << n) | (x >> (32 - n)); }

// Word g of round r's step i, and that step's mixing function: unrolled, every index and shift
// is a constant (a table key's digest is one block, so this loop is most of a first listing).
constexpr unsigned word_of(unsigned i) {
  return i < 16 ? i : i < 32 ? (5 * i + 1) % 16 : i < 48 ? (3 * i + 5) % 16 : (7 * i) % 16;
}

template <unsigned Round, typename W>
[[gnu::always_inline]] inline W mix(W b, W c, W d) {
  if constexpr (Round == 0) return d ^ (b & (c ^ d));
  else if constexpr (Round == 1) return c ^ (d & (b ^ c));
  else if constexpr (Round == 2) return b ^ c ^ d;
  else return c ^ (b | ~d);
}

template <unsigned Round, typename W>
[[gnu::always_inline]] inline void round16(W& a, W& b, W& c, W& d, const W m[16]) {
#pragma GCC unroll 16
  for (unsigned k = 0; k < 16; ++k) {
    const unsigned i = Round * 16 + k;
    const W next = b + rotl(a + mix<Round>(b, c, d) + kSine[i] + m[word_of(i)], kShift[Round][k % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
}

template <typename W>
[[gnu::always_inline]] inline void rounds(W state[4], const W m[16]) {
  W a = state[0], b = state[1], c = state[2], d = state[3];
  round16<0>(a, b, c, d, m);
  round16<1>(a, b, c, d, m);
  round16<2>(a, b, c, d, m);
  round16<3>(a, b, c, d, m);
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

uint32_t load_le(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A text below 56 bytes as its one padded block: the text, 0x80, zeros, the length in bits.
void short_block(unsigned char block[64], const void* bytes, size_t count) {
  std::memset(block, 0, 64);
  if (count) std::memcpy(block, bytes, count);
  block[count] = 0x80;
  const uint64_t bits = static_cast<uint64_t>(count) << 3;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(block + 56, &bits, 8);
  } else {
    for (unsigned k = 0; k < 8; ++k) block[56 + k] = static_cast<unsigned char>(bits >> (8 * k));
  }
}

void transform(uint32_t state[4], const unsigned char block[64]) {
  uint32_t m[16];
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(m, block, sizeof m);
  } else {
    for (int i = 0; i < 16; ++i) m[i] = load_le(block + 4 * i);
  }
  rounds(state, m);
}

void encode_le(unsigned char* out, const uint32_t* in, unsigned words) {
  for (unsigned i = 0; i < words; ++i)
    for (unsigned k = 0; k < 4; ++k) out[4 * i + k] = static_cast<unsigned char>(in[i] >> (8 * k));
}

// N texts below 56 bytes, word i of each one's block side by side in W: one pass of the rounds
// serves them all.
template <typename W, int N>
[[gnu::always_inline]] inline void digest_short_lanes(const void* const bytes[], const size_t counts[],
                                                      unsigned char digests[][16]) {
  // Each text's padded block is written straight into its lane: byte j is byte j % 4 of word
  // j / 4, the 0x80 after the text, the length in bits in words 14 and 15, zeros elsewhere.
  uint32_t lanes[16][N] = {};
  for (int t = 0; t < N; ++t) {
    const auto* p = static_cast<const unsigned char*>(bytes[t]);
    const size_t n = counts[t];
    for (size_t j = 0; j < n; ++j) lanes[j / 4][t] |= uint32_t{p[j]} << (8 * (j % 4));
    lanes[n / 4][t] |= uint32_t{0x80} << (8 * (n % 4));
    lanes[14][t] = static_cast<uint32_t>(n << 3);
  }
  W m[16];
  for (unsigned i = 0; i < 16; ++i) std::memcpy(&m[i], lanes[i], sizeof m[i]);
  W state[4] = {W{} + 0x67452301u, W{} + 0xefcdab89u, W{} + 0x98badcfeu, W{} + 0x10325476u};
  rounds(state, m);
  for (int t = 0; t < N; ++t) {
    const uint32_t digest[4] = {state[0][t], state[1][t], state[2][t], state[3][t]};
    if constexpr (std::endian::native == std::endian::little) std::memcpy(digests[t], digest, 16);
    else encode_le(digests[t], digest, 4);
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ZORIM_MD5_WIDE 1
// Eight lanes where the processor has the wide vector unit: asked once.
using word8 = uint32_t __attribute__((vector_size(32)));
bool wide_lanes() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
[[gnu::target("avx2")]] void digest_wide(const void* const bytes[8], const size_t counts[8], unsigned char digests[8][16]) {
  digest_short_lanes<word8, 8>(bytes, counts, digests);
}
#endif

void feed_file_chunk(void* ctx, const unsigned char* bytes, size_t n) {
  auto* md = static_cast<md5_context*>(ctx);
  // md5_update counts in unsigned; a chunk is far below that, and the bit count carries across calls.
  md5_update(md, bytes, static_cast<unsigned>(n));
}

}  // namespace

extern "C" {

void md5_init(md5_context* ctx) {
  if (!ctx) return;
  ctx->count[0] = ctx->count[1] = 0;
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xefcdab89;
  ctx->state[2] = 0x98badcfe;
  ctx->state[3] = 0x10325476;
  std::memset(ctx->buffer, 0, sizeof ctx->buffer);
}

void md5_update(md5_context* ctx, const unsigned char* bytes, unsigned count) {
  if (!ctx || (!bytes && count)) return;
  unsigned index = (ctx->count[0] >> 3) & 0x3F;
  uint32_t bits_low = static_cast<uint32_t>(count) << 3;
  ctx->count[0] += bits_low;
  if (ctx->count[0] < bits_low) ++ctx->count[1];
  ctx->count[1] += static_cast<uint32_t>(count) >> 29;

  unsigned room = 64 - index;
  unsigned i = 0;
  if (count >= room) {
    std::memcpy(ctx->buffer + index, bytes, room);
    transform(ctx->state, ctx->buffer);
    for (i = room; i + 63 < count; i += 64) transform(ctx->state, bytes + i);
    index = 0;
  }
  if (count > i) std::memcpy(ctx->buffer + index, bytes + i, count - i);
}

void md5_final(unsigned char digest[16], md5_context* ctx) {
  if (!ctx) return;
  unsigned char length[8];
  encode_le(length, ctx->count, 2);
  unsigned index = (ctx->count[0] >> 3) & 0x3F;
  unsigned pad = index < 56 ? 56 - index : 120 - index;
  static const unsigned char padding[64] = {0x80};
  md5_update(ctx, padding, pad);
  md5_update(ctx, length, 8);
  if (digest) encode_le(digest, ctx->state, 4);
  std::memset(ctx, 0, sizeof *ctx);
}

void md5_hex_digest(const unsigned char digest[16], char* out) {
  if (!out) return;
  static const char digits[] = "0123456789abcdef";
  if (!digest) {
    *out = 0;
    return;
  }
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 0xF];
  }
  out[32] = 0;
}

void md5_digest(const void* bytes, size_t count, unsigned char digest[16]) {
  if (count < 56) {
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    unsigned char block[64];
    short_block(block, bytes, count);
    transform(state, block);
    if constexpr (std::endian::native == std::endian::little) std::memcpy(digest, state, 16);
    else encode_le(digest, state, 4);
    return;
  }
  md5_context ctx;
  md5_init(&ctx);
  const auto* at = static_cast<const unsigned char*>(bytes);
  for (size_t left = count; left > 0;) {
    const size_t n = left < (size_t{1} << 30) ? left : size_t{1} << 30;
    md5_update(&ctx, at, static_cast<unsigned>(n));
    at += n;
    left -= n;
  }
  md5_final(digest, &ctx);
}

void md5_digest4(const void* const bytes[4], const size_t counts[4], unsigned char digests[4][16]) {
  if (counts[0] >= 56 || counts[1] >= 56 || counts[2] >= 56 || counts[3] >= 56) {
    for (int t = 0; t < 4; ++t) md5_digest(bytes[t], counts[t], digests[t]);
    return;
  }
  digest_short_lanes<word4, 4>(bytes, counts, digests);
}

void md5_digest8(const void* const bytes[8], const size_t counts[8], unsigned char digests[8][16]) {
#ifdef ZORIM_MD5_WIDE
  bool short_texts = true;
  for (int t = 0; t < 8; ++t) short_texts = short_texts && counts[t] < 56;
  if (short_texts && wide_lanes()) {
    digest_wide(bytes, counts, digests);
    return;
  }
#endif
  md5_digest4(bytes, counts, digests);
  md5_digest4(bytes + 4, counts + 4, digests + 4);
}

void md5_of_data(char* out, const void* bytes, int count) {
  if (!out) return;
  if (count < 0 || (!bytes && count)) {
    *out = 0;
    return;
  }
  unsigned char digest[16];
  md5_digest(bytes, static_cast<size_t>(count), digest);
  md5_hex_digest(digest, out);
}

short md5_of_file(const char* path, char* out) {
  if (!out) return 0;
  std::memset(out, 0, 32);
  md5_context ctx;
  md5_init(&ctx);
  if (!platform_read_regular_file(path, feed_file_chunk, &ctx)) {
    std::memset(&ctx, 0, sizeof ctx);
    return 0;
  }
  unsigned char digest[16];
  md5_final(digest, &ctx);
  md5_hex_digest(digest, out);
  return 1;
}

}  // extern "C"
