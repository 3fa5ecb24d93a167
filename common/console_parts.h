// The console's own parts, for its files alone: output (console_output.cpp) and
// input (console_input.cpp) each keep their state; attaching (console.cpp) gives
// both their streams.
#pragma once

#include <streambuf>

namespace common {

// Output goes to Out from now on, after what was gathered went to the earlier stream.
void Attach_Output(std::streambuf *Out);

// Input comes from In from now on, with no end met and no failure.
void Attach_Input(std::streambuf *In);

// A read is about to wait for input: the output is flushed, and on a terminal the
// echo of what is typed will end the line.
void Before_Wait();

// A read that waited got a block of input, ending with a line break or not: on a
// terminal the echo of a line handed over with Ctrl-D leaves the line open.
void Note_Block_Read(bool Ends_Line);

// The standard input failed, for Reason.
void Note_Input_Failure(const char *Reason);

}  // namespace common
