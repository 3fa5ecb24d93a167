// Pushes and pops of skelvar's stack module between two moments, modulo 65536.
#pragma once

#include <cstdint>

#include "stack.h"

struct Counts {
    std::int16_t Pushes, Pops;
};

// The pushes and pops made since Start (the counters as they stood then).
inline Counts Since(skelvar::Stack_Counts_T Start) {
    const skelvar::Stack_Counts_T Now = skelvar::Stack_Counts();
    return {static_cast<std::int16_t>(Now.Pushes - Start.Pushes),
            static_cast<std::int16_t>(Now.Pops - Start.Pops)};
}
