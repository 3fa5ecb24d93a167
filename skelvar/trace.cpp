#include "trace.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hook.h"
#include "trace_event.h"

namespace skelvar {

using common::Trace_Event_T;
using common::Trace_Stack_T;

namespace {

// A call of a utility that has not yet returned, and what it has answered so far.
struct Frame_T {
    const char *Function;
    bool Seeks;  // Element is the element it seeks
    Element_T Element;
    Stack_T Stack1;
    Stack_T Stack2;           // null when it has one stack
    std::size_t Size_Before;  // of Stack1, for Delete_R's account
    common::Trace_Result_T Result;
    std::int16_t Answer;
    Stack_T Built;
};

std::vector<Frame_T> Frames;           // innermost last
std::map<Stack_T, std::string> Names;  // the stacks that hold no slot, by what they are for
const Stack_T *Slots = nullptr;
std::size_t Slot_Count = 0;
// A slot's stack released during this request: until the slot is given another, its
// handle names nothing, and a new stack may come to have the same address.
std::vector<Stack_T> Released;
bool Started = false;   // the trace has been readied for this run
int RequestPushes = 0;  // since the last request
int RequestPops = 0;

std::string Name_Of(Stack_T Stack) {
    for (std::size_t Number = 0; Number < Slot_Count; ++Number)
        if (Slots[Number] == Stack && Released[Number] != Stack) return std::to_string(Number);
    const auto Found = Names.find(Stack);
    return Found != Names.end() ? Found->second : "a new stack";
}

Trace_Stack_T View(Stack_T Stack) {
    Trace_Stack_T Shown{Name_Of(Stack), {}};
    for (const Element_T Element : hook::Elements(Stack)) Shown.Items.push_back({Element});
    return Shown;
}

void Tell(Trace_Event_T Event) {
    Event.Depth = static_cast<int>(Frames.size());
    common::Trace(Event);
}

}  // namespace

// What a utility builds is named after the call that builds it; the slots' own
// stacks, made before any request, need no name.
void hook::Tell_Created(Stack_T Stack) {
    if (Frames.empty()) return;
    const Frame_T &Maker = Frames.back();
    const char *const Purpose =
        std::strcmp(Maker.Function, "Copy_Stack_R") == 0 ? "copy of " : "complement of ";
    Names[Stack] = Purpose + Name_Of(Maker.Stack1);
    Tell({.Kind = common::Create_Event, .Stacks = {View(Stack)}});
}

void hook::Tell_Freeing(Stack_T Stack) {
    Tell({.Kind = common::Release_Event, .Stacks = {{Name_Of(Stack), {}}}});
    Names.erase(Stack);
    for (std::size_t Number = 0; Number < Slot_Count; ++Number)
        if (Slots[Number] == Stack) Released[Number] = Stack;
}

void hook::Tell_Pushed(Stack_T Stack) {
    const Element_T Element = Top(Stack);
    ++RequestPushes;
    Tell({.Kind = common::Push_Event, .Has_Item = true, .Item = {Element}, .Stacks = {View(Stack)}});
}

void hook::Tell_Popped(Element_T Element, Stack_T Stack) {
    ++RequestPops;
    Tell({.Kind = common::Pop_Event, .Has_Item = true, .Item = {Element}, .Stacks = {View(Stack)}});
}

void hook::Tell_Called(const char *Function, bool Seeks, Element_T Element, Stack_T Stack1, Stack_T Stack2) {
    Frames.push_back({Function, Seeks, Element, Stack1, Stack2, hook::Elements(Stack1).size(),
                      common::No_Result, 0, nullptr});
    Trace_Event_T Event{.Kind = common::Call_Event,
                        .Function = Function,
                        .Has_Item = Seeks,
                        .Item = {Frames.back().Element},
                        .Stacks = {View(Stack1)}};
    if (Stack2 != nullptr) Event.Stacks.push_back(View(Stack2));
    Tell(Event);
}

// A number answered by a utility that seeks an element says whether it was found.
void hook::Tell_Answered(std::int16_t Answer) {
    Frames.back().Result = Frames.back().Seeks ? common::Found_Result : common::Number_Result;
    Frames.back().Answer = Answer;
    hook::Tell_Left();
}

void hook::Tell_Built(Stack_T Answer) {
    Frames.back().Result = common::Stack_Result;
    Frames.back().Built = Answer;
    hook::Tell_Left();
}

// A utility that seeks an element and answers nothing (Delete_R) is told by what it
// did: whether its stack lost an element.
void hook::Tell_Left() {
    const Frame_T Frame = Frames.back();
    Trace_Event_T Event{.Kind = common::Return_Event,
                        .Function = Frame.Function,
                        .Has_Item = Frame.Seeks,
                        .Item = {Frame.Element},
                        .Result = Frame.Result,
                        .Number = Frame.Answer};
    if (Frame.Result == common::Stack_Result) Event.Stacks.push_back(View(Frame.Built));
    if (Frame.Result == common::No_Result && Frame.Seeks) {
        Event.Result = common::Removed_Result;
        Event.Number = hook::Elements(Frame.Stack1).size() < Frame.Size_Before ? 1 : 0;
    }
    Tell(Event);
    Frames.pop_back();
}

void Start_Skelvar_Trace() {
    Started = true;
    Frames.clear();
    Names.clear();
    RequestPushes = 0;
    RequestPops = 0;
}

void Trace_Slots(const Stack_T *Table, std::size_t Count) {
    Slots = Table;
    Slot_Count = Count;
    Released.assign(Count, nullptr);
}

void Trace_Request(char Letter) {
    if (!Started) return;
    // By now every slot holds a stack of its own; a stack that came to hold one is named by it.
    for (std::size_t Number = 0; Number < Slot_Count; ++Number) {
        Released[Number] = nullptr;
        Names.erase(Slots[Number]);
    }
    Trace_Event_T Event{
        .Kind = common::Request_Event, .Letter = Letter, .Pushes = RequestPushes, .Pops = RequestPops};
    for (std::size_t Number = 0; Number < Slot_Count; ++Number) Event.Stacks.push_back(View(Slots[Number]));
    Tell(Event);
    RequestPushes = 0;
    RequestPops = 0;
}

}  // namespace skelvar
