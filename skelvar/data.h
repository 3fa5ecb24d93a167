// DATA: the element of the sequences and stacks of skelvar, and its console I/O.
#pragma once

#include <cstdint>

namespace skelvar {

// A 16-bit signed integer; elements compare by plain equality.
using Element_T = std::int16_t;

// Reads an integer into NextInt; NextInt keeps its value when no number is read.
void Read_Rec(Element_T &NextInt);

// Writes Int in signed decimal, with nothing before or after it.
void Write_Rec(Element_T Int);

}  // namespace skelvar
