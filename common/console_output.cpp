// The console's output: gathered in blocks, handed over in one write each.
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "console.h"
#include "console_parts.h"
#include "stop.h"

namespace common {

namespace {

struct Output_T {
    std::streambuf *To = nullptr;
    char Gathered[4096]{};  // written and not yet handed to To
    std::size_t Gathered_Length = 0;
    std::uint64_t Handed_Over = 0;       // bytes handed to To since it was attached
    bool Last_Line_Open = false;         // the last byte handed over was not a line break
    bool Waited = false;                 // a read has waited for input since the last text, and the
                                         // input it got ended with a line break
    void (*Before_Waiting)() = nullptr;  // see Before_Output
    void (*Before_Handing)() = nullptr;
    void (*Output_Seen)(const char *Text, std::size_t Length) = nullptr;  // see Show_Output
};

Output_T Output;  // the console's output, all of its state

// Output that is lost would leave the user talking to nothing: stop at once.
[[noreturn]] void Output_Failed() { Stop("cannot write to standard output: stopping"); }

void Check_Attached() { assert(Output.To != nullptr && "the console is used before it is attached"); }

// Hands Length bytes of Text to the stream at once.
void Send(const char *Text, std::size_t Length) {
    if (Output.Before_Handing != nullptr) Output.Before_Handing();
    if (Output.Output_Seen != nullptr) Output.Output_Seen(Text, Length);
    Output.Handed_Over += Length;
    Output.Last_Line_Open = Text[Length - 1] != '\n';
    const auto Count = static_cast<std::streamsize>(Length);
    if (Output.To->sputn(Text, Count) != Count) Output_Failed();
}

void Hand_Over() {
    const std::size_t Length = Output.Gathered_Length;
    Output.Gathered_Length = 0;
    if (Length > 0) Send(Output.Gathered, Length);
}

// Makes room for Length more bytes, handing over what was gathered when it must.
void Make_Room(std::size_t Length) {
    Check_Attached();
    Output.Waited = false;
    if (Length > sizeof Output.Gathered - Output.Gathered_Length) Hand_Over();
}

}  // namespace

void Attach_Output(std::streambuf *Out) {
    if (Output.To != nullptr) Hand_Over();  // what was written goes where it was headed
    Output = Output_T{Out};
}

void Before_Wait() {
    Flush_Console();
    if (Output.Before_Waiting != nullptr) Output.Before_Waiting();
    Output.Waited = true;
}

void Before_Output(void (*Hook)(), bool Before_Writes) {
    Output.Before_Waiting = Hook;
    Output.Before_Handing = Before_Writes ? Hook : nullptr;
}

void Show_Output(void (*Seen)(const char *Text, std::size_t Length)) { Output.Output_Seen = Seen; }

void Note_Block_Read(bool Ends_Line) { Output.Waited = Output.Waited && Ends_Line; }

void Flush_Console() {
    Check_Attached();
    Hand_Over();
    if (Output.To->pubsync() != 0) Output_Failed();
}

std::uint64_t Output_Written() { return Output.Handed_Over + Output.Gathered_Length; }

Output_Mark_T Output_Mark() {
    if (Output.Gathered_Length == 0) return {Output.Handed_Over, Output.Last_Line_Open, Output.Waited};
    return {Output.Handed_Over + Output.Gathered_Length, Output.Gathered[Output.Gathered_Length - 1] != '\n',
            Output.Waited};
}

void Write_Text(const char *Text) {
    const std::size_t Length = std::strlen(Text);
    if (Length == 0) return;
    Make_Room(Length);
    if (Length > sizeof Output.Gathered) {
        Send(Text, Length);
        return;
    }
    std::memcpy(Output.Gathered + Output.Gathered_Length, Text, Length);
    Output.Gathered_Length += Length;
}

// The digits go straight into the gathered output.
void Write_Number(std::int16_t Number) {
    constexpr std::size_t Longest = 6;  // "-32768"
    Make_Room(Longest);
    char *const First = Output.Gathered + Output.Gathered_Length;
    const auto [Last, Error] = std::to_chars(First, Output.Gathered + sizeof Output.Gathered, Number);
    assert(Error == std::errc());
    Output.Gathered_Length += static_cast<std::size_t>(Last - First);
}

}  // namespace common
