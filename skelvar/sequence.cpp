#include "sequence.h"

#include <cassert>

namespace skelvar {

namespace {

typedef struct Node_Tag *Node_Ptr_T;

struct Node_Tag {
    Node_Ptr_T Next_Ptr;
    Element_T Element;
};

struct SeqRec_T {
    Node_Ptr_T Head;           // the first node; null when empty
    Node_Ptr_T Current;        // null when empty or past the end
    Node_Ptr_T BeforeCurrent;  // the node whose Next_Ptr is Current; null at the head
};

typedef SeqRec_T *SeqRec_Ptr_T;

SeqRec_Ptr_T Record_Of(Sequence_T Sequence) {
    assert(Sequence != nullptr);
    return static_cast<SeqRec_Ptr_T>(Sequence);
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
}

void Go_To_Next(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    assert(Seq->Current != nullptr);
    Seq->BeforeCurrent = Seq->Current;
    Seq->Current = Seq->Current->Next_Ptr;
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
}

void Insert_Before_Current(Element_T NewRec, Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    const Node_Ptr_T Node = new Node_Tag{Seq->Current, NewRec};
    if (Seq->BeforeCurrent != nullptr)
        Seq->BeforeCurrent->Next_Ptr = Node;
    else
        Seq->Head = Node;
    Seq->BeforeCurrent = Node;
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
}

void Free_Sequence(Sequence_T Sequence) {
    const SeqRec_Ptr_T Seq = Record_Of(Sequence);
    assert(Seq->Head == nullptr);
    delete Seq;
}

}  // namespace skelvar
