// Insertion-ordered key/value lists.
#include "support/kv_list.h"

#include <cstdlib>
#include <cstring>

#include "support/strsearch.h"

namespace {

// Only the low 6 bits of a tag decide how a slot is treated; any higher bits are ignored here.
short tag_of(short tag) { return static_cast<short>(tag & 0x3F); }

const char* text_key(const kv_node* n) { return reinterpret_cast<const char*>(n->key); }

void free_node(kv_node* n) {
  // Only KV_TEXT slots are owned by the node; KV_INT keys and values are left alone.
  if (tag_of(n->key_tag) == KV_TEXT) std::free(reinterpret_cast<char*>(n->key));
  if (tag_of(n->value_tag) == KV_TEXT) std::free(reinterpret_cast<char*>(n->value));
  std::free(n);
}

// The first m chars when m > 0, else the whole keys; exact or ASCII case-insensitive.
bool keys_match(const char* a, const char* b, int m, short nocase) {
  if (m > 0) return nocase ? strnicmp_ascii(a, b, m) == 0 : std::strncmp(a, b, static_cast<size_t>(m)) == 0;
  return nocase ? stricmp_ascii(a, b) == 0 : std::strcmp(a, b) == 0;
}

// Text value slots are freed before they take anything else.
void drop_value(kv_node* n) {
  if (tag_of(n->value_tag) == KV_TEXT) std::free(reinterpret_cast<char*>(n->value));
  n->value_tag = KV_NONE;
  n->value = 0;
}

}  // namespace

kv_list::~kv_list() {
  clear();
  destroyed = 1;
}

void kv_list::clear() {
  for (kv_node* n = head; n;) {
    kv_node* next = n->next;
    free_node(n);
    n = next;
  }
  head = tail = nullptr;
  count = 0;
  // clear also resets nocase, so an owner that reuses the list must set it again.
  nocase = 0;
}

kv_node* kv_list::append(short key_tag, intptr_t key) {
  // calloc leaves value_tag at KV_NONE and next null, so a fresh node holds no value.
  auto* n = static_cast<kv_node*>(std::calloc(1, sizeof(kv_node)));
  if (!n) return nullptr;
  n->key_tag = key_tag;
  n->key = key;
  if (tail)
    tail->next = n;
  else
    head = n;
  tail = n;
  ++count;
  return n;
}

kv_node* kv_list::add(const char* key) {
  if (!key || !*key) return nullptr;
  // Looking up first keeps text keys unique under the list's nocase rule; an existing node comes
  // back unchanged.
  if (kv_node* found = find(key)) return found;
  return append_text(key);
}

kv_node* kv_list::append_text(const char* key) {
  if (!key || !*key) return nullptr;
  char* copy = strdup(key);
  if (!copy) return nullptr;
  kv_node* n = append(KV_TEXT, reinterpret_cast<intptr_t>(copy));
  if (!n) std::free(copy);
  return n;
}

kv_node* kv_list::add_ptr(const void* ptr) {
  // Unlike add, a pointer that is already present yields null rather than its node.
  if (find_ptr(ptr)) return nullptr;
  return append(KV_INT, reinterpret_cast<intptr_t>(ptr));
}

kv_node* kv_list::append_ptr(const void* ptr) { return append(KV_INT, reinterpret_cast<intptr_t>(ptr)); }

kv_node* kv_list::set_int(const char* key, int value) {
  if (!key) return nullptr;
  kv_node* n = add(key);
  if (!n) return nullptr;
  // Frees any text value held before, so switching a key from text to int does not leave the old
  // copy behind.
  drop_value(n);
  n->value_tag = KV_INT;
  n->value = value;
  return n;
}

kv_node* kv_list::set_str(const char* key, const char* value) {
  if (!key || !*key) return nullptr;
  // add runs before the value is checked, so a new key given a null or empty value is still
  // appended, with no value.
  return set_node_str(add(key), value);
}

kv_node* kv_list::set_node_str(kv_node* n, const char* value) {
  if (!n || !value || !*value) return nullptr;
  // The copy is made before drop_value, so a failed strdup leaves the old value in place.
  char* copy = strdup(value);
  if (!copy) return nullptr;
  drop_value(n);
  n->value_tag = KV_TEXT;
  n->value = reinterpret_cast<intptr_t>(copy);
  return n;
}

char* kv_list::get_str(const char* key) {
  kv_node* n = find(key);
  if (!n || tag_of(n->value_tag) != KV_TEXT) return nullptr;
  return reinterpret_cast<char*>(n->value);
}

int kv_list::get_int(const char* key) {
  kv_node* n = find(key);
  // A missing key, or one whose value is text or none, reads as 0, the same as a stored 0.
  if (!n || tag_of(n->value_tag) != KV_INT) return 0;
  return static_cast<int>(n->value);
}

kv_node* kv_list::find(const char* key, int n) {
  if (!key || !*key) return nullptr;
  int m = 0;
  if (n >= 1) {
    size_t len = std::strlen(key);
    // Prefix match: key "col" with n 5 compares 3 chars and finds a stored "color", while n 0
    // compares whole keys.
    m = static_cast<size_t>(n) < len ? n : static_cast<int>(len);
  }
  for (kv_node* node = head; node; node = node->next) {
    if (tag_of(node->key_tag) != KV_TEXT) continue;
    // Pointer-keyed nodes are skipped, and the first match in insertion order wins.
    if (keys_match(text_key(node), key, m, nocase)) return node;
  }
  return nullptr;
}

kv_node* kv_list::find_ptr(const void* ptr) {
  for (kv_node* node = head; node; node = node->next)
    if (tag_of(node->key_tag) == KV_INT && node->key == reinterpret_cast<intptr_t>(ptr)) return node;
  return nullptr;
}

short kv_list::remove(const char* key, int n) {
  if (!key) return 0;
  kv_node* prev = nullptr;
  for (kv_node* node = head; node; prev = node, node = node->next) {
    if (tag_of(node->key_tag) != KV_TEXT) continue;
    if (!keys_match(text_key(node), key, n, nocase)) continue;
    (prev ? prev->next : head) = node->next;
    // The node was unlinked through head or its predecessor just above; tail moves back to prev
    // when the last node goes, and only the first match is removed.
    if (tail == node) tail = prev;
    free_node(node);
    --count;
    return 1;
  }
  return 0;
}

kv_node* kv_list::item(int index) {
  if (index < 0) return nullptr;
  kv_node* node = head;
  // Follows index links from head; an index at or past the end gives null.
  for (; node && index > 0; --index) node = node->next;
  return node;
}

intptr_t kv_list::key_at(int index) {
  kv_node* node = item(index);
  // Gives 0 for a missing index or an empty slot, which cannot be told apart from a stored 0.
  return node && tag_of(node->key_tag) != KV_NONE ? node->key : 0;
}

intptr_t kv_list::value_at(int index) {
  kv_node* node = item(index);
  return node && tag_of(node->value_tag) != KV_NONE ? node->value : 0;
}
