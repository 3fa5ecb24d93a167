// A scripted platform layer in place of the system's: the input arrives in the
// chunks a test gives, then ends or fails; the output is kept in a string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Fake_Platform_T {
    std::vector<std::string> Chunks;        // one for each read, in order
    bool Fails = false;                     // after the chunks: a failed read, else the end
    int Reads_After_End = 0;                // reads asked for after the end or failure was reported
    std::string Written;                    // all that was written to standard output
    std::string Errors;                     // all that was written to standard error through the platform
    bool Takes_Code_Lines = false;          // the reader of standard error asks for the lines run
    std::vector<std::uint32_t> Code_Lines;  // the words written on their channel
    struct Code_Line_Write_T {
        std::size_t Count, Steps;
        bool Named;
    };
    std::vector<Code_Line_Write_T>
        Code_Line_Writes;              // each write of them: its words, and what it said of them
    bool Takes_Event_Records = false;  // and the events as records
    std::string Event_Records;         // the bytes written on their channel
};

// The script that the platform layer follows; a test sets it before it starts.
extern Fake_Platform_T Fake_Platform;
