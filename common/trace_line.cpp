/*
 * Writes indented trace lines to a borrowed stream buffer, in step with the dialogue; Start_Trace
 * must run first, as it supplies the buffer.
 */
#include "trace_line.h"

#include <cassert>

#include "console.h"

namespace common {

bool trace_detail::On = false;

namespace {

std::streambuf *To = nullptr;
std::uint64_t WrittenBefore = 0;  // the dialogue's length at the last trace line

}  // namespace

void Start_Trace(std::streambuf *Stream) {
    To = Stream;
    WrittenBefore = 0;
    trace_detail::On = true;
}

void Write_Trace(int Depth, const std::string &Text) {
    assert(Q_Trace_On() && "a trace line while the trace is off");
    Flush_Console();
    const Output_Mark_T Mark = Output_Mark();
    std::string Line;
    // If the dialogue has not grown since the last trace line, that line's own newline already
    // ended the open one.
    if (Mark.Line_Open && Mark.Written != WrittenBefore) Line += '\n';
    Line += "| ";
    // Depth 3 gives six blanks; a negative Depth would become a huge count.
    Line.append(2 * static_cast<std::size_t>(Depth), ' ');
    Line += Text;
    Line += '\n';
    To->sputn(Line.data(), static_cast<std::streamsize>(Line.size()));
    To->pubsync();
    WrittenBefore = Mark.Written;
}

}  // namespace common
