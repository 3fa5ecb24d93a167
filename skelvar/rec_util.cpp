#include "rec_util.h"

#include "console.h"

namespace skelvar {

using common::Call_T;
using common::Where_T;
using common::Write_Text;

// Each utility reads like its definition. Its first line marks the call for whoever
// watches, who also sees each answer that Returns hands back; while nobody watches
// each costs a test.

void Print_Stack_R(Stack_T Stack, Where_T Caller) {
    const Call_T Call("Print_Stack_R", Stack, Caller);
    if (Q_EmptyStack(Stack) == 1) return Call.Returns();
    const Element_T NextEl = Top(Stack);
    Write_Rec(NextEl);
    Write_Text(" ");
    Pop(Stack);
    Print_Stack_R(Stack);
    Push(NextEl, Stack);
    return Call.Returns();
}

std::int16_t Get_Size_R(Stack_T Stack, Where_T Caller) {
    const Call_T Call("Get_Size_R", Stack, Caller);
    if (Q_EmptyStack(Stack) == 1) return Call.Returns(0);
    const Element_T NextEl = Top(Stack);
    Pop(Stack);
    const std::int16_t SizeOfRest = Get_Size_R(Stack);
    Push(NextEl, Stack);
    return Call.Returns(static_cast<std::int16_t>(SizeOfRest + 1));
}

Stack_T Copy_Stack_R(Stack_T Stack, Where_T Caller) {
    const Call_T Call("Copy_Stack_R", Stack, Caller);
    if (Q_EmptyStack(Stack) == 1) return Call.Returns(Create_Stack());
    const Element_T NextEl = Top(Stack);
    Pop(Stack);
    const Stack_T Result = Copy_Stack_R(Stack);
    Push(NextEl, Result);
    Push(NextEl, Stack);
    return Call.Returns(Result);
}

void Make_Empty_R(Stack_T Stack, Where_T Caller) {
    const Call_T Call("Make_Empty_R", Stack, Caller);
    if (Q_EmptyStack(Stack) == 1) return Call.Returns();
    Pop(Stack);
    Make_Empty_R(Stack);
    return Call.Returns();
}

std::int16_t Q_Member_R(Element_T Element, Stack_T Stack, Where_T Caller) {
    const Call_T Call("Q_Member_R", Element, Stack, Caller);
    if (Q_EmptyStack(Stack) == 1) return Call.Returns(0);
    const Element_T TopEl = Top(Stack);
    if (TopEl == Element) return Call.Returns(1);
    Pop(Stack);
    const std::int16_t Found = Q_Member_R(Element, Stack);
    Push(TopEl, Stack);
    return Call.Returns(Found);
}

void Delete_R(Element_T El, Stack_T Stack, Where_T Caller) {
    const Call_T Call("Delete_R", El, Stack, Caller);
    if (Q_EmptyStack(Stack) == 1) return Call.Returns();
    const Element_T TopEl = Top(Stack);
    Pop(Stack);
    if (TopEl == El) return Call.Returns();
    Delete_R(El, Stack);
    Push(TopEl, Stack);
    return Call.Returns();
}

Stack_T Complement_R(Stack_T Stack1, Stack_T Stack2, Where_T Caller) {
    const Call_T Call("Complement_R", Stack1, Stack2, Caller);
    if (Q_EmptyStack(Stack1) == 1) return Call.Returns(Create_Stack());
    const Element_T TopEl = Top(Stack1);
    Pop(Stack1);
    Stack_T Result = nullptr;
    if (Q_Member_R(TopEl, Stack2) == 1) {
        Delete_R(TopEl, Stack2);
        Result = Complement_R(Stack1, Stack2);
    } else {
        Result = Complement_R(Stack1, Stack2);
        Push(TopEl, Result);
    }
    Push(TopEl, Stack1);
    return Call.Returns(Result);
}

}  // namespace skelvar
