// Growth checks in place of time limits: work that should be linear (or constant) is timed at two
// sizes in one run, in processor time so that a busy machine does not count. Eight times the size
// costs about eight times as much when linear and sixty-four times when quadratic.
#ifndef ZORIM_TESTS_GROWTH_H
#define ZORIM_TESTS_GROWTH_H

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>

// Processor time of this thread: what the work cost, however busy the machine is.
inline double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Processor seconds spent in fn(), best of three.
template <typename Fn>
double best_seconds(Fn&& fn) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    const double start = thread_seconds();
    fn();
    best = std::min(best, thread_seconds() - start);
  }
  return best;
}

// timed(n) runs the work at size n and answers the seconds of the part that must scale; true when
// size 8n costs less than 24 times size n (best of five each). Work too quick to time passes.
template <typename Timed>
bool grows_at_most_linearly(Timed&& timed, size_t n) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' allocator changes how time grows with size: the work runs once, and the
  // plain build checks its growth.
  timed(n);
  return true;
#endif
  // The sizes take turns, so a load that comes and goes weighs on both alike.
  double small = 1e300, large = 1e300;
  for (int i = 0; i < 5; ++i) {
    small = std::min(small, timed(n));
    large = std::min(large, timed(8 * n));
  }
  const bool linear = large < 0.02 || large < 24 * small;
  if (!linear) std::fprintf(stderr, "size %zu: %.6f s, size %zu: %.6f s\n", n, small, 8 * n, large);
  return linear;
}

#endif
