#include "trace_event.h"

#include <cassert>

#include "console.h"
#include "platform.h"
#include "stop.h"

namespace common {

bool trace_detail::On = false;

namespace {

void (*Writer)(const Trace_Event_T &) = nullptr;
Trace_Sink_T Sink = Write_Error;
bool Joined = false;              // standard error shows among standard output
bool Echoes = false;              // standard input is a terminal, whose echo ends each typed line
std::uint64_t WrittenBefore = 0;  // the dialogue's length at the last trace line

// A trace that cannot be written would leave a tool reading half a story: stop at once.
[[noreturn]] void Error_Failed() {
    Stop("cannot write to standard error: stopping");
}  // the line may be lost too

void Write_Both(const Trace_Event_T &Event) {
    Write_Json_Event(Event);
    Write_Text_Event(Event);
}

}  // namespace

void Start_Trace(Trace_Format_T Format, Trace_Sink_T Given) {
    Writer = Format == Trace_Json ? Write_Json_Event : Format == Trace_Both ? Write_Both : Write_Text_Event;
    Sink = Given != nullptr ? Given : Write_Error;
    Joined = Given == nullptr && Q_Error_Joins_Output();
    Echoes = Q_Input_Is_Terminal();
    WrittenBefore = 0;
    trace_detail::On = true;
}

void Trace(const Trace_Event_T &Event) {
    assert(Q_Trace_On() && "a trace event while the trace is off");
    Writer(Event);
}

void Write_Trace_Line(const std::string &Text) {
    Flush_Console();
    const Output_Mark_T Mark = Output_Mark();
    const bool Open = Mark.Line_Open && Mark.Written != WrittenBefore && !(Echoes && Mark.Waited);
    std::string Line = Joined && Open ? "\n" : "";
    Line += Text;
    Line += '\n';
    if (!Sink(Line.data(), Line.size())) Error_Failed();
    WrittenBefore = Mark.Written;
}

}  // namespace common
