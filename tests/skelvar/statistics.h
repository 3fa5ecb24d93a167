// The push and pop counters of skelvar, read back from what StackStats writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <streambuf>

#include "console.h"
#include "stack.h"

struct Counts {
    std::int16_t Pushes, Pops, Difference;
};

// Writes the statistics into a string for the moment, then gives the console back
// In and Out. False when the text is not the one StackStats writes.
inline bool Read_Statistics(std::streambuf *In, std::streambuf *Out, Counts &Read) {
    std::ostringstream Shown;
    common::Attach_Console(In, Shown.rdbuf());
    skelvar::StackStats();
    common::Attach_Console(In, Out);
    return std::sscanf(Shown.str().c_str(), "\nPushes ==> %hd\nPops ==> %hd\nPushes minus pops ==> %hd",
                       &Read.Pushes, &Read.Pops, &Read.Difference) == 3;
}
