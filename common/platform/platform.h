// PLATFORM: the few system calls under the console, one implementation per system.
//
// Nothing else in the programs knows which system they run on. Every operation works
// on the process's standard input, output or error.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// Readies the standard streams: binary mode where the system has another, and a
// reader of standard output that has gone or a file-size limit that is met shows as a
// failed write, not a signal.
void Prepare_Standard_Streams();

// Reads at most Size bytes of standard input into Block, waiting until some have
// come. Answers how many were read; 0 at the end of input; -1 when the read failed,
// and then Read_Failure says why.
std::ptrdiff_t Read_Input(char *Block, std::size_t Size);

// The system's text for the last failed Read_Input.
const char *Read_Failure();

// True when a read of standard input would not wait: input has come, or it is over.
// May answer false when it cannot tell; the caller then flushes one time too many.
bool Input_Ready();

// Writes all Length bytes of Text to standard output, waiting while the output
// cannot take more. False when the output failed.
bool Write_Output(const char *Text, std::size_t Length);

// The same for standard error.
bool Write_Error(const char *Text, std::size_t Length);

// True when standard error and standard output are the same file, pipe or terminal,
// so that what is written to one shows among what is written to the other. True
// when it cannot tell.
bool Q_Error_Joins_Output();

// True when standard input is a terminal, which echoes each line typed.
bool Q_Input_Is_Terminal();

// True when the reader of standard error reads text lines now, as a terminal, a file
// or a pipe always does; a reader that takes machine lines alone and asks for text
// only at times (the browser page's) answers for itself.
bool Q_Error_Reads_Text();

// True when the reader of standard error also takes the lines of code run, as words
// of a channel of their own (the browser page's); false everywhere else.
bool Q_Code_Lines_Wanted();

// Hands Count words of that channel to its reader, who copies them: Steps of them
// are the word 0, and Named says whether a function's name is among them.
void Write_Code_Lines(const std::uint32_t *Words, std::size_t Count, std::size_t Steps, bool Named);

// True when the reader of standard error takes the trace's events as compact records
// of a channel of their own now (the browser page's, once it need not keep the JSON
// lines); false everywhere else.
bool Q_Event_Records_Wanted();

// Hands Length bytes of whole records of that channel to its reader, who reads them
// before it answers.
void Write_Event_Records(const char *Bytes, std::size_t Length);

// Hands Status to the system as the process's exit status, where returning it from
// main would not (a WebAssembly program whose main waited for input); answers Status.
int Exit_Status(int Status);

}  // namespace common
