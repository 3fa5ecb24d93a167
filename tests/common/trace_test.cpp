// The two trace writers on events made by hand: what each line says, that long
// stacks, long names and deep levels still fit 120 columns, cut where a character
// ends, and that every JSON line is exact whatever bytes a name holds.
#include <string>
#include <vector>

#include "console_fixture.h"
#include "trace_event.h"
#include "tracer.h"

using namespace common;

namespace {

// Count entries 1, 2, ... from the top; records numbered from Record when it is not 0.
std::vector<Trace_Item_T> Counting(int Count, int Record = 0) {
    std::vector<Trace_Item_T> Items;
    // Counting down puts 1 last, which is the top. Counting(2, 4) gives {2, 5} and then {1, 4},
    // which the text writer shows top first as [1 #4, 2 #5].
    for (int Value = Count; Value >= 1; --Value)  // bottom first
        Items.push_back({static_cast<std::int16_t>(Value), Record == 0 ? 0 : Record + Value - 1});
    return Items;
}

// The events below hold the addresses of these vectors, not copies, so the vectors must outlive
// every event; at namespace scope they last for the whole run.
const std::vector<Trace_Item_T> None;
const std::vector<Trace_Item_T> One = Counting(1);
const std::vector<Trace_Item_T> Two = Counting(2);
const std::vector<Trace_Item_T> Three = Counting(3);
// Long enough to be shortened in a text line: 6 entries from the top, "92 more" and the 2 at the
// bottom make up the 100.
const std::vector<Trace_Item_T> Hundred = Counting(100);
const std::vector<Trace_Item_T> Two_Records = Counting(2, 4);
const std::vector<Trace_Item_T> One_Record = Counting(1, 2);
// One answer of each kind. The JSON request line writes them as a number, a string and an object
// with "refused"; the text summary leaves them out, as its expected lines show.
const std::vector<Trace_Answer_T> Answers{{Trace_Answer_T::Number, 0},
                                          {Trace_Answer_T::Word, 0, "Jos\xc3\xa9"},
                                          {Trace_Answer_T::Refused, 0, "not a number"}};
// The JSON lines with a position repeat it, while the text lines do not show it. At takes the line
// number from here but spells out the path itself, so a new path has to be changed in both.
const Position_T Here{"tests/common/trace_test.cpp", 32};
// Here's position as the JSON tells it: the file relative to the repository.
const std::string At = ",\"file\":\"tests/common/trace_test.cpp\",\"line\":" + std::to_string(Here.Line);

// Sets just the kind and the value, leaving the other fields at their defaults. A Shown_T with
// nothing set at all stands for null, as the case JsonSetToNull expects.
Shown_T Number_Shown(long long Value) {
    Shown_T Shown;
    Shown.Kind = Shown_T::Number;
    Shown.Integer = Value;
    return Shown;
}
// Appears in JSON as an object with both the stack's name and its heap number, as in
// {"stack":"copy of 1","heap":7}.
Shown_T Stack_Shown(const char *Name, long long Heap) {
    Shown_T Shown;
    Shown.Kind = Shown_T::Stack;
    Shown.Name = Name;
    Shown.Heap = Heap;
    return Shown;
}
// A node has no name to show, so its JSON object holds the heap number alone, as in {"heap":11}.
Shown_T Node_Shown(long long Heap) {
    Shown_T Shown;
    Shown.Kind = Shown_T::Node;
    Shown.Heap = Heap;
    return Shown;
}

// Keep is a plain function with no context argument, so what it gathers has to live outside it.
// Written clears it for each event.
std::string Trace_Written;  // what the trace wrote

bool Keep(const char *Text, std::size_t Length) {
    // Appends by length and not up to a terminator, so the text may arrive in several pieces and
    // need not end in a NUL.
    Trace_Written.append(Text, Length);
    return true;
}

// Writes Event in Format; answers the lines written.
std::string Written(Trace_Format_T Format, const Trace_Event_T &Event) {
    // Starting comes before the clearing, so anything written by the start is dropped and the
    // answer holds the lines of this one event.
    Start_Trace_Lines(Keep);
    Trace_Written.clear();
    // Any format other than Trace_Json, Trace_Both included, goes to the text writer, so a case
    // has to name one of the two single formats.
    if (Format == Trace_Json)
        Write_Json_Event(Event);
    else
        Write_Text_Event(Event);
    // Answers a copy, so a test can keep one result while the next call clears the buffer.
    return Trace_Written;
}

struct Line_Case {
    const char *Name;
    // Chooses the writer for this case; the same kind of event may appear once for each format
    // with quite different expectations.
    Trace_Format_T Format;
    // The depth inside an event sets the indent of its text line. An operation at depth 2 is
    // indented two steps of two spaces, a call or return at depth 3 likewise, being counted one
    // step less. Deep levels start again from the margin after eight steps and show the depth in
    // brackets: a push at 9 has one step and "[9]", a call at 13 has four and "[13]".
    Trace_Event_T Event;
    std::string Expected;
};

// GoogleTest finds this by its argument type and shows the name in a failure, in place of a dump
// of the whole case.
void PrintTo(const Line_Case &Case, std::ostream *Os) { *Os << Case.Name; }

// ConsoleTest is already a fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second ::testing::Test base.
class TraceLineTest : public ConsoleTest, public ::testing::WithParamInterface<Line_Case> {};

TEST_P(TraceLineTest, WritesTheExpectedLines) {
    EXPECT_EQ(Written(GetParam().Format, GetParam().Event), GetParam().Expected);
}

// Too long for the name's share of a line. The case CutNameKeepsItsRecord expects 37 letters and
// three dots, 40 bytes together, so that the record after the name still has room.
const std::string Long_Name(120, 'x');
// Each character takes two bytes, so a cut at a fixed byte count could split one. Of Accents(30)
// the make line keeps 18, 36 bytes and the dots; a 19th would bring it to 41, over the 40 that the
// plain name is given.
std::string Accents(int Count) {
    std::string Text;
    for (int Index = 0; Index < Count; ++Index) Text += "\xc3\xa9";
    return Text;
}

// The text cases come first, then JSON, with one more text case at the end. The text summary lists
// just the stacks that hold something, and says so when all are empty; JSON lists every stack, but
// its entries only when the request event's last field, the checkpoint, is true. The output case
// gives its string a length of 4, since the NUL inside would otherwise end it after the first
// letter.
INSTANTIATE_TEST_SUITE_P(
    Writers, TraceLineTest,
    ::testing::Values(
        Line_Case{"PushNamesItsStack", Trace_Text, Push_Event{2, {3}, {"0", &Three}, Here},
                  "|     Push 3 onto 0 -> [1 2 3]\n"},
        Line_Case{"LongStackShowsTopBottomAndCount", Trace_Text,
                  Pop_Event{0, {9}, {"copy of 1", &Hundred}, Here},
                  "| Pop 9 from copy of 1 -> [1 2 3 4 5 6 ... 92 more ... 99 100]\n"},
        Line_Case{"DeepLevelShowsItsJsonDepth", Trace_Text,
                  Call_Event{13, "Get_Size_R", std::nullopt, {{"2", &One}}, Here},
                  "|         [13] Get_Size_R(2 [1])\n"},
        Line_Case{"DeepOperationShowsItsDepth", Trace_Text, Push_Event{9, {1}, {"2", &One}, Here},
                  "|   [9] Push 1 onto 2 -> [1]\n"},
        Line_Case{"RecordsShowKeyAndLabel", Trace_Text,
                  Push_Event{0, {1, 4}, {"temporary", &Two_Records}, Here},
                  "| Push 1 #4 onto temporary -> [1 #4, 2 #5]\n"},
        Line_Case{"NotFoundSaidPlainly", Trace_Text,
                  Return_Event{1, "Q_Member_R", Trace_Item_T{7}, Return_Event::Found, 0, {}, Here},
                  "| Q_Member_R returns 0: 7 not found\n"},
        Line_Case{"RemovedSaidPlainly", Trace_Text,
                  Return_Event{3, "Delete_R", Trace_Item_T{7}, Return_Event::Removed, 1, {}, Here},
                  "|     Delete_R: 7 found and removed\n"},
        Line_Case{
            "BuiltStackReturned", Trace_Text,
            Return_Event{1, "Copy_Stack_R", std::nullopt, Return_Event::Built, 0, {"copy of 0", &Two}, Here},
            "| Copy_Stack_R returns copy of 0 [1 2]\n"},
        Line_Case{"ReturnOfNothingWritesNothing", Trace_Text,
                  Return_Event{1, "Print_Stack_R", std::nullopt, Return_Event::Nothing, 0, {}, Here}, ""},
        Line_Case{"SummaryOneStackALine", Trace_Text,
                  Request_Event{4, 'c', &Answers, 1, 2, {{"0", &Two}, {"1", &None}, {"2", &One}}, false},
                  "| c: 1 push, 2 pops\n|   0 [1 2]\n|   2 [1]\n"},
        Line_Case{"SummaryOfEmptyStacks", Trace_Text,
                  Request_Event{0, '\x01', &Answers, 0, 0, {{"0", &None}, {"1", &None}}, false},
                  "| \\x01: 0 pushes, 0 pops; every stack empty\n"},
        Line_Case{"SummaryOfTheOneStack", Trace_Text,
                  Request_Event{0, 'e', &Answers, 0, 0, {{"stack", &None}}, false},
                  "| e: 0 pushes, 0 pops; stack empty\n"},
        Line_Case{"SlotTakenSaidPlainly", Trace_Text, Slot_Event{0, 3, "3", "copy of 0"},
                  "| copy of 0 is now 3\n"},
        Line_Case{"StartAndEndAreForTools", Trace_Text, Start_Event{"skelvar", "1"}, ""},
        Line_Case{"LongNameCutAtACharacterAndMarked", Trace_Text,
                  Make_Event{0, {5, 1}, Accents(30), "Part Time Modular"},
                  "| Make_KAPRec #1: number 5, name " + Accents(18) + "..., Part Time Modular\n"},
        Line_Case{"CutNameKeepsItsRecord", Trace_Text, Free_Name_Event{0, Long_Name, 2},
                  "| Free_String " + std::string(37, 'x') + "... (the name of #2)\n"},
        Line_Case{"NameNeverStored", Trace_Text, Free_Name_Event{0, "Bob", 0},
                  "| Free_String Bob (never stored)\n"},
        Line_Case{"JsonPushCarriesItsSizeAndLine", Trace_Json, Push_Event{2, {3}, {"0", &Three}, Here},
                  "{\"event\":\"push\",\"depth\":2,\"element\":3,\"stack\":\"0\",\"size\":3" + At + "}\n"},
        Line_Case{"JsonRecordsAndCall", Trace_Json,
                  Call_Event{1, "Q_Member_R", Trace_Item_T{7}, {{"stack", &One_Record}}, Here},
                  "{\"event\":\"call\",\"depth\":1,\"function\":\"Q_Member_R\",\"element\":7,\"stacks\":"
                  "[{\"name\":\"stack\",\"size\":1}]" +
                      At + "}\n"},
        Line_Case{
            "JsonReturnOfNothingIsNull", Trace_Json,
            Return_Event{4, "Make_Empty_R", std::nullopt, Return_Event::Nothing, 0, {}, Here},
            "{\"event\":\"return\",\"depth\":4,\"function\":\"Make_Empty_R\",\"result\":null" + At + "}\n"},
        Line_Case{
            "JsonBuiltStackByNameAndSize", Trace_Json,
            Return_Event{1, "Copy_Stack_R", std::nullopt, Return_Event::Built, 0, {"copy of 0", &Two}, Here},
            "{\"event\":\"return\",\"depth\":1,\"function\":\"Copy_Stack_R\",\"result\":{\"stack\":\"copy of "
            "0\",\"size\":2}" +
                At + "}\n"},
        Line_Case{
            "JsonRequestWithAnswersAndCheckpoint", Trace_Json,
            Request_Event{4, 'c', &Answers, 1, 2, {{"0", &Two}, {"1", &None}}, true},
            "{\"event\":\"request\",\"depth\":0,\"index\":4,\"request\":\"c\",\"answers\":[0,\"Jos\xc3\xa9\","
            "{\"refused\":\"not a number\"}],\"pushes\":1,\"pops\":2,\"stacks\":[{\"name\":\"0\",\"size\":2,"
            "\"entries\":[1,2]},{\"name\":\"1\",\"size\":0,\"entries\":[]}]}\n"},
        Line_Case{
            "JsonRequestBetweenCheckpoints", Trace_Json,
            Request_Event{5, 'a', &Answers, 0, 0, {{"0", &Two}}, false},
            "{\"event\":\"request\",\"depth\":0,\"index\":5,\"request\":\"a\",\"answers\":[0,\"Jos\xc3\xa9\","
            "{\"refused\":\"not a "
            "number\"}],\"pushes\":0,\"pops\":0,\"stacks\":[{\"name\":\"0\",\"size\":2}]}\n"},
        Line_Case{"JsonStartNamesItsSchema", Trace_Json, Start_Event{"brannoch", "1.2.3"},
                  "{\"event\":\"start\",\"depth\":0,\"schema\":2,\"program\":\"brannoch\",\"version\":\"1.2."
                  "3\"}\n"},
        Line_Case{"JsonEnd", Trace_Json, End_Event{1}, "{\"event\":\"end\",\"depth\":0,\"status\":1}\n"},
        Line_Case{"JsonSlot", Trace_Json, Slot_Event{0, 3, "3", "copy of 0"},
                  "{\"event\":\"slot\",\"depth\":0,\"slot\":3,\"stack\":\"3\",\"from\":\"copy of 0\"}\n"},
        Line_Case{"JsonEscapesEveryName", Trace_Json,
                  Make_Event{0,
                             {5, 1},
                             "q\"b\\s\x01\x7f Jos\xc3\xa9 \xff\xe0\x80\x80 \xed\xa0\x80 \xf0\x9f\x98\x80",
                             "Full Time Modular"},
                  "{\"event\":\"make\",\"depth\":0,\"key\":5,\"record\":\"#1\",\"name\":"
                  "\"q\\\"b\\\\s\\u0001\\u007f "
                  "Jos\xc3\xa9 \\udcff\\udce0\\udc80\\udc80 \\udced\\udca0\\udc80 \xf0\x9f\x98\x80\","
                  "\"mode\":\"Full Time Modular\"}\n"},
        Line_Case{"JsonNameNeverStored", Trace_Json, Free_Name_Event{0, "Bob", 0},
                  "{\"event\":\"free_name\",\"depth\":0,\"name\":\"Bob\",\"record\":null}\n"},
        // A void utility answers nothing; what Delete_R removed is a field of its own.
        Line_Case{"JsonDeleteAnswersNothing", Trace_Json,
                  Return_Event{1, "Delete_R", Trace_Item_T{7}, Return_Event::Removed, 1, {}, Here},
                  "{\"event\":\"return\",\"depth\":1,\"function\":\"Delete_R\",\"element\":7,\"result\":null,"
                  "\"removed\":1" +
                      At + "}\n"},
        Line_Case{"JsonEnterShowsEachArgument", Trace_Json,
                  Enter_Event{2,
                              "Q_Member_R",
                              Here,
                              {{"Element", Number_Shown(-4)}, {"Stack", Stack_Shown("copy of 1", 7)}}},
                  "{\"event\":\"enter\",\"depth\":2,\"function\":\"Q_Member_R\"" + At +
                      ",\"arguments\":{\"Element\":-4,\"Stack\":{\"stack\":\"copy of 1\",\"heap\":7}}}\n"},
        Line_Case{"JsonLeaveOfAVoidFunction", Trace_Json, Leave_Event{0, "Push", std::nullopt},
                  "{\"event\":\"leave\",\"depth\":0,\"function\":\"Push\"}\n"},
        Line_Case{"JsonNewNodeWithItsFields", Trace_Json,
                  Heap_Event{Heap_Event::Allocated,
                             0,
                             12,
                             "Node_Tag",
                             {{"Next_Ptr", Node_Shown(11)}, {"Element", Number_Shown(74)}}},
                  "{\"event\":\"new\",\"depth\":0,\"id\":12,\"type\":\"Node_Tag\",\"fields\":"
                  "{\"Next_Ptr\":{\"heap\":11},\"Element\":74}}\n"},
        Line_Case{"JsonSetToNull", Trace_Json,
                  Heap_Event{Heap_Event::Changed, 1, 3, "", {{"Current", Shown_T{}}}},
                  "{\"event\":\"set\",\"depth\":1,\"id\":3,\"field\":\"Current\",\"value\":null}\n"},
        Line_Case{"JsonDelete", Trace_Json, Heap_Event{Heap_Event::Released, 0, 12, "", {}},
                  "{\"event\":\"delete\",\"depth\":0,\"id\":12}\n"},
        // Every byte of the dialogue is carried, NUL and a byte that is not UTF-8 told apart.
        Line_Case{"JsonOutputCarriesEveryByte", Trace_Json, Output_Event{0, 40, std::string("a\0\xff\n", 4)},
                  "{\"event\":\"output\",\"depth\":0,\"offset\":40,\"text\":\"a\\u0000\\udcff\\u000a\"}\n"},
        // A name cannot steer the terminal: its control characters are shown escaped.
        Line_Case{"TextEscapesControlCharacters", Trace_Text,
                  Make_Event{0, {5, 1}, "\x1b[2J\xc2\x9b", "Full Time Modular"},
                  "| Make_KAPRec #1: number 5, name \\x1b[2J\\xc2\\x9b, Full Time Modular\n"}),
    [](const ::testing::TestParamInfo<Line_Case> &Info) { return std::string(Info.param.Name); });

// However wide the entries and however deep the level, a text line keeps to 120 bytes,
// still shows the stacks' names, and a shortened stack keeps one shape.
// The text writer's lines, on a console of their own.
class TextLineTest : public ConsoleTest {};

TEST_F(TextLineTest, TextLinesFitAnyStacksAtAnyDepth) {
    // Each entry is as wide as "-32768 #65535", 13 bytes, so 300 of them would need thousands of
    // bytes if nothing were left out.
    const std::vector<Trace_Item_T> Wide(300, Trace_Item_T{-32768, 65535});
    // A shallow call, one deep enough to show its depth in brackets, and one whose depth takes
    // three digits from the room left for the stacks.
    for (const int Depth : {1, 9, 250}) {
        const std::string Lines =
            Written(Trace_Text, Call_Event{Depth,
                                           "Complement_R",
                                           std::nullopt,
                                           {{"copy of complement of 4", &Wide}, {"2", &Hundred}},
                                           Here});
        // The event makes a single line, so the size of the whole text is that line's: 120 bytes
        // and the line end.
        EXPECT_LE(Lines.size(), 121u) << Lines;
        EXPECT_NE(Lines.find("more"), std::string::npos) << Lines;
        // The second stack must keep its name and first entries, so the wide stack before it may
        // not use up the line.
        EXPECT_NE(Lines.find(", 2 [1 2 3 4 "), std::string::npos) << Lines;
    }
}

// A long stack shows the same shape on every line that has room for it.
TEST_F(TextLineTest, ShortenedStackKeepsItsShape) {
    // Runs from the margin through the deepest indent and on past the point where the indent
    // starts again and the depth is shown.
    for (int Depth = 0; Depth <= 9; ++Depth) {
        const std::string Pushed =
            Written(Trace_Text, Push_Event{Depth, {1}, {"complement of 3", &Hundred}, Here});
        // The pattern ends with the line end, so nothing may be cut from the list or written after
        // it.
        EXPECT_NE(Pushed.find("[1 2 3 4 5 6 ... 92 more ... 99 100]\n"), std::string::npos) << Pushed;
        // A call is indented one step less than an operation of the same depth; adding 1 gives
        // both lines the same indent in each round.
        const std::string Called =
            Written(Trace_Text,
                    Call_Event{Depth + 1, "Q_Member_R", Trace_Item_T{7}, {{"copy of 1", &Hundred}}, Here});
        EXPECT_NE(Called.find("[1 2 3 4 5 6 ... 92 more ... 99 100])\n"), std::string::npos) << Called;
    }
}

// A line cut at its end is cut where a character ends.
TEST_F(TextLineTest, TextLineCutAtACharacter) {
    // The name alone is 200 bytes, so the line has to be cut inside it.
    const std::string Lines = Written(Trace_Text, Slot_Event{0, 1, Accents(100), "x"});
    ASSERT_LE(Lines.size(), 121u);
    EXPECT_EQ(Lines.substr(Lines.size() - 4), "...\n");
    // Takes off the three dots and the line end, 4 bytes, leaving the part of the line before the
    // cut.
    const std::string Kept = Lines.substr(0, Lines.size() - 4);
    // The fixed start is odd and each whole character adds 2, so the sum stays odd; half a
    // character would make it even. With 53 characters kept it is 11 + 106 = 117, and the dots
    // bring the line to 120.
    EXPECT_EQ(Kept.size() % 2, 1u) << "\"| x is now \" is 11 bytes, then whole characters of 2 bytes";
}

}  // namespace
