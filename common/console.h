// CONSOLE: the one place that knows how the programs read and write.
//
// Reads skip white space first and leave whatever follows in the input, so that
// answers may be typed ahead. Output is gathered and handed to its stream in blocks:
// when 4 KiB have gathered, before a read that has to wait for input (so that the
// question is on the screen), and at Flush_Console (before each trace line and at
// the end of a run). Output that cannot be written ends the program with status 1
// and a message on standard error. A read that cannot deliver what was asked tells its caller
// by answering false; the caller then abandons its request. A console must be attached
// before anything is read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

namespace common {

// Reads from In and writes to Out from now on; forgets any earlier end or failure of
// the input.
// Output still pending goes to the earlier Out first, which must still exist.
void Attach_Console(std::streambuf *In, std::streambuf *Out);

// Attaches standard input and output.
void Attach_Standard_Console();

// Writes out all pending output.
void Flush_Console();

// How much has been written since the console was attached, whether the last text
// left its line open, and whether a read has waited for input since (on a terminal
// the echo of what was typed then ended the line): for a writer on another stream
// that keeps in step.
struct Output_Mark_T {
    std::uint64_t Written;
    bool Line_Open;
    bool Waited;
};
Output_Mark_T Output_Mark();

// The bytes of output written so far, handed over or not (Output_Mark's Written).
std::uint64_t Output_Written();

// Hook is called before a read waits and, when Before_Writes, before the console hands
// output to its stream: a writer on another stream that holds its lines writes them
// then, so that they are out before the user types and, where both streams show in one
// place, come before the dialogue that followed them.
void Before_Output(void (*Hook)(), bool Before_Writes = true);

// Seen, when not null, is shown every block of output as the console hands it to its
// stream: all the dialogue, byte for byte, in order (for the trace, which flushes the
// console before each of its lines, so that a block is what was written since).
void Show_Output(void (*Seen)(const char *Text, std::size_t Length));

// Writes a NUL-terminated text as it stands.
void Write_Text(const char *Text);

// Writes a number in signed decimal, with no sign for positive values and no fill.
void Write_Number(std::int16_t Number);

// Reads the next character that is not white space into Request.
// False at end of input.
bool Read_Char(char &Request);

// Reads an integer into Number: optional sign directly followed by digits; 0x for
// hexadecimal, a leading 0 for octal, else decimal; the value kept modulo 65536.
// False at end of input, or when the input does not start a number: then it writes
// "\nNot a number: request abandoned" and discards the rest of the line.
bool Read_Number(std::int16_t &Number);

// What Read_Word found.
enum Word_Status_T { Word_Read, Word_Too_Long, Word_Missing };

// Reads one word into Buffer, of Size characters with room for the NUL.
// Word_Too_Long leaves the rest of the word unread; Word_Missing is end of input.
Word_Status_T Read_Word(char *Buffer, std::size_t Size);

// The bytes of the word that Read_Word last read, a NUL among them counted.
std::size_t Last_Word_Length();

// Discards the input up to and including the next line break, or to its end.
void Discard_Line();

// 1 once a read has met the end of input, else 0. A read that fails counts as the end.
std::int16_t Q_Input_Ended();

// Null while the input has not failed; else the system's text for the failure.
const char *Input_Failure();

}  // namespace common
