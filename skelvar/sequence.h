// SEQUENCE: a singly linked list of elements with a current position.
//
// The position is in one of four states: empty, at the head, at a later node, or
// past the end (after the last node). An operation marked "needs a current node" may
// be called only at the head or at a later node.
#pragma once

#include <cstdint>

#include "data.h"

namespace skelvar {

// Opaque handle of a sequence: void * by design, so that no field of a sequence leaks.
using Sequence_T = void *;

// A new, empty sequence.
Sequence_T Create_Sequence();

// Always 0: a sequence is never full.
std::int16_t Q_Full(Sequence_T Sequence);

// 1 when the sequence has no node, else 0.
std::int16_t Q_Empty(Sequence_T Sequence);

// 1 when the current node is the last node, else 0. Needs a current node.
std::int16_t Q_At_End(Sequence_T Sequence);

// Makes the first node current (no node is current when the sequence is empty).
void Go_To_Head(Sequence_T Sequence);

// Moves to the next node, or past the end from the last node. Needs a current node.
void Go_To_Next(Sequence_T Sequence);

// The element of the current node. Needs a current node.
Element_T Get_Current(Sequence_T Sequence);

// Adds NewRec directly after the current node; the position stays. In an empty
// sequence the new node becomes the head and current. Otherwise needs a current node.
void Append_After_Current(Element_T NewRec, Sequence_T Sequence);

// Adds NewRec directly before the current node (after the last node when past the
// end); the current node stays current. In an empty sequence the new node is the
// only node and the position is past the end.
void Insert_Before_Current(Element_T NewRec, Sequence_T Sequence);

// Removes the current node; the position returns to the head. Needs a current node.
void Delete_Current(Sequence_T Sequence);

// Releases the sequence, which must be empty. The handle is not used again.
void Free_Sequence(Sequence_T Sequence);

}  // namespace skelvar
