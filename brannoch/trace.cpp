#include "trace.h"

#include <map>
#include <string>

#include "hook.h"
#include "trace_event.h"

namespace brannoch {

using common::Trace_Event_T;
using common::Trace_Item_T;
using common::Trace_Stack_T;

namespace {

Stack_T Program_Stack = nullptr;             // the program's stack
int Made = 0;                                // stored records made so far
std::map<const StudentRec_T *, int> Labels;  // the number of each stored record alive
std::map<const char *, int> Named;           // the record each stored name belongs to
bool Started = false;                        // the trace has been readied for this run
int RequestPushes = 0;                       // since the last request
int RequestPops = 0;

int Label(const StudentRec_T *Stored) {
    const auto Found = Labels.find(Stored);
    return Found == Labels.end() ? 0 : Found->second;
}

Trace_Item_T Item(KAPRec_T KAPRec) { return {KAPRec.Key, Label(KAPRec.Address)}; }

std::string Name_Of(Stack_T Stack) { return Stack == Program_Stack ? "stack" : "temporary"; }

Trace_Stack_T View(Stack_T Stack) {
    Trace_Stack_T Shown{Name_Of(Stack), {}};
    for (const KAPRec_T &Entry : hook::Entries(Stack)) Shown.Items.push_back(Item(Entry));
    return Shown;
}

const char *Mode_Text(StudyMode_T Mode) {
    switch (Mode) {
        case FullTimeMod: return "Full Time Modular";
        case PartTimeMod: return "Part Time Modular";
        case FullTimeNonMod: return "Full Time Non-Modular";
        case PartTimeNonMod: return "Part Time Non-Modular";
    }
    return "";
}

}  // namespace

// The program's own stack is made before it is known; only the temporaries are told.
void hook::Tell_Created(Stack_T Stack) {
    if (Program_Stack != nullptr) common::Trace({.Kind = common::Create_Event, .Stacks = {View(Stack)}});
}

void hook::Tell_Freeing(Stack_T Stack) {
    common::Trace({.Kind = common::Release_Event, .Stacks = {{Name_Of(Stack), {}}}});
}

void hook::Tell_Pushed(Stack_T Stack) {
    const Element_T Element = Top(Stack);
    ++RequestPushes;
    common::Trace(
        {.Kind = common::Push_Event, .Has_Item = true, .Item = Item(Element), .Stacks = {View(Stack)}});
}

void hook::Tell_Popped(Element_T Element, Stack_T Stack) {
    ++RequestPops;
    common::Trace(
        {.Kind = common::Pop_Event, .Has_Item = true, .Item = Item(Element), .Stacks = {View(Stack)}});
}

void hook::Tell_Stored(KAPRec_T KAPRec) {
    Labels[KAPRec.Address] = ++Made;
    Named[KAPRec.Address->Name] = Made;
    common::Trace({.Kind = common::Make_Event,
                   .Has_Item = true,
                   .Item = Item(KAPRec),
                   .Name = KAPRec.Address->Name,
                   .Mode = Mode_Text(KAPRec.Address->Mode)});
}

void hook::Tell_Releasing(KAPRec_T KAPRec) {
    common::Trace({.Kind = common::Free_Event, .Has_Item = true, .Item = Item(KAPRec)});
    Labels.erase(KAPRec.Address);
}

// A name is known by the record it was stored with; one never stored says so.
void hook::Tell_Name_Freeing(const char *Name) {
    Trace_Event_T Event{.Kind = common::Free_Name_Event, .Name = Name};
    if (const auto Owner = Named.find(Name); Owner != Named.end()) {
        Event.Item.Record = Owner->second;
        Named.erase(Owner);
    }
    common::Trace(Event);
}

void Start_Brannoch_Trace() {
    Started = true;
    Made = 0;
    Labels.clear();
    Named.clear();
    RequestPushes = 0;
    RequestPops = 0;
}

void Trace_Stack(Stack_T Stack) { Program_Stack = Stack; }

void Trace_Request(char Letter) {
    if (!Started) return;
    common::Trace({.Kind = common::Request_Event,
                   .Stacks = {View(Program_Stack)},
                   .Letter = Letter,
                   .Pushes = RequestPushes,
                   .Pops = RequestPops});
    RequestPushes = 0;
    RequestPops = 0;
}

}  // namespace brannoch
