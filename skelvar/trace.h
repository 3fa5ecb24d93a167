// TRACE: what skelvar's stacks do, told to the trace (common/trace_event.h) while it is on.
//
// Each call and return of a recursive utility, each counted push and pop with the
// stack after it, the stacks the utilities make and every stack released, and after
// each typed request its pushes and pops and the six stacks. A slot's stack is named
// by its number; the stack that Copy_Stack_R builds is "copy of" the stack it copies,
// the one that Complement_R builds "complement of" its first stack. Showing a stack
// reads it beside its own operations, so the statistics are those of a run without
// the trace.
#pragma once

#include <cstddef>

#include "stack.h"

namespace skelvar {

// Readies the trace of skelvar for a run; the common trace (Start_Trace) turns it on.
void Start_Skelvar_Trace();

// The table of Count slots, Table, which lives for the whole run: it names the slots' stacks
// and is shown after each request.
void Trace_Slots(const Stack_T *Table, std::size_t Count);

// A typed request of the letter Letter has been carried out. Nothing while the trace is off.
void Trace_Request(char Letter);

}  // namespace skelvar
