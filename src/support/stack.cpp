// Fixed-capacity stacks and the call-trace stack.
#include "support/stack.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/exit_released.h"

namespace {

// A capacity <= 0 takes this value, and default_size_ records that it did.
constexpr int kDefaultCapacity = 100;
// At most this many slots are allocated at first; reserve_next grows them later.
constexpr int kFirstSlots = 16;

}  // namespace

Stack::Stack(int capacity, short string_mode) {
  if (capacity <= 0) {
    capacity = kDefaultCapacity;
    default_size_ = 1;
  }
  string_mode_ = string_mode;
  // Slots are allocated as the stack fills: a large capacity costs nothing until it is used.
  slots_ = capacity < kFirstSlots ? capacity : kFirstSlots;
  items_ = static_cast<intptr_t*>(std::calloc(static_cast<size_t>(slots_), sizeof(intptr_t)));
  // A failed calloc leaves capacity_ at 0. That makes is_valid false, and push and pushstr see
  // count_ >= capacity_ and return -1.
  capacity_ = items_ ? capacity : 0;
  if (!items_) slots_ = 0;
}

// Doubles the slots, capped at capacity_, computing the double in 64 bits. For capacity 100 the
// slots go 16, 32, 64, 100. A failed realloc leaves the old slots intact.
bool Stack::reserve_next() {
  if (count_ < slots_) return true;
  if (count_ >= capacity_) return false;
  const int64_t doubled = static_cast<int64_t>(slots_) * 2;
  const int want = static_cast<int>(doubled < capacity_ ? doubled : capacity_);
  auto* grown = static_cast<intptr_t*>(std::realloc(items_, static_cast<size_t>(want) * sizeof(intptr_t)));
  if (!grown) return false;
  items_ = grown;
  slots_ = want;
  return true;
}

Stack::~Stack() { destroy(); }

// Only the first count_ slots are freed in string mode; popped strings already belong to the
// caller.
void Stack::destroy() {
  if (items_ && string_mode_)
    for (int i = 0; i < count_; ++i) std::free(reinterpret_cast<char*>(items_[i]));
  std::free(items_);
  items_ = nullptr;
  default_size_ = 0;
  capacity_ = 0;
  slots_ = 0;
  count_ = 0;
  string_mode_ = 0;
  report_overflow_ = 0;
}

short Stack::is_valid() const { return items_ && capacity_ > 0; }

// Keeps the slots and capacity, so the stack can be filled again without reallocating.
void Stack::clear() {
  if (!items_) return;
  for (int i = 0; i < count_; ++i) {
    if (string_mode_) std::free(reinterpret_cast<char*>(items_[i]));
    items_[i] = 0;
  }
  count_ = 0;
}

int Stack::push(intptr_t value) {
  // The full check comes first, so a full string-mode stack answers -1, not -2.
  if (count_ >= capacity_) return -1;
  if (string_mode_) return -2;
  if (!reserve_next()) return -1;
  items_[count_] = value;
  return count_++;
}

int Stack::pushstr(const char* text) {
  if (!text || !*text || !string_mode_) return -1;
  if (count_ >= capacity_) {
    if (report_overflow_)
      std::printf("Stack(%s)::pushstr(%s) Overflow at %" PRId32 " (%" PRId32 ")\n", "support/stack", text,
                  static_cast<int32_t>(__LINE__), static_cast<int32_t>(capacity_));
    return -1;
  }
  if (!reserve_next()) return -1;
  char* copy = strdup(text);
  if (!copy) return -1;
  items_[count_] = reinterpret_cast<intptr_t>(copy);
  return count_++;
}

void* Stack::item(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return reinterpret_cast<void*>(items_[index]);
}

intptr_t Stack::pop() {
  // An empty stack gives 0, the same as a pushed 0 in value mode.
  if (count_ <= 0) return 0;
  intptr_t top = items_[--count_];
  items_[count_] = 0;
  return top;
}

// The caller must free the returned string; null when the stack is empty.
char* Stack::popstr() { return reinterpret_cast<char*>(pop()); }

void* Stack::peek() const { return count_ > 0 ? reinterpret_cast<void*>(items_[count_ - 1]) : nullptr; }

// Capacity 100, string mode, so every entry is a strdup'd copy.
Stack* call_trace_stack() { return exit_released<Stack>::instance(100, short{1}); }
