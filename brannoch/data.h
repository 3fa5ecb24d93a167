// DATA: the student record, its key and mode of study, and their console I/O.
//
// A record is a plain value. Copies of a record share its name array: copying
// copies the pointer, not the characters.
#pragma once

#include <cstdint>

namespace brannoch {

using StuNum_T = std::int16_t;
// A one-word, NUL-terminated name in an array on the free store (see Read_String).
using Name_T = char *;
using Key_T = std::int16_t;

enum StudyMode_T : std::int16_t { FullTimeMod = 0, PartTimeMod = 1, FullTimeNonMod = 2, PartTimeNonMod = 3 };

struct StudentRec_T {
    StuNum_T StuNum;
    Name_T Name;
    StudyMode_T Mode;
};

using DataRec_T = StudentRec_T;

// Reads a key, with no prompt. False when none was read.
bool Read_Key(Key_T &Key);

// Writes Key in decimal, with nothing before or after it.
void Write_Key(Key_T Key);

// The key of a record: its student number.
Key_T Get_Key(StudentRec_T StRec);

// Asks for a mode of study and reads it: 1 to 4 select the four modes in order, any
// other number Full Time Modular. False when no number was read.
bool Read_Mode(StudyMode_T &Mode);

// Writes the name of Mode; every mode but FullTimeMod starts on a new line.
void Write_Mode(StudyMode_T Mode);

// Asks for and reads a whole record into StRec. When it answers true the caller owns
// StRec.Name, made by Read_String, and releases it with Free_String once no copy of
// the record is used. False when the dialogue was abandoned: then nothing it
// allocated is kept.
bool Read_Rec(StudentRec_T &StRec);

// Writes the record, one field a line, ending with a line break. Its name must be
// a name array (Read_Rec's), not null.
void Write_Rec(StudentRec_T Rec);

}  // namespace brannoch
