/*
 * Runs Run_Brannoch on each fuzz input, which fails unless the farewell ends the output.
 */
#include "brannoch.h"
#include "fuzz_run.h"

using namespace common;
using namespace brannoch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    Run_On(Run_Brannoch, Data, Size);
    return 0;
}
