// Hash tables: buckets, chains, growth and the listing routines.
#include "support/hash_table.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/heap_block.h"
#include "support/exit_released.h"
#include "support/heapstr.h"
#include "support/md5.h"
#include "support/strsearch.h"
#include "support/work_count.h"

namespace {

constexpr int kDefaultSize = 250;
constexpr int kResizeFloor = 200;
constexpr int kDenseBuckets = 1 << 16;  // larger declared sizes keep only the buckets in use

// What a digest byte's two lower-case hex digits add to the fold, the second one step behind.
constexpr std::array<uint16_t, 256> kByteFolds = [] {
  constexpr char digits[] = "0123456789abcdef";
  std::array<uint16_t, 256> folds{};
  for (unsigned b = 0; b < 256; ++b)
    folds[b] = static_cast<uint16_t>((static_cast<unsigned char>(digits[b >> 4]) << 1) ^
                                     static_cast<unsigned char>(digits[b & 0xF]));
  return folds;
}();

// The key's digest as its 32 lower-case hex digits folded in one at a time, each step doubling
// what came before: a byte's two digits at once, as shifted they reach the 32 bits.
uint32_t digest_fold(const unsigned char digest[16]) {
  uint32_t h = 0;
#pragma GCC unroll 16  // every shift a constant
  for (unsigned j = 0; j < 16; ++j) h ^= static_cast<uint32_t>(kByteFolds[digest[j]]) << (30 - 2 * j);
  return h;
}

uint32_t key_fold(const char* key) {
  unsigned char digest[16];
  md5_digest(key, std::strlen(key), digest);
  return digest_fold(digest);
}

// Folds nodes' keys eight at a time (a first listing of a large table digests every key).
class fold_batch {
 public:
  static constexpr int kLanes = 8;
  void add(hash_node* node) {
    nodes_[count_++] = node;
    if (count_ == kLanes) flush();
  }
  void flush() {
    if (count_ == kLanes) {
      const void* keys[kLanes];
      size_t lengths[kLanes];
      for (int i = 0; i < kLanes; ++i) {
        const hash_node* n = nodes_[i];
        keys[i] = n->key();
        // An inline value starts right after the key's end.
        lengths[i] = n->value_inline ? static_cast<size_t>(n->value - n->key()) - 1 : std::strlen(n->key());
      }
      unsigned char digests[kLanes][16];
      md5_digest8(keys, lengths, digests);
      for (int i = 0; i < kLanes; ++i) nodes_[i]->fold = digest_fold(digests[i]);
    } else {
      for (int i = 0; i < count_; ++i) nodes_[i]->fold = key_fold(nodes_[i]->key());
    }
    count_ = 0;
  }

 private:
  hash_node* nodes_[kLanes];
  int count_ = 0;
};

bool texts_match(const char* a, const char* b, int n, short nocase) {
  if (n > 0) return nocase ? strnicmp_ascii(a, b, n) == 0 : std::strncmp(a, b, static_cast<size_t>(n)) == 0;
  return nocase ? stricmp_ascii(a, b) == 0 : std::strcmp(a, b) == 0;
}

// An exactly sized string vector of copies; null (and count 0) when empty or out of memory.
class vector_builder {
 public:
  explicit vector_builder(int n) {
    if (n > 0) items_ = static_cast<char**>(std::calloc(static_cast<size_t>(n), sizeof(char*)));
    ok_ = n <= 0 || items_;
  }
  void add(const char* text) {
    if (!ok_) return;
    if (!(items_[count_] = strdup(text))) ok_ = false;
    ++count_;
  }
  char** finish(int* count) {
    if (!ok_) {
      string_vector_free(&items_, count_);
      count_ = 0;
    }
    if (count) *count = count_;
    return items_;
  }

 private:
  char** items_ = nullptr;
  int count_ = 0;
  bool ok_ = true;
};

}  // namespace

void* node_pool::take(size_t size, uint16_t* block_size) {
  const size_t grains = (size + kGrain - 1) / kGrain;
  if (grains * kGrain > kLargest) return nullptr;
  const size_t bytes = grains * kGrain;
  *block_size = static_cast<uint16_t>(bytes);
  if (void* block = spare_[grains]) {
    spare_[grains] = *static_cast<void**>(block);
    return block;
  }
  if (static_cast<size_t>(end_ - next_) < bytes) {
    // Chunks double from a few nodes' worth, so a small table stays small.
    // The chunk's first grain links the chunks: the block must fit after it, the largest too.
    const size_t want = std::max<size_t>(chunk_size_ ? std::min<size_t>(chunk_size_ * 2, 64 * 1024) : 256, bytes + kGrain);
    auto* chunk = static_cast<char*>(std::malloc(want));
    if (!chunk) return nullptr;
    chunk_size_ = want;
    *reinterpret_cast<void**>(chunk) = chunks_;
    chunks_ = chunk;
    next_ = chunk + kGrain;
    end_ = chunk + want;
  }
  void* block = next_;
  next_ += bytes;
  return block;
}

void node_pool::give_back(void* block, uint16_t block_size) {
  const size_t grains = block_size / kGrain;
  *static_cast<void**>(block) = spare_[grains];
  spare_[grains] = block;
}

void node_pool::release() {
  while (chunks_) {
    void* before = *static_cast<void**>(chunks_);
    std::free(chunks_);
    chunks_ = before;
  }
  next_ = end_ = nullptr;
  chunk_size_ = 0;
  for (void*& s : spare_) s = nullptr;
}

extern "C" unsigned hash_key(const char* key, unsigned size) {
  if (!key || size == 0) return 0;
  return key_fold(key) % size;
}

hash_table::hash_table() : hash_table(kDefaultSize, 0) {}

hash_table::hash_table(int size, short is_binary) : is_binary_(is_binary) {
  if (size < 1) size = kDefaultSize;
  if (size > kDenseBuckets)
    sparse_.reset(new (std::nothrow) std::map<unsigned, hash_node*>());
  else
    table_ = static_cast<hash_node**>(std::calloc(static_cast<size_t>(size), sizeof(hash_node*)));
  size_ = has_buckets() ? size : 0;
  touch();
}

hash_node* hash_table::head_at(unsigned b) const {
  if (table_) return table_[b];
  if (!sparse_) return nullptr;
  auto found = sparse_->find(b);
  return found == sparse_->end() ? nullptr : found->second;
}

void hash_table::set_head(unsigned b, hash_node* head) {
  if (table_)
    table_[b] = head;
  else if (!head)
    sparse_->erase(b);
  else
    (*sparse_)[b] = head;
}

hash_table::~hash_table() { destroy(); }

void hash_table::touch() {
  static uint64_t last_version = 0;
  version_ = ++last_version;
  if (this == watched_) [[unlikely]] {
    watched_ = nullptr;
    before_change_();
  }
}

void hash_table::destroy() {
  touch();
  release_nodes();
  std::free(table_);
  table_ = nullptr;
  sparse_.reset();
  size_ = 0;
  grow_step_ = 100;
  load_limit_ = 2.5;
  ignore_case_ = 1;
}

void hash_table::free_node(hash_node* n) {
  if (!is_binary_ && !n->value_inline) std::free(n->value);
  if (n->block_size) pool_.give_back(n, n->block_size);
  else std::free(n);
}

void hash_table::drop_node(hash_node* n) {
  if (!is_binary_ && !n->value_inline) std::free(n->value);
  if (!n->block_size) std::free(n);  // a pooled block goes with its chunk
}

void hash_table::release_nodes() {
  // Laid-out nodes are freed along their chains, logged ones in the order they were made (the
  // order their blocks lie in); an erased node once, at its erase. Only the buckets that hold
  // nodes are touched: a table declared huge costs what its entries cost.
  each_bucket(size_, [this](int b, hash_node* head) {
    if (!head) return true;
    for (hash_node* n = head; n;) {
      hash_node* next = n->next;
      if (!n->erased) drop_node(n);
      n = next;
    }
    if (table_) table_[b] = nullptr;
    return true;
  });
  for (const PendingOp& op : pending_)
    if (op.kind() == Pending::erase || ((op.kind() == Pending::insert || op.kind() == Pending::insert_resizing) && !op.node()->erased))
      drop_node(op.node());
  if (sparse_) sparse_->clear();
  index_.reset();
  folded_.reset();
  pending_.clear();
  pool_.release();
  used_buckets_ = total_nodes_ = bucket_count_ = max_depth_ = 0;
}

short hash_table::clear() {
  touch();
  release_nodes();
  return 1;
}

void hash_table::link(unsigned index, hash_node* node) {
  hash_node* head = head_at(index);
  if (!head) {
    node->next = nullptr;
    node->chain_count = 1;
    set_head(index, node);
    ++used_buckets_;
    head = node;
  } else {
    node->next = head->next;
    node->chain_count = 0;
    head->next = node;
    ++head->chain_count;
  }
  ++bucket_count_;
  if (head->chain_count > max_depth_) max_depth_ = head->chain_count;
}

int hash_table::resize_target(int size, int u, int total) const {
  if (size < kResizeFloor || !has_buckets() || u <= 0 || size >= 2 * u) return 0;
  const double x = static_cast<double>(total) / u;
  if (x > load_limit_) return grow_step_ < 1 ? size * 2 : size + grow_step_;
  if (x < 1) return size / 2 > grow_step_ ? size / 2 : grow_step_;
  return 0;
}

void hash_table::maybe_resize() {
  if (const int target = resize_target()) resize(target);
}

bool hash_table::resize(int new_size) {
  if (new_size < 1) new_size = kDefaultSize;
  std::vector<hash_node*> walk;
  try {
    walk.reserve(static_cast<size_t>(bucket_count_));
  } catch (...) {
    return false;
  }
  each_bucket(size_, [&](int, hash_node* head) {
    for (hash_node* n = head; n; n = n->next) walk.push_back(n);
    return true;
  });
  if (sparse_) {
    sparse_->clear();
  } else {
    auto** fresh = static_cast<hash_node**>(std::calloc(static_cast<size_t>(new_size), sizeof(hash_node*)));
    if (!fresh) return false;
    std::free(table_);
    table_ = fresh;
  }
  size_ = new_size;
  used_buckets_ = bucket_count_ = max_depth_ = 0;
  for (hash_node* n : walk) link(n->fold % static_cast<unsigned>(new_size), n);
  return true;
}

namespace {

// The chain counts a replay keeps up to date.
struct Counts {
  int used, total, chained, depth;
};

// Sorts folds: by bytes, lowest first, for the many a large table's first listing sorts.
void sort_folds(std::vector<uint32_t>& folds) {
  if (folds.size() < 256) {
    std::sort(folds.begin(), folds.end());
    return;
  }
  std::vector<uint32_t> other(folds.size());
  for (unsigned shift = 0; shift < 32; shift += 8) {
    size_t start[257] = {};
    for (uint32_t f : folds) ++start[(f >> shift & 0xFF) + 1];
    for (size_t b = 1; b <= 256; ++b) start[b] += start[b - 1];
    for (uint32_t f : folds) other[start[f >> shift & 0xFF]++] = f;
    folds.swap(other);
  }
}

// a % d for a fixed d without a division (d >= 1).
class bucket_of {
 public:
  explicit bucket_of(uint32_t d) : d_(d), m_(~uint64_t{0} / d + 1) {}
  uint32_t operator()(uint32_t a) const {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(m_ * a) * d_) >> 64);
  }

 private:
  uint64_t d_, m_;
};

// The chains as arrays of numbers, so that replaying a run of growth steps reads a few arrays in
// order instead of moving every node through memory at each step. After each growth step (and at
// the start) every chain is a run of consecutive numbers in listing order; a chain a later write
// touches becomes a linked list of its own. A node's entry keeps its fold and the number it was
// added with.
class chain_image {
 public:
  std::vector<hash_node*> node;  // by the number added with
  // By current number: fold in the high half, the number added with in the low half.
  std::vector<uint64_t> entry;

  static uint32_t fold_of(uint64_t e) { return static_cast<uint32_t>(e >> 32); }
  void reserve(size_t n) {
    node.reserve(n);
    entry.reserve(n);
    next_.reserve(n);
    prev_.reserve(n);
  }
  // The chains laid out now: a run per bucket (counts as the heads say).
  void start(size_t buckets) {
    start_.assign(buckets, 0);
    depth_.assign(buckets, 0);
    head_.assign(buckets, -1);
    touched_.assign(buckets, 0);
  }
  void load_run(size_t b, int32_t first, int32_t depth) {
    start_[b] = first;
    depth_[b] = depth;
  }
  int32_t add(hash_node* n) {
    const auto number = static_cast<uint32_t>(node.size());
    if (n->erased) erased_number_.emplace(n, number);  // unlink finds it by this number
    node.push_back(n);
    entry.push_back(uint64_t{n->fold} << 32 | number);
    next_.push_back(-1);
    prev_.push_back(-1);
    const auto id = static_cast<int32_t>(entry.size() - 1);
    if (where_valid_) where_.push_back(id);
    return id;
  }
  // Links id as the chains take a node: a new chain's head, else right after the head.
  void link(int32_t id, const bucket_of& bucket, Counts& c) {
    const size_t b = bucket(fold_of(entry[static_cast<size_t>(id)]));
    touch(b);
    const int32_t h = head_[b];
    const auto i = static_cast<size_t>(id);
    if (h < 0) {
      head_[b] = id;
      next_[i] = prev_[i] = -1;
      depth_[b] = 1;
      ++c.used;
    } else {
      const auto hi = static_cast<size_t>(h);
      next_[i] = next_[hi];
      prev_[i] = h;
      if (next_[hi] >= 0) prev_[static_cast<size_t>(next_[hi])] = id;
      next_[hi] = id;
      ++depth_[b];
    }
    ++c.chained;
    if (depth_[b] > c.depth) c.depth = depth_[b];
  }
  // Takes out a node (the head hands its count to the next).
  void unlink(hash_node* n, const bucket_of& bucket, Counts& c) {
    const size_t b = bucket(n->fold);
    touch(b);
    const auto number = erased_number_.find(n);
    if (number == erased_number_.end()) return;
    const int32_t id = current(number->second);
    if (id < 0) return;
    const auto i = static_cast<size_t>(id);
    const int32_t before = prev_[i], after = next_[i];
    if (before < 0) {
      head_[b] = after;
      if (after >= 0) {
        prev_[static_cast<size_t>(after)] = -1;
        --depth_[b];
      } else {
        --c.used;
      }
    } else {
      next_[static_cast<size_t>(before)] = after;
      if (after >= 0) prev_[static_cast<size_t>(after)] = before;
      --depth_[b];
    }
    next_[i] = prev_[i] = -1;
    --c.chained;
    --c.total;
  }
  // fn(bucket, chain length, entry) along every chain in listing order.
  template <typename Fn>
  void walk(Fn fn) const {
    for (size_t b = 0; b < depth_.size(); ++b) {
      if (touched_[b]) {
        for (int32_t id = head_[b]; id >= 0; id = next_[static_cast<size_t>(id)]) fn(b, depth_[b], entry[static_cast<size_t>(id)]);
      } else {
        const auto first = static_cast<size_t>(start_[b]);
        for (size_t k = first; k < first + static_cast<size_t>(depth_[b]); ++k) fn(b, depth_[b], entry[k]);
      }
    }
  }
  // The table regrown to `size` buckets: nodes arrive in listing order, the first in a bucket
  // heads it and each later one goes right after the head, so a chain reads first, last, ...,
  // second. Counted in one pass and placed in a second; the new numbers follow the new listing.
  void regrow(uint32_t size, Counts& c) {
    const bucket_of bucket(size);
    where_valid_ = false;
    walk_.clear();
    walk([this](size_t, int32_t, uint64_t e) { walk_.push_back(e); });
    const size_t n = walk_.size();
    start(size);
    for (uint64_t e : walk_) ++depth_[bucket(fold_of(e))];
    // The cursor is each bucket's next place: its start, then from its end down once the head is in.
    c.used = c.depth = 0;
    cursor_.resize(size);
    int32_t at = 0;
    for (uint32_t b = 0; b < size; ++b) {
      start_[b] = cursor_[b] = at;
      if (const int32_t k = depth_[b]) {
        ++c.used;
        c.depth = std::max(c.depth, k);
        at += k;
      }
    }
    entry.resize(n);
    for (uint64_t e : walk_) {
      const uint32_t b = bucket(fold_of(e));
      const int32_t pos = cursor_[b];
      cursor_[b] = pos == start_[b] ? pos + depth_[b] - 1 : pos - 1;
      entry[static_cast<size_t>(pos)] = e;
    }
    next_.resize(n);
    prev_.resize(n);
    c.chained = static_cast<int>(n);
  }

 private:
  // A run becomes a linked list the first time a write reaches its chain.
  void touch(size_t b) {
    if (touched_[b]) return;
    touched_[b] = 1;
    zorim::count_work(static_cast<size_t>(depth_[b]));
    const int32_t first = start_[b], last = start_[b] + depth_[b] - 1;
    head_[b] = depth_[b] ? first : -1;
    for (int32_t id = first; id <= last; ++id) {
      prev_[static_cast<size_t>(id)] = id == first ? -1 : id - 1;
      next_[static_cast<size_t>(id)] = id == last ? -1 : id + 1;
    }
  }
  // The current number of the node added as `number`. Growth renumbers everything, so the map is
  // rebuilt only when an erase asks for it.
  int32_t current(uint32_t number) {
    if (!where_valid_) {
      zorim::count_work(entry.size());
      where_.assign(node.size(), -1);
      for (size_t i = 0; i < entry.size(); ++i) where_[static_cast<uint32_t>(entry[i])] = static_cast<int32_t>(i);
      where_valid_ = true;
    }
    return where_[number];
  }

  std::vector<int32_t> next_, prev_;  // by current number, for the chains touched since growth
  // By bucket: the run's start, the chain's length, a touched chain's head, whether touched.
  std::vector<int32_t> start_, depth_, head_;
  std::vector<uint8_t> touched_;
  std::vector<uint64_t> walk_;
  std::vector<int32_t> cursor_;
  std::vector<int32_t> where_;
  bool where_valid_ = false;
  std::unordered_map<const hash_node*, uint32_t> erased_number_;  // the number each erased node was added with
};

}  // namespace

void hash_table::settle() {
  if (pending_.empty()) return;
  zorim::count_work(pending_.size());
  fold_logged_keys();
  // Below the floor a table never grows: a log without erases (whose unlinks walk the chains) is
  // linked as it stands, each insert right behind its chain's head, as the replays would place it.
  const bool replayed = size_ >= kResizeFloor || std::any_of(pending_.begin(), pending_.end(), [](const PendingOp& op) {
                          return op.kind() == Pending::erase;
                        });
  if (!table_ || !replayed || (!settle_growth() && !settle_compact())) settle_in_place();
  pending_.clear();
}

bool hash_table::settle_compact() {
  const Counts saved{used_buckets_, total_nodes_, bucket_count_, max_depth_};
  const int saved_size = size_;
  std::vector<hash_node*> erased;
  try {
    Counts c = saved;
    chain_image image;
    size_t inserts = 0;
    for (const PendingOp& op : pending_) inserts += op.kind() == Pending::insert || op.kind() == Pending::insert_resizing;
    image.reserve(static_cast<size_t>(total_nodes_) + inserts);
    image.start(static_cast<size_t>(size_));
    for (int b = 0; b < size_; ++b) {
      if (!table_[b]) continue;
      const auto first = static_cast<int32_t>(image.entry.size());
      for (hash_node* n = table_[b]; n; n = n->next) image.add(n);
      image.load_run(static_cast<size_t>(b), first, table_[b]->chain_count);
    }
    bucket_of bucket(static_cast<uint32_t>(size_));
    auto decide = [&]() -> bool {
      used_buckets_ = c.used;
      total_nodes_ = c.total;
      const int target = resize_target();
      if (!target) return false;
      image.regrow(static_cast<uint32_t>(target), c);
      size_ = target;
      bucket = bucket_of(static_cast<uint32_t>(target));
      return true;
    };
    for (const PendingOp& op : pending_) {
      switch (op.kind()) {
        case Pending::insert_resizing:
          decide();
          [[fallthrough]];
        case Pending::insert:
          if (op.node()->chain_count < 0) op.node()->fold = key_fold(op.node()->key());
          image.link(image.add(op.node()), bucket, c);
          ++c.total;
          break;
        case Pending::decide:
          // A decision that changes nothing leaves the state as it was: the rest would repeat it.
          for (int i = 0; i < op.repeat() && decide(); ++i) {
          }
          break;
        case Pending::erase:
          image.unlink(op.node(), bucket, c);
          erased.push_back(op.node());
          break;
      }
    }
    // The image becomes the chains.
    hash_node** table = table_;
    if (size_ != saved_size) {
      table = static_cast<hash_node**>(std::calloc(static_cast<size_t>(size_), sizeof(hash_node*)));
      if (!table) throw std::bad_alloc();
    }
    if (table == table_) std::memset(table, 0, static_cast<size_t>(size_) * sizeof(hash_node*));  // chains emptied
    hash_node** at = nullptr;
    size_t chain = static_cast<size_t>(-1);
    zorim::count_work(image.entry.size());
    image.walk([&](size_t b, int32_t depth, uint64_t e) {
      hash_node* n = image.node[static_cast<uint32_t>(e)];
      if (b != chain) {
        if (at) *at = nullptr;
        chain = b;
        at = &table[b];
        n->chain_count = depth;
      } else {
        n->chain_count = 0;
      }
      *at = n;
      at = &n->next;
    });
    if (at) *at = nullptr;
    if (table != table_) {
      std::free(table_);
      table_ = table;
    }
    used_buckets_ = c.used;
    total_nodes_ = c.total;
    bucket_count_ = c.chained;
    max_depth_ = c.depth;
  } catch (...) {
    used_buckets_ = saved.used;
    total_nodes_ = saved.total;
    size_ = saved_size;
    return false;
  }
  for (hash_node* n : erased) free_node(n);
  return true;
}

// A log of inserts and growth decisions without erases, replayed without moving anything until
// the end. A decision needs only the used-bucket count at its size: one pass over the folds per
// growth step. The chains then follow from the history: a growth step links the entries in the old
// listing order, the first into a bucket heading it and each later one right behind the head, as
// later inserts go too; so a chain reads its first joiner, then the others latest first. Which of
// two entries came first in the old listing looks one step further back only when they shared a
// bucket there too, so those few groups are resolved downwards step by step, one pass each.
struct hash_table::growth_replay {
  // Requests: the entries of a bucket at step t-1 whose order a step-t bucket needs.
  struct Level {
    std::unordered_map<uint32_t, uint32_t> slot;
    std::vector<uint32_t> bucket;
    std::vector<std::vector<uint32_t>> x, m;
  };

  explicit growth_replay(hash_table& table)
      : owner(table), size(table.size_), bucket(static_cast<uint32_t>(table.size_)) {}

  // Entries are numbered as the chains list them, then in the order they were logged.
  void gather_chains(size_t inserts) {
    node.reserve(static_cast<size_t>(owner.total_nodes_) + inserts);
    fold.reserve(static_cast<size_t>(owner.total_nodes_) + inserts);
    for (int b = 0; b < owner.size_; ++b) {
      uint32_t j = 0;
      for (hash_node* n = owner.table_[b]; n; n = n->next) {
        node.push_back(n);
        fold.push_back(n->fold);
        chain_at.push_back(j++);
      }
    }
    existing = node.size();
  }

  // Folds that several entries share put those entries in one bucket at every step, so their
  // order is asked for at every step: their buckets' members are noted as the passes go.
  void note_shared_folds() {
    owner.fold_logged_keys();
    std::vector<uint32_t> sorted(fold);
    for (const PendingOp& op : owner.pending_)
      if (op.kind() != Pending::decide) sorted.push_back(op.node()->fold);
    sort_folds(sorted);
    for (size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i] == sorted[i - 1] && (shared.empty() || shared.back() != sorted[i])) shared.push_back(sorted[i]);
  }

  // The decisions need only the counts, so the log is replayed on folds and marks alone. False
  // when the table never grew: the plain replay is linear then.
  bool replay_log() {
    sizes = {static_cast<uint32_t>(size)};
    first = {0};
    mark.assign(static_cast<size_t>(size), 0);
    for (uint32_t f : fold) mark[bucket(f)] = 1;
    used = static_cast<int>(std::count(mark.begin(), mark.end(), uint8_t{1}));
    total = static_cast<int>(existing);
    for (const PendingOp& op : owner.pending_) {
      switch (op.kind()) {
        case Pending::insert_resizing:
          grow();
          [[fallthrough]];
        case Pending::insert: {
          hash_node* n = op.node();
          if (n->chain_count < 0) {
            n->fold = key_fold(n->key());
            n->chain_count = 0;
          }
          node.push_back(n);
          fold.push_back(n->fold);
          const uint32_t b = bucket(n->fold);
          used += !mark[b];
          mark[b] = 1;
          if (watched_at(b)) noted.back().push_back(uint64_t{b} << 32 | (node.size() - 1));
          ++total;
          break;
        }
        case Pending::decide:
          for (int i = 0; i < op.repeat() && grow(); ++i) {
          }
          break;
        case Pending::erase:
          break;
      }
    }
    top = sizes.size() - 1;
    if (top == 0) return false;
    first.push_back(static_cast<uint32_t>(node.size()));
    return true;
  }

  // Places at step 0: the chains as they were, inserts right behind each head.
  void place_first_step() {
    pos0.resize(first[1]);
    std::vector<uint32_t> added(sizes[0], 0), seen(sizes[0], 0);
    for (uint32_t id = static_cast<uint32_t>(existing); id < first[1]; ++id) ++added[fold[id] % sizes[0]];
    for (uint32_t id = 0; id < existing; ++id)
      pos0[id] = chain_at[id] == 0 ? 0 : added[fold[id] % sizes[0]] + chain_at[id];
    for (uint32_t id = static_cast<uint32_t>(existing); id < first[1]; ++id) {
      const uint32_t b = fold[id] % sizes[0];
      const uint32_t r = ++seen[b];
      pos0[id] = owner.table_[b] || r > 1 ? added[b] - r + 1 : 0;
    }
  }

  // The last step's buckets, entries in the order they were added: a counting sort, one pass.
  void group_final_buckets() {
    final_size = sizes[top];
    const bucket_of final_bucket(final_size);
    start.assign(final_size + size_t{1}, 0);
    order.resize(node.size());
    for (uint32_t f : fold) ++start[final_bucket(f) + 1];
    for (uint32_t b = 0; b < final_size; ++b) start[b + 1] += start[b];
    std::vector<uint32_t> cursor(start.begin(), start.end() - 1);
    for (uint32_t id = 0; id < node.size(); ++id) order[cursor[final_bucket(fold[id])]++] = id;
  }

  // A final chain's order asks for the order of its members' buckets one step back, and so on
  // down: only those few groups are visited, one pass over the folds per step.
  void request_orders_downwards() {
    levels.resize(top);
    for (uint32_t b = 0; b < final_size; ++b) request(top, &order[start[b]], start[b + 1] - start[b]);
    lowest = top;
    for (size_t t = top - 1; t >= 1 && !levels[t].x.empty(); --t) {
      Level& level = levels[t];
      for (std::vector<uint32_t>& x : level.x) {
        std::sort(x.begin(), x.end());
        x.erase(std::unique(x.begin(), x.end()), x.end());
      }
      find_members(t, level);
      for (const std::vector<uint32_t>& m : level.m) request(t, m.data(), m.size());
      lowest = t;
    }
  }

  // Upwards from the lowest step requested, each group's chain order, which the step above reads.
  void order_requested_groups() {
    pos.resize(top);
    for (size_t t = lowest; t < top; ++t) {
      Level& level = levels[t];
      for (size_t r = 0; r < level.x.size(); ++r) {
        std::vector<uint32_t>& x = level.x[r];
        chain_order(t, x.data(), x.size(), level.m[r].data(), level.m[r].size());
        for (uint32_t i = 0; i < x.size(); ++i) pos[t][x[i]] = i;
      }
    }
  }

  // Every final chain of two or more in its listing order, now that all it asks for is known.
  void order_final_chains() {
    std::vector<uint32_t> members;
    for (uint32_t b = 0; b < final_size; ++b) {
      const size_t len = start[b + 1] - start[b];
      if (len < 2) continue;
      members.assign(order.begin() + start[b], order.begin() + start[b + 1]);
      chain_order(top, &order[start[b]], len, members.data(), len);
    }
  }

  // Nothing has changed so far; the chains are laid out in one pass.
  bool lay_out_chains() {
    auto** table = static_cast<hash_node**>(std::calloc(final_size, sizeof(hash_node*)));
    if (!table) return false;
    int chains = 0, depth = 0;
    for (uint32_t b = 0; b < final_size; ++b) {
      const uint32_t len = start[b + 1] - start[b];
      if (!len) continue;
      ++chains;
      depth = std::max(depth, static_cast<int>(len));
      hash_node** link_at = &table[b];
      for (uint32_t k = start[b]; k < start[b + 1]; ++k) {
        hash_node* n = node[order[k]];
        n->chain_count = k == start[b] ? static_cast<int>(len) : 0;
        *link_at = n;
        link_at = &n->next;
      }
      *link_at = nullptr;
    }
    std::free(owner.table_);
    owner.table_ = table;
    owner.size_ = static_cast<int>(final_size);
    owner.used_buckets_ = chains;
    owner.total_nodes_ = owner.bucket_count_ = total;
    owner.max_depth_ = depth;
    return true;
  }

 private:
  bool watched_at(uint32_t b) const { return !watched.empty() && (watched[b / 64] >> (b % 64) & 1); }

  // One growth decision: the new size's used buckets, counted in one pass over the folds so far.
  bool grow() {
    const int target = owner.resize_target(size, used, total);
    if (!target) return false;
    size = target;
    bucket = bucket_of(static_cast<uint32_t>(target));
    sizes.push_back(static_cast<uint32_t>(target));
    first.push_back(static_cast<uint32_t>(node.size()));
    mark.assign(static_cast<size_t>(target), 0);
    noted.emplace_back();
    // Locals, so that the byte stores cannot be taken to change the divisor, folds or bits.
    const bucket_of at = bucket;
    uint8_t* const marks = mark.data();
    const uint32_t* const folds = fold.data();
    const auto count = static_cast<uint32_t>(fold.size());
    if (shared.empty()) {
      for (uint32_t id = 0; id < count; ++id) marks[at(folds[id])] = 1;
    } else {
      watched.assign((static_cast<size_t>(target) + 63) / 64, 0);
      for (uint32_t f : shared) watched[at(f) / 64] |= uint64_t{1} << (at(f) % 64);
      const uint64_t* const bits = watched.data();
      std::vector<uint64_t>& note = noted.back();
      for (uint32_t id = 0; id < count; ++id) {
        const uint32_t b = at(folds[id]);
        marks[b] = 1;
        if (bits[b / 64] >> (b % 64) & 1) note.push_back(uint64_t{b} << 32 | id);
      }
    }
    used = static_cast<int>(std::count(mark.begin(), mark.end(), uint8_t{1}));
    return true;
  }

  bool listed_before(size_t t, uint32_t p, uint32_t q) const {
    const uint32_t bp = fold[p] % sizes[t], bq = fold[q] % sizes[t];
    if (bp != bq) return bp < bq;
    if (t == 0) return pos0[p] < pos0[q];
    return pos[t].at(p) < pos[t].at(q);
  }
  bool joined_before(size_t t, uint32_t p, uint32_t q) const {
    const bool ap = p < first[t], aq = q < first[t];
    if (ap && aq) return listed_before(t - 1, p, q);
    if (ap != aq) return ap;
    return p < q;
  }
  // Orders x (entries of one bucket at step t, all of whose entries are m) as its chain.
  void chain_order(size_t t, uint32_t* x, size_t xn, const uint32_t* m, size_t mn) const {
    uint32_t head = m[0];
    for (size_t k = 1; k < mn; ++k)
      if (joined_before(t, m[k], head)) head = m[k];
    uint32_t* rest = x;
    if (uint32_t* h = std::find(x, x + xn, head); h != x + xn) {
      std::swap(*h, x[0]);
      rest = x + 1;
    }
    std::sort(rest, x + xn, [&](uint32_t a, uint32_t b) { return joined_before(t, b, a); });
  }

  void request(size_t t, const uint32_t* m, size_t mn) {
    if (t < 2 || mn < 2) return;
    pairs.clear();
    for (size_t k = 0; k < mn; ++k)
      if (m[k] < first[t]) pairs.push_back(uint64_t{fold[m[k]] % sizes[t - 1]} << 32 | m[k]);
    std::sort(pairs.begin(), pairs.end());
    Level& level = levels[t - 1];
    for (size_t i = 0; i < pairs.size();) {
      size_t j = i + 1;
      while (j < pairs.size() && pairs[j] >> 32 == pairs[i] >> 32) ++j;
      if (j - i >= 2) {
        const auto b = static_cast<uint32_t>(pairs[i] >> 32);
        const auto [it, fresh] = level.slot.try_emplace(b, static_cast<uint32_t>(level.x.size()));
        if (fresh) {
          level.bucket.push_back(b);
          level.x.emplace_back();
          level.m.emplace_back();
        }
        for (size_t k = i; k < j; ++k) level.x[it->second].push_back(static_cast<uint32_t>(pairs[k]));
      }
      i = j;
    }
  }

  // All entries of the requested buckets at step t: the noted ones when every such bucket was
  // watched, else one pass over the folds.
  void find_members(size_t t, Level& level) {
    bool all_noted = !shared.empty();
    if (all_noted) {
      const bucket_of at(sizes[t]);
      std::vector<uint32_t> noted_buckets;
      for (uint32_t f : shared) noted_buckets.push_back(at(f));
      std::sort(noted_buckets.begin(), noted_buckets.end());
      for (uint32_t b : level.bucket)
        all_noted = all_noted && std::binary_search(noted_buckets.begin(), noted_buckets.end(), b);
    }
    if (all_noted) {
      for (uint64_t e : noted[t])
        if (auto it = level.slot.find(static_cast<uint32_t>(e >> 32)); it != level.slot.end())
          level.m[it->second].push_back(static_cast<uint32_t>(e));
    } else {
      // A bit per bucket filters the pass (small enough to stay in cache); the few hits find
      // their request through the map.
      std::vector<uint64_t> asked((sizes[t] + 63) / 64, 0);
      for (uint32_t b : level.bucket) asked[b / 64] |= uint64_t{1} << (b % 64);
      const bucket_of at(sizes[t]);
      for (uint32_t id = 0; id < first[t + 1]; ++id) {
        const uint32_t b = at(fold[id]);
        if (asked[b / 64] >> (b % 64) & 1) level.m[level.slot.at(b)].push_back(id);
      }
    }
  }

  hash_table& owner;
  std::vector<hash_node*> node;
  std::vector<uint32_t> fold, chain_at;
  size_t existing = 0;
  // Decisions: sizes[t] is the size of step t, first[t] the first entry added during it.
  std::vector<uint32_t> sizes, first;
  std::vector<uint8_t> mark;
  int size, used = 0, total = 0;
  bucket_of bucket;
  std::vector<uint32_t> shared;
  std::vector<uint64_t> watched;
  std::vector<std::vector<uint64_t>> noted{{}};  // by step: bucket << 32 | entry
  size_t top = 0;
  std::vector<uint32_t> pos0;
  // Places within a bucket at the steps between, for the entries whose order is asked for.
  std::vector<std::unordered_map<uint32_t, uint32_t>> pos;
  std::vector<Level> levels;
  std::vector<uint64_t> pairs;
  uint32_t final_size = 0;
  std::vector<uint32_t> start, order;
  size_t lowest = 0;
};

void hash_table::fold_logged_keys() {
  fold_batch folds;
  for (const PendingOp& op : pending_) {
    if (op.kind() == Pending::decide || op.node()->chain_count >= 0) continue;
    folds.add(op.node());
    op.node()->chain_count = 0;
  }
  folds.flush();
}

// The replay's phases in order; until the last, the chains are only read.
bool hash_table::settle_growth() {
  // An erase takes an entry out of the history: the other replays take such a log.
  size_t inserts = 0;
  for (const PendingOp& op : pending_) {
    if (op.kind() == Pending::erase) return false;
    inserts += op.kind() != Pending::decide;
  }
  if (size_ < kResizeFloor) return false;  // it never grows: the plain replay lays it out
  try {
    growth_replay replay(*this);
    replay.gather_chains(inserts);
    replay.note_shared_folds();
    if (!replay.replay_log()) return false;
    replay.place_first_step();
    replay.group_final_buckets();
    replay.request_orders_downwards();
    replay.order_requested_groups();
    replay.order_final_chains();
    return replay.lay_out_chains();
  } catch (...) {
    return false;
  }
}

void hash_table::settle_in_place() {
  for (const PendingOp& op : pending_) {
    switch (op.kind()) {
      case Pending::insert_resizing:
        maybe_resize();
        [[fallthrough]];
      case Pending::insert:
        if (op.node()->chain_count < 0) op.node()->fold = key_fold(op.node()->key());
        link(op.node()->fold % static_cast<unsigned>(size_), op.node());
        ++total_nodes_;
        break;
      case Pending::decide:
        for (int i = 0; i < op.repeat(); ++i) {
          const int before = size_;
          maybe_resize();
          if (size_ == before) break;
        }
        break;
      case Pending::erase:
        unlink(op.node());
        free_node(op.node());
        break;
    }
  }
}

size_t hash_table::value_room(const hash_node* n) const {
  if (n->value_inline)
    return (n->block_size ? n->block_size : zplat::heap_block_size(const_cast<hash_node*>(n))) -
           static_cast<size_t>(n->value - reinterpret_cast<const char*>(n));
  return n->value ? zplat::heap_block_size(n->value) : 0;
}

void hash_table::log_replaced(short auto_resize) {
  if (!auto_resize) return;
  if (!pending_.empty() && pending_.back().kind() == Pending::decide && pending_.back().repeat() < 1000000)
    pending_.back().repeat_once_more();
  else
    pending_.push_back(PendingOp::decisions(1));
}

bool hash_table::replace_value(hash_node* n, const char* value, size_t length) {
  if (is_binary_) {
    n->value = const_cast<char*>(value);
    return true;
  }
  if (!value) {
    value = "";
    length = 0;
  }
  // The old room takes the new text when it fits (value may lie inside it).
  const size_t room = value_room(n);
  if (room > length) {
    std::memmove(n->value, value, length + 1);
    note_length(n, length);
    return true;
  }
  char* replacement = static_cast<char*>(std::malloc(length + 1));
  if (!replacement) return false;
  std::memcpy(replacement, value, length + 1);
  if (!n->value_inline) std::free(n->value);
  n->value = replacement;
  n->value_inline = false;
  note_length(n, length);
  return true;
}

short hash_table::set(const char* key, const char* value, short auto_resize) {
  if (!key) return 0;
  return set(std::string_view(key), value, value && !is_binary_ ? std::strlen(value) : 0, auto_resize);
}

short hash_table::set(std::string_view key_text, const char* value, size_t value_length, short auto_resize) {
  if (!has_buckets()) return 0;
  touch();
  const auto spot = index_.probe(key_text);
  if (hash_node** found = spot.found) {
    if (!replace_value(*found, value, value_length)) return 0;
    log_replaced(auto_resize);
    return 1;
  }
  // Key and value live in the node's own block: one allocation per entry, and reading an entry
  // touches one place.
  const bool value_inline = value && !is_binary_;
  const size_t value_bytes = value_inline ? value_length + 1 : 0;
  const size_t node_bytes = sizeof(hash_node) + key_text.size() + 1 + value_bytes;
  uint16_t block_size = 0;
  auto* n = static_cast<hash_node*>(pool_.take(node_bytes, &block_size));
  if (!n) {
    block_size = 0;
    n = static_cast<hash_node*>(std::malloc(node_bytes));
  }
  if (!n) return 0;
  n->block_size = block_size;
  n->next = nullptr;
  n->chain_count = -1;  // fold not computed yet
  n->value_inline = value_inline;
  n->erased = false;
  char* key = n->key();
  std::memcpy(key, key_text.data(), key_text.size());
  key[key_text.size()] = 0;
  n->value = const_cast<char*>(value);
  n->value_length = 0;
  if (value_inline) {
    n->value = key + key_text.size() + 1;
    std::memcpy(n->value, value, value_bytes);
    note_length(n, value_length);
  }
  n->fold = 0;
  try {
    pending_.push_back(PendingOp(n, auto_resize ? Pending::insert_resizing : Pending::insert));
    try {
      index_.insert_at(spot, n);
    } catch (...) {
      pending_.pop_back();
      throw;
    }
  } catch (...) {
    free_node(n);
    return 0;
  }
  if (folded_) fold_in(n);
  return 1;
}

hash_node* hash_table::find(std::string_view key) {
  if (!has_buckets()) return nullptr;
  hash_node** found = index_.find(key);
  return found ? *found : nullptr;
}

size_t hash_table::value_length(const hash_node* entry) const {
  if (is_binary_ || !entry->value) return 0;
  return entry->value_length != hash_node::kUnknownLength ? entry->value_length : std::strlen(entry->value);
}

short hash_table::replace(hash_node* entry, const char* value, size_t value_length, short auto_resize) {
  touch();
  if (!replace_value(entry, value, value_length)) return 0;
  log_replaced(auto_resize);
  return 1;
}

short hash_table::append(hash_node* entry, const char* text, size_t n, short auto_resize) {
  if (is_binary_ || !entry->value) return 0;
  const size_t length = value_length(entry);
  const size_t total = length + n;
  if (value_room(entry) <= total) {
    // At least twice the old text: a value grown by many appends is copied O(log) times.
    const size_t capacity = std::max(total + 1, 2 * length + 16);
    auto* grown = static_cast<char*>(std::malloc(capacity));
    if (!grown) return 0;
    touch();
    std::memcpy(grown, entry->value, length);
    std::memcpy(grown + length, text, n);  // before the old block goes: the text may lie in it
    if (!entry->value_inline) std::free(entry->value);
    entry->value = grown;
    entry->value_inline = false;
  } else {
    touch();
    std::memmove(entry->value + length, text, n);
  }
  entry->value[total] = 0;
  note_length(entry, total);
  log_replaced(auto_resize);
  return 1;
}

short hash_table::get(const char* key, char** out) {
  if (!key) {
    if (out) *out = nullptr;
    return 0;
  }
  return get(std::string_view(key), out);
}

short hash_table::get(std::string_view key, char** out) {
  if (out) *out = nullptr;
  if (!has_buckets()) return 0;
  hash_node** found = index_.find(key);
  if (!found) return 0;
  if (out) *out = (*found)->value;
  return 1;
}

short hash_table::erase(const char* key) {
  if (!has_buckets() || !key) return 0;
  touch();
  hash_node** found = index_.find(std::string_view(key));
  if (!found) return 0;
  hash_node* n = *found;
  try {
    pending_.push_back(PendingOp(n, Pending::erase));
  } catch (...) {
    return 0;
  }
  if (folded_) fold_out(n);
  index_.erase_at(found);
  n->erased = true;
  return 1;
}

void hash_table::fold_in(hash_node* node) {
  try {
    const auto [group, fresh] = folded_->try_emplace(std::string_view(node->key()), FoldGroup{node, nullptr});
    if (fresh) return;
    if (!group->others) group->others = std::make_unique<std::vector<hash_node*>>();
    group->others->push_back(node);
  } catch (...) {
    folded_.reset();
  }
}

void hash_table::fold_out(hash_node* node) {
  const std::string_view key(node->key());
  FoldGroup* group = folded_->find(key);
  if (!group) return;
  std::vector<hash_node*>* others = group->others.get();
  if (!others || others->empty()) {
    folded_->erase(key);  // the group's key is still this node's
    return;
  }
  // Any member's key stands for the group: they differ only in case.
  if (group->first == node) {
    group->first = others->back();
    others->pop_back();
  } else if (const auto at = std::find(others->begin(), others->end(), node); at != others->end()) {
    others->erase(at);
  }
}

bool hash_table::build_folded() {
  if (folded_) return true;
  try {
    folded_ = std::make_unique<folded_index>();
  } catch (...) {
    return false;
  }
  index_.each([this](hash_node* node) {
    if (folded_) fold_in(node);
  });
  return folded_ != nullptr;
}

hash_node* hash_table::find_nocase(const char* key) {
  if (!build_folded()) {
    // Short of memory for the folded index: the scan in listing order gives the same answer.
    hash_node* found = nullptr;
    each_chain([&](hash_node* n) {
      if (!found && texts_match(n->key(), key, 0, 1)) found = n;
    });
    return found;
  }
  FoldGroup* group = folded_->find(std::string_view(key));
  if (!group) return nullptr;
  if (!group->others || group->others->empty()) return group->first;
  // Several keys match: the first in listing order is the one in the lowest bucket, and within
  // that bucket the first in its chain.
  settle();
  unsigned lowest = group->first->fold % static_cast<unsigned>(size_);
  for (const hash_node* n : *group->others) lowest = std::min(lowest, n->fold % static_cast<unsigned>(size_));
  for (hash_node* n = head_at(lowest); n; n = n->next)
    if (texts_match(n->key(), key, 0, 1)) return n;
  return nullptr;
}

void hash_table::unlink(hash_node* node) {
  const unsigned bucket = node->fold % static_cast<unsigned>(size_);
  hash_node* head = head_at(bucket);
  hash_node* prev = nullptr;
  size_t steps = 0;
  for (hash_node* n = head; n; prev = n, n = n->next, ++steps) {
    if (n != node) continue;
    zorim::count_work(steps + 1);
    if (n == head) {
      set_head(bucket, n->next);
      if (n->next)
        n->next->chain_count = head->chain_count - 1;
      else
        --used_buckets_;
    } else {
      prev->next = n->next;
      --head->chain_count;
    }
    --bucket_count_;
    --total_nodes_;
    return;
  }
}

template <typename Emit>
void hash_table::each_listed(Emit emit) const {
  settled();
  each_bucket(size_, [&](int, hash_node* head) {
    for (hash_node* n = head; n; n = n->next)
      if (n->value) emit(n);
    return true;
  });
}

char** hash_table::values(int* count) {
  int n = 0;
  if (!is_binary_) each_listed([&](hash_node*) { ++n; });
  vector_builder out(n);
  if (!is_binary_) each_listed([&](hash_node* node) { out.add(node->value); });
  return out.finish(count);
}

char** hash_table::keys(int* count) {
  int n = 0;
  each_listed([&](hash_node*) { ++n; });
  vector_builder out(n);
  each_listed([&](hash_node* node) { out.add(node->key()); });
  return out.finish(count);
}

int hash_table::keys_values(char*** keys, char*** values) {
  if (is_binary_ || !keys || !values || *keys || *values) return 0;
  int n = 0;
  each_listed([&](hash_node*) { ++n; });
  vector_builder k(n), v(n);
  each_listed([&](hash_node* node) {
    k.add(node->key());
    v.add(node->value);
  });
  int kn = 0, vn = 0;
  *keys = k.finish(&kn);
  *values = v.finish(&vn);
  if (kn != n || vn != n) {
    string_vector_free(keys, kn);
    string_vector_free(values, vn);
    return 0;
  }
  return n;
}

short hash_table::lookup(const char* key, char** out, short nocase) {
  if (out) *out = nullptr;
  if (!key || !*key || is_binary_ || !has_buckets()) return 0;
  hash_node* found = nullptr;
  if (nocase) {
    found = find_nocase(key);
  } else if (hash_node** exact = index_.find(std::string_view(key))) {
    found = *exact;
  }
  if (!found) return 0;
  if (out) *out = found->value;
  return 1;
}

char* hash_table::key_of(const char* value, short nocase, int n, int nth) {
  settle();
  if (!value || !*value || is_binary_ || !has_buckets()) return nullptr;
  int seen = 0;
  char* found = nullptr;
  each_bucket(size_, [&](int, hash_node* head) {
    for (hash_node* node = head; node; node = node->next) {
      if (!node->value || !texts_match(node->value, value, n, nocase)) continue;
      if (++seen >= nth) {
        found = node->key();
        return false;
      }
    }
    return true;
  });
  return found;
}

int hash_table::trim_values(const char* chars, int mode) {
  if (!chars || !*chars) chars = "\t ";
  if (is_binary_) return 0;
  touch();
  each_listed([&](hash_node* node) {
    switch (mode) {
      case 0: trim_set(node->value, chars); break;
      case 1: strip_leading_set(node->value, chars); break;
      case 2: strip_trailing_set(node->value, chars); break;
      default: return;
    }
    note_length(node, std::strlen(node->value));
  });
  return 0;
}

hash_table* profile_table() { return exit_released<hash_table>::instance(100, short{0}); }
