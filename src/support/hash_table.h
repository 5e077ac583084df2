// Text-keyed hash tables: MD5-chosen buckets whose first node carries the chain length, growing
// themselves when large tables get crowded; plus the evaluator's process-wide profile table.
#ifndef ZORIM_SUPPORT_HASH_TABLE_H
#define ZORIM_SUPPORT_HASH_TABLE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "support/text_index.h"

class report_output;

// One entry: the node's own block holds the node, then its key, then (while it fits) its value.
struct hash_node {
  hash_node* next;
  char* value;          // null: an entry without a value (counted, not listed)
  int chain_count;      // nodes in the chain; meaningful in a bucket's first node only
  uint32_t fold;        // the key's 32-bit MD5 fold, so lookups and rehashes skip strcmp and MD5
  uint32_t value_length;  // the value's length (strlen), or kUnknownLength for one too long to hold
  uint16_t block_size;  // a pooled node's block; 0 for a heap block of its own
  bool value_inline;    // the value text lies in the node's own block, after the key
  bool erased;          // out of the index, still in its chain until the log is replayed
  static constexpr uint32_t kUnknownLength = UINT32_MAX;
  char* key() { return reinterpret_cast<char*>(this + 1); }
  const char* key() const { return reinterpret_cast<const char*>(this + 1); }
};

// Bucket of key among size buckets (0 for size 0 or a null key).
extern "C" unsigned hash_key(const char* key, unsigned size);

// Blocks for small nodes, carved from chunks a table owns and freed with it, so that most entries
// cost no allocation of their own. A block given back waits for the next node of its size.
class node_pool {
 public:
  static constexpr size_t kLargest = 256;
  node_pool() = default;
  node_pool(const node_pool&) = delete;
  node_pool& operator=(const node_pool&) = delete;
  ~node_pool() { release(); }
  // A block of at least size bytes (its size in *block_size), or null when size is above
  // kLargest or memory runs out.
  void* take(size_t size, uint16_t* block_size);
  void give_back(void* block, uint16_t block_size);
  // Frees every chunk: every block taken is gone.
  void release();

 private:
  static constexpr size_t kGrain = 16;
  void* chunks_ = nullptr;  // each chunk's first word links the one made before it
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t chunk_size_ = 0;
  void* spare_[kLargest / kGrain + 1] = {};
};

class hash_table {
 public:
  hash_table();
  // size < 1 takes 250. A binary table stores value pointers as given and never frees them.
  explicit hash_table(int size, short is_binary = 0);
  ~hash_table();
  hash_table(const hash_table&) = delete;
  hash_table& operator=(const hash_table&) = delete;
  // Frees every entry and the buckets; the table then refuses set.
  void destroy();

  // 1 on success; 0 without buckets, for a null key or when memory runs out (table unchanged).
  // auto_resize lets a table of 200+ buckets grow first when its chains are long.
  short set(const char* key, const char* value, short auto_resize);
  // set() for a key and a value whose lengths (strlen) the caller knows (value_length: ignored
  // for a binary table or a null value).
  short set(std::string_view key, const char* value, size_t value_length, short auto_resize);
  // The entry of an exact key (null when absent), for reading it and writing it through the two
  // calls below without a second lookup. It stays the key's entry until the key is erased or the
  // table cleared.
  hash_node* find(std::string_view key);
  // The length of an entry's value (0 for none; a binary table's values are not texts).
  size_t value_length(const hash_node* entry) const;
  // set() of the key of `entry`, which find() gave.
  short replace(hash_node* entry, const char* value, size_t value_length, short auto_resize);
  // Appends `n` bytes of `text` (which may lie in the value) to the value of `entry`, which find()
  // gave: the value's block gets room to grow geometrically, so appends to one value cost
  // O(all appended) in all, and its end is known without reading it. 0, the table unchanged, for
  // a binary table, an entry without a value, or when memory runs out.
  short append(hash_node* entry, const char* text, size_t n, short auto_resize);
  // Exact key; *out receives the table's own value (null when absent).
  short get(const char* key, char** out);
  short get(std::string_view key, char** out);
  short erase(const char* key);
  int count() const { return static_cast<int>(index_.size()); }
  // New string vectors (caller frees with string_vector_free), in bucket and chain order,
  // skipping entries without a value.
  char** values(int* count);
  char** keys(int* count);
  // 0 when either target already holds a vector, or for a binary table.
  int keys_values(char*** keys, char*** values);
  // The first entry in listing order whose key matches, exactly or ignoring ASCII case.
  short lookup(const char* key, char** out, short nocase);
  // Key of the first (nth 0) or nth (nth >= 1) entry whose value matches (its first n chars when n > 0).
  char* key_of(const char* value, short nocase, int n, int nth);
  // mode 0 both ends, 1 the start, 2 the end; chars defaults to tab and space.
  int trim_values(const char* chars, int mode);
  // The bucket array; null for a table declared larger than a bucket array is worth holding
  // (see each_chain).
  hash_node** buckets() {
    settle();
    return table_;
  }
  // fn(node) for every entry in listing order, entries without a value included.
  template <typename Fn>
  void each_chain(Fn fn) {
    settle();
    each_bucket(size_, [&](int, hash_node* head) {
      for (hash_node* n = head; n; n = n->next) fn(n);
      return true;
    });
  }
  short clear();

  // Printouts through the given output, or the process-wide one.
  void statistics(report_output* out = nullptr);
  void dump(int limit, short html, short plain, report_output* out = nullptr);
  void info(int n, report_output* out = nullptr);

  int size() const { return settled().size_; }
  int used_buckets() const { return settled().used_buckets_; }
  int max_depth() const { return settled().max_depth_; }
  short is_binary() const { return is_binary_; }
  // Taken anew from one process-wide count at creation and at every write through the table, so
  // that (table, version) names one content for good: caches of a table's text compare it.
  uint64_t version() const { return version_; }
  // One table at a time may be watched: `before_change` runs once, before that table's next write
  // or its end, the watch having ended first. For something made from the table's content that
  // must be made before the content changes. A null table ends the watch.
  static void watch(hash_table* table, void (*before_change)()) {
    watched_ = table;
    before_change_ = before_change;
  }
  static bool is_watched(const hash_table* table) { return table && watched_ == table; }

 private:
  void release_nodes();
  void maybe_resize();
  bool resize(int new_size);
  void link(unsigned index, hash_node* node);
  // Bucket heads: an array, or for a table declared with more than kDenseBuckets buckets a map of
  // the buckets in use, so that memory follows the entries, not the declared size.
  bool has_buckets() const { return table_ || sparse_; }
  const void* bucket_store() const { return table_ ? static_cast<const void*>(table_) : sparse_.get(); }
  hash_node* head_at(unsigned b) const;
  void set_head(unsigned b, hash_node* head);
  // fn(bucket, head) -> whether to go on, for the buckets below end in order: every one of an
  // array, only those in use of a map.
  template <typename Fn>
  bool each_bucket(int end, Fn fn) const {
    if (table_) {
      for (int i = 0; i < end; ++i)
        if (!fn(i, table_[i])) return false;
    } else if (sparse_) {
      for (const auto& [b, head] : *sparse_) {
        if (static_cast<int>(b) >= end) break;
        if (!fn(static_cast<int>(b), head)) return false;
      }
    }
    return true;
  }
  // Writes reach the chains later: set, get and erase go through the index by exact key, and the
  // chain layout (the order listings show, growth included) is derived from the logged writes
  // when something reads it.
  enum class Pending : uint8_t { insert, insert_resizing, decide, erase };
  // One logged write in one word (a large table logs one per entry): a node's address with the
  // kind in its low bits, or for `decide` the count of consecutive resize decisions of replaced
  // values above the kind.
  class PendingOp {
   public:
    PendingOp(hash_node* node, Pending kind) : bits_(reinterpret_cast<uintptr_t>(node) | static_cast<uintptr_t>(kind)) {}
    static PendingOp decisions(int repeat) {
      return PendingOp((static_cast<uintptr_t>(repeat) << 2) | static_cast<uintptr_t>(Pending::decide));
    }
    Pending kind() const { return static_cast<Pending>(bits_ & 3); }
    hash_node* node() const { return reinterpret_cast<hash_node*>(bits_ & ~uintptr_t{3}); }
    int repeat() const { return static_cast<int>(bits_ >> 2); }
    void repeat_once_more() { bits_ += 4; }

   private:
    explicit PendingOp(uintptr_t bits) : bits_(bits) {}
    uintptr_t bits_;
  };
  static_assert(alignof(hash_node) >= 4 && sizeof(PendingOp) == sizeof(void*), "a node's address leaves two bits");
  void settle();
  bool settle_compact();
  bool settle_growth();
  struct growth_replay;  // settle_growth's state and phases
  void settle_in_place();
  // Computes the folds the logged inserts still lack, several keys at a time.
  void fold_logged_keys();
  // The growth step the current counts call for, or 0 for none.
  int resize_target() const { return resize_target(size_, used_buckets_, total_nodes_); }
  int resize_target(int size, int used, int total) const;
  const hash_table& settled() const {
    const_cast<hash_table*>(this)->settle();
    return *this;
  }
  void unlink(hash_node* node);
  void free_node(hash_node* node);
  // free_node while the pool is about to be released whole.
  void drop_node(hash_node* node);
  template <typename Emit>
  void each_listed(Emit emit) const;
  // Keys differing only in ASCII case share a group, built at the first case-blind read and kept
  // from then on; dropped (and built again when needed) if memory runs short.
  struct FoldGroup {
    hash_node* first = nullptr;
    std::unique_ptr<std::vector<hash_node*>> others;  // the other members, when there are any
  };
  struct node_key : exact_text_key {
    static const char* key_of(const hash_node* n) { return n->key(); }
  };
  struct group_key : nocase_text_key {
    static const char* key_of(const FoldGroup& g) { return g.first->key(); }
  };
  using folded_index = text_index<FoldGroup, group_key>;
  bool replace_value(hash_node* n, const char* value, size_t length);
  static void note_length(hash_node* n, size_t length) {
    n->value_length = length < hash_node::kUnknownLength ? static_cast<uint32_t>(length) : hash_node::kUnknownLength;
  }
  // The bytes the value's block holds from the value's start (0: no value).
  size_t value_room(const hash_node* n) const;
  // What a write of an existing key logs for the chain layout.
  void log_replaced(short auto_resize);
  hash_node* find_nocase(const char* key);
  bool build_folded();
  void fold_in(hash_node* node);
  void fold_out(hash_node* node);

  text_index<hash_node*, node_key> index_;
  node_pool pool_;
  std::unique_ptr<folded_index> folded_;
  std::unique_ptr<std::map<unsigned, hash_node*>> sparse_;
  std::vector<PendingOp> pending_;
  hash_node** table_ = nullptr;
  int used_buckets_ = 0;
  int total_nodes_ = 0;
  int size_ = 0;
  int bucket_count_ = 0;
  int max_depth_ = 0;
  int grow_step_ = 100;
  double load_limit_ = 2.5;
  short ignore_case_ = 1;
  short is_binary_ = 0;
  uint64_t version_ = 0;
  void touch();
  inline static hash_table* watched_ = nullptr;
  inline static void (*before_change_)() = nullptr;
};

// The evaluator's per-command profile table (100 buckets). Built on first use, destroyed by an
// exit handler so that every normal end of the process (fatal_exit included) releases it.
hash_table* profile_table();

#endif
