// REC_UTIL: recursive utilities on stacks.
//
// Each works through the public stack operations alone: a level takes the top
// element off, the next level works on the rest, and on the way back the level
// pushes its element again where needed. A stack that a utility only reads ends as it
// began, and every push and pop shows in the stack's counters.
#pragma once

#include <cstdint>

#include "data.h"
#include "stack.h"

namespace skelvar {

// Writes the elements from top to bottom, each followed by one blank.
void Print_Stack_R(Stack_T Stack);

// The number of elements.
std::int16_t Get_Size_R(Stack_T Stack);

// A new stack with the same elements in the same order; it belongs to the caller.
Stack_T Copy_Stack_R(Stack_T Stack);

// Removes every element; the stack stays valid.
void Make_Empty_R(Stack_T Stack);

// 1 when Element occurs in the stack, else 0.
std::int16_t Q_Member_R(Element_T Element, Stack_T Stack);

// Removes the topmost occurrence of El, if any; the other elements keep their order.
void Delete_R(Element_T El, Stack_T Stack);

// A new stack of the elements of Stack1 that find no match in Stack2, in their
// Stack1 order (a multiset difference). Each match removes the topmost occurrence
// from Stack2; Stack1 ends as it began. The result belongs to the caller.
Stack_T Complement_R(Stack_T Stack1, Stack_T Stack2);

}  // namespace skelvar
