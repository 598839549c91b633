#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

void* volatile escape = nullptr;

// The no-allocation checks of other tests mean something only if the counter sees allocations.
TEST(AllocationCounterTest, CountsAllocationsWhileAlive) {
    std::vector<int> kept;
    {
        test::AllocationCounter counter;
        EXPECT_EQ(counter.getCount(), 0u);
        kept.reserve(100);
        auto owned = std::make_unique<std::string>(64, 'x');
        auto array = std::unique_ptr<int[]>(new int[8]);
        // Kept where the optimiser must assume they are used: an unused allocation may be left out.
        escape = owned.get();
        escape = array.get();
        EXPECT_EQ(counter.getCount(), 4u);  // the string owns a buffer of its own
    }
    test::AllocationCounter later;
    EXPECT_EQ(later.getCount(), 0u) << "each counter starts from zero";
}

}  // namespace
}  // namespace engine
