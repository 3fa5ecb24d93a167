// NUMBER: the syntax of a number, apart from where its characters come from.
//
// A number is an optional sign directly followed by digits: 0x or 0X and hexadecimal
// digits, a leading 0 and octal digits, or decimal digits; it ends at the first
// character that cannot continue it. Its value is kept modulo 65536, as a 16-bit
// signed variable holds it. The characters are taken one at a time, so that a number
// of any length is read in constant space.
#pragma once

#include <cstdint>

namespace common {

// A number as far as it has been read. A new one has read nothing.
struct Number_Syntax_T {
    enum State_T { Start, Signed, Zero, Zero_X, Digits } State = Start;
    bool Negative = false;
    int Base = 10;
    std::uint16_t Magnitude = 0;  // unsigned: exact modulo 65536 however many digits
    char X = 'x';                 // the x of a Zero_X, as it was typed
};

// What the next character does to a number.
enum Number_Step_T {
    Number_Goes_On,        // the character belongs to the number: take it, offer the next
    Number_Ends,           // the number ended before the character, which stays unread
    Number_Ends_Before_X,  // "0x" with no hexadecimal digit after it: the number 0
                           // ended before the x, which goes back to the input
    Not_A_Number,          // what was taken starts no number; the character stays unread
};

// Offers the next character C to Number, or a negative value at the end of the input.
Number_Step_T Take(Number_Syntax_T &Number, int C);

// The value of a number that has ended.
std::int16_t Value(const Number_Syntax_T &Number);

}  // namespace common
