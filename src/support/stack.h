// Fixed-capacity stacks of pointer-sized values (not owned) or heap strings (owned), and the
// process-wide call-trace stack.
#ifndef ZORIM_SUPPORT_STACK_H
#define ZORIM_SUPPORT_STACK_H

#include <cstdint>

class Stack {
 public:
  // A capacity <= 0 takes 100. When the slots cannot be allocated the stack is invalid and
  // refuses every push.
  explicit Stack(int capacity, short string_mode = 0);
  ~Stack();
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  // Frees owned strings and the slots and zeroes every field; the object may be constructed again.
  void destroy();
  short is_valid() const;
  void clear();

  // Value mode: index of the pushed value; -1 when full, -2 on a string-mode stack.
  int push(intptr_t value);
  // String mode: index of the pushed copy; -1 for a null or empty text, a value-mode or full stack,
  // or when the copy cannot be made.
  int pushstr(const char* text);
  void* item(int index) const;
  // In string mode the popped string passes to the caller.
  intptr_t pop();
  char* popstr();
  void* peek() const;

  int count() const { return count_; }
  int size() const { return capacity_; }
  bool is_empty() const { return count_ <= 0; }
  int default_size() const { return default_size_; }
  // Prints an overflow report when a string push finds the stack full.
  void set_report_overflow(short on) { report_overflow_ = on; }

 private:
  // Room for the next push, growing the slots towards the capacity; false when full or short of memory.
  bool reserve_next();

  intptr_t* items_ = nullptr;
  int slots_ = 0;  // allocated slots, at most capacity_
  int default_size_ = 0;
  int capacity_ = 0;
  int count_ = 0;
  short string_mode_ = 0;
  short report_overflow_ = 0;
};

// The evaluator's call trace (100 entries, string mode). Built on first use, destroyed by an exit
// handler so that every normal end of the process (fatal_exit included) releases it.
Stack* call_trace_stack();

#endif
