#include "stack.h"

#include <cassert>
#include <cstddef>

namespace brannoch {

namespace {

struct Node_Tag;
using Node_Ptr_T = Node_Tag *;

struct Node_Tag {
    Node_Ptr_T Next_Ptr;  // the node below; null in the bottom node
    Element_T Element;
};

struct StackRec_T {
    Node_Ptr_T Head;           // the top node; null when empty
    Node_Ptr_T Current;        // unused: the record keeps the shape of a sequence's
    Node_Ptr_T BeforeCurrent;  // unused
#ifdef STACK_DEMOS_LINK_CHECK
    std::size_t Nodes = 0;  // made and not yet deleted, for the check below alone
#endif
};

using StackRec_Ptr_T = StackRec_T *;

StackRec_Ptr_T Record_Of(Stack_T Stack) {
    assert(Stack != nullptr);
    return static_cast<StackRec_Ptr_T>(Stack);
}

// Debug builds (STACK_DEMOS_LINK_CHECK, set by the build) check the record after
// every change, as the sequence does: the links from Head end after as many nodes as
// were made, and the two unused positions stay null.
void Check(StackRec_Ptr_T Rec, [[maybe_unused]] int NodesMade) {
#ifdef STACK_DEMOS_LINK_CHECK
    Rec->Nodes += static_cast<std::size_t>(NodesMade);  // wraps for -1, as unsigned numbers do
    std::size_t Count = 0;
    for (Node_Ptr_T Node = Rec->Head; Node != nullptr && Count <= Rec->Nodes; Node = Node->Next_Ptr) ++Count;
    assert(Count == Rec->Nodes && "the links hold every node made, and end");
    assert(Rec->Current == nullptr && Rec->BeforeCurrent == nullptr && "the unused positions stay null");
#else
    (void)Rec;
#endif
}

}  // namespace

Stack_T Create_Stack() {
    const Stack_T Stack = new StackRec_T{nullptr, nullptr, nullptr};
    return Stack;
}

void Push(Element_T NewElement, Stack_T Stack) {
    const StackRec_Ptr_T Rec = Record_Of(Stack);
    Rec->Head = new Node_Tag{Rec->Head, NewElement};
    Check(Rec, 1);
}

std::int16_t Q_EmptyStack(Stack_T Stack) {
    const StackRec_Ptr_T Rec = Record_Of(Stack);
    return Rec->Head == nullptr ? 1 : 0;
}

std::int16_t Q_FullStack(Stack_T /*Stack*/) { return 0; }

void Pop(Stack_T Stack) {
    const StackRec_Ptr_T Rec = Record_Of(Stack);
    const Node_Ptr_T Old = Rec->Head;
    assert(Old != nullptr && "Pop on an empty stack");
    Rec->Head = Old->Next_Ptr;
    delete Old;
    Check(Rec, -1);
}

Element_T Top(Stack_T Stack) {
    const StackRec_Ptr_T Rec = Record_Of(Stack);
    assert(Rec->Head != nullptr && "Top of an empty stack");
    return Rec->Head->Element;
}

void Free_Stack(Stack_T Stack) {
    const StackRec_Ptr_T Rec = Record_Of(Stack);
    assert(Rec->Head == nullptr && "Free_Stack of a stack that is not empty");
    delete Rec;
}

}  // namespace brannoch
