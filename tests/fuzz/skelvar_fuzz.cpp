/*
 * Runs Run_Skelvar with the fuzz bytes as its whole standard input.
 */
#include "fuzz_run.h"
#include "skelvar.h"

using namespace common;
using namespace skelvar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    Run_On(Run_Skelvar, Data, Size);
    return 0;
}
