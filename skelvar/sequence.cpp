#include "sequence.h"

#include <cassert>
#include <cstddef>

namespace skelvar {

namespace {

struct Node_Tag;
using Node_Ptr_T = Node_Tag *;

struct Node_Tag {
    Node_Ptr_T Next_Ptr;
    Element_T Element;
};

struct SeqRec_T {
    Node_Ptr_T Head;           // the first node; null when empty
    Node_Ptr_T Current;        // null when empty or past the end
    Node_Ptr_T BeforeCurrent;  // the node whose Next_Ptr is Current; null at the head
#ifdef STACK_DEMOS_LINK_CHECK
    std::size_t Nodes = 0;  // made and not yet deleted, for the check below alone
#endif
};

using SeqRec_Ptr_T = SeqRec_T *;

SeqRec_Ptr_T Record_Of(Sequence_T Sequence) {
    assert(Sequence != nullptr);
    return static_cast<SeqRec_Ptr_T>(Sequence);
}

// Debug builds (STACK_DEMOS_LINK_CHECK, set by the build) check the record after
// every change, as a linked structure should:
// the links from Head end after as many nodes as were made, the current and the
// previous node lie on them, and BeforeCurrent leads to Current.
void Check(SeqRec_Ptr_T Seq, [[maybe_unused]] int NodesMade) {
#ifdef STACK_DEMOS_LINK_CHECK
    Seq->Nodes += static_cast<std::size_t>(NodesMade);  // wraps for -1, as unsigned numbers do
    std::size_t Count = 0;
    bool BeforeFound = Seq->BeforeCurrent == nullptr;
    bool CurrentFound = Seq->Current == nullptr;
    for (Node_Ptr_T Node = Seq->Head; Node != nullptr && Count <= Seq->Nodes; Node = Node->Next_Ptr) {
        ++Count;
        BeforeFound = BeforeFound || Node == Seq->BeforeCurrent;
        CurrentFound = CurrentFound || Node == Seq->Current;
    }
    assert(Count == Seq->Nodes && "the links hold every node made, and end");
    assert(BeforeFound && CurrentFound && "the position lies on the links");
    assert((Seq->BeforeCurrent == nullptr ? Seq->Current == Seq->Head
                                          : Seq->BeforeCurrent->Next_Ptr == Seq->Current) &&
           "BeforeCurrent leads to Current");
#else
    (void)Seq;
#endif
}

}  // namespace

Sequence_T Create_Sequence() { return new SeqRec_T{nullptr, nullptr, nullptr}; }

std::int16_t Q_Full(Sequence_T /*Sequence*/) { return 0; }

std::int16_t Q_Empty(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    return Seq->Head == nullptr ? 1 : 0;
}

std::int16_t Q_At_End(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    assert(Seq->Current != nullptr);
    return Seq->Current->Next_Ptr == nullptr ? 1 : 0;
}

void Go_To_Head(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    Seq->Current = Seq->Head;
    Seq->BeforeCurrent = nullptr;
    Check(Seq, 0);
}

void Go_To_Next(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    assert(Seq->Current != nullptr);
    Seq->BeforeCurrent = Seq->Current;
    Seq->Current = Seq->Current->Next_Ptr;
    Check(Seq, 0);
}

Element_T Get_Current(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    assert(Seq->Current != nullptr);
    return Seq->Current->Element;
}

void Append_After_Current(Element_T NewRec, Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    const Node_Ptr_T Node = new Node_Tag{nullptr, NewRec};
    if (Q_Empty(Sequence) == 1) {
        Seq->Head = Node;
        Seq->Current = Node;
    } else {
        assert(Seq->Current != nullptr);
        Node->Next_Ptr = Seq->Current->Next_Ptr;
        Seq->Current->Next_Ptr = Node;
    }
    Check(Seq, 1);
}

void Insert_Before_Current(Element_T NewRec, Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    const Node_Ptr_T Node = new Node_Tag{Seq->Current, NewRec};
    if (Seq->BeforeCurrent != nullptr)
        Seq->BeforeCurrent->Next_Ptr = Node;
    else
        Seq->Head = Node;
    Seq->BeforeCurrent = Node;
    Check(Seq, 1);
}

void Delete_Current(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    const Node_Ptr_T Old = Seq->Current;
    assert(Old != nullptr);
    if (Old == Seq->Head) {
        Seq->Head = Old->Next_Ptr;
    } else {
        Seq->BeforeCurrent->Next_Ptr = Old->Next_Ptr;
        Seq->BeforeCurrent = nullptr;
    }
    Seq->Current = Seq->Head;
    delete Old;
    Check(Seq, -1);
}

void Free_Sequence(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    assert(Seq->Head == nullptr && "Free_Sequence of a sequence that is not empty");
    delete Seq;
}

}  // namespace skelvar
