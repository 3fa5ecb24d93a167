// HOOK: where the trace watches brannoch's stack, store and names. Private to those
// modules and the trace; the data types' own headers know nothing of it.
//
// The stack, the store and the names report here; the trace implements the Tell_
// functions.
// A change is reported after it has happened, so an allocation that fails reports
// nothing; a release just before it, while what it releases can still be shown (a
// release cannot fail). While
// nobody watches a report costs one test; in a build with the trace compiled out
// (STACK_DEMOS_NO_TRACE) it costs nothing.
#pragma once

#include <vector>

#include "stack.h"
#include "store.h"
#include "trace_event.h"

namespace brannoch::hook {

// What the trace is told, out of the way of the operations (cold, never inlined).
#define BRANNOCH_TOLD [[gnu::cold, gnu::noinline]]
BRANNOCH_TOLD void Tell_Created(Stack_T Stack);
BRANNOCH_TOLD void Tell_Freeing(Stack_T Stack);
BRANNOCH_TOLD void Tell_Pushed(Stack_T Stack);  // the entry pushed is its top
BRANNOCH_TOLD void Tell_Popped(Element_T Element, Stack_T Stack);
BRANNOCH_TOLD void Tell_Stored(KAPRec_T KAPRec);         // Make_KAPRec made its stored record
BRANNOCH_TOLD void Tell_Releasing(KAPRec_T KAPRec);      // Free_RecMemory releases its stored record
BRANNOCH_TOLD void Tell_Name_Freeing(const char *Name);  // Free_String releases the array
#undef BRANNOCH_TOLD

inline void Report_Created(Stack_T Stack) { common::Tell_Trace(Tell_Created, Stack); }
inline void Report_Freeing(Stack_T Stack) { common::Tell_Trace(Tell_Freeing, Stack); }
inline void Report_Push(Stack_T Stack) { common::Tell_Trace(Tell_Pushed, Stack); }
inline void Report_Pop(Element_T Element, Stack_T Stack) { common::Tell_Trace(Tell_Popped, Element, Stack); }
inline void Report_Stored(KAPRec_T KAPRec) { common::Tell_Trace(Tell_Stored, KAPRec); }
inline void Report_Releasing(KAPRec_T KAPRec) { common::Tell_Trace(Tell_Releasing, KAPRec); }
inline void Report_Name_Freeing(const char *Name) { common::Tell_Trace(Tell_Name_Freeing, Name); }

// The entries of a stack, top first, read beside it.
std::vector<Element_T> Entries(Stack_T Stack);

}  // namespace brannoch::hook
