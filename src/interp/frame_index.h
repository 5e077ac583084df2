// A frame's index of variable names: an open-addressing table whose keys are the records' own
// name texts, so finding a name allocates nothing and costs one probe run.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "support/text_index.h"

namespace zorim {

struct VarNode;

// One name's newest record (older ones hang from it through `shadowed`).
struct FrameIndexEntry {
  VarNode* second;
};

struct frame_index_key : exact_text_key {
  // A template so that VarNode need only be complete where the index is used.
  template <typename Entry>
  static const char* key_of(const Entry& e) {
    return record_name(e.second);
  }
  template <typename Node>
  static const char* record_name(const Node* n) {
    return n->rec.name ? n->rec.name : "";
  }
};

// The few operations frames use, with the standard map's names.
class frame_name_index {
 public:
  using iterator = FrameIndexEntry*;
  iterator find(std::string_view name) { return index_.find(name); }
  iterator end() const { return nullptr; }
  // Throws std::bad_alloc when the index cannot grow.
  std::pair<iterator, bool> try_emplace(std::string_view name, VarNode* node) {
    return index_.try_emplace(name, FrameIndexEntry{node});
  }
  void erase(iterator at) { index_.erase_at(at); }
  void clear() { index_.clear(); }
  size_t size() const { return index_.size(); }
  size_t bucket_count() const { return index_.capacity(); }

 private:
  text_index<FrameIndexEntry, frame_index_key> index_;
};

}  // namespace zorim
