// HOOK: where the trace watches brannoch's stack, store and names. Private to those
// modules and the trace; the data types' own headers know nothing of it.
//
// Every report comes after the operation it tells of has happened, so an allocation
// that fails reports nothing; what was released is named by its address alone. While
// nobody watches a report costs one test; in a build with the trace compiled out
// (STACK_DEMOS_NO_TRACE) it costs nothing.
#pragma once

#include <vector>

#include "stack.h"
#include "store.h"

namespace brannoch::hook {

// What a watcher is told.
struct Watcher_T {
    void (*Created)(Stack_T Stack);
    void (*Freed)(Stack_T Stack);
    void (*Pushed)(Element_T Element, Stack_T Stack);
    void (*Popped)(Element_T Element, Stack_T Stack);
    void (*Stored)(KAPRec_T KAPRec);        // Make_KAPRec made its stored record
    void (*Released)(KAPRec_T KAPRec);      // Free_RecMemory released its stored record
    void (*Name_Freed)(const char *Name);  // Free_String released the array
};

inline const Watcher_T *Watcher = nullptr;  // null: nobody watches

inline bool Q_Watched() {
#ifdef STACK_DEMOS_NO_TRACE
    return false;
#else
    return Watcher != nullptr;
#endif
}

inline void Report_Created(Stack_T Stack) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Created(Stack);
}
inline void Report_Freed(Stack_T Stack) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Freed(Stack);
}
inline void Report_Push(Element_T Element, Stack_T Stack) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Pushed(Element, Stack);
}
inline void Report_Pop(Element_T Element, Stack_T Stack) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Popped(Element, Stack);
}
inline void Report_Stored(KAPRec_T KAPRec) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Stored(KAPRec);
}
inline void Report_Released(KAPRec_T KAPRec) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Released(KAPRec);
}
inline void Report_Name_Freed(const char *Name) {
    if (Q_Watched()) [[unlikely]]
        Watcher->Name_Freed(Name);
}

// The entries of a stack, top first, read beside it.
std::vector<Element_T> Entries(Stack_T Stack);

}  // namespace brannoch::hook
