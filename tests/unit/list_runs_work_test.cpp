// lrange reads plain list text as its runs, no further than the range's end, and writes the
// range in a block kept from call to call: a short range asks the heap no more for a long list.
#include "interp/eval.h"
#include "interp_fixture.h"
#include "work_count.h"

#include <string>

namespace {

class ListRunsWork : public InterpTest {
 protected:
  // The allocations of 200 reads of a short range of an `n`-element list, after one read.
  uint64_t range_allocations(size_t n, const char* script) {
    std::string list;
    for (size_t i = 0; i < n; ++i) list += "w" + std::to_string(i) + " ";
    set_var(&interp, "l", list.c_str(), -1);
    EXPECT_EQ(zorimEval(&interp, script, 0, 0), 0);
    return work_count::work_of([&] {
             for (int i = 0; i < 200; ++i) zorimEval(&interp, script, 0, 0);
           }).calls;
  }
};

TEST_F(ListRunsWork, ShortRangeOfLongListAllocatesAlike) {
  for (const char* script : {"lrange $l 1 3", "lrange [set l] 1 3", "llength $l"}) {
    const uint64_t small = range_allocations(500, script);
    const uint64_t large = range_allocations(8000, script);
    EXPECT_LE(large, small + 16) << script << ": " << small << " then " << large;
  }
  EXPECT_EQ(zorimEval(&interp, "lrange $l 1 3", 0, 0), 0);
  EXPECT_EQ(result(), "w1 w2 w3");
}

}  // namespace
