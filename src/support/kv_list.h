// Insertion-ordered key/value lists: text or pointer keys, text or integer values; linear lookups.
#ifndef ZORIM_SUPPORT_KV_LIST_H
#define ZORIM_SUPPORT_KV_LIST_H

#include <cstdint>

// Tags (read through their low 6 bits): what a key or value slot holds.
enum : short {
  KV_NONE = 0,
  KV_INT = 3,    // integer or raw pointer, not owned
  KV_TEXT = 30,  // heap string owned by the node
};

struct kv_node {
  short key_tag;
  intptr_t key;
  short value_tag;
  intptr_t value;
  kv_node* next;
};

class kv_list {
 public:
  kv_list() = default;
  ~kv_list();
  kv_list(const kv_list&) = delete;
  kv_list& operator=(const kv_list&) = delete;

  // Frees every node and turns nocase off.
  void clear();
  // The node of that text key, appended when new; null for a null or empty key.
  kv_node* add(const char* key);
  // A new node keyed by the pointer; null when that pointer is present already.
  kv_node* add_ptr(const void* ptr);
  // A new node keyed by a pointer the caller knows is absent (no search: building is linear).
  kv_node* append_ptr(const void* ptr);
  // A new node keyed by a copy of a text the caller knows is absent (no search); null for a null
  // or empty key.
  kv_node* append_text(const char* key);
  kv_node* set_int(const char* key, int value);
  // Null (node unchanged) for a null or empty value.
  kv_node* set_str(const char* key, const char* value);
  // set_str on a node in hand (no search).
  static kv_node* set_node_str(kv_node* n, const char* value);
  // The list keeps ownership of the text.
  char* get_str(const char* key);
  int get_int(const char* key);
  // n >= 1 compares only the first min(n, strlen(key)) chars; else whole keys.
  kv_node* find(const char* key, int n = 0);
  kv_node* find_ptr(const void* ptr);
  // n > 0 compares the first n chars of both keys; else whole keys.
  short remove(const char* key, int n = 0);
  kv_node* item(int index);
  intptr_t key_at(int index);
  intptr_t value_at(int index);

  int count = 0;
  short nocase = 0;  // set by the owner for case-insensitive text keys
  kv_node* tail = nullptr;
  kv_node* head = nullptr;
  short destroyed = 0;

 private:
  kv_node* append(short key_tag, intptr_t key);
};

#endif
