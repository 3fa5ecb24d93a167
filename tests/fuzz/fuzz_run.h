// Runs a whole program on the fuzzer's bytes as its standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console.h"

// Feeds Data to Run and aborts unless the farewell is the last thing written. Before
// and After, when given, run once the console is attached and before it goes.
inline void Run_On(void (*Run)(), const std::uint8_t *Data, std::size_t Size, void (*Before)() = nullptr,
                   void (*After)() = nullptr) {
    std::istringstream In(std::string(reinterpret_cast<const char *>(Data), Size));
    std::ostringstream Out;
    common::Attach_Console(In.rdbuf(), Out.rdbuf());
    if (Before != nullptr) Before();
    Run();
    if (After != nullptr) After();
    common::Flush_Console();
    if (!Out.str().ends_with("That is it !\n")) std::abort();
}
