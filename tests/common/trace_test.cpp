// The two trace writers on events made by hand: what each line says, that long
// stacks and deep levels still fit 120 columns, and that every JSON line is exact
// whatever bytes a name holds.
#include <numeric>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "trace_event.h"

using namespace common;

namespace {

Trace_Stack_T Counting(const std::string &Name, int Count, int Record = 0) {
    Trace_Stack_T Stack{Name, {}};
    for (int Value = 1; Value <= Count; ++Value)
        Stack.Items.push_back({static_cast<std::int16_t>(Value), Record == 0 ? 0 : Record + Value - 1});
    return Stack;
}

std::string Lines;  // what the trace wrote

bool Keep(const char *Text, std::size_t Length) {
    Lines.append(Text, Length);
    return true;
}

// Writes Event in Format; answers the lines written.
std::string Written(Trace_Format_T Format, const Trace_Event_T &Event) {
    Start_Trace(Format, Keep);
    Lines.clear();
    Trace(Event);
    return Lines;
}

struct Line_Case {
    const char *Name;
    Trace_Format_T Format;
    Trace_Event_T Event;
    std::string Expected;
};

void PrintTo(const Line_Case &Case, std::ostream *Os) { *Os << Case.Name; }

class TraceLineTest : public ConsoleTest, public ::testing::WithParamInterface<Line_Case> {};

TEST_P(TraceLineTest, WritesTheExpectedLines) {
    EXPECT_EQ(Written(GetParam().Format, GetParam().Event), GetParam().Expected);
}

const Trace_Item_T Seven{7};

INSTANTIATE_TEST_SUITE_P(
    Writers, TraceLineTest,
    ::testing::Values(
        Line_Case{
            "PushNamesItsStack",
            Trace_Text,
            {.Kind = Push_Event, .Depth = 2, .Has_Item = true, .Item = {3}, .Stacks = {Counting("0", 3)}},
            "|     Push 3 onto 0 -> [1 2 3]\n"},
        Line_Case{"LongStackShowsTopBottomAndCount",
                  Trace_Text,
                  {.Kind = Pop_Event, .Has_Item = true, .Item = {9}, .Stacks = {Counting("copy of 1", 100)}},
                  "| Pop 9 from copy of 1 -> [1 2 3 4 5 6 ... 92 more ... 99 100]\n"},
        Line_Case{"DeepLevelShowsItsNumber",
                  Trace_Text,
                  {.Kind = Call_Event, .Depth = 13, .Function = "Get_Size_R", .Stacks = {Counting("2", 1)}},
                  "|                 [12] Get_Size_R(2 [1])\n"},
        Line_Case{
            "RecordsShowKeyAndLabel",
            Trace_Text,
            {.Kind = Push_Event, .Has_Item = true, .Item = {1, 4}, .Stacks = {Counting("temporary", 2, 4)}},
            "| Push 1 #4 onto temporary -> [1 #4, 2 #5]\n"},
        Line_Case{"NotFoundSaidPlainly",
                  Trace_Text,
                  {.Kind = Return_Event,
                   .Depth = 1,
                   .Function = "Q_Member_R",
                   .Has_Item = true,
                   .Item = Seven,
                   .Result = Found_Result,
                   .Number = 0},
                  "| Q_Member_R returns 0: 7 not found\n"},
        Line_Case{"RemovedSaidPlainly",
                  Trace_Text,
                  {.Kind = Return_Event,
                   .Depth = 3,
                   .Function = "Delete_R",
                   .Has_Item = true,
                   .Item = Seven,
                   .Result = Removed_Result,
                   .Number = 1},
                  "|     Delete_R: 7 found and removed\n"},
        Line_Case{"BuiltStackReturned",
                  Trace_Text,
                  {.Kind = Return_Event,
                   .Depth = 1,
                   .Function = "Copy_Stack_R",
                   .Stacks = {Counting("copy of 0", 2)},
                   .Result = Stack_Result},
                  "| Copy_Stack_R returns copy of 0 [1 2]\n"},
        Line_Case{"ReturnOfNothingWritesNothing",
                  Trace_Text,
                  {.Kind = Return_Event, .Depth = 1, .Function = "Print_Stack_R"},
                  ""},
        Line_Case{"SummaryOneStackALine",
                  Trace_Text,
                  {.Kind = Request_Event,
                   .Stacks = {Counting("0", 2), Counting("1", 0), Counting("2", 1)},
                   .Letter = 'c',
                   .Pushes = 1,
                   .Pops = 2},
                  "| c: 1 push, 2 pops\n|   0 [1 2]\n|   2 [1]\n"},
        Line_Case{"SummaryOfEmptyStacks",
                  Trace_Text,
                  {.Kind = Request_Event, .Stacks = {Counting("0", 0), Counting("1", 0)}, .Letter = '\x01'},
                  "| \\x01: 0 pushes, 0 pops; every stack empty\n"},
        Line_Case{"SummaryOfTheOneStack",
                  Trace_Text,
                  {.Kind = Request_Event, .Stacks = {Counting("stack", 0)}, .Letter = 'e'},
                  "| e: 0 pushes, 0 pops; stack empty\n"},
        Line_Case{
            "JsonPush",
            Trace_Json,
            {.Kind = Push_Event, .Depth = 2, .Has_Item = true, .Item = {3}, .Stacks = {Counting("0", 3)}},
            "{\"event\":\"push\",\"depth\":2,\"element\":3,\"stack\":\"0\",\"entries\":[1,2,3]}\n"},
        Line_Case{"JsonRecordsAndCall",
                  Trace_Json,
                  {.Kind = Call_Event,
                   .Depth = 1,
                   .Function = "Q_Member_R",
                   .Has_Item = true,
                   .Item = Seven,
                   .Stacks = {Counting("stack", 1, 2)}},
                  "{\"event\":\"call\",\"depth\":1,\"function\":\"Q_Member_R\",\"element\":7,\"stacks\":"
                  "[{\"name\":\"stack\",\"entries\":[{\"key\":1,\"record\":\"#2\"}]}]}\n"},
        Line_Case{"JsonReturnOfNothingIsNull",
                  Trace_Json,
                  {.Kind = Return_Event, .Depth = 4, .Function = "Make_Empty_R"},
                  "{\"event\":\"return\",\"depth\":4,\"function\":\"Make_Empty_R\",\"result\":null}\n"},
        Line_Case{"JsonEscapesEveryName",
                  Trace_Json,
                  {.Kind = Make_Event,
                   .Has_Item = true,
                   .Item = {5, 1},
                   .Name = "q\"b\\s\x01\x7f Jos\xc3\xa9 \xff\xe0\x80\x80 \xed\xa0\x80 \xf0\x9f\x98\x80",
                   .Mode = "Full Time Modular"},
                  "{\"event\":\"make\",\"depth\":0,\"key\":5,\"record\":\"#1\",\"name\":"
                  "\"q\\\"b\\\\s\\u0001\\u007f "
                  "Jos\xc3\xa9 \\u00ff\\u00e0\\u0080\\u0080 \\u00ed\\u00a0\\u0080 \xf0\x9f\x98\x80\","
                  "\"mode\":\"Full Time Modular\"}\n"},
        Line_Case{"JsonNameNeverStored",
                  Trace_Json,
                  {.Kind = Free_Name_Event, .Name = "Bob"},
                  "{\"event\":\"free_name\",\"depth\":0,\"name\":\"Bob\",\"record\":null}\n"},
        Line_Case{"NameNeverStored",
                  Trace_Text,
                  {.Kind = Free_Name_Event, .Name = "Bob"},
                  "| Free_String Bob (never stored)\n"}),
    [](const ::testing::TestParamInfo<Line_Case> &Info) { return std::string(Info.param.Name); });

// However wide the entries and however deep the level, a text line keeps to 120 columns
// and still shows the stacks' names.
TEST_F(ConsoleTest, TextLinesFitAnyStacksAtAnyDepth) {
    Trace_Stack_T Wide{"copy of complement of 4", {}};
    for (int Index = 0; Index < 300; ++Index) Wide.Items.push_back({-32768, 65535});
    for (const int Depth : {1, 9, 250}) {
        const std::string Lines =
            Written(Trace_Text,
                    {.Kind = Call_Event, .Depth = Depth, .Function = "Complement_R", .Stacks = {Wide, Wide}});
        EXPECT_LE(Lines.size(), 121u) << Lines;
        EXPECT_NE(Lines.find("more"), std::string::npos) << Lines;
        EXPECT_NE(Lines.find(", copy of complement of 4 ["), std::string::npos) << Lines;
    }
}

}  // namespace
