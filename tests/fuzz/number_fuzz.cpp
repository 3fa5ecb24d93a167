// Differential target: the console's number reader against a reference built on the
// C library's strtol, on the same bytes. Both must agree on the outcome (a number,
// not a number, or the end), on the value, and on where the read stopped.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console.h"

using namespace common;

namespace {

enum class Outcome_T { Number, Not_A_Number, End };

struct Reading_T {
    Outcome_T Outcome;
    std::int16_t Value;
    std::string Next_Word;  // the next word of the input after the read
};

bool Is_Space(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' || C == '\r'; }
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

std::string Word_At(const std::string &Text, std::size_t From) {
    while (From < Text.size() && Is_Space(Text[From])) ++From;
    std::size_t To = From;
    while (To < Text.size() && !Is_Space(Text[To])) ++To;
    return Text.substr(From, To - From).c_str();  // the console's word ends at a NUL byte
}

// Only the last digits decide a value modulo 65536: 10^16, 8^6 and 16^4 are all
// multiples of 2^16. So strtol never overflows on what it is given.
std::uint16_t Modulo_65536(const std::string &Digits, int Base) {
    const std::size_t Kept = Base == 10 ? 16 : Base == 8 ? 6 : 4;
    const std::string Last = Digits.size() > Kept ? Digits.substr(Digits.size() - Kept) : Digits;
    if (Last.empty()) return 0;
    errno = 0;
    const long Value = std::strtol(Last.c_str(), nullptr, Base);
    if (errno != 0) std::abort();
    return static_cast<std::uint16_t>(Value);
}

Reading_T Reference(const std::string &Text) {
    std::size_t Start = 0;
    while (Start < Text.size() && Is_Space(Text[Start])) ++Start;
    if (Start == Text.size()) return {Outcome_T::End, 0, ""};
    std::size_t Digits_From = Start;
    if (Text[Start] == '+' || Text[Start] == '-') ++Digits_From;
    if (Digits_From == Text.size() || !Is_Digit(Text[Digits_From])) {
        const std::size_t Line_End = Text.find('\n', Digits_From);
        return {Outcome_T::Not_A_Number, 0,
                Word_At(Text, Line_End == std::string::npos ? Text.size() : Line_End + 1)};
    }
    const std::string Number = Text.substr(Start).c_str();  // strtol stops at a NUL byte too
    char *Stop = nullptr;
    std::strtol(Number.c_str(), &Stop, 0);  // only where it stops: the value may overflow
    const std::size_t End = Start + static_cast<std::size_t>(Stop - Number.c_str());
    const bool Hex = Text.compare(Digits_From, 2, "0x") == 0 || Text.compare(Digits_From, 2, "0X") == 0;
    const bool Hex_Digits = Hex && End > Digits_From + 2;
    const int Base = Hex_Digits ? 16 : Text[Digits_From] == '0' ? 8 : 10;
    const std::size_t First = Hex_Digits ? Digits_From + 2 : Digits_From;
    const std::uint16_t Magnitude = Modulo_65536(Text.substr(First, End - First), Base);
    const auto Value = static_cast<std::int16_t>(Text[Start] == '-' ? -Magnitude : Magnitude);
    return {Outcome_T::Number, Value, Word_At(Text, End)};
}

Reading_T Console(const std::string &Text) {
    std::istringstream In(Text);
    std::ostringstream Out;
    Attach_Console(In.rdbuf(), Out.rdbuf());
    std::int16_t Value = 0;
    const bool Read = Read_Number(Value);
    const bool Ended = Q_Input_Ended() == 1;
    std::string Next(Text.size() + 1, '\0');
    if (Read_Word(Next.data(), Next.size()) == Word_Missing) Next.clear();
    Next.resize(std::char_traits<char>::length(Next.c_str()));
    Flush_Console();
    const Outcome_T Outcome = Read ? Outcome_T::Number : Ended ? Outcome_T::End : Outcome_T::Not_A_Number;
    if ((Outcome == Outcome_T::Not_A_Number) != (Out.str() == "\nNot a number: request abandoned"))
        std::abort();
    return {Outcome, Read ? Value : std::int16_t{0}, Next};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
    const std::string Text(reinterpret_cast<const char *>(Data), Size);
    const Reading_T Expected = Reference(Text);
    const Reading_T Actual = Console(Text);
    if (Expected.Outcome != Actual.Outcome || Expected.Value != Actual.Value ||
        Expected.Next_Word != Actual.Next_Word)
        std::abort();
    return 0;
}
