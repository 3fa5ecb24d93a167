#include "out_of_memory.h"

#include "brannoch.h"
#include "trace.h"
#include "watched_runs.h"

using namespace common;
using namespace brannoch;

namespace {

// Every request of brannoch: records read, stored and pushed, shown, removed.
TEST(OutOfMemoryDeathTest, BrannochStopsCleanlyAtEveryAllocation) {
    out_of_memory::Expect_Clean_Stop_At_Every_Allocation(
        {"brannoch", "", Run_Brannoch, &Trace_Names}, "e\na 12 Anne 2\na 13 Bob 4\ne\np\ns\nr\np\nm\nq\nx\n");
}

// The same with the trace on, in each of its forms: the trace stays whole to its end.
TEST(OutOfMemoryDeathTest, BrannochTraceStaysWholeAtEveryAllocation) {
    const Program_T Traced{"brannoch", "", Run_Brannoch, &Trace_Names, watched::Run_Brannoch};
    for (const char *Option : {"--trace", "--trace=json", "--trace=both", "--trace=compact"})
        out_of_memory::Expect_Traced_Stop_At_Every_Allocation(Traced, Option, "a 12 Anne 2\ns\nr\nx\n");
}

}  // namespace
