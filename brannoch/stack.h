// STACK: a linked stack of key-and-pointer records, held by value.
//
// The stack never looks inside its elements: it neither makes nor releases the
// records they address.
#pragma once

#include <cstdint>

#include "store.h"

namespace brannoch {

// Opaque handle of a stack: void * by design, so that no field of a stack leaks.
using Stack_T = void *;

// A new, empty stack.
Stack_T Create_Stack();

// Puts NewElement on top of the stack.
void Push(Element_T NewElement, Stack_T Stack);

// 1 when the stack is empty, else 0.
std::int16_t Q_EmptyStack(Stack_T Stack);

// Always 0: a stack is never full.
std::int16_t Q_FullStack(Stack_T Stack);

// Removes the top element. The stack must not be empty.
void Pop(Stack_T Stack);

// A copy of the top element; the stack is unchanged. The stack must not be empty.
Element_T Top(Stack_T Stack);

// Releases the stack, which must be empty. The handle is not used again.
void Free_Stack(Stack_T Stack);

}  // namespace brannoch
