/*
 * Recognises a number one character at a time with a small state machine, then works out its
 * 16-bit value. The caller offers each character to Take, consumes it only on Number_Goes_On, and
 * calls Value once the number has ended. All progress lives in the caller's Number_Syntax_T.
 */
#include "number.h"

namespace common {

namespace {

// The value of C as a digit in Base, or -1 when it is none.
int Digit_Value(int C, int Base) {
    int Digit = -1;
    if (C >= '0' && C <= '9')
        Digit = C - '0';
    else if (C >= 'a' && C <= 'f')
        Digit = C - 'a' + 10;
    else if (C >= 'A' && C <= 'F')
        Digit = C - 'A' + 10;
    // Letters give 10 to 15 whatever the base, so this test is what refuses 8 in octal and a in
    // decimal.
    return Digit < Base ? Digit : -1;
}

// The first digit of a number in Base.
Number_Step_T First_Digit(Number_Syntax_T &Number, int Base, int Digit) {
    Number.State = Number_Syntax_T::Digits;
    Number.Base = Base;
    Number.Magnitude = static_cast<std::uint16_t>(Digit);
    return Number_Goes_On;
}

// A sign, a digit, or a 0 that may start an octal or hexadecimal number.
Number_Step_T Start_Of_Number(Number_Syntax_T &Number, int C) {
    // Magnitude is still 0 here, so a lone 0 already has its value if the next character ends it.
    if (C == '0') {
        Number.State = Number_Syntax_T::Zero;
        return Number_Goes_On;
    }
    const int Digit = Digit_Value(C, 10);
    if (Digit >= 0) return First_Digit(Number, 10, Digit);
    return Not_A_Number;
}

}  // namespace

Number_Step_T Take(Number_Syntax_T &Number, int C) {
    switch (Number.State) {
        case Number_Syntax_T::Start:
            if (C == '+' || C == '-') {
                Number.Negative = C == '-';
                Number.State = Number_Syntax_T::Signed;
                return Number_Goes_On;
            }
            return Start_Of_Number(Number, C);
        case Number_Syntax_T::Signed: return Start_Of_Number(Number, C);
        case Number_Syntax_T::Zero:
            if (C == 'x' || C == 'X') {
                Number.State = Number_Syntax_T::Zero_X;
                Number.X = static_cast<char>(C);
                return Number_Goes_On;
            }
            if (const int Digit = Digit_Value(C, 8); Digit >= 0) return First_Digit(Number, 8, Digit);
            return Number_Ends;
        case Number_Syntax_T::Zero_X:
            if (const int Digit = Digit_Value(C, 16); Digit >= 0) return First_Digit(Number, 16, Digit);
            // In 0xg the x has already been consumed, so X must go back ahead of the unread g.
            return Number_Ends_Before_X;
        case Number_Syntax_T::Digits:
            if (const int Digit = Digit_Value(C, Number.Base); Digit >= 0) {
                // The product is computed as an int, at most 65535 * 16 + 15, and then cut to 16
                // bits: 65537 is kept as 1.
                Number.Magnitude = static_cast<std::uint16_t>(Number.Magnitude * Number.Base + Digit);
                return Number_Goes_On;
            }
            return Number_Ends;
    }
    return Not_A_Number;
}

std::int16_t Value(const Number_Syntax_T &Number) {
    // Magnitudes above 32767 wrap: 40000 gives -25536, and -40000 gives 25536.
    return static_cast<std::int16_t>(Number.Negative ? -Number.Magnitude : Number.Magnitude);
}

}  // namespace common
