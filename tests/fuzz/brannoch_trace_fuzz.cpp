/*
 * Feeds each input to the watched Run_Brannoch and has every line of its trace checked.
 */
#include "brannoch.h"
#include "trace.h"
#include "trace_run.h"
#include "watched_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    trace_run::Run_Traced(brannoch::watched::Run_Brannoch, brannoch::Trace_Names, Data, Size);
    return 0;
}
