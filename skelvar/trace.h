// TRACE: what skelvar's stacks do, written beside the dialogue while the trace is on.
//
// Each call of a recursive utility writes a line with its name, its element and the
// stacks it is given, top first in brackets, and what it does is written a level
// deeper; each counted push and pop writes the element and the stack after it; each
// request ends with its pushes and pops and the stacks that are not empty. Showing a
// stack costs no push or pop: the statistics are those of a run without the trace.
#pragma once

#include <cstddef>

#include "stack.h"

namespace skelvar {

// Turns the trace of skelvar on; the trace of the console must be on already.
void Start_Skelvar_Trace();

// What a call looks for, when it stops at the topmost occurrence of its element.
enum Seeking_T { Seeks_Nothing, Seeks_Element };

// Marks one call of a recursive utility, for as long as it lives: its line, and a
// level deeper for what it does. For the utilities' traced copy, which runs only
// while the trace is on.
class Trace_Call {
public:
    Trace_Call(const char *Name, Stack_T Stack) { Enter(Name, Stack, nullptr); }
    Trace_Call(const char *Name, Element_T Element, Stack_T Stack, Seeking_T Seeking = Seeks_Nothing) {
        Enter(Name, Element, Stack, Seeking);
    }
    Trace_Call(const char *Name, Stack_T Stack1, Stack_T Stack2) { Enter(Name, Stack1, Stack2); }
    ~Trace_Call() { Leave(); }
    Trace_Call(const Trace_Call &) = delete;
    Trace_Call &operator=(const Trace_Call &) = delete;

private:
    static void Enter(const char *Name, Stack_T Stack1, Stack_T Stack2);
    static void Enter(const char *Name, Element_T Element, Stack_T Stack, Seeking_T Seeking);
    static void Leave();
};

// The same marks where the trace is off: they compile to nothing.
struct [[maybe_unused]] No_Trace_Call {
    constexpr No_Trace_Call(const char * /*Name*/, Stack_T /*Stack*/) {}
    constexpr No_Trace_Call(const char * /*Name*/, Element_T /*Element*/, Stack_T /*Stack*/,
                            Seeking_T /*Seeking*/ = Seeks_Nothing) {}
    constexpr No_Trace_Call(const char * /*Name*/, Stack_T /*Stack1*/, Stack_T /*Stack2*/) {}
};

// Ends a request of the letter Letter: its pushes and pops, and each stack of the
// Count stacks of Stacks that is not empty, with its number.
void Trace_Request(char Letter, const Stack_T *Stacks, std::size_t Count);

}  // namespace skelvar
