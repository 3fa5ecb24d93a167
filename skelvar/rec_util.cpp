/*
 * Walks stacks by recursion, one level per element, with the C++ call stack holding the elements
 * taken off until they are pushed back. Top has to be read before Pop, which deletes the node.
 */
#include "rec_util.h"

#include "console.h"

namespace skelvar {

using common::Write_Text;

// Each utility reads like its definition.

void Print_Stack_R(Stack_T Stack) {
    if (Q_EmptyStack(Stack) == 1) return;
    const Element_T NextEl = Top(Stack);
    Write_Rec(NextEl);
    Write_Text(" ");
    Pop(Stack);
    Print_Stack_R(Stack);
    Push(NextEl, Stack);
}

std::int16_t Get_Size_R(Stack_T Stack) {
    if (Q_EmptyStack(Stack) == 1) return 0;
    const Element_T NextEl = Top(Stack);
    Pop(Stack);
    const std::int16_t SizeOfRest = Get_Size_R(Stack);
    Push(NextEl, Stack);
    return static_cast<std::int16_t>(SizeOfRest + 1);
}

Stack_T Copy_Stack_R(Stack_T Stack) {
    if (Q_EmptyStack(Stack) == 1) {
        const Stack_T Result = Create_Stack();
        return Result;
    }
    const Element_T NextEl = Top(Stack);
    Pop(Stack);
    const Stack_T Result = Copy_Stack_R(Stack);
    // The empty level made the new stack, so elements arrive bottom first and both stacks regain
    // the same order.
    Push(NextEl, Result);
    Push(NextEl, Stack);
    return Result;
}

void Make_Empty_R(Stack_T Stack) {
    if (Q_EmptyStack(Stack) == 1) return;
    Pop(Stack);
    Make_Empty_R(Stack);
}

std::int16_t Q_Member_R(Element_T Element, Stack_T Stack) {
    if (Q_EmptyStack(Stack) == 1) return 0;
    const Element_T TopEl = Top(Stack);
    // Returns before the Pop, so the match is still in place and the outer levels restore what lay
    // above it.
    if (TopEl == Element) return 1;
    Pop(Stack);
    const std::int16_t Found = Q_Member_R(Element, Stack);
    Push(TopEl, Stack);
    return Found;
}

void Delete_R(Element_T El, Stack_T Stack) {
    if (Q_EmptyStack(Stack) == 1) return;
    const Element_T TopEl = Top(Stack);
    Pop(Stack);
    // The match is already off; not pushing it back is the deletion. Deleting 7 from 5 7 5 (top
    // first) leaves 5 5.
    if (TopEl == El) return;
    Delete_R(El, Stack);
    Push(TopEl, Stack);
}

Stack_T Complement_R(Stack_T Stack1, Stack_T Stack2) {
    if (Q_EmptyStack(Stack1) == 1) {
        const Stack_T Result = Create_Stack();
        return Result;
    }
    const Element_T TopEl = Top(Stack1);
    Pop(Stack1);
    Stack_T Result = nullptr;
    if (Q_Member_R(TopEl, Stack2) == 1) {
        // One match cancels one element: 4 4 9 against a single 4 gives 4 9.
        Delete_R(TopEl, Stack2);
        Result = Complement_R(Stack1, Stack2);
    } else {
        Result = Complement_R(Stack1, Stack2);
        Push(TopEl, Result);
    }
    Push(TopEl, Stack1);
    return Result;
}

}  // namespace skelvar
