// TRACE: how brannoch's trace (common/tracer.h) names its stack and stored records.
//
// The program's stack is "stack", Show_All's "temporary". Stored records are named
// #1, #2, ... in the order they were made, so that a trace is the same from run to run.
#pragma once

#include "tracer.h"

namespace brannoch {

extern const common::Trace_Names_T Trace_Names;

}  // namespace brannoch
