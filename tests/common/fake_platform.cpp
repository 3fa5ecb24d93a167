/*
 * Implements the platform functions on top of the global Fake_Platform: reads follow its script,
 * and writes are appended to its fields, where a test inspects them afterwards. The position in
 * the script is kept apart from it, so replacing Fake_Platform does not rewind the input;
 * Prepare_Standard_Streams does.
 */
#include "fake_platform.h"

#include <algorithm>

#include "platform.h"

Fake_Platform_T Fake_Platform;

namespace {

std::size_t Next_Chunk = 0;

}  // namespace

namespace common {

void Prepare_Standard_Streams() { Next_Chunk = 0; }

std::ptrdiff_t Read_Input(char *Block, std::size_t Size) {
    if (Next_Chunk < Fake_Platform.Chunks.size()) {
        const std::string &Chunk = Fake_Platform.Chunks[Next_Chunk++];
        // A read never returns more than the caller's block holds.
        const std::size_t Count = Chunk.size() < Size ? Chunk.size() : Size;
        std::copy_n(Chunk.data(), Count, Block);
        return static_cast<std::ptrdiff_t>(Count);
    }
    // The read that first reports the end is not counted, only those after it: with two chunks,
    // the third read reports the end and the fourth is the first counted.
    if (Next_Chunk++ > Fake_Platform.Chunks.size()) ++Fake_Platform.Reads_After_End;
    return Fake_Platform.Fails ? -1 : 0;
}

const char *Read_Failure() { return "Input/output error"; }

bool Input_Ready() { return false; }

bool Write_Output(const char *Text, std::size_t Length) {
    Fake_Platform.Written.append(Text, Length);
    return true;
}

bool Write_Error(const char *Text, std::size_t Length) {
    Fake_Platform.Errors.append(Text, Length);
    return true;
}

bool Q_Error_Joins_Output() { return false; }

bool Q_Input_Is_Terminal() { return false; }

bool Q_Error_Reads_Text() { return true; }

bool Q_Code_Lines_Wanted() { return Fake_Platform.Takes_Code_Lines; }

void Write_Code_Lines(const std::uint32_t *Words, std::size_t Count, std::size_t Steps, bool Named) {
    Fake_Platform.Code_Lines.insert(Fake_Platform.Code_Lines.end(), Words, Words + Count);
    Fake_Platform.Code_Line_Writes.push_back({Count, Steps, Named});
}

bool Q_Event_Records_Wanted() { return Fake_Platform.Takes_Event_Records; }

void Write_Event_Records(const char *Bytes, std::size_t Length) {
    Fake_Platform.Event_Records.append(Bytes, Length);
}

int Exit_Status(int Status) { return Status; }

}  // namespace common
