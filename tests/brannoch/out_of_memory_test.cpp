#include "out_of_memory.h"

#include "brannoch.h"
#include "trace.h"

using namespace common;
using namespace brannoch;

namespace {

// Every request of brannoch: records read, stored and pushed, shown, removed.
TEST(OutOfMemoryDeathTest, BrannochStopsCleanlyAtEveryAllocation) {
    out_of_memory::Expect_Clean_Stop_At_Every_Allocation(
        {"brannoch", "", Run_Brannoch, &Trace_Names}, "e\na 12 Anne 2\na 13 Bob 4\ne\np\ns\nr\np\nm\nq\nx\n");
}

}  // namespace
