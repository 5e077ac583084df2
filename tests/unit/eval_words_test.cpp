// The evaluator's word list: a command of many words costs a few growth steps of its vectors, not
// a move of the whole list per word. Counted through the global operator new of this program.
#include "eval_fixture.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace {

size_t g_allocations = 0;

}  // namespace

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class EvalWordsTest : public eval_test::EvalTest {
 protected:
  // Allocations while one command of `n` words expanded from a list runs.
  size_t allocations_for(size_t n) {
    std::string words;
    for (size_t i = 0; i < n; ++i) words += "w ";
    set_var(&interp, "l", words.c_str(), -1);
    const size_t before = g_allocations;
    EXPECT_EQ(eval("code 0 {*}$l"), 0);
    return g_allocations - before;
  }
};

TEST_F(EvalWordsTest, AHundredTimesTheWordsAddsOnlyGrowthSteps) {
  const size_t small = allocations_for(1000);
  const size_t large = allocations_for(100000);
  EXPECT_LT(large, small + 100) << small << " allocations for 1000 words, " << large << " for 100000";
}

}  // namespace
