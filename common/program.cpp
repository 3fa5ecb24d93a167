#include "program.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "platform.h"
#include "stop.h"
#include "tracer.h"
#include "watch.h"

namespace common {

namespace {

// An exhausted free store ends the dialogue where it stands: what was written so far
// still reaches the user, and nothing new is started. As the new-handler it runs
// before any exception is built, so it needs no memory, even at the first allocation.
[[noreturn]] void Stop_Out_Of_Memory() {
    Flush_Console();
    Stop("out of memory: stopping");
}

// The file --trace-file names, while the trace goes there.
std::FILE *Trace_File = nullptr;

// Each block of held lines written and flushed at once: the run may end with _Exit.
bool Write_Trace_File(const char *Text, std::size_t Length) {
    return std::fwrite(Text, 1, Length, Trace_File) == Length && std::fflush(Trace_File) == 0;
}

// The dialogue itself, traced when Trace_Asked says how: onto standard error, or into
// the file Trace_Path when one is named.
int Run_Dialogue(const Program_T &Program, std::optional<Trace_Format_T> Trace_Asked, const char *Trace_Path,
                 std::uint64_t Quiet_Requests) {
    if (Trace_Path != nullptr) {
        Trace_File = std::fopen(Trace_Path, "wb");
        if (Trace_File == nullptr) {
            const std::string Message = std::string("cannot write the trace to '") + Trace_Path + "'";
            Say(Message.c_str(), std::strerror(errno));
            return 2;
        }
        std::setvbuf(Trace_File, nullptr, _IONBF, 0);  // the held lines come in blocks: one write each
    }
    Attach_Standard_Console();
    std::set_new_handler(Stop_Out_Of_Memory);  // from the trace's first event on
    if (Trace_Asked)
        Start_Trace(*Trace_Asked, *Program.Trace, Trace_File != nullptr ? Write_Trace_File : nullptr, true,
                    Quiet_Requests);
    try {
        (Trace_Asked ? Program.Watched_Run : Program.Run)();
    } catch (const std::bad_alloc &) {  // a size no allocation could meet, say
        Stop_Out_Of_Memory();
    }
    Flush_Console();
    if (Input_Failure() == nullptr) return 0;
    Say_Failure("cannot read standard input", Input_Failure());
    return 1;
}

// The options, as the parser below knows them.
constexpr const char *Options =
    "\nOptions:\n"
    "  -h, --help        show this text and exit\n"
    "  -V, --version     show the version and exit\n";
constexpr const char *Trace_Options =
    "      --trace       write what the stacks do to standard error, beside the dialogue\n"
    "      --trace=json  the same as JSON Lines, one object a line, for tools\n"
    "      --trace=both  each event as its JSON line, then its text lines (for the web page)\n"
    "      --trace=text  the same as --trace\n"
    "      --trace=compact  the JSON Lines' events as compact binary records, for tools\n"
    "      --trace-file=PATH  write the trace into the file PATH instead (with --trace alone\n"
    "                    as text), keeping standard error for the program's messages\n"
    "      --trace-after=N  leave the first N requests out of the trace (with --trace\n"
    "                    alone as text): the rest is written as the whole trace has it\n";
// Where the manual is: a page of the system's manual, or a page beside the program in
// the Windows zip.
#ifdef STACK_DEMOS_MANUAL_HTML
constexpr const char *Manual_Before = "\nSee ";
constexpr const char *Manual_After = ".html beside the program for the manual.\n";
#else
constexpr const char *Manual_Before = "\nSee the manual page ";
constexpr const char *Manual_After = "(1).\n";
#endif

// Where to report a bug and find the project, after the manual.
constexpr const char *Contact = "Report bugs to: <" STACK_DEMOS_BUG_ADDRESS
                                ">\n"
                                "stack-demos home page: <" STACK_DEMOS_HOME_PAGE ">\n";
// The version's lines after the first, as GNU programs write them.
constexpr const char *Licence =
    "Copyright (C) 2026 The stack-demos authors.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// What an option answers goes through the console, so that a failed write is told
// and ends the run with status 1, as in the dialogue.
int Show(const std::string &Text) {
    Attach_Standard_Console();
    Write_Text(Text.c_str());
    Flush_Console();
    return 0;
}

int Show_Help(const Program_T &Program, bool Traceable) {
    std::string Text = std::string("Usage: ") + Program.Name + " [OPTION]\n" + Program.Usage + Options;
    if (Traceable) Text += Trace_Options;
    return Show(Text + Manual_Before + Program.Name + Manual_After + Contact);
}

// Says what is wrong with the command line, and where the options are told.
int Refuse(const Program_T &Program, const std::string &What) {
    const std::string Message = What + "\nTry '" + Program.Name + " --help'.";
    Say(Message.c_str());
    return 2;
}

int Refuse_Option(const Program_T &Program, const std::string &Option) {
    return Refuse(Program, "unknown option '" + Option + "'");
}

// What the command line asks for.
struct Asked_T {
    bool Help = false;
    bool Version = false;
    std::optional<Trace_Format_T> Trace;
    const char *Trace_Path = nullptr;
    std::optional<std::uint64_t> Quiet_Requests;
};

// A count of requests: decimal digits only, as many as fit.
std::optional<std::uint64_t> Read_Count(std::string_view Digits) {
    std::uint64_t Count = 0;
    const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Count);
    if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size()) return std::nullopt;
    return Count;
}

// Reads the command line as GNU programs do: short options may be joined (-hV), "--"
// ends the options, and the programs take no operand. Answers the status to stop
// with after a refusal, or nothing.
std::optional<int> Read_Options(const Program_T &Program, bool Traceable, int Argc, const char *const *Argv,
                                Asked_T &Asked) {
    constexpr std::string_view Trace_Value = "--trace=";
    constexpr std::string_view Trace_File_Option = "--trace-file=";
    constexpr std::string_view Trace_After_Option = "--trace-after=";
    bool Options_Over = false;
    for (int Index = 1; Index < Argc; ++Index) {
        const std::string_view Argument = Argv[Index];
        if (Options_Over || Argument.size() < 2 || Argument[0] != '-')
            return Refuse(Program, "extra operand '" + std::string(Argument) + "'");
        if (Argument == "--") {
            Options_Over = true;
        } else if (Argument[1] != '-') {
            for (const char Letter : Argument.substr(1)) {
                if (Letter == 'h')
                    Asked.Help = true;
                else if (Letter == 'V')
                    Asked.Version = true;
                else
                    return Refuse_Option(Program, std::string("-") + Letter);
            }
        } else if (Argument == "--help") {
            Asked.Help = true;
        } else if (Argument == "--version") {
            Asked.Version = true;
        } else if (Traceable && Argument == "--trace") {
            Asked.Trace = Trace_Text;
        } else if (Traceable && Argument.starts_with(Trace_Value)) {
            const std::string_view Value = Argument.substr(Trace_Value.size());
            if (Value == "text")
                Asked.Trace = Trace_Text;
            else if (Value == "json")
                Asked.Trace = Trace_Json;
            else if (Value == "both")
                Asked.Trace = Trace_Both;
            else if (Value == "compact")
                Asked.Trace = Trace_Compact;
            else
                return Refuse(Program, "invalid argument '" + std::string(Value) +
                                           "' for '--trace'\nValid arguments are 'text', 'json', 'both' and "
                                           "'compact'.");
        } else if (Traceable && Argument.starts_with(Trace_File_Option)) {
            if (Argument.size() == Trace_File_Option.size())
                return Refuse(Program, "'--trace-file=' names no file");
            Asked.Trace_Path = Argv[Index] + Trace_File_Option.size();
        } else if (Traceable && Argument.starts_with(Trace_After_Option)) {
            const std::string_view Value = Argument.substr(Trace_After_Option.size());
            Asked.Quiet_Requests = Read_Count(Value);
            if (!Asked.Quiet_Requests)
                return Refuse(Program,
                              "invalid argument '" + std::string(Value) +
                                  "' for '--trace-after'\nIt takes a number of requests, such as 10.");
        } else {
            return Refuse_Option(Program, std::string(Argument));
        }
    }
    return std::nullopt;
}

// The run itself; Run_Program hands its status to the system.
int Run(const Program_T &Program, int Argc, const char *const *Argv) {
    Name_Program(Program.Name);
#ifdef STACK_DEMOS_NO_TRACE
    const bool Traceable = false;  // a build without the trace, to measure what it costs
#else
    const bool Traceable = Program.Trace != nullptr;
#endif
    Asked_T Asked;
    if (const std::optional<int> Refused = Read_Options(Program, Traceable, Argc, Argv, Asked))
        return *Refused;
    if (Asked.Help) return Show_Help(Program, Traceable);
    if (Asked.Version)
        return Show(std::string(Program.Name) + " (stack-demos) " STACK_DEMOS_VERSION "\n" + Licence);
    if ((Asked.Trace_Path != nullptr || Asked.Quiet_Requests) && !Asked.Trace) Asked.Trace = Trace_Text;
    // A compact record names no function or file that its reader keeps from the enters
    // before it: started in the middle, it could not be read.
    if (Asked.Quiet_Requests && Asked.Trace == Trace_Compact)
        return Refuse(Program, "'--trace-after' does not go with '--trace=compact'");
    return Run_Dialogue(Program, Asked.Trace, Asked.Trace_Path, Asked.Quiet_Requests.value_or(0));
}

}  // namespace

int Run_Program(const Program_T &Program, int Argc, const char *const *Argv) {
    const int Status = Run(Program, Argc, Argv);
    Stop_Watching(Status);
    if (Trace_File != nullptr && std::fclose(Trace_File) != 0) {
        Trace_File = nullptr;
        Say("cannot write the trace file");
        return Exit_Status(1);
    }
    Trace_File = nullptr;
    return Exit_Status(Status);
}

}  // namespace common
