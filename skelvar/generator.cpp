#include "generator.h"

namespace skelvar {

namespace {

std::uint32_t State = 0;  // one for the whole program by design; seeded before each filling
constexpr std::int16_t Element_Modulus = 99;

}  // namespace

void Seed_Generator(std::int16_t Seed) { State = static_cast<std::uint16_t>(Seed); }

std::int16_t Draw_Generator() {
    State = State * 22695477u + 1u;  // unsigned arithmetic wraps modulo 2 to the 32nd
    return static_cast<std::int16_t>((State >> 16) & 0x7FFFu);
}

Element_T Draw_Element() { return static_cast<Element_T>(Draw_Generator() % Element_Modulus + 1); }

}  // namespace skelvar
