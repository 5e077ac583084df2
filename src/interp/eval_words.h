// The word vector of the command being assembled: heap strings grown by amortised appends, kept
// null-terminated so that it can be handed to a handler as argv.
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
  WordList() { words_.push_back(nullptr); }
  ~WordList() { clear(); }
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;

  int count() const { return static_cast<int>(words_.size() - 1); }
  char** argv() { return words_.data(); }

  void start(std::string_view piece) {
    char* word = static_cast<char*>(std::malloc(capacity_for(piece.size())));
    if (!word) throw std::bad_alloc();
    if (!piece.empty()) std::memcpy(word, piece.data(), piece.size());
    word[piece.size()] = 0;
    words_.back() = word;
    words_.push_back(nullptr);
    lengths_.push_back(piece.size());
    capacities_.push_back(capacity_for(piece.size()));
  }

  void append(std::string_view piece) {
    if (piece.empty()) return;
    size_t i = lengths_.size() - 1;
    size_t need = lengths_[i] + piece.size() + 1;
    if (need > capacities_[i]) {
      size_t cap = capacities_[i] * 2 > need ? capacities_[i] * 2 : need;
      void* grown = std::realloc(words_[i], cap);
      if (!grown) throw std::bad_alloc();
      words_[i] = static_cast<char*>(grown);
      capacities_[i] = cap;
    }
    std::memcpy(words_[i] + lengths_[i], piece.data(), piece.size());
    lengths_[i] += piece.size();
    words_[i][lengths_[i]] = 0;
  }

  void clear() {
    for (char* w : words_) std::free(w);
    words_.assign(1, nullptr);
    lengths_.clear();
    capacities_.clear();
  }

 private:
  static size_t capacity_for(size_t n) { return n < 15 ? 16 : n + 1; }

  std::vector<char*> words_;  // the words and a final null
  std::vector<size_t> lengths_;
  std::vector<size_t> capacities_;
};

}  // namespace zorim
