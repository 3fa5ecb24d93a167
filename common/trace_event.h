// TRACE_EVENT: the events of the trace and the writers that turn them into lines on
// standard error: text for people, every line starting "| ", or JSON Lines for tools,
// one object a line; or into the compact trace's binary records. For the trace's own
// files and its tests.
//
// The dialogue written so far is flushed before each line, so that both streams into
// one place keep their order. Standard error is written as carefully as standard
// output: a full or closed one stops the program with status 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "watch.h"

namespace common {

// One entry of a stack as the trace shows it: skelvar's element, or brannoch's key
// with the number of the stored record it addresses.
struct Trace_Item_T {
    std::int16_t Value = 0;
    int Record = 0;  // 1, 2, ... in the order the records were made; 0: not a record
};

// A stack by its name, with its entries bottom first (null: not shown).
struct Trace_Stack_T {
    std::string Name;
    const std::vector<Trace_Item_T> *Items = nullptr;
};

// What a request read, as the dialogue took it.
struct Trace_Answer_T {
    enum Kind_T { Number, Word, Refused } Kind;
    std::int16_t Value = 0;
    std::string Text{};  // the word, or why it was refused
};

// The events, each with the calls open (a call or return counting its own).
struct Start_Event {
    const char *Program;
    const char *Version;
};
struct End_Event {
    int Status;
};
struct Request_Start_Event {
    int Index;  // the number of the prompt it answered
    char Letter;
};
struct Request_Event {
    int Index;
    char Letter;
    const std::vector<Trace_Answer_T> *Answers;
    int Pushes;
    int Pops;
    std::vector<Trace_Stack_T> Stacks;  // the program's own, in slot order
    bool Checkpoint;                    // the JSON carries their entries in full
};
struct Call_Event {
    int Depth;
    const char *Function;
    std::optional<Trace_Item_T> Sought;
    std::vector<Trace_Stack_T> Stacks;
    Position_T Where;  // the line of the call
};
struct Return_Event {
    int Depth;
    const char *Function;
    std::optional<Trace_Item_T> Sought;
    enum Result_T { Nothing, Size, Found, Removed, Built } Result;
    int Number;           // Size: the size; Found: 1 or 0; Removed (an answer of nothing): 1 or 0
    Trace_Stack_T Stack;  // Built: the stack built
    Position_T Where;     // the line that returned
};
struct Push_Event {
    int Depth;
    Trace_Item_T Item;
    Trace_Stack_T Stack;  // after
    Position_T Where;     // the line that pushed
};
struct Pop_Event {
    int Depth;
    Trace_Item_T Item;
    Trace_Stack_T Stack;
    Position_T Where;
};
struct Create_Event {
    int Depth;
    std::string Stack;
};
struct Release_Event {
    int Depth;
    std::string Stack;
};
struct Slot_Event {
    int Depth;
    int Slot;
    std::string Stack;  // its name from now on
    std::string From;   // its name before
};
struct Make_Event {
    int Depth;
    Trace_Item_T Item;  // the key and the record's number
    std::string Name;
    const char *Mode;
};
struct Free_Event {
    int Depth;
    Trace_Item_T Item;
};
struct Free_Name_Event {
    int Depth;
    std::string Name;
    int Record;  // 0: never stored
};

// A value as the trace shows it: a pointer told by what it designates.
struct Shown_T {
    enum Kind_T { Number, Truth, Null, Stack, Record, Node, Address, Text, Fields } Kind = Null;
    long long Heap = 0;     // the id of the record or node it is on the free store, 0: none
    long long Integer = 0;  // Number, Truth (1 or 0)
    std::string Name{};     // Stack: its name; Record: its label; Text: the bytes
    std::vector<std::pair<const char *, Shown_T>> Members{};  // Fields
};
using Shown_Fields_T = std::vector<std::pair<const char *, Shown_T>>;

// The code as it runs: a function's entry and return, a statement, a condition, a local.
struct Enter_Event {
    int Depth;
    const char *Function;
    Position_T Where;  // the function's first line
    Shown_Fields_T Arguments;
};
struct Leave_Event {
    int Depth;
    const char *Function;
    std::optional<Shown_T> Result;  // none from a void function
};
struct Line_Event {
    int Depth;
    const char *Function;
    Position_T Where;
};
struct Condition_Event {
    int Depth;
    const char *Function;
    Position_T Where;
    bool Outcome;
};
struct Local_Event {
    int Depth;
    const char *Function;
    Position_T Where;
    const char *Name;
    Shown_T Value;
};
// The heap: a record or node made (its fields), a field changed, a record released.
struct Heap_Event {
    enum Kind_T { Allocated, Changed, Released } Kind;
    int Depth;
    long long Id;
    const char *Type;       // Allocated: the struct's name ("Node_Tag", "SeqRec_T", "char[]" ...)
    Shown_Fields_T Fields;  // Allocated: all; Changed: the one changed
};
// Dialogue bytes written since the last event: where they start in standard output, and they.
struct Output_Event {
    int Depth;
    std::uint64_t Offset;
    std::string Bytes;
};
// The program stops on an error: the message it gives.
struct Stop_Event {
    const char *Message;
};

using Trace_Event_T =
    std::variant<Start_Event, End_Event, Request_Start_Event, Request_Event, Call_Event, Return_Event,
                 Push_Event, Pop_Event, Create_Event, Release_Event, Slot_Event, Make_Event, Free_Event,
                 Free_Name_Event, Enter_Event, Leave_Event, Line_Event, Condition_Event, Local_Event,
                 Heap_Event, Output_Event, Stop_Event>;

// The version of the JSON's meaning, in the start event; a change of meaning bumps it.
constexpr int Trace_Schema = 2;

// A request's header in the text trace, "request 3: w 0 1 2", with the answers read so far.
struct Request_Header_T {
    int Index;
    char Letter;
    const std::vector<Trace_Answer_T> *Answers;
};

// The writers.
void Write_Text_Event(const Trace_Event_T &Event);
void Write_Text_Header(const Request_Header_T &Header);
void Write_Json_Event(const Trace_Event_T &Event);
void Write_Compact_Event(const Trace_Event_T &Event);
// The same record for the page's channel of events (Write_Event_Records), where a
// local also names its function and file: that channel has no enter.
void Write_Page_Event(const Trace_Event_T &Event);

// What a pointer designates, as the tracer knows it: a stack by its name, a stored
// record by its label, a name array by its text; its id on the free store (0: none).
struct Seen_Pointer_T {
    Shown_T::Kind_T Kind;
    std::string_view Name;  // valid until the next question
    long long Heap;
};
class Pointer_Teller_T {
public:
    virtual Seen_Pointer_T Seen(const void *Address) const = 0;  // Address not null

protected:
    ~Pointer_Teller_T() = default;
};

// The code's own events in the compact trace, written straight from what the watcher
// was told (they come by the million: building each as an event first was most of a
// traced run), the same records as Write_Compact_Event writes for them; the dialogue
// so far has been told. Teller names each pointer.
void Write_Compact_Line(unsigned Line);
void Write_Compact_Condition(unsigned Line, bool Outcome);
void Write_Compact_Local(unsigned Line, const Named_T &Local, const Pointer_Teller_T &Teller);
void Write_Compact_Enter(const char *Function, const Position_T &Where, std::span<const Named_T> Arguments,
                         const Pointer_Teller_T &Teller);
void Write_Compact_Leave(const Value_T *Answer, const Pointer_Teller_T &Teller);
void Write_Compact_Allocated(long long Id, const char *Type, const Value_T &Fields,
                             const Pointer_Teller_T &Teller);
void Write_Compact_Changed(long long Id, const char *Field, const Value_T &Value,
                           const Pointer_Teller_T &Teller);
void Write_Compact_Freed(long long Id);

// Writes the lines held and then the compact stop record of Message (and Detail, or
// null). Needs no free store.
void Write_Compact_Stop(const char *Message, const char *Detail);

// For the writers: writes Text and a line break on standard error, after the
// dialogue so far; first a line break that ends a dialogue line left open, where the
// two streams share a file and the line is really open there.
void Write_Trace_Line(std::string_view Text);

// For the compact writer: writes Length bytes of Bytes as they are, after the dialogue
// so far, which the caller has flushed (the records come by the million, most of a few
// bytes); the last ones, once the program stops. Bytes must hold at least 32 bytes,
// whatever Length: a short record is copied whole.
void Write_Trace_Bytes(const char *Bytes, std::size_t Length);
void Write_Last_Trace_Bytes(const char *Bytes, std::size_t Length);
// The same for the page's channel of events: held, and written with the lines held,
// a record never split between two writes. Needs no free store.
void Write_Page_Record(const char *Bytes, std::size_t Length);

// Where trace lines go: writes all Length bytes of Text; false when it could not (the
// tracer's Trace_Sink_T, the same type).
using Line_Sink_T = bool (*)(const char *Text, std::size_t Length);

// Where trace lines go from now on, and whether they share a file with the dialogue.
// On standard error (Given null), and on Given where Hold says so, they are held and
// written many at once, always before the dialogue that came after them.
void Start_Trace_Lines(Line_Sink_T Given, bool Hold = false);

// Writes the lines held, at the end of the trace.
void Write_Held_Lines();

// The page's channel of the lines run (--trace=both, where the page asks for it): its
// words are held here and written with the lines held, a record never split between
// two writes. Inline, as a line is told: a complement of 100 has half a million.
struct Code_Line_Words_T {
    std::uint32_t Words[16384]{};
    std::size_t Length = 0;
    std::size_t Steps = 0;  // of them the word 0, a step: the reader need not count them
    bool Named = false;     // a function is named among them (see tracer.cpp's Page_Function)
};
extern Code_Line_Words_T Code_Line_Words;

// Room for Count more words (at most the whole buffer), the words held written first
// when there is not.
inline void Make_Code_Line_Room(std::size_t Count) {
    if (Count > std::size(Code_Line_Words.Words) - Code_Line_Words.Length) Write_Held_Lines();
}
inline void Write_Code_Line_Word(std::uint32_t Word) {
    Make_Code_Line_Room(1);
    Code_Line_Words.Words[Code_Line_Words.Length++] = Word;
    Code_Line_Words.Steps += Word == 0 ? 1 : 0;  // no word of a line or a name is 0
}

// Writes the lines held and then the JSON stop event of Message (and Detail, or
// null); from now on the dialogue is not flushed before a trace line, since it may be
// what failed. Needs no free store.
void Write_Stop_Event(const char *Message, const char *Detail);

// The trace goes to standard error, where the person reads the program's messages.
bool Q_Trace_On_Standard_Error();

}  // namespace common
