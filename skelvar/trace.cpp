#include "trace.h"

#include <string>

#include "sequence.h"
#include "trace_line.h"

namespace skelvar {

using common::Q_Trace_On;
using common::Write_Trace;

namespace {

int Depth = 0;          // calls of the utilities now under way
int RequestPushes = 0;  // since the last request ended
int RequestPops = 0;

// The elements top first, in brackets. A stack is a sequence at its head, so it is
// walked through the sequence beneath it, which counts nothing, and left at its head.
std::string Shown(Stack_T Stack) {
    std::string Text = "[";
    Go_To_Head(Stack);
    for (bool More = Q_Empty(Stack) == 0; More;) {
        Text += std::to_string(Get_Current(Stack));
        More = Q_At_End(Stack) == 0;
        if (More) {
            Text += ' ';
            Go_To_Next(Stack);
        }
    }
    Go_To_Head(Stack);
    return Text + "]";
}

void Note_Operation(Stack_Event_T Event, Element_T Element, Stack_T Stack) {
    ++(Event == Pushed ? RequestPushes : RequestPops);
    Write_Trace(Depth,
                (Event == Pushed ? "Push " : "Pop ") + std::to_string(Element) + " -> " + Shown(Stack));
}

std::string Counted(int Count, const char *One, const char *Many) {
    return std::to_string(Count) + (Count == 1 ? One : Many);
}

}  // namespace

void Start_Skelvar_Trace() { Observe_Stacks(Note_Operation); }

Trace_Call::Trace_Call(const char *Name, const Element_T *Element, Stack_T Stack1, Stack_T Stack2,
                       Seeking_T Seeking) {
    if (!Q_Trace_On()) return;
    std::string Line = Name;
    if (Element != nullptr) Line += " " + std::to_string(*Element);
    Line += " " + Shown(Stack1);
    if (Stack2 != nullptr) Line += " " + Shown(Stack2);
    if (Seeking == Element_Sought && Q_Empty(Stack1) == 0 && Get_Current(Stack1) == *Element)
        Line += ": found";
    Write_Trace(Depth, Line);
    ++Depth;
    Entered = true;
}

void Trace_Call::Leave() { --Depth; }

void Trace_Request(char Letter, const Stack_T *Stacks, std::size_t Count) {
    if (!Q_Trace_On()) return;
    std::string Line = std::string(1, Letter) + ": " + Counted(RequestPushes, " push", " pushes") + ", " +
                       Counted(RequestPops, " pop", " pops") + ";";
    std::string Held;
    for (std::size_t Number = 0; Number < Count; ++Number)
        if (Q_Empty(Stacks[Number]) == 0)
            Held += (Held.empty() ? " " : ", ") + std::to_string(Number) + " " + Shown(Stacks[Number]);
    Write_Trace(0, Line + (Held.empty() ? " every stack empty" : " stacks" + Held));
    RequestPushes = 0;
    RequestPops = 0;
}

}  // namespace skelvar
