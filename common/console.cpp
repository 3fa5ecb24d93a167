#include "console.h"

#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform.h"
#include "stop.h"

namespace common {

namespace {

constexpr int End = std::char_traits<char>::eof();

std::streambuf *In = nullptr;
std::streambuf *Out = nullptr;
char Gathered[4096];  // output not yet handed to Out: one write for each block
std::size_t GatheredLength = 0;
int GivenBack = End;  // a character returned to the input, read before the stream
bool Ended = false;   // a read has met the end after skipping white space
// Once the input has reported its end it is not asked again: a terminal, unlike a
// pipe, would wait for more after its end was typed.
bool Exhausted = false;
char Failure[256] = "";          // why the input failed; empty while it has not
std::uint64_t HandedOver = 0;    // bytes handed to Out since the console was attached
bool LastLineOpen = false;       // the last byte handed over was not a line break
bool WaitedSinceOutput = false;  // a read has waited for input since the last text was written

void Note_Input_Failure(const char *Reason) { std::snprintf(Failure, sizeof Failure, "%s", Reason); }

// Standard input, read in blocks. Its buffer is its own, so nothing is left on the
// free store when the program ends.
class Input_Buffer : public std::streambuf {
protected:
    int_type underflow() override {
        const std::ptrdiff_t Count = Read_Input(Block, sizeof Block);
        if (Count < 0) Note_Input_Failure(Read_Failure());
        if (Count <= 0) return End;
        setg(Block, Block, Block + Count);
        return traits_type::to_int_type(Block[0]);
    }

    // 1 when a read would not wait (input has come, or it is over), else 0.
    std::streamsize showmanyc() override { return Input_Ready() ? 1 : 0; }

private:
    char Block[8192]{};
};

// Standard output, unbuffered: the console gathers its output in blocks itself.
class Output_Buffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char *Text, std::streamsize Length) override {
        return Write_Output(Text, static_cast<std::size_t>(Length)) ? Length : 0;
    }

    int_type overflow(int_type C) override {
        if (traits_type::eq_int_type(C, End)) return traits_type::not_eof(C);
        const char Byte = traits_type::to_char_type(C);
        return xsputn(&Byte, 1) == 1 ? C : End;
    }
};

// Output that is lost would leave the user talking to nothing: stop at once.
[[noreturn]] void Output_Failed() { Stop("cannot write to standard output: stopping"); }

// Every read and write goes through the console that Attach_Console set up.
void Check_Attached() {
    assert(In != nullptr && Out != nullptr && "the console is used before it is attached");
}

// Hands Length bytes of Text to Out at once.
void Send(const char *Text, std::size_t Length) {
    HandedOver += Length;
    LastLineOpen = Text[Length - 1] != '\n';
    const auto Count = static_cast<std::streamsize>(Length);
    if (Out->sputn(Text, Count) != Count) Output_Failed();
}

void Hand_Over() {
    const std::size_t Length = GatheredLength;
    GatheredLength = 0;
    if (Length > 0) Send(Gathered, Length);
}

void Flush() {
    Hand_Over();
    if (Out->pubsync() != 0) Output_Failed();
}

void Put(const char *Text, std::size_t Length) {
    Check_Attached();
    if (Length == 0) return;
    WaitedSinceOutput = false;
    if (Length > sizeof Gathered - GatheredLength) Hand_Over();
    if (Length > sizeof Gathered) {
        Send(Text, Length);
        return;
    }
    std::memcpy(Gathered + GatheredLength, Text, Length);
    GatheredLength += Length;
}

// The next character, left in the input. Pending output is flushed first when the
// read has to wait, so that the question is on the screen before the user answers.
int Peek() {
    Check_Attached();
    if (GivenBack != End) return GivenBack;
    if (Exhausted) return End;
    if (In->in_avail() <= 0) {
        Flush();
        WaitedSinceOutput = true;
    }
    const int C = In->sgetc();
    Exhausted = C == End;
    return C;
}

// Consumes the character that Peek answers.
void Advance() {
    if (GivenBack != End)
        GivenBack = End;
    else
        In->sbumpc();
}

void Give_Back(int C) {
    assert(GivenBack == End);
    GivenBack = C;
}

// White space as the C locale knows it.
bool Is_White_Space(int C) {
    return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' || C == '\r';
}

// The next character that is not white space, left in the input; End at the end.
int Skip_White_Space() {
    int C = Peek();
    while (Is_White_Space(C)) {
        Advance();
        C = Peek();
    }
    if (C == End) Ended = true;
    return C;
}

// The value of C as a digit in Base, or -1 when it is none.
int Digit_Value(int C, int Base) {
    int Value = -1;
    if (C >= '0' && C <= '9')
        Value = C - '0';
    else if (C >= 'a' && C <= 'f')
        Value = C - 'a' + 10;
    else if (C >= 'A' && C <= 'F')
        Value = C - 'A' + 10;
    return Value < Base ? Value : -1;
}

// Reads digits of Base while they last. Unsigned arithmetic keeps the exact value
// modulo 65536 however many digits there are.
std::uint16_t Read_Digits(int Base) {
    std::uint16_t Value = 0;
    for (int Digit = Digit_Value(Peek(), Base); Digit >= 0; Digit = Digit_Value(Peek(), Base)) {
        Value = static_cast<std::uint16_t>(Value * Base + Digit);
        Advance();
    }
    return Value;
}

// Reads the digits of a number, the first of which is next in the input.
std::uint16_t Read_Magnitude() {
    if (Peek() != '0') return Read_Digits(10);
    Advance();
    const int C = Peek();
    if (C != 'x' && C != 'X') return Read_Digits(8);
    Advance();
    if (Digit_Value(Peek(), 16) >= 0) return Read_Digits(16);
    Give_Back(C);  // "0x" with no hex digit is the number 0; the x stays
    return 0;
}

bool Not_A_Number() {
    Write_Text("\nNot a number: request abandoned");
    Discard_Line();
    return false;
}

}  // namespace

void Attach_Console(std::streambuf *NewIn, std::streambuf *NewOut) {
    if (Out != nullptr) Hand_Over();  // what was written goes where it was headed
    In = NewIn;
    Out = NewOut;
    GivenBack = End;
    Ended = false;
    Exhausted = false;
    Failure[0] = '\0';
    HandedOver = 0;
    LastLineOpen = false;
    WaitedSinceOutput = false;
}

void Attach_Standard_Console() {
    static Input_Buffer Standard_Input;
    static Output_Buffer Standard_Output;
    Prepare_Standard_Streams();
    Attach_Console(&Standard_Input, &Standard_Output);
}

Output_Mark_T Output_Mark() {
    if (GatheredLength == 0) return {HandedOver, LastLineOpen, WaitedSinceOutput};
    return {HandedOver + GatheredLength, Gathered[GatheredLength - 1] != '\n', WaitedSinceOutput};
}

void Flush_Console() {
    Check_Attached();
    Flush();
}

void Write_Text(const char *Text) { Put(Text, std::strlen(Text)); }

// The digits go straight into the gathered output, which is made to have room.
void Write_Number(std::int16_t Number) {
    Check_Attached();
    constexpr std::size_t Longest = 6;  // "-32768"
    if (sizeof Gathered - GatheredLength < Longest) Hand_Over();
    char *const First = Gathered + GatheredLength;
    const auto [Last, Error] = std::to_chars(First, Gathered + sizeof Gathered, Number);
    assert(Error == std::errc());
    GatheredLength += static_cast<std::size_t>(Last - First);
    WaitedSinceOutput = false;
}

bool Read_Char(char &Request) {
    const int C = Skip_White_Space();
    if (C == End) return false;
    Advance();
    Request = static_cast<char>(C);
    return true;
}

bool Read_Number(std::int16_t &Number) {
    const int C = Skip_White_Space();
    if (C == End) return false;
    const bool Signed = C == '+' || C == '-';
    if (Signed) Advance();
    if (Digit_Value(Peek(), 10) < 0) return Not_A_Number();
    const std::uint16_t Magnitude = Read_Magnitude();
    Number = static_cast<std::int16_t>(C == '-' ? -Magnitude : Magnitude);
    return true;
}

Word_Status_T Read_Word(char *Buffer, std::size_t Size) {
    assert(Size > 0);
    int C = Skip_White_Space();
    if (C == End) return Word_Missing;
    std::size_t Length = 0;
    for (; C != End && !Is_White_Space(C); C = Peek()) {
        if (Length == Size - 1) {
            Buffer[Length] = '\0';
            return Word_Too_Long;
        }
        Buffer[Length++] = static_cast<char>(C);
        Advance();
    }
    Buffer[Length] = '\0';
    return Word_Read;
}

void Discard_Line() {
    for (int C = Peek(); C != End; C = Peek()) {
        Advance();
        if (C == '\n') break;
    }
}

std::int16_t Q_Input_Ended() { return Ended ? 1 : 0; }

const char *Input_Failure() { return Failure[0] == '\0' ? nullptr : Failure; }

}  // namespace common
