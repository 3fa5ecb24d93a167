// TRACER: the trace, what the stacks do shown beside the dialogue while it is on, as
// `set -x` shows a shell's commands.
//
// The tracer watches (watch.h): it keeps its own picture of every stack, rebuilt from
// what the modules say, names each, and writes an event for each change, call,
// return and request. A program says how its stacks are named (Trace_Names_T). While
// the trace is off nothing is written and nothing is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace common {

// Text, JSON Lines, or both, each event as its JSON line and then its text lines (for
// the browser page, which tells them apart by their first character).
enum Trace_Format_T { Trace_Text, Trace_Json, Trace_Both };

// Where trace lines go: writes all Length bytes of Text; false when it could not.
using Trace_Sink_T = bool (*)(const char *Text, std::size_t Length);

// A stack that a utility builds is named Prefix and the name of the utility's first stack.
struct Trace_Maker_T {
    const char *Function;
    const char *Prefix;
};

// A stored record as the trace shows it.
struct Trace_Record_T {
    std::int16_t Key;
    const char *Name;
    const char *Mode;
};

// What a program tells its trace.
struct Trace_Names_T {
    const char *Program;
    const char *Slot_Name;   // the stack in a slot; null: its slot's number
    const char *Loose_Name;  // a stack made outside the utilities below, before it takes a slot
    std::span<const Trace_Maker_T> Makers;
    Trace_Record_T (*Record)(const void *Stored) = nullptr;  // reads a stored record; null: none
};

// Turns the trace of the program Names on, in Format, onto standard error, or onto
// Given when one is given (a stream of its own, never joined with the dialogue's),
// and writes its first event. Any earlier trace is forgotten.
void Start_Trace(Trace_Format_T Format, const Trace_Names_T &Names, Trace_Sink_T Given = nullptr);

}  // namespace common
