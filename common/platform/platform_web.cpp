// The platform layer in a browser page or under node, compiled to WebAssembly by
// Emscripten: the page's script (or, under node, the standard streams) supplies the
// input and takes the output, through the functions of web_io.js. A read that must
// wait gives control back to the page until a line is typed (Asyncify).
#include <emscripten.h>

#include <cassert>

#include "platform.h"

namespace common {

namespace {

// Waits until input has come or is over; answers how many bytes were put in Block.
EM_ASYNC_JS(int, Web_Read, (char *Block, int Size), { return await Module.stackDemos.read(Block, Size); });

EM_JS(int, Web_Ready, (), { return Module.stackDemos.ready() ? 1 : 0; });

EM_JS(void, Web_Read_Failure, (char *Text, int Size),
      { stringToUTF8(Module.stackDemos.failure(), Text, Size); });

// Writes all Length bytes to standard output (1) or error (2); 0 when they could not be.
EM_JS(int, Web_Write, (int Stream, const char *Text, int Length),
      { return Module.stackDemos.write(Stream, HEAPU8.subarray(Text, Text + Length)) ? 1 : 0; });

EM_JS(int, Web_Error_Joins_Output, (), { return Module.stackDemos.errorJoinsOutput() ? 1 : 0; });

EM_JS(int, Web_Input_Is_Terminal, (), { return Module.stackDemos.inputIsTerminal() ? 1 : 0; });

EM_JS(int, Web_Error_Reads_Text, (),
      { return !Module.stackDemos.errorReadsText || Module.stackDemos.errorReadsText() ? 1 : 0; });

EM_JS(int, Web_Code_Lines_Wanted, (), { return Module.stackDemos.codeLines ? 1 : 0; });

// Named is 0 or 1: the page tests it as a truth.
EM_JS(void, Web_Write_Code_Lines, (const std::uint32_t *Words, int Count, int Steps, int Named),
      { Module.stackDemos.codeLines(HEAPU32.subarray(Words >> 2, (Words >> 2) + Count), Steps, Named); });

EM_JS(int, Web_Event_Records_Wanted, (),
      { return Module.stackDemos.eventRecords && Module.stackDemos.eventRecords.wanted() ? 1 : 0; });

EM_JS(void, Web_Write_Event_Records, (const char *Bytes, int Length),
      { Module.stackDemos.eventRecords(HEAPU8.subarray(Bytes, Bytes + Length)); });

// One call moves at most this much, as an int counts.
constexpr std::size_t Largest_Block = 1u << 30;

int Count_Of(std::size_t Size) { return static_cast<int>(Size < Largest_Block ? Size : Largest_Block); }

// Writes all Length bytes to standard output (1) or error (2), a block at a time.
bool Write_All(int Stream, const char *Text, std::size_t Length) {
    for (; Length > Largest_Block; Text += Largest_Block, Length -= Largest_Block)
        if (Web_Write(Stream, Text, Count_Of(Largest_Block)) == 0) return false;
    return Web_Write(Stream, Text, Count_Of(Length)) != 0;
}

}  // namespace

void Prepare_Standard_Streams() {}

std::ptrdiff_t Read_Input(char *Block, std::size_t Size) { return Web_Read(Block, Count_Of(Size)); }

const char *Read_Failure() {
    static char Text[256];
    Web_Read_Failure(Text, sizeof Text);
    return Text;
}

bool Input_Ready() { return Web_Ready() != 0; }

bool Write_Output(const char *Text, std::size_t Length) { return Write_All(1, Text, Length); }

bool Write_Error(const char *Text, std::size_t Length) { return Write_All(2, Text, Length); }

bool Q_Error_Joins_Output() { return Web_Error_Joins_Output() != 0; }

bool Q_Input_Is_Terminal() { return Web_Input_Is_Terminal() != 0; }

bool Q_Error_Reads_Text() { return Web_Error_Reads_Text() != 0; }

bool Q_Code_Lines_Wanted() { return Web_Code_Lines_Wanted() != 0; }

void Write_Code_Lines(const std::uint32_t *Words, std::size_t Count, std::size_t Steps, bool Named) {
    Web_Write_Code_Lines(Words, Count_Of(Count), Count_Of(Steps), Named ? 1 : 0);
}

bool Q_Event_Records_Wanted() { return Web_Event_Records_Wanted() != 0; }

// Records are handed whole: none is near a gigabyte.
void Write_Event_Records(const char *Bytes, std::size_t Length) {
    assert(Length <= Largest_Block);
    Web_Write_Event_Records(Bytes, Count_Of(Length));
}

// A main that waited for input has unwound and returned long ago (Asyncify): its
// return value would be lost, so the status is handed over here.
int Exit_Status(int Status) {
    emscripten_force_exit(Status);
    return Status;
}

}  // namespace common
