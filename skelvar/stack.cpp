#include "stack.h"

#include <cassert>

#include "console.h"
#include "sequence.h"

namespace skelvar {

using common::Write_Number;
using common::Write_Text;

namespace {

std::int16_t PushCount = 0;
std::int16_t PopCount = 0;
Stack_Observer_T Observer = nullptr;

}  // namespace

Stack_T Create_Stack() { return Create_Sequence(); }

void Push(Element_T NewElement, Stack_T Stack) {
    if (Observer != nullptr) [[unlikely]]
        Observer(Pushing, NewElement, Stack);
    if (Q_Empty(Stack) == 1) {
        Append_After_Current(NewElement, Stack);
    } else {
        Insert_Before_Current(NewElement, Stack);
        Go_To_Head(Stack);
    }
    PushCount = static_cast<std::int16_t>(PushCount + 1);
}

std::int16_t Q_EmptyStack(Stack_T Stack) { return Q_Empty(Stack); }

std::int16_t Q_FullStack(Stack_T Stack) { return Q_Full(Stack); }

void Pop(Stack_T Stack) {
    assert(Q_Empty(Stack) == 0 && "Pop on an empty stack");
    if (Observer != nullptr) [[unlikely]]
        Observer(Popping, Top(Stack), Stack);
    Delete_Current(Stack);
    PopCount = static_cast<std::int16_t>(PopCount + 1);
}

Element_T Top(Stack_T Stack) {
    assert(Q_Empty(Stack) == 0 && "Top of an empty stack");
    return Get_Current(Stack);
}

void Free_Stack(Stack_T Stack) {
    assert(Q_Empty(Stack) == 1 && "Free_Stack of a stack that is not empty");
    Free_Sequence(Stack);
}

void StackStats() {
    Write_Text("\nPushes ==> ");
    Write_Number(PushCount);
    Write_Text("\nPops ==> ");
    Write_Number(PopCount);
    Write_Text("\nPushes minus pops ==> ");
    Write_Number(static_cast<std::int16_t>(PushCount - PopCount));
}

void Observe_Stacks(Stack_Observer_T Observe) { Observer = Observe; }

}  // namespace skelvar
