/*
 * Reads and writes student records field by field on the shared console. A reader answers false
 * when no value came, and Read_Rec passes that on at once, so one missing answer ends the whole
 * dialogue. The name array from Read_String goes to Read_Rec's caller on success.
 */
#include "data.h"

#include <cassert>

#include "console.h"
#include "rd_str.h"

namespace brannoch {

using common::Read_Number;
using common::Write_Number;
using common::Write_Text;

bool Read_Key(Key_T &Key) {
    StuNum_T StuNum = 0;
    if (!Read_Number(StuNum)) return false;
    // Key is set after a successful read, so on failure the caller's value is unchanged.
    Key = StuNum;
    return true;
}

void Write_Key(Key_T Key) { Write_Number(Key); }

Key_T Get_Key(StudentRec_T StRec) { return StRec.StuNum; }

bool Read_Mode(StudyMode_T &Mode) {
    Write_Text("\nFull Time Modular please enter 1 ");
    Write_Text("\nPart Time Modular please enter 2 ");
    Write_Text("\nFull Time Non-Modular please enter 3 ");
    Write_Text("\nPart Time Non-Modular please enter 4 ");
    Write_Text("\n ====>  ");
    std::int16_t InData = 0;
    if (!Read_Number(InData)) return false;
    StudyMode_T Result = FullTimeMod;  // for 1, and for every number outside 1 to 4
    switch (InData) {
        case 2: Result = PartTimeMod; break;
        case 3: Result = FullTimeNonMod; break;
        case 4: Result = PartTimeNonMod; break;
        default: break;
    }
    Mode = Result;
    return true;
}

// There is no default case: a value outside the four modes writes nothing.
void Write_Mode(StudyMode_T Mode) {
    switch (Mode) {
        case FullTimeMod: Write_Text("Full Time Modular"); break;
        case PartTimeMod: Write_Text("\nPart Time Modular"); break;
        case FullTimeNonMod: Write_Text("\nFull Time Non-Modular"); break;
        case PartTimeNonMod: Write_Text("\nPart Time Non-Modular"); break;
    }
}

bool Read_Rec(StudentRec_T &StRec) {
    Write_Text("\nNumber ==> ");
    if (!Read_Number(StRec.StuNum)) return false;
    Write_Text("\nName ==> ");
    StRec.Name = Read_String();
    if (StRec.Name == nullptr) return false;
    Write_Text("\nMode of study ");
    if (Read_Mode(StRec.Mode)) return true;
    // The name was read before the mode failed, so it must be released here; the null then keeps
    // StRec from pointing at a released array.
    Free_String(StRec.Name);
    StRec.Name = nullptr;
    return false;
}

void Write_Rec(StudentRec_T Rec) {
    assert(Rec.Name != nullptr);
    Write_Text("\nNumber is ");
    Write_Number(Rec.StuNum);
    Write_Text("\nName is  ");
    Write_Text(Rec.Name);
    Write_Text("\nMode of study is ");
    Write_Mode(Rec.Mode);
    Write_Text("\n");
}

}  // namespace brannoch
