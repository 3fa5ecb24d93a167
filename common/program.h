// PROGRAM: the frame around one whole run of a program on the standard streams.
//
// It reads the command line, attaches the console, runs the dialogue and turns what
// happened into the exit status: 0 for a dialogue that ended well, 1 when the input
// or the free store failed, 2 for a command line it does not know. With --trace the
// program's trace is written to standard error beside the dialogue, as text, or with
// --trace=json as JSON Lines.
#pragma once

#include "tracer.h"

namespace common {

// What a program gives the frame.
struct Program_T {
    const char *Name;                 // as the user types it
    const char *Usage;                // what --help says of the program and its requests (the options follow)
    void (*Run)();                    // one whole dialogue on the attached console
    const Trace_Names_T *Trace;       // how its trace names its stacks; null: no --trace
    void (*Watched_Run)() = nullptr;  // the same dialogue by the watched copy of the code, for the trace
};

// Runs Program as its command line Argv (of Argc words) asks; answers the exit status.
int Run_Program(const Program_T &Program, int Argc, const char *const *Argv);

}  // namespace common
