// TRACE: what brannoch's stack, store and names do, told to the trace
// (common/trace_event.h) while it is on.
//
// Each push and pop with the stack after it, each stored record made by Make_KAPRec
// or released, each name array released, the show-all temporary stack made and
// released, and after each typed request its pushes and pops and the stack. Stored
// records are named #1, #2, ... in the order they were made, so that a trace is the
// same from run to run. The program's stack is "stack", Show_All's "temporary".
#pragma once

#include "stack.h"

namespace brannoch {

// Readies the trace of brannoch for a run; the common trace (Start_Trace) turns it on.
void Start_Brannoch_Trace();

// The program's own stack, from now on: it names the stack and is shown after each request.
void Trace_Stack(Stack_T Stack);

// A typed request of the letter Letter has been carried out. Nothing while the trace is off.
void Trace_Request(char Letter);

}  // namespace brannoch
