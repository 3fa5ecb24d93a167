// STACK: a stack of elements built on a sequence, whose first node is the top.
//
// Every push and every pop is counted, program-wide, in 16-bit counters that wrap
// after 32767; StackStats shows them.
#pragma once

#include <cstdint>

#include "data.h"

namespace skelvar {

// Opaque handle of a stack: the handle (void *, by design) of the sequence that holds it.
using Stack_T = void *;

// A new, empty stack.
Stack_T Create_Stack();

// Puts NewElement on top of the stack and counts one push.
void Push(Element_T NewElement, Stack_T Stack);

// 1 when the stack is empty, else 0.
std::int16_t Q_EmptyStack(Stack_T Stack);

// Always 0: a stack is never full.
std::int16_t Q_FullStack(Stack_T Stack);

// Removes the top element and counts one pop. The stack must not be empty.
void Pop(Stack_T Stack);

// The top element; the stack is unchanged. The stack must not be empty.
Element_T Top(Stack_T Stack);

// Releases the stack, which must be empty. The handle is not used again.
void Free_Stack(Stack_T Stack);

// The push and pop counts so far, each wrapped to 16 bits as StackStats shows them.
struct Stack_Counts_T {
    std::int16_t Pushes;
    std::int16_t Pops;
};
Stack_Counts_T Stack_Counts();

// Writes the push and pop counts and their difference.
void StackStats();

}  // namespace skelvar
