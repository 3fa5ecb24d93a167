#include "store.h"

#include <cassert>

namespace brannoch {

namespace {

Store_Observer_T Observer = nullptr;

}  // namespace

KAPRec_T Make_KAPRec(StudentRec_T Rec) {
    const KAPRec_T KAPRec{Get_Key(Rec), new StudentRec_T{Rec}};
    if (Observer != nullptr) Observer(Stored, KAPRec);
    return KAPRec;
}

Key_T Get_KAPRecKey(KAPRec_T KAPRec) { return KAPRec.Key; }

StudentRec_T Get_DataRec(KAPRec_T KAPRec) {
    assert(KAPRec.Address != nullptr);
    return *KAPRec.Address;
}

void Free_RecMemory(KAPRec_T KAPRec) {
    if (Observer != nullptr) Observer(Released, KAPRec);
    delete KAPRec.Address;
}

void Observe_Store(Store_Observer_T Observe) { Observer = Observe; }

}  // namespace brannoch
