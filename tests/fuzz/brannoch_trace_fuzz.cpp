#include "brannoch.h"
#include "trace.h"
#include "trace_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    trace_run::Run_Traced(brannoch::Run_Brannoch, brannoch::Trace_Names, Data, Size);
    return 0;
}
