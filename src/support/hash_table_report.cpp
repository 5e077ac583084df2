// Hash table printouts: statistics, dump and info.
#include <cinttypes>
#include <cstring>

#include "support/hash_table.h"
#include "support/report_output.h"

namespace {

// Index 10 collects every chain of 10 or more, so classes[] needs 11 slots; a chain of 37 lands in
// classes[10].
constexpr int kClasses = 11;  // chain lengths 0..9, then 10 or more

void rule(report_output& out) { out.text(std::string_view("----------------------------------------------------------------------\n")); }

int32_t i32(int v) { return static_cast<int32_t>(v); }
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

void hash_table::statistics(report_output* target) {
  settle();
  // A null target sends the report to report_output_current(); dump and info fall back the same
  // way.
  report_output& out = target ? *target : report_output_current();
  out.open();
  int used = 0, chained = 0;
  int classes[kClasses] = {};
  int visited = 0;
  each_bucket(size_, [&](int, hash_node* head) {
    int c = head ? head->chain_count : 0;
    if (head) {
      ++used;
      chained += c;
    }
    // An empty bucket counts as chain length 0, and every length from 10 up shares the last class.
    ++classes[c < kClasses - 1 ? c : kClasses - 1];
    ++visited;
    return true;
  });
  // each_bucket may visit fewer than size_ buckets; the ones it skips are counted as empty, so the
  // classes then add up to size_.
  if (has_buckets()) classes[0] += size_ - visited;  // the buckets a map does not hold
  out.printf("%" PRId32 " entries in table, %" PRId32 " bucket(s) (%.2f%% use)\n", i32(bucket_count_), i32(size_),
             size_ > 0 ? used * 100.0 / size_ : 0.0);
  int counted = 0;
  for (int j = 0; j < kClasses; ++j) {
    out.printf("Buckets with %2" PRId32 " or more entries: %" PRId32 "\t", i32(j), i32(classes[j]));
    // Rows 0..9 count buckets whose chain_count is exactly j, so their node total is j times that
    // count; the last row takes the nodes left over: with 3 buckets of 1, 2 of 2 and total_nodes_
    // 19, rows 1 and 2 give 3 and 4 and the last row 12.
    int total = j < kClasses - 1 ? j * classes[j] : total_nodes_ - counted;
    counted += total;
    out.printf("(Total: %" PRId32 ")\n", i32(total));
  }
  // Chained nodes over used buckets gives the average chain length among non-empty buckets, or 0
  // when none is in use.
  out.printf("Mean search distance per entry: %.2f\n", used > 0 ? static_cast<double>(chained) / used : 0.0);
}

void hash_table::dump(int limit, short html, short plain, report_output* target) {
  settle();
  report_output& out = target ? *target : report_output_current();
  out.open();
  if (html) out.text("<pre>\n");
  if (!plain) {
    out.colour(report_colour::yellow);
    rule(out);
    out.printf("hash_table object:0x%" PRIxPTR " size:%" PRId32 "\n", addr(bucket_store()), i32(size_));
    rule(out);
    out.colour(report_colour::reset);
  }
  // A limit of 0 or less, or past size_, walks every bucket; limit 10 on a 64-bucket table walks
  // buckets 0..9.
  const int end = limit <= 0 || limit > size_ ? size_ : limit;
  int shown = 0;
  each_bucket(end, [&](int i, hash_node* head) {
    // Returning false stops each_bucket, so Esc ends a long dump early; returning true passes over
    // empty buckets without counting them.
    if (out.escape_pressed()) return false;
    if (!head) return true;
    ++shown;
    if (!plain) {
      out.colour(report_colour::cyan);
      out.printf("Bucket(%" PRId32 ") Node: 0x%" PRIxPTR " chained nodes:%" PRId32 "\n", i32(i), addr(head),
                 i32(head->chain_count));
      out.colour(report_colour::reset);
    }
    int position = 0;
    for (hash_node* n = head; n; n = n->next) {
      ++position;
      if (plain) {
        // Plain rows cut the key to 30 chars and the value to 40, and leave the value blank when
        // it is null or the table is binary.
        out.printf("%.30s %.40s\n", n->key(), n->value && !is_binary_ ? n->value : "");
        continue;
      }
      out.printf("   %" PRId32 ": 0x%" PRIxPTR " key:'%s' => '", i32(position), addr(n), n->key());
      if (is_binary_) {
        // In a binary table the value pointer is printed as a number and never read as text.
        out.printf("%" PRIdPTR "\n", reinterpret_cast<intptr_t>(n->value));
      } else {
        const char* v = n->value ? n->value : "[null]";
        // Values longer than 20 chars get "..." after at most 30 of their chars, so a 25-char
        // value prints whole and then "...".
        out.printf(std::strlen(v) > 20 ? "%-.30s..." : "%-.30s", v);
        out.text("'\n");
      }
    }
    return true;
  });
  if (!plain) {
    out.colour(report_colour::yellow);
    out.text("\nHash Table Statistics:\n");
    // Found counts the non-empty buckets among those walked, taken as a share of size_ even when
    // limit cut the walk short.
    out.printf("Root size:%" PRId32 " Found:%" PRId32 " (%.2f%%) Max depth:%" PRId32 " Nodes:%" PRId32 "\n", i32(size_),
               i32(shown), size_ > 0 ? shown * 100.0 / size_ : 0.0, i32(max_depth_), i32(bucket_count_));
    rule(out);
    out.colour(report_colour::reset);
  }
  if (html) out.text("</pre>\n");
}

void hash_table::info(int n, report_output* target) {
  settle();
  report_output& out = target ? *target : report_output_current();
  out.open();
  if (!has_buckets()) {
    out.text("table:\t\tNULL\n");
    out.printf("table size:\t%" PRId32 "\n", i32(size_));
    return;
  }
  out.printf("table array:\t0x%" PRIxPTR "\n", addr(bucket_store()));
  out.printf("table size:\t%" PRId32 "\n", i32(size_));
  out.printf("bucket_count:\t%" PRId32 "\n", i32(bucket_count_));
  out.printf("total nodes:\t%" PRId32 "\n", i32(total_nodes_));
  out.printf("max_depth:\t%" PRId32 "\n", i32(max_depth_));
  out.printf("is_binary:\t%s\n", is_binary_ ? "True" : "False");
  out.printf("ignore_case:\t%s\n", ignore_case_ ? "True" : "False");
  // Prints the first n bucket heads and never goes past size_; an empty bucket prints a null
  // address and an empty key.
  for (int i = 0; i < n && i < size_; ++i) {
    const hash_node* head = head_at(static_cast<unsigned>(i));
    out.printf("root node: %" PRId32 "->0x%" PRIxPTR " '%.40s'\n", i32(i), addr(head), head ? head->key() : "");
  }
}
