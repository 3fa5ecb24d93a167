#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "console.h"
#include "trace_event.h"

namespace common {

namespace {

bool Is(const char *Argument, const char *Short, const char *Long) {
    return std::strcmp(Argument, Short) == 0 || std::strcmp(Argument, Long) == 0;
}

// An exhausted free store ends the dialogue where it stands: what was written so far
// still reaches the user, and nothing new is started. As the new-handler it runs
// before any exception is built, so it needs no memory, even at the first allocation.
[[noreturn]] void Stop_Out_Of_Memory() {
    Flush_Console();
    std::fputs("out of memory: stopping\n", stderr);
    std::_Exit(1);  // the stacks' frames are not unwound: their memory goes with the process
}

// The dialogue itself.
int Run_Dialogue(const Program_T &Program) {
    Attach_Standard_Console();
    std::set_new_handler(Stop_Out_Of_Memory);
    try {
        Program.Run();
    } catch (const std::bad_alloc &) {  // a size no allocation could meet, say
        Stop_Out_Of_Memory();
    }
    Flush_Console();
    if (Input_Failure() == nullptr) return 0;
    std::fprintf(stderr, "cannot read standard input: %s\n", Input_Failure());
    return 1;
}

// Writes a text that an option asks for; fails only when it cannot be written.
int Show(const char *Format, const char *Name, const char *Text) {
    std::printf(Format, Name, Text);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

int Refuse(const Program_T &Program, const char *Argument) {
    std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help'.\n", Program.Name, Argument, Program.Name);
    return 2;
}

}  // namespace

int Run_Program(const Program_T &Program, int Argc, const char *const *Argv) {
#ifdef STACK_DEMOS_NO_TRACE
    const bool Traceable = false;  // a build without the trace, to measure what it costs
#else
    const bool Traceable = Program.Trace != nullptr;
#endif
    bool Help = false;
    bool Version = false;
    std::optional<Trace_Format_T> Trace_Asked;
    for (int Index = 1; Index < Argc; ++Index) {
        const char *const Argument = Argv[Index];
        if (Is(Argument, "-h", "--help"))
            Help = true;
        else if (Is(Argument, "-V", "--version"))
            Version = true;
        else if (Is(Argument, "--trace", "--trace=text") && Traceable)
            Trace_Asked = Trace_Text;
        else if (std::strcmp(Argument, "--trace=json") == 0 && Traceable)
            Trace_Asked = Trace_Json;
        else
            return Refuse(Program, Argument);
    }
    if (Help) return Show("Usage: %s [OPTION]\n%s", Program.Name, Program.Usage);
    if (Version) return Show("%s %s\n", Program.Name, STACK_DEMOS_VERSION);
    if (Trace_Asked) {
        Start_Trace(*Trace_Asked);
        Program.Trace();
    }
    return Run_Dialogue(Program);
}

}  // namespace common
