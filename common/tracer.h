// TRACER: the trace, what the stacks do shown beside the dialogue while it is on, as
// `set -x` shows a shell's commands.
//
// The tracer watches (watch.h) the watched copy of the teaching code run: it keeps
// its own picture of every stack, rebuilt from the calls of the stack operations it
// sees, names each, and writes an event for each change, call, return and request;
// the JSON trace also each function's entry and return, statement, condition, local,
// record made, changed and released on the free store, and the dialogue written. A
// program says how its stacks are named (Trace_Names_T). While the trace is off
// nothing is written and nothing is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace common {

// Text, JSON Lines, or both, each event as its JSON line and then its text lines (for
// the browser page, which tells them apart by their first character); or the JSON
// Lines' events as compact binary records.
enum Trace_Format_T { Trace_Text, Trace_Json, Trace_Both, Trace_Compact };

// Where trace lines go: writes all Length bytes of Text; false when it could not.
using Trace_Sink_T = bool (*)(const char *Text, std::size_t Length);

// A stack that a utility builds is named Prefix and the name of the utility's first stack.
struct Trace_Maker_T {
    const char *Function;
    const char *Prefix;
};

// The function that puts a stack in one of the program's slots: Function's arguments
// Slot_Argument (the number) and Stack_Argument (the stack) when it returns; or, with
// both null, each stack made while Function runs, into slot 0, 1, ... as it is made.
struct Trace_Slotting_T {
    const char *Function;
    const char *Slot_Argument;
    const char *Stack_Argument;
};

// What a program tells its trace.
struct Trace_Names_T {
    const char *Program;
    const char *Slot_Name;   // the stack in a slot; null: its slot's number
    const char *Loose_Name;  // a stack made outside the utilities below, before it takes a slot
    std::span<const char *const> Utilities;  // the recursive utilities: each call an event
    std::span<const Trace_Maker_T> Makers;
    Trace_Slotting_T Slotting;
    const char *(*Mode_Text)(long long Mode) = nullptr;  // a stored record's mode; null: no records
};

// Turns the trace of the program Names on, in Format, onto standard error, or onto
// Given when one is given (a stream of its own, never joined with the dialogue's),
// and writes its first event. Any earlier trace is forgotten.
// Lines onto Given are held and written many at once where Hold says so. The events
// of the first Quiet_Requests requests are left out (those after them are the whole
// trace's, offsets and ids alike).
void Start_Trace(Trace_Format_T Format, const Trace_Names_T &Names, Trace_Sink_T Given = nullptr,
                 bool Hold = false, std::uint64_t Quiet_Requests = 0);

}  // namespace common
