// GENERATOR: the pseudo-random numbers with which a stack is set up.
//
// A linear congruential generator on 32 bits, so its values are the same on every
// platform. Seed it before the first draw.
#pragma once

#include <cstdint>

#include "data.h"

namespace skelvar {

// Starts the generator afresh; a negative Seed seeds as Seed + 65536.
void Seed_Generator(std::int16_t Seed);

// The next value, from 0 to 32767.
std::int16_t Draw_Generator();

// The next element of a set-up: the next value mapped to 1 to 99.
Element_T Draw_Element();

}  // namespace skelvar
