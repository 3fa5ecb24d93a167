/*
 * Drives the watched Run_Skelvar with its trace on; an empty input returns before anything runs.
 */
#include "skelvar.h"
#include "trace.h"
#include "trace_run.h"
#include "watched_runs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    trace_run::Run_Traced(skelvar::watched::Run_Skelvar, skelvar::Trace_Names, Data, Size);
    return 0;
}
