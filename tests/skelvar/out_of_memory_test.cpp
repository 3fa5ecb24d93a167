#include "out_of_memory.h"

#include "skelvar.h"

using namespace common;
using namespace skelvar;

namespace {

// Every request of skelvar, each allocating: stacks made, filled, copied, complemented.
TEST(OutOfMemoryDeathTest, SkelvarStopsCleanlyAtEveryAllocation) {
    const Program_T Skelvar{"skelvar", "", Run_Skelvar};
    const long Points = out_of_memory::Expect_Clean_Stop_At_Every_Allocation(
        Skelvar, "s 0 5 1\nc 0 1\nw 0 1 2\np 2\nt 93 0\nd 2 0\nb 0\na\nm\nq\nx\n");
    RecordProperty("failure_points", static_cast<int>(Points));
    std::printf("failure points covered: %ld\n", Points);
}

}  // namespace
