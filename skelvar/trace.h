// TRACE: how skelvar's trace (common/tracer.h) names its stacks.
//
// A slot's stack is named by its number; the stack that Copy_Stack_R builds is "copy
// of" the stack it copies, the one that Complement_R builds "complement of" its first
// stack.
#pragma once

#include "tracer.h"

namespace skelvar {

extern const common::Trace_Names_T Trace_Names;

}  // namespace skelvar
