#include "stop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "watch.h"

namespace common {

namespace {

struct Stop_State_T {
    const char *Program_Name = nullptr;
    bool Stopping = false;  // a stop is under way
};

Stop_State_T State;  // all of the stop's state

// Appends Text to the line at Line + Length, as much as fits before its last byte.
std::size_t Append(char *Line, std::size_t Length, std::size_t Size, const char *Text) {
    const std::size_t Count = std::min(std::strlen(Text), Size - 1 - Length);
    std::copy_n(Text, Count, Line + Length);
    return Length + Count;
}

}  // namespace

void Name_Program(const char *Name) { State.Program_Name = Name; }

// The line is made on the stack and written in one call that waits as the dialogue's
// writes do, so that nothing is allocated, a full pipe delays it without losing it and
// it is not split among other writers. A line too long is cut, never its line break.
void Say(const char *Message, const char *Detail) {
    char Line[512];
    std::size_t Length = 0;
    if (State.Program_Name != nullptr) {
        Length = Append(Line, Length, sizeof Line, State.Program_Name);
        Length = Append(Line, Length, sizeof Line, ": ");
    }
    Length = Append(Line, Length, sizeof Line, Message);
    if (Detail != nullptr) {
        Length = Append(Line, Length, sizeof Line, ": ");
        Length = Append(Line, Length, sizeof Line, Detail);
    }
    Line[Length++] = '\n';
    (void)Write_Error(Line, Length);  // nowhere left to tell of a failure here
}

// The frames still open are not unwound: their memory goes with the process.
void Say_Failure(const char *Message, const char *Detail) {
    Watcher_T *const Told = Watcher();
    if (Told == nullptr || !Told->Stopping(Message, Detail)) Say(Message, Detail);
}

void Stop(const char *Message) {
    if (!State.Stopping) {
        State.Stopping = true;
        Say_Failure(Message);
        Stop_Watching(1);
    }
    std::_Exit(1);
}

}  // namespace common
