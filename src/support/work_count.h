// Steps of work a routine reports (bytes a scan walked, slots a probe passed, entries a merge
// moved), so that tests can check its cost grows with its input by counting, not timing.
#ifndef ZORIM_SUPPORT_WORK_COUNT_H
#define ZORIM_SUPPORT_WORK_COUNT_H

#include <cstddef>
#include <cstdint>

namespace zorim {

// Per thread, so a count needs no lock; only tests read it.
inline thread_local uint64_t work_steps = 0;

// Added once per scan or pass with what it walked, never inside the walk itself.
inline void count_work(size_t steps) { work_steps += steps; }

}  // namespace zorim

#endif
