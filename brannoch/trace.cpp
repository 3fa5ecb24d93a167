#include "trace.h"

#include "data.h"

namespace brannoch {

namespace {

const char *Mode_Text(StudyMode_T Mode) {
    switch (Mode) {
        case FullTimeMod: return "Full Time Modular";
        case PartTimeMod: return "Part Time Modular";
        case FullTimeNonMod: return "Full Time Non-Modular";
        case PartTimeNonMod: return "Part Time Non-Modular";
    }
    return "";
}

// A stored record is a student record.
common::Trace_Record_T Record(const void *Stored) {
    const StudentRec_T &Rec = *static_cast<const StudentRec_T *>(Stored);
    return {Get_Key(Rec), Rec.Name, Mode_Text(Rec.Mode)};
}

}  // namespace

const common::Trace_Names_T Trace_Names{"brannoch", "stack", "temporary", {}, Record};

}  // namespace brannoch
