/*
 * Runs a tiny echoing program through Run_Program and compares its exit status, standard output
 * and standard error with exact texts. Input comes from the global Fake_Platform, which Run_On and
 * the command line test replace whole before they call Run_With; Run_With itself resets nothing.
 * Each run's text is gathered both from that global and from GoogleTest's capture of the real
 * streams, then joined into one Outcome_T.
 */
#include "program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console.h"
#include "fake_platform.h"

using namespace common;

namespace {

// A small dialogue: echoes numbers until no more are read.
void Echo_Numbers() {
    std::int16_t Number = 0;
    // A false answer ends the loop whether input ended or failed, so "bye" is written either way.
    // A blank follows the last number too: input 7 gives "7 bye".
    while (Read_Number(Number)) {
        Write_Number(Number);
        Write_Text(" ");
    }
    Write_Text("bye\n");
}

const Program_T Echo{"echo", "Echoes numbers.\n", Echo_Numbers, nullptr};

// The same with a trace, whose options it takes.
const Trace_Names_T Echo_Trace{"echo", nullptr, "a stack", {}, {}, {}};
// Each case that picks this program is refused for its options with status 2, so its dialogue does
// not run here.
const Program_T Traced_Echo{"echo", "Echoes numbers.\n", Echo_Numbers, &Echo_Trace, Echo_Numbers};

struct Outcome_T {
    int Status;
    std::string Output;
    std::string Errors;
};

// Argv borrows the caller's pointers and has no closing null pointer, unlike the argv of main, so
// the count passed is its only bound.
Outcome_T Run_With(const std::vector<const char *> &Arguments, const Program_T &Program = Echo) {
    std::vector<const char *> Argv{"echo"};
    Argv.insert(Argv.end(), Arguments.begin(), Arguments.end());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both captures must be fetched after this call, since GoogleTest allows one capture of a
    // stream at a time and the next run starts its own.
    const int Status = Run_Program(Program, static_cast<int>(Argv.size()), Argv.data());
    std::string Printed = ::testing::internal::GetCapturedStdout();
    std::string Errors = ::testing::internal::GetCapturedStderr();
    // Platform text comes first whatever the real order of writing was; the join lets a test
    // ignore which way a text went out.
    return {Status, Fake_Platform.Written + Printed, Fake_Platform.Errors + Errors};
}

Outcome_T Run_On(std::vector<std::string> Chunks, bool Fails) {
    // The fields are filled by position, so this list must follow their order in Fake_Platform_T.
    // Assigning the whole object also drops the previous run's Written and Errors, which would
    // otherwise appear in this run's outcome.
    Fake_Platform = Fake_Platform_T{std::move(Chunks), Fails, 0, {}, {}, false, {}, {}, false, {}};
    return Run_With({});
}

// A failed read ends the dialogue as the end of input does; only the status and the
// message on standard error tell them apart.
TEST(ProgramTest, ReadFailurePartWayEndsLikeTheEndButWithStatusOne) {
    // The 2 closes one chunk and the blank after it opens the next, so the reader has to cross the
    // edge to know the number is over. The 4 has nothing after it and must still be echoed, even
    // when the read that follows it fails.
    const Outcome_T Ended = Run_On({"1 2", " 3\n4"}, false);
    const Outcome_T Failed = Run_On({"1 2", " 3\n4"}, true);
    EXPECT_EQ(Ended.Output, "1 2 3 4 bye\n");
    EXPECT_EQ(Ended.Status, 0);
    EXPECT_EQ(Ended.Errors, "");
    EXPECT_EQ(Failed.Output, Ended.Output);
    EXPECT_EQ(Failed.Status, 1);
    EXPECT_EQ(Failed.Errors, "echo: cannot read standard input: Input/output error\n");
}

TEST(ProgramTest, ReadFailureAtOnce) {
    // With no chunks the first read already fails, so the loop body is not entered and only the
    // farewell is written.
    const Outcome_T Failed = Run_On({}, true);
    EXPECT_EQ(Failed.Output, "bye\n");
    EXPECT_EQ(Failed.Status, 1);
    EXPECT_EQ(Failed.Errors, "echo: cannot read standard input: Input/output error\n");
}

// A terminal would wait again after its end was typed: the end is never asked twice.
TEST(ProgramTest, InputIsNotAskedAgainAfterItsEnd) {
    for (const bool Fails : {false, true}) {
        // Only the end of input closes the 6, so the end is met while reading that number. The
        // loop then calls Read_Number once more, and this call must answer from what is remembered
        // instead of reading again.
        Run_On({"5 6"}, Fails);
        EXPECT_EQ(Fake_Platform.Reads_After_End, 0) << (Fails ? "after a failure" : "after the end");
    }
}

// Name also becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores. Traced comes last with a default so that most cases can leave it out.
struct Command_Line_Case {
    const char *Name;
    std::vector<const char *> Arguments;
    int Status;
    const char *Output;  // what the program writes on standard output
    const char *Errors;
    bool Traced = false;  // the program with a trace
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Command_Line_Case; without it a failure would show the case as raw bytes.
void PrintTo(const Command_Line_Case &Case, std::ostream *Os) { *Os << Case.Name; }

class CommandLineTest : public ::testing::TestWithParam<Command_Line_Case> {};

// A program without a trace is not offered --trace; the manual is where the build puts it.
#ifdef STACK_DEMOS_MANUAL_HTML
#define MANUAL "See echo.html beside the program for the manual.\n"
#else
// A macro, not a constant, because Help joins it to the neighbouring string literals at compile
// time.
#define MANUAL "See the manual page echo(1).\n"
#endif
// The second line repeats the description given to Echo, so the two must change together.
constexpr const char *Help =
    "Usage: echo [OPTION]\nEchoes numbers.\n\nOptions:\n"
    "  -h, --help        show this text and exit\n"
    "  -V, --version     show the version and exit\n\n" MANUAL "Report bugs to: <" STACK_DEMOS_BUG_ADDRESS
    ">\nstack-demos home page: <" STACK_DEMOS_HOME_PAGE ">\n";
constexpr const char *Version =
    "echo (stack-demos) " STACK_DEMOS_VERSION
    "\nCopyright (C) 2026 The stack-demos authors.\nLicense MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

TEST_P(CommandLineTest, AnswersWithoutADialogue) {
    const Command_Line_Case &Case = GetParam();
    // The waiting 7 reveals a dialogue: if one ran, "7 " and the farewell would join the output.
    // Only the cases "none" and "options_ended" expect that.
    Fake_Platform = Fake_Platform_T{{"7"}, false, 0, {}, {}, false, {}, {}, false, {}};
    const Outcome_T Outcome = Run_With(Case.Arguments, Case.Traced ? Traced_Echo : Echo);
    EXPECT_EQ(Outcome.Status, Case.Status);
    // Output is a std::string, so this compares characters, not pointers.
    EXPECT_EQ(Outcome.Output, Case.Output);
    EXPECT_EQ(Outcome.Errors, Case.Errors);
}

// The whole command line is checked before anything is answered: "--help -q" and "-Vq" print no
// help or version, only the error. Among valid options the first one wins, so "-hV" gives the
// help. The count 18446744073709551616 is 2^64, one more than 64 unsigned bits can hold, and must
// be refused rather than wrap to 0; "1e3" must not pass as 1.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        Command_Line_Case{"none", {}, 0, "7 bye\n", ""}, Command_Line_Case{"help", {"--help"}, 0, Help, ""},
        Command_Line_Case{"h", {"-h"}, 0, Help, ""},
        Command_Line_Case{"version", {"--version"}, 0, Version, ""},
        Command_Line_Case{"V", {"-V"}, 0, Version, ""},
        Command_Line_Case{
            "unknown", {"--frobnicate"}, 2, "", "echo: unknown option '--frobnicate'\nTry 'echo --help'.\n"},
        Command_Line_Case{
            "operand", {"input.txt"}, 2, "", "echo: extra operand 'input.txt'\nTry 'echo --help'.\n"},
        Command_Line_Case{
            "dash_alone_is_an_operand", {"-"}, 2, "", "echo: extra operand '-'\nTry 'echo --help'.\n"},
        // As GNU programs take them: "--" ends the options; short options join.
        Command_Line_Case{"options_ended", {"--"}, 0, "7 bye\n", ""},
        Command_Line_Case{"option_after_the_end",
                          {"--", "--help"},
                          2,
                          "",
                          "echo: extra operand '--help'\nTry 'echo --help'.\n"},
        Command_Line_Case{"h_and_V_joined", {"-hV"}, 0, Help, ""},
        Command_Line_Case{
            "unknown_letter_among_joined", {"-Vq"}, 2, "", "echo: unknown option '-q'\nTry 'echo --help'.\n"},
        Command_Line_Case{
            "trace_value_invalid",
            {"--trace=JSON"},
            2,
            "",
            "echo: invalid argument 'JSON' for '--trace'\nValid arguments are 'text', 'json', 'both' "
            "and 'compact'.\nTry 'echo --help'.\n",
            true},
        Command_Line_Case{"trace_file_unnamed",
                          {"--trace-file="},
                          2,
                          "",
                          "echo: '--trace-file=' names no file\nTry 'echo --help'.\n",
                          true},
        Command_Line_Case{
            "trace_after_not_a_count",
            {"--trace-after=1e3"},
            2,
            "",
            "echo: invalid argument '1e3' for '--trace-after'\nIt takes a number of requests, such "
            "as 10.\nTry 'echo --help'.\n",
            true},
        Command_Line_Case{
            "trace_after_empty",
            {"--trace-after="},
            2,
            "",
            "echo: invalid argument '' for '--trace-after'\nIt takes a number of requests, such "
            "as 10.\nTry 'echo --help'.\n",
            true},
        Command_Line_Case{
            "trace_after_past_any_count",
            {"--trace-after=18446744073709551616"},
            2,
            "",
            "echo: invalid argument '18446744073709551616' for '--trace-after'\nIt takes a number "
            "of requests, such as 10.\nTry 'echo --help'.\n",
            true},
        Command_Line_Case{"trace_after_compact",
                          {"--trace=compact", "--trace-after=2"},
                          2,
                          "",
                          "echo: '--trace-after' does not go with '--trace=compact'\nTry 'echo --help'.\n",
                          true},
        Command_Line_Case{"trace_where_there_is_none",
                          {"--trace"},
                          2,
                          "",
                          "echo: unknown option '--trace'\nTry 'echo --help'.\n"},
        Command_Line_Case{
            "help_then_unknown", {"--help", "-q"}, 2, "", "echo: unknown option '-q'\nTry 'echo --help'.\n"}),
    [](const ::testing::TestParamInfo<Command_Line_Case> &Info) { return std::string(Info.param.Name); });

}  // namespace
