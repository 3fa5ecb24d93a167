// HOOK: where the trace watches skelvar's stacks. Private to the stack, the
// utilities and the trace; the data types' own headers know nothing of it.
//
// Every report comes after the operation it tells of has happened, so an allocation
// that fails reports nothing. While nobody watches a report costs one test; in a
// build with the trace compiled out (STACK_DEMOS_NO_TRACE) it costs nothing.
#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

#include "data.h"
#include "sequence.h"
#include "stack.h"

namespace skelvar::hook {

// What a watcher is told.
struct Watcher_T {
    void (*Created)(Stack_T Stack);
    void (*Freed)(Stack_T Stack);  // the handle only names the stack: it is gone
    void (*Pushed)(Element_T Element, Stack_T Stack);
    void (*Popped)(Element_T Element, Stack_T Stack);
    // A recursive utility starts: its name, the element it seeks (or null), its stacks
    // (Stack2 null when it has one).
    void (*Called)(const char *Function, const Element_T *Element, Stack_T Stack1, Stack_T Stack2);
    void (*Answered)(std::int16_t Answer);  // the latest utility answers a number
    void (*Built)(Stack_T Answer);          // the latest utility answers a stack
    void (*Left)();                         // the latest utility returns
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

// Marks one call of a recursive utility for as long as it runs. A utility that
// answers hands its answer over with Returns, which gives it back unchanged.
class Call_Mark_T {
public:
    Call_Mark_T(const char *Function, Stack_T Stack) { Call(Function, nullptr, Stack, nullptr); }
    Call_Mark_T(const char *Function, Element_T Element, Stack_T Stack) { Call(Function, &Element, Stack, nullptr); }
    Call_Mark_T(const char *Function, Stack_T Stack1, Stack_T Stack2) { Call(Function, nullptr, Stack1, Stack2); }
    ~Call_Mark_T() {
        if (Q_Watched()) [[unlikely]]
            Watcher->Left();
    }
    Call_Mark_T(const Call_Mark_T &) = delete;
    Call_Mark_T &operator=(const Call_Mark_T &) = delete;

    std::int16_t Returns(std::int16_t Answer) const {
        if (Q_Watched()) [[unlikely]]
            Watcher->Answered(Answer);
        return Answer;
    }
    template <std::same_as<Stack_T> Answer_T>  // exactly a stack, so that Returns(0) is a number
    Answer_T Returns(Answer_T Answer) const {
        if (Q_Watched()) [[unlikely]]
            Watcher->Built(Answer);
        return Answer;
    }

private:
    static void Call(const char *Function, const Element_T *Element, Stack_T Stack1, Stack_T Stack2) {
        if (Q_Watched()) [[unlikely]]
            Watcher->Called(Function, Element, Stack1, Stack2);
    }
};

// The elements of a sequence, first to last, read beside it: its position does not
// move and no stack operation is counted.
std::vector<Element_T> Elements(Sequence_T Sequence);

}  // namespace skelvar::hook
