// Runs a whole program with its trace on, on the fuzzer's bytes: the first byte
// chooses the format ('j' JSON, 'b' both, anything else text; 'J', 'B' and 'T' the
// same with the first requests left out of it, as many as the second byte says, up to
// 7), the rest is the input. Every trace line is checked as it is meant to be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_run.h"
#include "trace_lines.h"
#include "tracer.h"
#include "watch.h"

namespace trace_run {

inline trace_lines::Checker_T Checker(false, false);

// Each line is checked as it comes: a whole trace can be far larger than the input.
inline bool Keep(const char *Text, std::size_t Length) {
    Checker.Feed(std::string_view(Text, Length));
    return true;
}

inline common::Trace_Format_T Format = common::Trace_Text;
inline const common::Trace_Names_T *Names = nullptr;
inline std::uint64_t Quiet_Requests = 0;

inline void Start() { common::Start_Trace(Format, *Names, Keep, false, Quiet_Requests); }

inline void Run_Traced(void (*Run)(), const common::Trace_Names_T &Traced, const std::uint8_t *Data,
                       std::size_t Size) {
    if (Size == 0) return;
    const char Choice = static_cast<char>(Data[0]);
    const bool Quiet = (Choice == 'J' || Choice == 'B' || Choice == 'T') && Size >= 2;
    Format = Choice == 'j' || Choice == 'J'   ? common::Trace_Json
             : Choice == 'b' || Choice == 'B' ? common::Trace_Both
                                              : common::Trace_Text;
    Quiet_Requests = Quiet ? Data[1] % 8 : 0;
    const std::size_t Skipped = Quiet ? 2 : 1;
    Names = &Traced;
    Checker = trace_lines::Checker_T(Format != common::Trace_Text, Format != common::Trace_Json);
    Run_On(Run, Data + Skipped, Size - Skipped, Start, [] { common::Stop_Watching(0); });
    Checker.Finish();
}

}  // namespace trace_run
