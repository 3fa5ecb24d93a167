// TRACE_LINE: lines beside the dialogue that show the stacks at work, as `set -x` shows a
// shell's commands.
//
// Each line is "| ", two blanks for each level of depth, the text and a line break,
// on a stream of its own (standard error in the programs). The dialogue written so
// far is flushed before each line, so that both streams into one place keep their
// order, and a line that the dialogue left open is ended on the trace's stream first.
// While the trace is off nothing is written and nothing is kept.
#pragma once

#include <streambuf>
#include <string>

namespace common {

// Turns the trace on, onto Stream, which must outlive the run.
void Start_Trace(std::streambuf *Stream);

namespace trace_detail {
extern bool On;  // read inline, so that a trace that is off costs one test
}

// True while the trace is on.
inline bool Q_Trace_On() { return trace_detail::On; }

// Writes one trace line with Text at Depth. The trace must be on.
void Write_Trace(int Depth, const std::string &Text);

}  // namespace common
