/*
 * Gives the shared tracer brannoch's own wording: a constant table of names, and a function that
 * turns a mode number into text.
 */
#include "trace.h"

#include "data.h"

namespace brannoch {

namespace {

const char *Mode_Text(long long Mode) {
    switch (Mode) {
        case FullTimeMod: return "Full Time Modular";
        case PartTimeMod: return "Part Time Modular";
        case FullTimeNonMod: return "Full Time Non-Modular";
        case PartTimeNonMod: return "Part Time Non-Modular";
        // An unknown mode gives an empty text, not null.
        default: return "";
    }
}

}  // namespace

// The stack Initialise makes is the program's stack.
const common::Trace_Names_T Trace_Names{
    "brannoch", "stack", "temporary", {}, {}, {"Initialise", nullptr, nullptr}, Mode_Text};

}  // namespace brannoch
