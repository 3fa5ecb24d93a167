// Runs a whole program with its first allocation failing, then its second, and so
// on, until a run makes all its allocations; once with that allocation alone failing,
// once with the free store exhausted from there on (the first allocation of the run
// then fails before any request, with no memory left even for an exception). Each
// failing run must stop with status 1 and "NAME: out of memory: stopping", having written
// exactly the output that came before the failure.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "fail_alloc.h"
#include "program.h"

namespace out_of_memory {

inline std::vector<long> Written_Before;  // [k]: bytes written before allocation k + 1

// Hands the pending output to the file, then notes how long the file is.
inline void Note_Output(long /*Count*/) {
    common::Flush_Console();
    Written_Before.push_back(static_cast<long>(::lseek(STDOUT_FILENO, 0, SEEK_CUR)));
}

inline std::string Read_File(const std::string &Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Runs Program with files standing in for the standard streams, and never returns.
// With FailAt the FailAt-th allocation fails; without, the output written before
// each allocation is noted in Notes. _exit skips the leak check at exit: the frames
// that held the stacks were unwound, and their memory goes with the process.
[[noreturn]] inline void Run_On_Files(const common::Program_T &Program, const std::string &Input,
                                      const std::string &Output, long FailAt, fail_alloc::Failure_T How,
                                      const std::string &Notes = "", const char *Option = nullptr,
                                      const std::string &Errors = "") {
    if (std::freopen(Input.c_str(), "rb", stdin) == nullptr) ::_exit(90);
    if (std::freopen(Output.c_str(), "wb", stdout) == nullptr) ::_exit(91);
    if (!Errors.empty() && std::freopen(Errors.c_str(), "wb", stderr) == nullptr) ::_exit(92);
    const char *const Argv[] = {Program.Name, Option, nullptr};
    Written_Before.reserve(1000000);  // so that noting allocates nothing
    fail_alloc::Arm(FailAt, FailAt == 0 ? Note_Output : nullptr, How);
    const int Status = common::Run_Program(Program, Option == nullptr ? 1 : 2, Argv);
    fail_alloc::Disarm();
    if (!Notes.empty()) {
        std::ofstream File(Notes);
        for (const long Length : Written_Before) File << Length << "\n";
    }
    ::_exit(Status);
}

// Every run is a child of this process, so that each starts from the same state
// (skelvar's counters live for the whole process). The number of failure points is
// recorded with the test's result.
inline void Expect_Clean_Stop_At_Every_Allocation(const common::Program_T &Program,
                                                  const std::string &Session) {
    const std::string Base = ::testing::TempDir() + Program.Name + "-oom-" + std::to_string(::getpid());
    const std::string Input = Base + ".in";
    const std::string Output = Base + ".out";
    const std::string Notes = Base + ".notes";
    std::ofstream(Input, std::ios::binary) << Session;

    EXPECT_EXIT(Run_On_Files(Program, Input, Output, 0, fail_alloc::Once, Notes),
                ::testing::ExitedWithCode(0), "^$");
    const std::string Normal = Read_File(Output);
    std::vector<std::size_t> Before;
    std::istringstream Noted(Read_File(Notes));
    for (std::size_t Length = 0; Noted >> Length;) Before.push_back(Length);
    const long Points = static_cast<long>(Before.size());
    EXPECT_GT(Points, 0);
    EXPECT_TRUE(Normal.ends_with("That is it !\n"));

    for (const auto How : {fail_alloc::Once, fail_alloc::Exhausted}) {
        const char *const Kind = How == fail_alloc::Once ? "alone" : "and every later one";
        const std::string Message = std::string("^") + Program.Name + ": out of memory: stopping\n$";
        for (long FailAt = 1; FailAt <= Points; ++FailAt) {
            const std::size_t Written = Before[static_cast<std::size_t>(FailAt - 1)];
            EXPECT_EXIT(Run_On_Files(Program, Input, Output, FailAt, How), ::testing::ExitedWithCode(1),
                        Message)
                << "allocation " << FailAt << " of " << Points << " failing " << Kind;
            EXPECT_EQ(Read_File(Output), Normal.substr(0, Written))
                << "allocation " << FailAt << " of " << Points << " failing " << Kind;
        }
    }
    for (const std::string &File : {Input, Output, Notes}) std::remove(File.c_str());
    ::testing::Test::RecordProperty("failure_points", static_cast<int>(Points));
    std::printf("failure points covered: %ld\n", Points);
}

// A compact trace that stopped: its stop record once, then its end record, last.
inline std::string Stopped_Compact_Fault(const std::string &Errors) {
    const std::string Message = "out of memory: stopping";
    const std::string Last = "X" + std::string(1, static_cast<char>(Message.size())) + Message + "E\x02";
    if (Errors.size() < Last.size() || Errors.compare(Errors.size() - Last.size(), Last.size(), Last) != 0)
        return "the compact trace does not end with the stop and the end";
    if (Errors.find(Message) != Errors.size() - Last.size() + 2) return "the stop is told more than once";
    return "";
}

// What a traced run that stopped wrote on standard error, as a person or a tool reads
// it: empty when it is right, else what is wrong. A JSON trace (--trace=json, and the
// JSON lines of --trace=both) is objects alone, the stop event once and the end last;
// a text trace is its lines, then the message once.
inline std::string Stopped_Trace_Fault(const std::string &Errors, const std::string &Program, bool Json,
                                       bool Text) {
    std::vector<std::string> Lines;
    std::istringstream In(Errors);
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    if (Errors.empty() || Errors.back() != '\n') return "standard error does not end with a line break";
    const std::string Stop = "{\"event\":\"stop\",\"depth\":0,\"message\":\"out of memory: stopping\"}";
    const std::string End = "{\"event\":\"end\",\"depth\":0,\"status\":1}";
    const std::string Message = Program + ": out of memory: stopping";
    std::size_t Stops = 0;
    for (std::size_t Index = 0; Index < Lines.size(); ++Index) {
        const std::string &Line = Lines[Index];
        const bool Object = Line.size() >= 2 && Line.front() == '{' && Line.back() == '}';
        const bool Traced = Line.rfind("| ", 0) == 0;
        if (Line == Stop || Line == Message) ++Stops;
        if (Json && !Object && !(Text && Traced))
            return "a line that is not a trace line: " + Line.substr(0, 80);
        if (!Json && !Traced && !(Line == Message && Index + 1 == Lines.size()))
            return "a line that is not a trace line: " + Line.substr(0, 80);
    }
    if (Stops != 1) return "the stop is told " + std::to_string(Stops) + " times";
    if (Json && (Lines.size() < 2 || Lines[Lines.size() - 2] != Stop || Lines.back() != End))
        return "the trace does not end with the stop and the end: " + Lines.back().substr(0, 80);
    return "";
}

// Every allocation of a traced session failing in turn, in the trace's Option: each
// run stops with status 1, its trace whole (see Stopped_Trace_Fault).
inline void Expect_Traced_Stop_At_Every_Allocation(const common::Program_T &Program, const char *Option,
                                                   const std::string &Session) {
    const std::string Base =
        ::testing::TempDir() + Program.Name + "-oom-traced-" + std::to_string(::getpid());
    const std::string Input = Base + ".in";
    const std::string Output = Base + ".out";
    const std::string Errors = Base + ".err";
    const std::string Notes = Base + ".notes";
    std::ofstream(Input, std::ios::binary) << Session;
    EXPECT_EXIT(Run_On_Files(Program, Input, Output, 0, fail_alloc::Once, Notes, Option, Errors),
                ::testing::ExitedWithCode(0), "^$");
    std::size_t Points = 0;
    std::istringstream Noted(Read_File(Notes));
    for (std::size_t Length = 0; Noted >> Length;) ++Points;
    EXPECT_GT(Points, 0U);
    const bool Json = std::string(Option) != "--trace";
    const bool Text = std::string(Option) != "--trace=json";
    for (const auto How : {fail_alloc::Once, fail_alloc::Exhausted}) {
        for (std::size_t FailAt = 1; FailAt <= Points; ++FailAt) {
            EXPECT_EXIT(
                Run_On_Files(Program, Input, Output, static_cast<long>(FailAt), How, "", Option, Errors),
                ::testing::ExitedWithCode(1), "^$");
            const std::string Written = Read_File(Errors);
            EXPECT_EQ(std::string(Option) == "--trace=compact"
                          ? Stopped_Compact_Fault(Written)
                          : Stopped_Trace_Fault(Written, Program.Name, Json, Text),
                      "")
                << Option << ", allocation " << FailAt << " of " << Points
                << (How == fail_alloc::Once ? " failing alone" : " and every later one failing");
        }
    }
    for (const std::string &File : {Input, Output, Errors, Notes}) std::remove(File.c_str());
    std::printf("%s: failure points covered: %zu\n", Option, Points);
}

}  // namespace out_of_memory
