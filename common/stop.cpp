#include "stop.h"

#include <cstdio>
#include <cstdlib>

namespace common {

namespace {

const char *Program_Name = nullptr;

}  // namespace

void Name_Program(const char *Name) { Program_Name = Name; }

// The line is made on the stack and written at once, so that nothing is allocated
// and the line is not split among other writers.
void Say(const char *Message, const char *Detail) {
    char Line[512];
    std::snprintf(Line, sizeof Line, "%s%s%s%s%s\n", Program_Name != nullptr ? Program_Name : "",
                  Program_Name != nullptr ? ": " : "", Message, Detail != nullptr ? ": " : "",
                  Detail != nullptr ? Detail : "");
    std::fputs(Line, stderr);
}

// The frames still open are not unwound: their memory goes with the process.
void Stop(const char *Message) {
    Say(Message);
    std::_Exit(1);
}

}  // namespace common
