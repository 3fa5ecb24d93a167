// The page's channel of the lines run (--trace=both where the reader asks for it)
// holds the JSON trace's lines and conditions, each after the step of the page's it
// follows: the page steps a request line by line from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "brannoch/trace.h"
#include "console.h"
#include "fake_platform.h"
#include "skelvar/trace.h"
#include "tracer.h"
#include "watch.h"
#include "watched_runs.h"

namespace {

// The sinks take just a text and a length, so what Keep_Json collects has to live outside it; each
// test that reads this clears it first.
std::string Json;

bool Keep_Json(const char *Text, std::size_t Length) {
    Json.append(Text, Length);
    return true;
}

bool Nowhere(const char * /*Text*/, std::size_t /*Length*/) { return true; }

// Runs one session from start to end on string streams. The trace starts after the console is
// attached and is ended with status 0 once Run returns. The flush comes last but must stay inside
// this function, while Out still exists to receive the pending output.
void Traced_Run(void (*Run)(), const common::Trace_Names_T &Names, common::Trace_Format_T Format,
                common::Trace_Sink_T Sink, const std::string &Input) {
    std::istringstream In(Input);
    std::ostringstream Out;
    common::Attach_Console(In.rdbuf(), Out.rdbuf());
    common::Start_Trace(Format, Names, Sink);
    Run();
    common::Stop_Watching(0);
    common::Flush_Console();
}

// What the page reads: "step" for each of its steps, and each line or condition as
// "FUNCTION FILE LINE" and its outcome.
std::vector<std::string> From_Json(const std::string &Lines, const common::Trace_Names_T &Names) {
    // Anchored at the start of the line, so a line that does not open with an event object is
    // skipped below.
    static const std::regex Kind(R"re(^\{"event":"(\w+)")re");
    // Groups 1 to 3 are the function, file and line number; group 5 is the outcome, unmatched for
    // an event that has none.
    static const std::regex Place(
        R"re("function":"([^"]*)","file":"([^"]*)","line":(\d+)(,"outcome":(\w+))?)re");
    const auto Utility = [&Names](const std::string &Function) {
        return std::any_of(Names.Utilities.begin(), Names.Utilities.end(),
                           [&Function](const char *Known) { return Function == Known; });
    };
    std::vector<std::string> Read;
    std::istringstream In(Lines);
    for (std::string Line; std::getline(In, Line);) {
        std::smatch Event;
        std::smatch Where;
        if (!std::regex_search(Line, Event, Kind)) continue;
        const std::string What = Event[1];
        const bool Placed = std::regex_search(Line, Where, Place);
        // Lines and conditions become entries of their own. A local counts as a step only when its
        // place is in one of the utility functions; new, set, delete, enter and leave count as
        // nothing, and every other event is a step.
        if (What == "line" || What == "condition")
            Read.push_back(Where.str(1) + " " + Where.str(2) + " " + Where.str(3) +
                           (Where[5].matched ? " " + Where.str(5) : ""));
        else if (What == "local" ? Placed && Utility(Where.str(1))
                                 : What != "new" && What != "set" && What != "delete" && What != "enter" &&
                                       What != "leave")
            Read.push_back("step");
    }
    return Read;
}

std::vector<std::string> From_Words(const std::vector<std::uint32_t> &Words) {
    std::map<std::uint32_t, std::string> Functions;
    std::vector<std::string> Read;
    for (std::size_t At = 0; At < Words.size(); ++At) {
        const std::uint32_t Word = Words[At];
        const std::uint32_t Kind = Word & 3;
        if (Kind == 3) {  // a function's name and file, its number the next
            const std::size_t Length = Word >> 2;
            std::string Text;
            // Four bytes to a word, the lowest byte first: byte 5 is the second byte of the second
            // word.
            for (std::size_t Byte = 0; Byte < Length; ++Byte)
                Text += static_cast<char>(Words[At + 1 + Byte / 4] >> (8 * (Byte % 4)) & 0xff);
            // Skips the packed bytes, rounded up to whole words (5 bytes take 2); the loop's own
            // step then passes the header word.
            At += (Length + 3) / 4;
            // The function and its file arrive separated by a line break; From_Json joins them
            // with a space.
            std::replace(Text.begin(), Text.end(), '\n', ' ');
            // Numbers are given in order of arrival, from 1, so a name has to come before the
            // first word that uses its number.
            Functions[static_cast<std::uint32_t>(Functions.size() + 1)] = Text;
        } else if (Kind == 0) {
            EXPECT_EQ(Word, 0u);
            Read.push_back("step");
        } else {
            EXPECT_TRUE(Functions.count(Word >> 18)) << "function " << (Word >> 18) << " never named";
            Read.push_back(Functions[Word >> 18] + " " + std::to_string(Word >> 3 & 0x7fff) +
                           (Kind == 2 ? ((Word & 4) != 0 ? " true" : " false") : ""));
        }
    }
    return Read;
}

struct Session_Case {
    const char *Name;
    void (*Run)();
    const common::Trace_Names_T *Names;
    const char *Input;
};

// GoogleTest finds this by its name and prints the case's name in place of the bytes of the
// struct.
void PrintTo(const Session_Case &Case, std::ostream *Out) { *Out << Case.Name; }

// Used by the TEST_P below; the plain TEST cases share the suite's name but take no parameter.
class CodeLinesTest : public testing::TestWithParam<Session_Case> {};

TEST_P(CodeLinesTest, ChannelHoldsTheJsonTracesLinesBetweenTheSteps) {
    const Session_Case &Case = GetParam();
    Json.clear();
    Fake_Platform = Fake_Platform_T{};
    Traced_Run(Case.Run, *Case.Names, common::Trace_Json, Keep_Json, Case.Input);
    // The second run repeats the session with the channel on. Its sink drops the text, so Json
    // still holds the first run alone.
    Fake_Platform.Takes_Code_Lines = true;
    Traced_Run(Case.Run, *Case.Names, common::Trace_Both, Nowhere, Case.Input);
    const std::vector<std::string> Expected = From_Json(Json, *Case.Names);
    // Lower bounds, so that two nearly empty readings cannot pass as equal.
    ASSERT_GT(std::count(Expected.begin(), Expected.end(), "step"), 20);
    ASSERT_GT(Expected.size(), 100u);
    EXPECT_EQ(From_Words(Fake_Platform.Code_Lines), Expected);
    // Each write tells its steps and whether it names a function, as its words say.
    std::size_t First = 0;
    // The writes lie end to end in Code_Lines, so First moves on by each write's count.
    for (const Fake_Platform_T::Code_Line_Write_T &Write : Fake_Platform.Code_Line_Writes) {
        std::size_t Steps = 0;
        bool Named = false;
        for (std::size_t At = First; At < First + Write.Count; ++At) {
            const std::uint32_t Word = Fake_Platform.Code_Lines[At];
            Steps += Word == 0 ? 1 : 0;
            if ((Word & 3) != 3) continue;
            Named = true;
            // Packed name bytes could look like any kind of word, so they must not be examined as
            // steps or names.
            At += ((Word >> 2) + 3) / 4;  // past the name's bytes
        }
        EXPECT_EQ(Write.Steps, Steps) << "the write from word " << First;
        EXPECT_EQ(Write.Named, Named) << "the write from word " << First;
        First += Write.Count;
    }
    EXPECT_TRUE(std::any_of(Fake_Platform.Code_Line_Writes.begin(), Fake_Platform.Code_Line_Writes.end(),
                            [](const Fake_Platform_T::Code_Line_Write_T &Write) { return Write.Named; }));
}

TEST(CodeLinesTest, NoChannelWhereTheReaderAsksForNone) {
    Fake_Platform = Fake_Platform_T{};
    Traced_Run(skelvar::watched::Run_Skelvar, skelvar::Trace_Names, common::Trace_Both, Nowhere,
               "s 0 5 1\nx\n");
    EXPECT_TRUE(Fake_Platform.Code_Lines.empty());
    // Asking alone is not enough: the format must also be the one that uses the channel.
    Fake_Platform.Takes_Code_Lines = true;
    Traced_Run(skelvar::watched::Run_Skelvar, skelvar::Trace_Names, common::Trace_Json, Nowhere,
               "s 0 5 1\nx\n");
    EXPECT_TRUE(Fake_Platform.Code_Lines.empty()) << "the JSON trace has the lines itself";
}

// The events go either as JSON lines on standard error or, once the reader asks for
// them so, as records on their own channel (the browser suite reads them back); the
// text lines stay on standard error.
TEST(CodeLinesTest, EventsAsRecordsLeaveNoJsonLineOnStandardError) {
    // Counts opening braces in all that the sink received; zero means no JSON object reached it.
    const auto Json_Lines = [] { return std::count(Json.begin(), Json.end(), '{'); };
    for (const bool Asked : {false, true}) {
        SCOPED_TRACE(Asked ? "records asked for" : "no records asked for");
        Json.clear();
        Fake_Platform = Fake_Platform_T{};
        Fake_Platform.Takes_Event_Records = Asked;
        Traced_Run(skelvar::watched::Run_Skelvar, skelvar::Trace_Names, common::Trace_Both, Keep_Json,
                   "s 0 5 1\nw 0 0 2\nx\n");
        EXPECT_NE(Json.find("| request"), std::string::npos) << "the text lines";
        // Exactly one of the two ways is used: braces without records, or records without braces.
        EXPECT_EQ(Json_Lines() == 0, Asked);
        EXPECT_EQ(Fake_Platform.Event_Records.empty(), !Asked);
        if (Asked) {
            EXPECT_EQ(Fake_Platform.Event_Records.front(), 'S') << "from the start event on";
        }
    }
}

// The last argument makes each case's name part of its test's name, so Name may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sessions, CodeLinesTest,
    testing::Values(
        Session_Case{"SkelvarEveryRequest", skelvar::watched::Run_Skelvar, &skelvar::Trace_Names,
                     "s 0 6 1\ns 1 4 2\nl 0\nb 1\nc 0 3\nt 7 0\nt 1000 1\nd 7 0\nd 1000 3\nw 0 1 2\nw 1 0 4\n"
                     "q\nz\na\nx\n"},
        Session_Case{"BrannochEveryRequest", brannoch::watched::Run_Brannoch, &brannoch::Trace_Names,
                     "e\na\n1001 Anne 1\na\n1002 Bob 3\np\ns\nr\ne\nr\nr\nm\nx\n"}),
    [](const testing::TestParamInfo<Session_Case> &Info) { return std::string(Info.param.Name); });

}  // namespace
