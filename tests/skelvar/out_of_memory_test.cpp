#include "out_of_memory.h"

#include "skelvar.h"
#include "trace.h"
#include "watched_runs.h"

using namespace common;
using namespace skelvar;

namespace {

// Every request of skelvar, each allocating: stacks made, filled, copied, complemented.
TEST(OutOfMemoryDeathTest, SkelvarStopsCleanlyAtEveryAllocation) {
    out_of_memory::Expect_Clean_Stop_At_Every_Allocation(
        {"skelvar", "", Run_Skelvar, &Trace_Names},
        "s 0 5 1\nc 0 1\nw 0 1 2\np 2\nt 93 0\nd 2 0\nb 0\na\nm\nq\nx\n");
}

// The same with the trace on, in each of its forms: the trace stays whole to its end.
TEST(OutOfMemoryDeathTest, SkelvarTraceStaysWholeAtEveryAllocation) {
    const Program_T Traced{"skelvar", "", Run_Skelvar, &Trace_Names, watched::Run_Skelvar};
    for (const char *Option : {"--trace", "--trace=json", "--trace=both", "--trace=compact"})
        out_of_memory::Expect_Traced_Stop_At_Every_Allocation(Traced, Option, "s 0 1 1\nd 5 0\nx\n");
}

}  // namespace
