/*
 * Reads a name into a fixed local buffer first, then copies it to an array of exact size that the
 * caller owns.
 */
#include "rd_str.h"

#include <cstring>

#include "console.h"

namespace brannoch {

using common::Discard_Line;
using common::Read_Word;
using common::Word_Missing;
using common::Word_Read;
using common::Word_Too_Long;
using common::Write_Number;
using common::Write_Text;

char *Read_String() {
    char Buffer[Longest_Name + 1];
    switch (Read_Word(Buffer, sizeof Buffer)) {
        case Word_Missing: return nullptr;
        case Word_Too_Long:
            Write_Text("\nName longer than ");
            Write_Number(Longest_Name);
            Write_Text(" characters: request abandoned");
            // Answers typed ahead on this line belong to the abandoned request, so they are
            // dropped rather than taken as new requests.
            Discard_Line();
            return nullptr;
        case Word_Read: break;
    }
    // The extra byte holds the terminating NUL: Anne takes 5.
    char *const Result = new char[std::strlen(Buffer) + 1];
    std::strcpy(Result, Buffer);
    return Result;
}

// The array is released, not written: clang-tidy would have it const.
void Free_String(char *Name) {  // NOLINT(readability-non-const-parameter)
    if (Name == nullptr) return;
    delete[] Name;
}

}  // namespace brannoch
