#include "trace.h"

#include <map>
#include <string>

#include "rd_str.h"
#include "stack.h"
#include "store.h"
#include "trace_line.h"

namespace brannoch {

using common::Write_Trace;

namespace {

int Made = 0;                                // stored records made so far
std::map<const StudentRec_T *, int> Labels;  // the number of each stored record alive
std::map<const char *, int> Named;           // the stored record each name array belongs to

std::string Label(const StudentRec_T *Stored) {
    const auto Found = Labels.find(Stored);
    return Found == Labels.end() ? "#?" : "#" + std::to_string(Found->second);
}

void Note_Stack(Stack_Event_T Event, KAPRec_T KAPRec) {
    Write_Trace(0, (Event == Pushed ? "Push key " : "Pop key ") + std::to_string(KAPRec.Key) + " (" +
                       Label(KAPRec.Address) + ")");
}

void Note_Store(Store_Event_T Event, KAPRec_T KAPRec) {
    if (Event == Stored) {
        Labels[KAPRec.Address] = ++Made;
        Named[KAPRec.Address->Name] = Made;
        Write_Trace(0, "Make_KAPRec " + Label(KAPRec.Address) + ": number " + std::to_string(KAPRec.Key) +
                           ", name " + KAPRec.Address->Name);
    } else {
        Write_Trace(0, "Free_RecMemory " + Label(KAPRec.Address));
        Labels.erase(KAPRec.Address);
    }
}

void Note_Name(Name_T Name) {
    const auto Owner = Named.find(Name);
    const std::string Whose =
        Owner == Named.end() ? "never stored" : "the name of #" + std::to_string(Owner->second);
    Write_Trace(0, std::string("Free_String ") + Name + " (" + Whose + ")");
    if (Owner != Named.end()) Named.erase(Owner);
}

}  // namespace

void Start_Brannoch_Trace() {
    Observe_Stacks(Note_Stack);
    Observe_Store(Note_Store);
    Observe_Strings(Note_Name);
}

}  // namespace brannoch
