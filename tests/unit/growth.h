// Growth checks in place of time limits: work that should be linear (or constant) is timed at two
// sizes in one run. Four times the size takes about four times as long when linear and sixteen
// times when quadratic; a loaded machine slows both sizes alike.
#ifndef ZORIM_TESTS_GROWTH_H
#define ZORIM_TESTS_GROWTH_H

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>

// Seconds spent in fn(), best of three.
template <typename Fn>
double best_seconds(Fn&& fn) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// timed(n) runs the work at size n and answers the seconds of the part that must scale; true when
// size 4n costs less than twelve times size n (best of five each). Work too quick to time passes.
template <typename Timed>
bool grows_at_most_linearly(Timed&& timed, size_t n) {
  // The sizes take turns, so a load that comes and goes weighs on both alike.
  double small = 1e300, large = 1e300;
  for (int i = 0; i < 5; ++i) {
    small = std::min(small, timed(n));
    large = std::min(large, timed(4 * n));
  }
  const bool linear = large < 0.02 || large < 12 * small;
  if (!linear) std::fprintf(stderr, "size %zu: %.6f s, size %zu: %.6f s\n", n, small, 4 * n, large);
  return linear;
}

#endif
