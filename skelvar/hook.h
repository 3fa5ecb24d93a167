// HOOK: where the trace watches skelvar's stacks. Private to the stack, the
// utilities and the trace; the data types' own headers know nothing of it.
//
// The stack and the utilities report here; the trace implements the Tell_ functions.
// A change is reported after it has happened, so an allocation that fails reports
// nothing; a release just before it, while what it releases can still be named (a
// release cannot fail). While nobody watches a report costs one test; in a
// build with the trace compiled out (STACK_DEMOS_NO_TRACE) it costs nothing.
#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

#include "data.h"
#include "sequence.h"
#include "stack.h"
#include "trace_event.h"

namespace skelvar::hook {

// What the trace is told, out of the way of the operations (cold, never inlined).
#define SKELVAR_TOLD [[gnu::cold, gnu::noinline]]
SKELVAR_TOLD void Tell_Created(Stack_T Stack);
SKELVAR_TOLD void Tell_Freeing(Stack_T Stack);
SKELVAR_TOLD void Tell_Pushed(Stack_T Stack);  // the element pushed is its top
SKELVAR_TOLD void Tell_Popped(Element_T Element, Stack_T Stack);
// A recursive utility starts: its name, whether it Seeks an Element, its stacks
// (Stack2 null when it has one).
SKELVAR_TOLD void Tell_Called(const char *Function, bool Seeks, Element_T Element, Stack_T Stack1,
                              Stack_T Stack2);
SKELVAR_TOLD void Tell_Answered(std::int16_t Answer);  // the latest utility returns a number
SKELVAR_TOLD void Tell_Built(Stack_T Answer);          // the latest utility returns a stack
SKELVAR_TOLD void Tell_Left();                         // the latest utility returns nothing
#undef SKELVAR_TOLD

inline void Report_Created(Stack_T Stack) { common::Tell_Trace(Tell_Created, Stack); }
inline void Report_Freeing(Stack_T Stack) { common::Tell_Trace(Tell_Freeing, Stack); }
inline void Report_Push(Stack_T Stack) { common::Tell_Trace(Tell_Pushed, Stack); }
inline void Report_Pop(Element_T Element, Stack_T Stack) { common::Tell_Trace(Tell_Popped, Element, Stack); }

// Marks one call of a recursive utility that answers nothing, for as long as it runs.
class Call_Mark_T {
public:
    Call_Mark_T(const char *Function, Stack_T Stack) { Tell_Call(Function, false, 0, Stack, nullptr); }
    Call_Mark_T(const char *Function, Element_T Element, Stack_T Stack) {
        Tell_Call(Function, true, Element, Stack, nullptr);
    }
    ~Call_Mark_T() { common::Tell_Trace(Tell_Left); }
    Call_Mark_T(const Call_Mark_T &) = delete;
    Call_Mark_T &operator=(const Call_Mark_T &) = delete;

    static void Tell_Call(const char *Function, bool Seeks, Element_T Element, Stack_T Stack1,
                          Stack_T Stack2) {
        common::Tell_Trace(Tell_Called, Function, Seeks, Element, Stack1, Stack2);
    }
};

// Marks one call of a recursive utility that answers: every return hands its answer
// over with Returns, which tells the trace that the call ends and gives the answer
// back unchanged.
class Answer_Mark_T {
public:
    Answer_Mark_T(const char *Function, Stack_T Stack) {
        Call_Mark_T::Tell_Call(Function, false, 0, Stack, nullptr);
    }
    Answer_Mark_T(const char *Function, Element_T Element, Stack_T Stack) {
        Call_Mark_T::Tell_Call(Function, true, Element, Stack, nullptr);
    }
    Answer_Mark_T(const char *Function, Stack_T Stack1, Stack_T Stack2) {
        Call_Mark_T::Tell_Call(Function, false, 0, Stack1, Stack2);
    }
    Answer_Mark_T(const Answer_Mark_T &) = delete;
    Answer_Mark_T &operator=(const Answer_Mark_T &) = delete;

    // Called on the mark of the call that returns, though it needs nothing of it.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    std::int16_t Returns(std::int16_t Answer) const {
        common::Tell_Trace(Tell_Answered, Answer);
        return Answer;
    }
    template <std::same_as<Stack_T> Answer_T>  // exactly a stack, so that Returns(0) is a number
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    Answer_T Returns(Answer_T Answer) const {
        common::Tell_Trace(Tell_Built, Answer);
        return Answer;
    }
};

// The elements of a sequence, first to last, read beside it: its position does not
// move and no stack operation is counted.
std::vector<Element_T> Elements(Sequence_T Sequence);

}  // namespace skelvar::hook
