// STORE: key-and-pointer records, each addressing a stored copy of a student record.
//
// A KAPRec_T is a value; all its copies address the same stored record, which lives
// until Free_RecMemory. The stored record shares its name array with the record it
// was made from; this module never allocates or releases a name array.
#pragma once

#include "data.h"

namespace brannoch {

struct KAPRec_T {
    Key_T Key;              // the stored record's student number
    StudentRec_T *Address;  // the stored record
};

// The element of the record stack.
using Element_T = KAPRec_T;

// A new key-and-pointer record, addressing a copy of Rec on the free store.
KAPRec_T Make_KAPRec(StudentRec_T Rec);

// The key. It is held in the key-and-pointer record itself, so any copy still
// answers it after the stored record was released.
Key_T Get_KAPRecKey(KAPRec_T KAPRec);

// A copy of the stored record, which must not have been released.
StudentRec_T Get_DataRec(KAPRec_T KAPRec);

// Releases the stored record, not its name array (see Free_String); KAPRec must
// address one, made by Make_KAPRec. Afterwards no
// copy of KAPRec may be given to Get_DataRec or Free_RecMemory again; Get_KAPRecKey
// still answers.
void Free_RecMemory(KAPRec_T KAPRec);

}  // namespace brannoch
