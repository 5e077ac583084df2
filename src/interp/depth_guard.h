// Counting one level of a recursion for the length of a scope.
#pragma once

#include <cstdint>

namespace zorim {

// Raises `depth` for the scope; refused (ok() false, nothing counted) once it has reached `limit`.
class DepthGuard {
 public:
  DepthGuard(int32_t& depth, int32_t limit) : depth_(depth), ok_(depth < limit) {
    if (ok_) ++depth_;
  }
  ~DepthGuard() {
    if (ok_) --depth_;
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  bool ok() const { return ok_; }

 private:
  int32_t& depth_;
  bool ok_;
};

}  // namespace zorim
