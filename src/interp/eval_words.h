// The word vector of the command being assembled: heap strings grown by amortised appends, kept
// null-terminated so that it can be handed to a handler as argv. The word buffers outlive the
// command: the next command of the evaluation, and later evaluations through a small pool,
// write their words into them again instead of allocating.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace zorim {

class WordList {
 public:
  WordList() : s_(acquire()) {}
  ~WordList() { release(s_); }
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;

  int count() const { return static_cast<int>(s_->count); }
  char** argv() { return s_->argv.data(); }

  void start(std::string_view piece) {
    Storage& s = *s_;
    const size_t i = s.count;
    if (i == s.bufs.size()) {
      s.bufs.push_back(nullptr);
      s.caps.push_back(0);
      s.lens.push_back(0);
    }
    ensure(i, piece.size() + 1, false);
    if (!piece.empty()) std::memcpy(s.bufs[i], piece.data(), piece.size());
    s.bufs[i][piece.size()] = 0;
    s.lens[i] = piece.size();
    s.argv.push_back(nullptr);
    s.argv[i] = s.bufs[i];
    ++s.count;
  }

  void append(std::string_view piece) {
    if (piece.empty()) return;
    Storage& s = *s_;
    const size_t i = s.count - 1;
    ensure(i, s.lens[i] + piece.size() + 1, true);
    std::memcpy(s.bufs[i] + s.lens[i], piece.data(), piece.size());
    s.lens[i] += piece.size();
    s.bufs[i][s.lens[i]] = 0;
    s.argv[i] = s.bufs[i];
  }

  void clear() {
    s_->count = 0;
    s_->argv.assign(1, nullptr);
  }

 private:
  static constexpr size_t kKeptCapacity = 4096;  // larger buffers go back to the heap
  static constexpr size_t kPooledLists = 256;

  struct Storage {
    std::vector<char*> bufs;  // every buffer ever used, the first `count` holding the words
    std::vector<size_t> caps;
    std::vector<size_t> lens;
    std::vector<char*> argv{nullptr};  // the words and a final null
    size_t count = 0;
    bool oversized = false;  // some buffer is larger than the pool keeps
    ~Storage() {
      for (char* b : bufs) std::free(b);
    }
  };

  // Room for `need` bytes in buffer i; `keep` copies what it holds into a grown one.
  void ensure(size_t i, size_t need, bool keep) {
    Storage& s = *s_;
    if (need <= s.caps[i]) return;
    size_t cap = need < 16 ? 16 : need;
    if (keep && s.caps[i] * 2 > cap) cap = s.caps[i] * 2;
    char* grown = static_cast<char*>(keep ? std::realloc(s.bufs[i], cap) : std::malloc(cap));
    if (!grown) throw std::bad_alloc();
    if (!keep) std::free(s.bufs[i]);
    s.bufs[i] = grown;
    s.caps[i] = cap;
    if (cap > kKeptCapacity) s.oversized = true;
  }

  // Never destroyed (it stays reachable), so an evaluation during exit still finds it.
  static std::vector<Storage*>& pool() {
    static auto* lists = new std::vector<Storage*>();
    return *lists;
  }

  static Storage* acquire() {
    auto& free_lists = pool();
    if (free_lists.empty()) return new Storage();
    Storage* s = free_lists.back();
    free_lists.pop_back();
    return s;
  }

  static void release(Storage* s) {
    s->count = 0;
    s->argv.assign(1, nullptr);
    for (size_t i = 0; s->oversized && i < s->bufs.size(); ++i) {
      if (s->caps[i] > kKeptCapacity) {
        std::free(s->bufs[i]);
        s->bufs[i] = nullptr;
        s->caps[i] = 0;
      }
    }
    s->oversized = false;
    auto& free_lists = pool();
    if (free_lists.size() >= kPooledLists) {
      delete s;
      return;
    }
    try {
      free_lists.push_back(s);
    } catch (const std::bad_alloc&) {
      delete s;
    }
  }

  Storage* s_;
};

}  // namespace zorim
