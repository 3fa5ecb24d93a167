/*
 * Checks brannoch's record input and output on a console fed from strings: a test types a text,
 * calls a read or write operation, then compares both the result and the exact output. The
 * parameterized suites cover the modes one by one, the plain tests the whole record, the key and
 * the name. A name that a read delivers belongs to the caller, so the tests hand it to
 * Free_String.
 */
#include "data.h"

#include <cstring>
#include <string>

#include "console_fixture.h"
#include "rd_str.h"

using namespace common;
using namespace brannoch;

namespace {

const char *const Mode_Prompt =
    "\nFull Time Modular please enter 1 \nPart Time Modular please enter 2 "
    "\nFull Time Non-Modular please enter 3 \nPart Time Non-Modular please enter 4 \n ====>  ";

struct ModeCase {
    const char *Typed;
    StudyMode_T Mode;
};

void PrintTo(const ModeCase &Case, std::ostream *Os) { *Os << Case.Typed; }

class ReadModeTest : public ConsoleTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ReadModeTest, MapsTheNumberTyped) {
    Type(GetParam().Typed);
    // Mode starts out as -1 so that a true return that leaves it untouched does not pass for a
    // mode that was read.
    StudyMode_T Mode = static_cast<StudyMode_T>(-1);
    ASSERT_TRUE(Read_Mode(Mode));
    EXPECT_EQ(Mode, GetParam().Mode);
    EXPECT_EQ(Output(), Mode_Prompt);
}

// Numbers outside 1 to 4 fall back to Full Time Modular, as 0, 5 and -1 show. The number wraps to
// 16 bits before it is judged: 65538 - 65536 = 2, so it means Part Time Modular.
INSTANTIATE_TEST_SUITE_P(Modes, ReadModeTest,
                         ::testing::Values(ModeCase{"1", FullTimeMod}, ModeCase{"2", PartTimeMod},
                                           ModeCase{"3", FullTimeNonMod}, ModeCase{"4", PartTimeNonMod},
                                           ModeCase{"0", FullTimeMod}, ModeCase{"5", FullTimeMod},
                                           ModeCase{"-1", FullTimeMod}, ModeCase{"65538", PartTimeMod},
                                           ModeCase{"0x3", FullTimeNonMod}));

struct WriteCase {
    StudyMode_T Mode;
    // All that follows "Mode of study is ", with the line break that comes before each mode name
    // but Full Time Modular.
    const char *Ending;
};

void PrintTo(const WriteCase &Case, std::ostream *Os) { *Os << "mode " << Case.Mode; }

class WriteRecTest : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteRecTest, PutsAllButFullTimeModularOnTheNextLine) {
    char Name[] = "Anne";
    Write_Rec({-42, Name, GetParam().Mode});
    EXPECT_EQ(Output(), std::string("\nNumber is -42\nName is  Anne\nMode of study is ") + GetParam().Ending);
}

// The value 9 is none of the four modes: no name is written for it, but the line is still ended.
INSTANTIATE_TEST_SUITE_P(Modes, WriteRecTest,
                         ::testing::Values(WriteCase{FullTimeMod, "Full Time Modular\n"},
                                           WriteCase{PartTimeMod, "\nPart Time Modular\n"},
                                           WriteCase{FullTimeNonMod, "\nFull Time Non-Modular\n"},
                                           WriteCase{PartTimeNonMod, "\nPart Time Non-Modular\n"},
                                           WriteCase{static_cast<StudyMode_T>(9), "\n"}));

// White space and line breaks before a field are skipped, so the three fields may share a line or
// be spread over several.
TEST_F(ConsoleTest, ReadRecFillsAllThreeFields) {
    Type("  -7\n\n  Bob 3");
    StudentRec_T Rec{};
    ASSERT_TRUE(Read_Rec(Rec));
    EXPECT_EQ(Rec.StuNum, -7);
    EXPECT_STREQ(Rec.Name, "Bob");
    EXPECT_EQ(Rec.Mode, FullTimeNonMod);
    EXPECT_EQ(Output(), std::string("\nNumber ==> \nName ==> \nMode of study ") + Mode_Prompt);
    Free_String(Rec.Name);
}

TEST_F(ConsoleTest, ReadRecAbandonedAtTheModeKeepsNoName) {
    // A name is one word, so "Smith" is met where the mode's number is due. The read fails there,
    // after the name "Bob" has already been stored.
    Type("7 Bob Smith\n");
    StudentRec_T Rec{};
    EXPECT_FALSE(Read_Rec(Rec));
    EXPECT_EQ(Rec.Name, nullptr);  // released; the leak check would show it otherwise
    EXPECT_NE(Output().find("\nNot a number: request abandoned"), std::string::npos);
}

// Hexadecimal 0x10 is written back as 16, and -3 follows it directly because Write_Key adds no
// space or line break.
TEST_F(ConsoleTest, ReadKeyAndWriteKeyAreBareNumbers) {
    Type(" 0x10 ");
    Key_T Key = 0;
    ASSERT_TRUE(Read_Key(Key));
    Write_Key(Key);
    Write_Key(-3);
    EXPECT_EQ(Output(), "16-3");
}

TEST_F(ConsoleTest, ReadStringTakesOneWordOfUpTo199Characters) {
    const std::string Longest(Longest_Name, 'n');
    Type("\n\n  \t" + Longest + " next\n");
    const Name_T Name = Read_String();
    ASSERT_NE(Name, nullptr);
    EXPECT_EQ(std::strlen(Name), 199u);
    EXPECT_EQ(Name, Longest);
    Free_String(Name);
    const Name_T Next = Read_String();
    EXPECT_STREQ(Next, "next");
    Free_String(Next);
    EXPECT_EQ(Output(), "");
}

TEST_F(ConsoleTest, ReadStringRefusesALongerWordAndItsLine) {
    // At 200 characters the word is one over the limit. The rest of its line goes with it, so the
    // next read starts at "next" and not at "rest".
    Type(std::string(200, 'n') + " rest of line\nnext");
    EXPECT_EQ(Read_String(), nullptr);
    EXPECT_EQ(Output(), "\nName longer than 199 characters: request abandoned");
    const Name_T Next = Read_String();
    EXPECT_STREQ(Next, "next");
    Free_String(Next);
}

TEST_F(ConsoleTest, ReadStringAtTheEndOfInputReadsNothing) {
    Type(" \n ");
    EXPECT_EQ(Read_String(), nullptr);
    EXPECT_EQ(Q_Input_Ended(), 1);
}

}  // namespace
