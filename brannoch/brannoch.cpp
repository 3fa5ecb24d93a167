/*
 * Runs one console session on a single stack of student records. Run_Brannoch creates the stack,
 * hands it with the request table to the shared Loop, and drains and frees it once Loop returns.
 * The stack holds just a key and an address for each record, so a bare Pop releases neither record
 * nor name: the code that pops must push the entry again, as Show_All does, or release both, as
 * Discard_Top does.
 */
#include "brannoch.h"

#include "console.h"
#include "data.h"
#include "loop.h"
#include "rd_str.h"
#include "stack.h"
#include "store.h"

namespace brannoch {

using common::Loop;
using common::Request_T;
using common::Write_Text;

namespace {

void Initialise(Stack_T *Stack_Ptr) {
    *Stack_Ptr = Create_Stack();
    Write_Text("Here we go !\n");
}

void Menu() {
    Write_Text("***\ttest to see if stack is (e)mpty *********\n");
    Write_Text("***\t(a)ppend a new record to stack **********\n");
    Write_Text("***\t(r)emove top element       **************\n");
    Write_Text("***\t(p)rint top element          **************\n");
    Write_Text("***\t(s)how all elements          **************\n");
    Write_Text("***  (m)enu\t\t\t\t\t\t   **************\n");
}

// Removes the top entry for good, with its stored record and name array: once off
// the stack, nothing else refers to them.
void Discard_Top(Stack_T Stack) {
    const KAPRec_T KAPRec = Top(Stack);
    Pop(Stack);
    // The name goes first: its address is read from the stored record, which the next line
    // deletes.
    Free_String(Get_DataRec(KAPRec).Name);
    Free_RecMemory(KAPRec);
}

void Test_Empty(Stack_T Stack) {
    if (Q_EmptyStack(Stack) != 0)
        Write_Text("\nStack is empty\n");
    else
        Write_Text("\nStack is not empty\n");
}

void Add_To_Stack(Stack_T Stack) {
    if (Q_FullStack(Stack) != 0) {
        Write_Text("Stack is full");
        return;
    }
    Write_Text("Please type in new record\n");
    StudentRec_T StudentRec{};
    if (!Read_Rec(StudentRec)) return;
    // The stored copy shares its name array with StudentRec, so the name is not freed here; from
    // the push on it belongs to the entry, until Discard_Top.
    const KAPRec_T KAPRec = Make_KAPRec(StudentRec);
    Push(KAPRec, Stack);
}

void Remove_Top(Stack_T Stack) {
    if (Q_EmptyStack(Stack) != 0)
        Write_Text("Stack is empty");
    else
        Discard_Top(Stack);
}

void Print_Top(Stack_T Stack) {
    if (Q_EmptyStack(Stack) != 0)
        Write_Text("Stack is empty");
    else
        Write_Rec(Get_DataRec(Top(Stack)));
}

void Show_All(Stack_T Stack) {
    if (Q_EmptyStack(Stack) != 0) {
        Write_Text("Stack is empty");
        return;
    }
    const Stack_T TempStack = Create_Stack();
    Write_Text("\n");
    while (Q_EmptyStack(Stack) == 0) {
        const KAPRec_T KAPRec = Top(Stack);
        Pop(Stack);
        Write_Rec(Get_DataRec(KAPRec));
        Write_Text("\n");
        Push(KAPRec, TempStack);
    }
    // The first loop left the entries reversed: 3, 2, 1 from the top became 1, 2, 3 in TempStack.
    // Moving them back restores the order and leaves TempStack empty, as Free_Stack requires.
    while (Q_EmptyStack(TempStack) == 0) {
        const KAPRec_T KAPRec = Top(TempStack);
        Pop(TempStack);
        Write_Text("\n");
        Push(KAPRec, Stack);
    }
    Free_Stack(TempStack);
}

void Finalise(Stack_T Stack) {
    while (Q_EmptyStack(Stack) == 0) Discard_Top(Stack);
    Free_Stack(Stack);
    Write_Text("That is it !\n");
}

const Request_T<Stack_T> Requests[] = {
    {'e', Test_Empty}, {'a', Add_To_Stack}, {'r', Remove_Top}, {'p', Print_Top}, {'s', Show_All}, {'m', Menu},
};

}  // namespace

void Run_Brannoch() {
    Stack_T Stack = nullptr;
    Initialise(&Stack);
    Loop(Stack, Requests);
    Finalise(Stack);
}

}  // namespace brannoch
