// Trace lines onto standard error, in step with the dialogue.
#include "trace_event.h"

#include <algorithm>
#include <string>

#include "console.h"
#include "platform.h"
#include "stop.h"

namespace common {

namespace {

struct Trace_Lines_T {
    Trace_Sink_T Sink = Write_Error;
    bool Joined = false;               // standard error shows among standard output
    bool Echoes = false;               // standard input is a terminal, whose echo may end a typed line
    std::uint64_t Written_Before = 0;  // the dialogue's length at the last trace line
};

Trace_Lines_T Lines;

// A trace that cannot be written would leave a tool reading half a story: stop at
// once, and tell no end, which could not be written either.
[[noreturn]] void Error_Failed() {
    Watch(nullptr);
    Stop("cannot write to standard error: stopping");
}

}  // namespace

void Start_Trace_Lines(Trace_Sink_T Given) {
    Lines = Trace_Lines_T{Given != nullptr ? Given : Write_Error, Given == nullptr && Q_Error_Joins_Output(),
                          Q_Input_Is_Terminal(), 0};
}

// A short line is made on the stack, so that the last event can be told when the free
// store is exhausted; each line goes in one write.
void Write_Trace_Line(std::string_view Text) {
    Flush_Console();
    const Output_Mark_T Mark = Output_Mark();
    const bool Open =
        Mark.Line_Open && Mark.Written != Lines.Written_Before && !(Lines.Echoes && Mark.Waited);
    const bool Break = Lines.Joined && Open;
    char Short[256];
    std::string Long;
    char *Line = Short;
    const std::size_t Length = (Break ? 1 : 0) + Text.size() + 1;
    if (Length > sizeof Short) {
        Long.resize(Length);
        Line = Long.data();
    }
    if (Break) Line[0] = '\n';
    std::copy(Text.begin(), Text.end(), Line + (Break ? 1 : 0));
    Line[Length - 1] = '\n';
    if (!Lines.Sink(Line, Length)) Error_Failed();
    Lines.Written_Before = Mark.Written;
}

}  // namespace common
