/*
 * Builds a stack on a sequence by keeping the sequence's current position at its first node
 * whenever there is one. Top and Pop can then act on the current node directly, and Push restores
 * the position after inserting. Two counters shared by all stacks record the traffic.
 */
#include "stack.h"

#include <cassert>

#include "console.h"
#include "sequence.h"

namespace skelvar {

using common::Write_Number;
using common::Write_Text;

namespace {

std::int16_t PushCount = 0;  // program-wide by design: every push of every stack, for the request a
std::int16_t PopCount = 0;   // and every pop

}  // namespace

Stack_T Create_Stack() {
    const Stack_T Stack = Create_Sequence();
    return Stack;
}

void Push(Element_T NewElement, Stack_T Stack) {
    if (Q_Empty(Stack) == 1) {
        Append_After_Current(NewElement, Stack);
    } else {
        Insert_Before_Current(NewElement, Stack);
        // Insertion leaves the old top current; without this step Top and Pop would act on the
        // second element.
        Go_To_Head(Stack);
    }
    // The sum is formed as int and then narrowed, so 32767 is followed by -32768.
    PushCount = static_cast<std::int16_t>(PushCount + 1);
}

std::int16_t Q_EmptyStack(Stack_T Stack) { return Q_Empty(Stack); }

std::int16_t Q_FullStack(Stack_T Stack) { return Q_Full(Stack); }

void Pop(Stack_T Stack) {
    assert(Q_Empty(Stack) == 0 && "Pop on an empty stack");
    // Deletion puts the position back at the head, which is the new top.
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

Stack_Counts_T Stack_Counts() { return {PushCount, PopCount}; }

void StackStats() {
    const Stack_Counts_T Counts = Stack_Counts();
    Write_Text("\nPushes ==> ");
    Write_Number(Counts.Pushes);
    Write_Text("\nPops ==> ");
    Write_Number(Counts.Pops);
    Write_Text("\nPushes minus pops ==> ");
    // Narrowing undoes the wrapping: 32768 pushes (held as -32768) and 32760 pops differ by
    // -65528, which becomes 8.
    Write_Number(static_cast<std::int16_t>(Counts.Pushes - Counts.Pops));
}

}  // namespace skelvar
