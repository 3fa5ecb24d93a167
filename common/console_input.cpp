// The console's input: characters looked at before they are taken, white space
// skipped, and the reads built on them.
#include <cassert>
#include <cstdio>

#include "console.h"
#include "console_parts.h"
#include "number.h"
#include "watch.h"

namespace common {

namespace {

constexpr int End = std::char_traits<char>::eof();

struct Input_T {
    std::streambuf *From = nullptr;
    int Given_Back = End;         // a character returned to the input, read before the stream
    bool End_Met = false;         // a read met the end of input where it wanted a character
    bool Nothing_Left = false;    // the stream has said it is over; it is not asked again, for
                                  // a terminal, unlike a pipe, would wait for more after its end
    char Failure[256] = "";       // why the stream failed; empty while it has not
    std::size_t Word_Length = 0;  // of the last word read, NUL bytes counted
};

Input_T Input;

// The next character, left in the input. Pending output is flushed first when the
// read has to wait, so that the question is on the screen before the user answers.
int Peek() {
    assert(Input.From != nullptr && "the console is used before it is attached");
    if (Input.Given_Back != End) return Input.Given_Back;
    if (Input.Nothing_Left) return End;
    if (Input.From->in_avail() <= 0) Before_Wait();
    const int C = Input.From->sgetc();
    Input.Nothing_Left = C == End;
    return C;
}

// Takes the character that Peek answers.
void Advance() {
    if (Input.Given_Back != End)
        Input.Given_Back = End;
    else
        Input.From->sbumpc();
}

void Give_Back(int C) {
    assert(Input.Given_Back == End);
    Input.Given_Back = C;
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
    if (C == End) Input.End_Met = true;
    return C;
}

bool Not_A_Number_Read() {
    if (Watcher() != nullptr) Watcher()->Refused("not a number");
    Write_Text("\nNot a number: request abandoned");
    Discard_Line();
    return false;
}

}  // namespace

void Attach_Input(std::streambuf *In) { Input = Input_T{In}; }

std::size_t Last_Word_Length() { return Input.Word_Length; }

void Note_Input_Failure(const char *Reason) {
    std::snprintf(Input.Failure, sizeof Input.Failure, "%s", Reason);
}

bool Read_Char(char &Request) {
    const int C = Skip_White_Space();
    if (C == End) return false;
    Advance();
    Request = static_cast<char>(C);
    return true;
}

bool Read_Number(std::int16_t &Number) {
    if (Skip_White_Space() == End) return false;
    Number_Syntax_T Syntax;
    for (;;) {
        switch (Take(Syntax, Peek())) {
            case Number_Goes_On: Advance(); break;
            case Number_Ends_Before_X: Give_Back(Syntax.X); [[fallthrough]];
            case Number_Ends: Number = Value(Syntax); return true;
            case Not_A_Number: return Not_A_Number_Read();
        }
    }
}

Word_Status_T Read_Word(char *Buffer, std::size_t Size) {
    assert(Size > 0);
    int C = Skip_White_Space();
    if (C == End) return Word_Missing;
    std::size_t Length = 0;
    for (; C != End && !Is_White_Space(C); C = Peek()) {
        if (Length == Size - 1) {
            Buffer[Length] = '\0';
            if (Watcher() != nullptr) Watcher()->Refused("too long");
            return Word_Too_Long;
        }
        Buffer[Length++] = static_cast<char>(C);
        Advance();
    }
    Buffer[Length] = '\0';
    Input.Word_Length = Length;
    return Word_Read;
}

void Discard_Line() {
    for (int C = Peek(); C != End; C = Peek()) {
        Advance();
        if (C == '\n') break;
    }
}

std::int16_t Q_Input_Ended() { return Input.End_Met ? 1 : 0; }

const char *Input_Failure() { return Input.Failure[0] == '\0' ? nullptr : Input.Failure; }

}  // namespace common
