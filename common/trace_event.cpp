// Trace lines onto standard error, in step with the dialogue.
#include "trace_event.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console.h"
#include "platform.h"
#include "stop.h"

namespace common {

namespace {

// A write for each line was most of a traced run's time: lines are held in order
// until the dialogue writes (but into a trace file) or waits for input (see
// Before_Output), the end is told, or there is no more room. Not on the free store,
// so the end can be told when it is exhausted.
struct Held_Lines_T {
    char Text[262144]{};  // a write each quarter megabyte: at 16 KiB the writes cost a tenth more
    std::size_t Length = 0;
};

struct Trace_Lines_T {
    Line_Sink_T Sink = Write_Error;
    bool Joined = false;               // standard error shows among standard output
    bool Echoes = false;               // standard input is a terminal, whose echo may end a typed line
    std::uint64_t Written_Before = 0;  // the dialogue's length at the last trace line
    bool Holds = false;                // lines on standard error are held and written many at once
    bool Stopping = false;             // the program stops: the dialogue is not flushed again
    Held_Lines_T Held;
};

Trace_Lines_T Lines;  // the trace's lines, all of their state

// The page's records of events, held as the lines are: a write each is a call into the page.
struct Held_Records_T {
    char Bytes[262144]{};
    std::size_t Length = 0;
};
Held_Records_T Records;

void Write_Held_Records() {
    if (Records.Length == 0) return;
    Write_Event_Records(Records.Bytes, Records.Length);
    Records.Length = 0;
}

// A record this short is copied as Short_Record bytes (see Write_Trace_Bytes).
constexpr std::size_t Short_Record = 32;

// A trace that cannot be written would leave a tool reading half a story: stop at
// once, and tell no end, which could not be written either.
[[noreturn]] void Error_Failed() {
    Watch(nullptr);
    Stop("cannot write to standard error: stopping");
}

// Holds Length bytes of Line, or writes them, after those held, when they cannot be held.
void Hold_Or_Write(const char *Line, std::size_t Length) {
    if (Lines.Holds && Length <= sizeof Lines.Held.Text) {
        if (Length > sizeof Lines.Held.Text - Lines.Held.Length) Write_Held_Lines();
        std::copy(Line, Line + Length, Lines.Held.Text + Lines.Held.Length);
        Lines.Held.Length += Length;
        return;
    }
    Write_Held_Lines();
    if (!Lines.Sink(Line, Length)) Error_Failed();
}

}  // namespace

Code_Line_Words_T Code_Line_Words;

void Start_Trace_Lines(Line_Sink_T Given, bool Hold) {
    Lines.Sink = Given != nullptr ? Given : Write_Error;
    Lines.Joined = Given == nullptr && Q_Error_Joins_Output();
    Lines.Echoes = Q_Input_Is_Terminal();
    Lines.Written_Before = 0;
    Lines.Holds = Given == nullptr || Hold;
    Lines.Stopping = false;
    Lines.Held.Length = 0;
    Code_Line_Words.Length = 0;
    Code_Line_Words.Steps = 0;
    Code_Line_Words.Named = false;
    Records.Length = 0;
    // A trace file is read after the run, or beside it: its lines need not come before
    // each piece of the dialogue, which would write them in hundreds of small pieces.
    Before_Output(Lines.Holds ? Write_Held_Lines : nullptr, Given == nullptr);
}

void Write_Held_Lines() {
    if (Code_Line_Words.Length > 0) {
        Write_Code_Lines(Code_Line_Words.Words, Code_Line_Words.Length, Code_Line_Words.Steps,
                         Code_Line_Words.Named);
        Code_Line_Words.Length = 0;
        Code_Line_Words.Steps = 0;
        Code_Line_Words.Named = false;
    }
    Write_Held_Records();
    const std::size_t Length = Lines.Held.Length;
    Lines.Held.Length = 0;  // gone even when the write fails, so that the stop does not try them again
    if (Length > 0 && !Lines.Sink(Lines.Held.Text, Length)) Error_Failed();
}

// A short line is made on the stack, so that the last event can be told when the free
// store is exhausted; each line is held whole, or written in one write.
void Write_Trace_Line(std::string_view Text) {
    if (!Lines.Stopping) Flush_Console();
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
    Hold_Or_Write(Line, Length);
    Lines.Written_Before = Mark.Written;
}

void Write_Trace_Bytes(const char *Bytes, std::size_t Length) {
    if (Lines.Holds && Length <= Short_Record && Short_Record <= sizeof Lines.Held.Text - Lines.Held.Length) {
        // Byte by byte: the record's bytes were just written so, and a wider load of
        // them would wait for each store (a fixed 32-byte move cost twice as long).
        char *const To = Lines.Held.Text + Lines.Held.Length;
        for (std::size_t At = 0; At < Length; ++At) To[At] = Bytes[At];
        Lines.Held.Length += Length;
        return;
    }
    Hold_Or_Write(Bytes, Length);
}

void Write_Page_Record(const char *Bytes, std::size_t Length) {
    if (Length > sizeof Records.Bytes - Records.Length) Write_Held_Records();
    if (Length > sizeof Records.Bytes) return Write_Event_Records(Bytes, Length);
    std::copy(Bytes, Bytes + Length, Records.Bytes + Records.Length);
    Records.Length += Length;
}

void Write_Last_Trace_Bytes(const char *Bytes, std::size_t Length) {
    Write_Held_Lines();
    Lines.Stopping = true;
    Hold_Or_Write(Bytes, Length);
}

bool Q_Trace_On_Standard_Error() { return Lines.Sink == Write_Error; }

// Message and Detail are short texts of the program's own (and the system's words for
// an error): quoted on the stack, a byte that needs it escaped.
void Write_Stop_Event(const char *Message, const char *Detail) {
    Write_Held_Lines();
    Lines.Stopping = true;
    char Line[512] = "{\"event\":\"stop\",\"depth\":0,\"message\":\"";
    std::size_t Length = std::char_traits<char>::length(Line);
    const auto Quote = [&Line, &Length](const char *Text) {
        for (; *Text != '\0' && Length < sizeof Line - 8; ++Text) {
            const auto Byte = static_cast<unsigned char>(*Text);
            if (Byte == '"' || Byte == '\\') {
                Line[Length++] = '\\';
                Line[Length++] = static_cast<char>(Byte);
            } else if (Byte < 0x20 || Byte >= 0x7f) {
                const char *const Hex = "0123456789abcdef";
                const char Escaped[] = {'\\', 'u', '0', '0', Hex[Byte >> 4], Hex[Byte & 15]};
                std::copy(Escaped, Escaped + sizeof Escaped, Line + Length);
                Length += sizeof Escaped;
            } else {
                Line[Length++] = static_cast<char>(Byte);
            }
        }
    };
    Quote(Message);
    if (Detail != nullptr) {
        Quote(": ");
        Quote(Detail);
    }
    Line[Length++] = '"';
    Line[Length++] = '}';
    Write_Trace_Line(std::string_view(Line, Length));
}

}  // namespace common
