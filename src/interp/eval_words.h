// The word vector of the command being assembled: heap strings grown by amortised appends, kept
// null-terminated so that it can be handed to a handler as argv. The word buffers outlive the
// command: the next command of the evaluation, and later evaluations at the same nesting depth,
// write their words into them again instead of allocating. Evaluations nest strictly, so the
// lists form one stack, one list per depth: a depth reached before costs no allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace zorim {

class WordList {
 public:
  // The list of the next depth, taken here so that the first word already finds its buffer.
  WordList() : s_(push()) {}
  ~WordList() { pop(s_); }
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;

  int count() const { return static_cast<int>(s_->count); }
  char** argv() { return s_->argv.data(); }

  void start(std::string_view piece) {
    // The usual case: a buffer of this place that already has room for the piece.
    if (Storage* s = s_; s->count < s->words.size() && piece.size() < s->words[s->count].cap) {
      put(*s, piece);
      return;
    }
    start_new(piece);
  }

  // start() for a piece of `n` bytes followed by zeros up to a multiple of 8 bytes (at least one
  // zero): copied eight bytes at a time.
  void start_padded(const char* padded, size_t n) {
    const size_t whole = (n + 8) & ~size_t{7};
    if (Storage* s = s_; s->count < s->words.size() && whole <= s->words[s->count].cap) {
      const size_t i = s->count;
      Word& w = s->words[i];
      for (size_t k = 0; k < whole; k += 8) std::memcpy(w.buf + k, padded + k, 8);
      w.len = n;
      s->argv[i] = w.buf;
      s->argv[i + 1] = nullptr;
      s->count = i + 1;
      return;
    }
    start(std::string_view(padded, n));
  }

  // start() for a terminated text, measured while it is copied (the first bytes one by one: a
  // long text is measured once and copied whole).
  void start_text(const char* text) {
    if (Storage* s = s_; s->count < s->words.size()) {
      const size_t i = s->count;
      Word& w = s->words[i];
      const size_t bytewise = w.cap < kBytewise ? w.cap : kBytewise;
      for (size_t k = 0; k < bytewise; ++k) {
        if (!(w.buf[k] = text[k])) {
          w.len = k;
          s->argv[i] = w.buf;
          s->argv[i + 1] = nullptr;
          s->count = i + 1;
          return;
        }
      }
    }
    start(text);
  }

  void append(std::string_view piece) {
    if (piece.empty()) return;
    Storage& s = *s_;
    const size_t i = s.count - 1;
    Word& w = s.words[i];
    if (w.len + piece.size() >= w.cap) ensure(s, w, w.len + piece.size() + 1, true);
    std::memcpy(w.buf + w.len, piece.data(), piece.size());
    w.len += piece.size();
    w.buf[w.len] = 0;
    s.argv[i] = w.buf;
  }

  // Hands over the buffer of word `k` when `argv` is the word vector of the innermost evaluation
  // and the word still lies in its buffer: true, with `text`, `length` and `capacity` describing
  // it; the list keeps `block` (a heap block of `block_capacity` usable bytes, or null) instead.
  // A command that stores a word whole takes it without a copy.
  static bool exchange(char** argv, int k, char* block, size_t block_capacity, char*& text, size_t& length,
                       size_t& capacity) {
    Storage* s = holder(argv, k);
    if (!s) return false;
    Word& w = s->words[static_cast<size_t>(k)];
    text = w.buf;
    length = w.len;
    capacity = w.cap;
    if (!block) block_capacity = 0;
    note_large(*s, w.cap, block_capacity);
    w = Word{block, block_capacity, 0};
    return true;
  }

  // True when word `k` of `argv` lies in its buffer of the innermost evaluation's vector, with its
  // length: nothing changes it until the command it was made for returns.
  static bool holds(char** argv, int k, size_t& length) {
    const Storage* s = holder(argv, k);
    if (s) length = s->words[static_cast<size_t>(k)].len;
    return s;
  }

  // The next word as `n` bytes of terminated `text` itself, not a copy: for a text whose owner
  // keeps it unchanged until own_borrowed() or clear(). Only the first 32 words; later ones are copies.
  void borrow(const char* text, size_t n) {
    Storage& s = *s_;
    const size_t i = s.count;
    if (i >= 32 || i >= s.words.size()) {
      start(std::string_view(text, n));
      return;
    }
    s.words[i].len = n;
    s.argv[i] = const_cast<char*>(text);
    s.argv[i + 1] = nullptr;
    s.count = i + 1;
    borrowed_ |= uint32_t{1} << i;
  }
  bool has_borrowed() const { return borrowed_ != 0; }
  // Copies the borrowed words among `which` (bit i for word i) into their own buffers: before code
  // runs that may change their owners, or for a handler that must have its own.
  void own_borrowed(uint32_t which = ~uint32_t{0}) {
    for (uint32_t m = borrowed_ & which; m; m &= m - 1) {
      const auto i = static_cast<size_t>(__builtin_ctz(m));
      Storage& s = *s_;
      Word& w = s.words[i];
      const char* text = s.argv[i];
      ensure(s, w, w.len + 1, false);
      std::memcpy(w.buf, text, w.len);
      w.buf[w.len] = 0;
      s.argv[i] = w.buf;
    }
    borrowed_ &= ~which;
  }

  void clear() {
    borrowed_ = 0;
    if (!s_) return;
    s_->count = 0;
    s_->argv[0] = nullptr;
  }

 private:
  static constexpr size_t kBytewise = 64;               // a text copied byte by byte at most
  static constexpr size_t kKeptWords = 1024;            // word places kept past an evaluation
  static constexpr size_t kKeptCapacity = 4096;          // larger buffers count as large
  static constexpr size_t kKeptLargeBytes = size_t{16} << 20;  // large buffers kept at most

  // Most words are a few bytes: a plain loop beats a library call for them.
  static void copy_bytes(char* to, std::string_view piece) {
    const size_t n = piece.size();
    if (n > 16) {
      std::memcpy(to, piece.data(), n);
      return;
    }
    for (size_t k = 0; k < n; ++k) to[k] = piece[k];
  }

  struct Word {
    char* buf = nullptr;
    size_t cap = 0;
    size_t len = 0;
  };

  struct Storage {
    std::vector<Word> words;           // every buffer ever used, the first `count` holding the words
    std::vector<char*> argv{nullptr};  // one more than `words`: the words and a final null
    size_t count = 0;
    size_t large_bytes = 0;  // the capacity of its buffers over kKeptCapacity
    ~Storage() {
      for (Word& w : words) std::free(w.buf);
    }
  };

  // The piece as the next word, into a buffer with room for it.
  static void put(Storage& s, std::string_view piece) {
    const size_t i = s.count;
    Word& w = s.words[i];
    copy_bytes(w.buf, piece);
    w.buf[piece.size()] = 0;
    w.len = piece.size();
    s.argv[i] = w.buf;
    s.argv[i + 1] = nullptr;
    s.count = i + 1;
  }

  // The innermost evaluation's list when `argv` is its vector and word `k` lies in its buffer.
  static Storage* holder(char** argv, int k) {
    if (depth_ == 0 || k < 0) return nullptr;
    Storage* s = stack()[depth_ - 1];
    if (argv != s->argv.data() || static_cast<size_t>(k) >= s->count || argv[k] != s->words[k].buf) return nullptr;
    return s;
  }

  // A new place, or a larger buffer, for the next word.
  __attribute__((noinline)) void start_new(std::string_view piece) {
    Storage& s = *s_;
    if (s.count == s.words.size()) {
      // Room grows by half again, never by one slot: a command of many words must not move its
      // vector once per word. With room kept, the push below cannot fail after the first one.
      if (s.argv.capacity() < s.words.size() + 2) s.argv.reserve(s.words.size() + 2 + s.words.size() / 2);
      s.words.push_back(Word{});
      s.argv.push_back(nullptr);
    }
    Word& w = s.words[s.count];
    if (piece.size() >= w.cap) ensure(s, w, piece.size() + 1, false);
    put(s, piece);
  }

  // Room for `need` bytes in the word's buffer; `keep` copies what it holds into a grown one.
  static void ensure(Storage& s, Word& w, size_t need, bool keep) {
    if (need <= w.cap) return;
    size_t cap = need < 16 ? 16 : need;
    if (keep && w.cap * 2 > cap) cap = w.cap * 2;
    // A fresh buffer for a long piece has room for what a word made of it usually adds.
    if (!keep && cap > 64) cap += cap / 2;
    char* grown = static_cast<char*>(keep ? std::realloc(w.buf, cap) : std::malloc(cap));
    if (!grown) throw std::bad_alloc();
    if (!keep) std::free(w.buf);
    note_large(s, w.cap, cap);
    w.buf = grown;
    w.cap = cap;
  }

  // A buffer of `before` bytes of the list gives way to one of `after`: the large bytes follow.
  static void note_large(Storage& s, size_t before, size_t after) {
    if (before > kKeptCapacity) {
      s.large_bytes -= before;
      large_bytes_ -= before;
    }
    if (after > kKeptCapacity) {
      s.large_bytes += after;
      large_bytes_ += after;
    }
  }

  // Never destroyed (it stays reachable), so an evaluation during exit still finds it. Entry d is
  // the list of the evaluation at depth d; those past `depth_` wait for the next one that deep.
  static std::vector<Storage*>& stack() {
    static auto* lists = new std::vector<Storage*>();
    return *lists;
  }
  static inline size_t depth_ = 0;
  // Bytes of buffers over kKeptCapacity that all the lists hold: while under kKeptLargeBytes, a
  // large buffer stays for the next evaluation (a long text read over and over costs no new
  // memory); past it, an evaluation that ends gives its large buffers back.
  static inline size_t large_bytes_ = 0;

  static Storage* push() {
    auto& lists = stack();
    if (depth_ == lists.size()) {
      if (lists.size() == lists.capacity()) lists.reserve(2 * lists.size() + 16);  // the push cannot fail
      lists.push_back(new Storage());
    }
    return lists[depth_++];
  }

  static void pop(Storage* s) {
    --depth_;
    s->count = 0;
    s->argv[0] = nullptr;
    if (s->words.size() > kKeptWords) trim(*s);
    if (s->large_bytes == 0 || large_bytes_ <= kKeptLargeBytes) return;
    for (Word& w : s->words) {
      if (w.cap > kKeptCapacity) {
        std::free(w.buf);
        w = Word{};
      }
    }
    large_bytes_ -= s->large_bytes;
    s->large_bytes = 0;
  }

  // A command of very many words leaves no more places than kKeptWords behind it.
  static void trim(Storage& s) {
    for (size_t i = kKeptWords; i < s.words.size(); ++i) {
      note_large(s, s.words[i].cap, 0);
      std::free(s.words[i].buf);
    }
    s.words.resize(kKeptWords);
    s.words.shrink_to_fit();
    s.argv.resize(kKeptWords + 1);
    s.argv.shrink_to_fit();
    s.argv[0] = nullptr;
  }

  Storage* s_ = nullptr;
  uint32_t borrowed_ = 0;  // bit i: word i is a borrowed text (see borrow)
};

}  // namespace zorim
