/*
 * Keeps a copy of each record on the free store beside its key; the copy is shallow, so the name
 * array stays shared.
 */
#include "store.h"

#include <cassert>

namespace brannoch {

KAPRec_T Make_KAPRec(StudentRec_T Rec) {
    const KAPRec_T KAPRec{Get_Key(Rec), new StudentRec_T{Rec}};
    return KAPRec;
}

Key_T Get_KAPRecKey(KAPRec_T KAPRec) { return KAPRec.Key; }

StudentRec_T Get_DataRec(KAPRec_T KAPRec) {
    assert(KAPRec.Address != nullptr);
    return *KAPRec.Address;
}

void Free_RecMemory(KAPRec_T KAPRec) {
    assert(KAPRec.Address != nullptr);
    delete KAPRec.Address;
}

}  // namespace brannoch
