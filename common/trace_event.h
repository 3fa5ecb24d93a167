// TRACE_EVENT: what the stacks do, shown beside the dialogue while the trace is on, as
// `set -x` shows a shell's commands.
//
// Each program's own trace module turns what its stacks do into events; one of two
// writers turns each event into lines on standard error: text for people, every line
// starting "| ", or JSON Lines for tools, one object a line. The dialogue written so
// far is flushed before each line, so that both streams into one place keep their
// order. Standard error is written as carefully as standard output: a full or closed
// one stops the program with status 1. While the trace is off nothing is written and
// nothing is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace common {

// Text, JSON Lines, or both, each event as its JSON line and then its text lines (for
// the browser page, which tells them apart by their first character).
enum Trace_Format_T { Trace_Text, Trace_Json, Trace_Both };

// Where trace lines go: writes all Length bytes of Text; false when it could not.
using Trace_Sink_T = bool (*)(const char *Text, std::size_t Length);

// Turns the trace on, in Format, onto standard error, or onto Given when one is given
// (a stream of its own, never joined with the dialogue's).
void Start_Trace(Trace_Format_T Format, Trace_Sink_T Given = nullptr);

namespace trace_detail {
extern bool On;  // read inline, so that a trace that is off costs one test
}

// True while the trace is on; never in a build with the trace compiled out
// (STACK_DEMOS_NO_TRACE), where the tests of it vanish.
inline bool Q_Trace_On() {
#ifdef STACK_DEMOS_NO_TRACE
    return false;
#else
    return trace_detail::On;
#endif
}

// Calls Tell with Arguments while the trace is on: how the hooks report what happened,
// at the cost of one test while it is off.
template <typename... Parameters, typename... Arguments>
inline void Tell_Trace(void (*Tell)(Parameters...), Arguments... Given) {
    if (Q_Trace_On()) [[unlikely]]
        Tell(Given...);
}

// One entry of a stack as the trace shows it: skelvar's element, or brannoch's key
// with the number of the stored record it addresses.
struct Trace_Item_T {
    std::int16_t Value = 0;
    int Record = 0;  // 1, 2, ... in the order the records were made; 0: not a record
};

// A stack by its name, with its entries top first.
struct Trace_Stack_T {
    std::string Name;
    std::vector<Trace_Item_T> Items;
};

enum Trace_Kind_T {
    Call_Event,       // a recursive utility starts
    Return_Event,     // it ends
    Push_Event,       // an entry was pushed
    Pop_Event,        // an entry was popped
    Create_Event,     // a stack that holds no slot was made
    Release_Event,    // a stack was released
    Request_Event,    // a typed request was carried out
    Make_Event,       // a stored record was made
    Free_Event,       // a stored record was released
    Free_Name_Event,  // a name array was released
};

// What a return tells.
enum Trace_Result_T {
    No_Result,       // nothing: the utility answers nothing
    Number_Result,   // Number: the size
    Found_Result,    // Number: 1 found, 0 not found (the utility's answer)
    Removed_Result,  // Number: 1 an occurrence was removed, 0 none was found
    Stack_Result,    // Stacks[0]: the stack built
};

struct Trace_Event_T {
    Trace_Kind_T Kind{};
    int Depth = 0;                        // the calls open, a call or return counting its own
    const char *Function = nullptr;       // call, return: the utility
    bool Has_Item = false;                // Item says something
    Trace_Item_T Item{};                  // push, pop: the entry; call, return: the element
                                          // sought; make, free: the record
    std::vector<Trace_Stack_T> Stacks{};  // call: its stacks; push, pop, create, release: the
                                          // stack (after); return: the stack built; request:
                                          // the stacks the program holds
    Trace_Result_T Result = No_Result;    // return
    int Number = 0;                       // return: see Result
    char Letter = 0;                      // request
    int Pushes = 0;                       // request: the pushes and pops it made
    int Pops = 0;
    std::string Name{};     // make, free name: the student's name; empty when not known
    const char *Mode = "";  // make: the mode of study
};

// Writes Event in the format chosen. The trace must be on.
void Trace(const Trace_Event_T &Event);

// For the writers: writes Text and a line break on standard error, after the
// dialogue so far; first a line break that ends a dialogue line left open, where the
// two streams share a file and the line is really open there.
void Write_Trace_Line(const std::string &Text);

// The two writers; Trace calls the one chosen.
void Write_Text_Event(const Trace_Event_T &Event);
void Write_Json_Event(const Trace_Event_T &Event);

}  // namespace common
