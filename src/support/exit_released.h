// A process-wide object built on first use and released by an exit handler, so that every normal
// end of the process (fatal_exit included) frees what it holds. T provides destroy().
#ifndef ZORIM_SUPPORT_EXIT_RELEASED_H
#define ZORIM_SUPPORT_EXIT_RELEASED_H

#include <cstdlib>
#include <new>

template <typename T>
class exit_released {
 public:
  // The arguments count on the first call only.
  template <typename... Args>
  static T* instance(Args... args) {
    if (!object_) {
      object_ = new (storage_) T(args...);
      std::atexit([] { object_->destroy(); });
    }
    return object_;
  }

 private:
  // Never destructed: the exit handler releases the contents, the storage itself is static.
  alignas(T) static inline unsigned char storage_[sizeof(T)];
  static inline T* object_ = nullptr;
};

#endif
