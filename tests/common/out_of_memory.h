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
                                      const std::string &Notes = "") {
    if (std::freopen(Input.c_str(), "rb", stdin) == nullptr) ::_exit(90);
    if (std::freopen(Output.c_str(), "wb", stdout) == nullptr) ::_exit(91);
    const char *const Argv[] = {Program.Name, nullptr};
    Written_Before.reserve(100000);  // so that noting allocates nothing
    fail_alloc::Arm(FailAt, FailAt == 0 ? Note_Output : nullptr, How);
    const int Status = common::Run_Program(Program, 1, Argv);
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

}  // namespace out_of_memory
