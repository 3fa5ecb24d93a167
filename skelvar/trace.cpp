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

// The elements top first, in brackets, after Pushed when one is given, leaving out
// the first Skipped. A stack is a
// sequence at its head, so it is walked through the sequence, which counts nothing,
// and left at its head.
std::string Shown(Stack_T Stack, int Skipped = 0, const Element_T *Pushed = nullptr) {
    std::string Text = Pushed != nullptr ? std::to_string(*Pushed) : "";
    Go_To_Head(Stack);
    for (bool More = Q_Empty(Stack) == 0; More; --Skipped) {
        if (Skipped <= 0) {
            if (!Text.empty()) Text += ' ';
            Text += std::to_string(Get_Current(Stack));
        }
        More = Q_At_End(Stack) == 0;
        if (More) Go_To_Next(Stack);
    }
    Go_To_Head(Stack);
    return "[" + Text + "]";
}

// Each push and pop is shown with its element and the stack after it; it is told
// before it is made.
void Note_Operation(Stack_Event_T Event, Element_T Element, Stack_T Stack) {
    const bool Pushed = Event == Pushing;
    ++(Pushed ? RequestPushes : RequestPops);
    Write_Trace(Depth, (Pushed ? "Push " : "Pop ") + std::to_string(Element) + " -> " +
                           (Pushed ? Shown(Stack, 0, &Element) : Shown(Stack, 1)));
}

std::string Counted(int Count, const char *One, const char *Many) {
    return std::to_string(Count) + (Count == 1 ? One : Many);
}

// Writes the line of a call and goes a level deeper.
void Enter_Call(const std::string &Line) {
    Write_Trace(Depth, Line);
    ++Depth;
}

}  // namespace

void Start_Skelvar_Trace() { Observe_Stacks(Note_Operation); }

void Trace_Call::Enter(const char *Name, Stack_T Stack1, Stack_T Stack2) {
    Enter_Call(Name + (" " + Shown(Stack1)) + (Stack2 != nullptr ? " " + Shown(Stack2) : ""));
}

void Trace_Call::Enter(const char *Name, Element_T Element, Stack_T Stack, Seeking_T Seeking) {
    const bool Found = Seeking == Seeks_Element && Q_Empty(Stack) == 0 && Get_Current(Stack) == Element;
    Enter_Call(Name + (" " + std::to_string(Element)) + " " + Shown(Stack) + (Found ? ": found" : ""));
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
