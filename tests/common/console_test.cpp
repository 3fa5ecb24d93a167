/*
 * Checks the console's reads and writes at the level of single numbers, characters and words. Type
 * replaces the input and clears the output, so one test can run several sessions in a row. After a
 * read the tests also look at what is left in the input and at Q_Input_Ended, because the next
 * read depends on both.
 */
#include <cstdint>
#include <string>

#include "console_fixture.h"

using namespace common;

namespace {

struct NumberCase {
    const char *Input;
    bool Read;           // whether a number was read
    std::int16_t Value;  // the value read
    char Next;           // the next character left in the input, 0 for none
};

void PrintTo(const NumberCase &Case, std::ostream *Os) {
    *Os << ::testing::PrintToString(std::string(Case.Input));
}

class ReadNumberTest : public ConsoleTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumberTest, ReadsValueAndLeavesTheRest) {
    const NumberCase &Case = GetParam();
    Type(Case.Input);
    // No case expects -999, so a read that reports success without storing a value fails the
    // comparison.
    std::int16_t Value = -999;
    ASSERT_EQ(Read_Number(Value), Case.Read);
    if (Case.Read) {
        EXPECT_EQ(Value, Case.Value);
    }
    char Next = 0;
    // Read_Char skips white space, so this finds the next visible character and not the very next
    // byte: after "5\r\n" there is none. It also shows where a failed read stopped, which is at
    // the start of the following line.
    if (Read_Char(Next))
        EXPECT_EQ(Next, Case.Next);
    else
        EXPECT_EQ(Case.Next, 0) << "input ended early";
}

// Values wrap modulo 65536 into the signed range: 70000 - 65536 = 4464, -32769 + 65536 = 32767,
// and octal 0177777 is 65535, which becomes -1. A leading 0 means octal, so 0189 ends before the 8
// with the value 1. An 0x without a hexadecimal digit counts as the number 0 and leaves the x to
// be read next.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ReadNumberTest,
    ::testing::Values(NumberCase{"42", true, 42, 0}, NumberCase{"  \t\n\n 7 8", true, 7, '8'},
                      NumberCase{"-15;", true, -15, ';'}, NumberCase{"+15", true, 15, 0},
                      NumberCase{"0", true, 0, 0}, NumberCase{"-0", true, 0, 0},
                      NumberCase{"0x1F", true, 31, 0}, NumberCase{"0XffG", true, 255, 'G'},
                      NumberCase{"-0x10", true, -16, 0}, NumberCase{"0x", true, 0, 'x'},
                      NumberCase{"0xg", true, 0, 'x'}, NumberCase{"017", true, 15, 0},
                      NumberCase{"0189", true, 1, '8'}, NumberCase{"09", true, 0, '9'},
                      NumberCase{"12abc", true, 12, 'a'}, NumberCase{"5\r\n", true, 5, 0},
                      NumberCase{"32767", true, 32767, 0}, NumberCase{"32768", true, -32768, 0},
                      NumberCase{"70000", true, 4464, 0}, NumberCase{"-32769", true, 32767, 0},
                      NumberCase{"65536", true, 0, 0}, NumberCase{"0x12345", true, 0x2345, 0},
                      NumberCase{"0177777", true, -1, 0}));

// A sign needs a digit directly after it, so "- 5" is refused. The whole line is dropped with the
// refusal: "x12" leaves nothing to read, while the other lines leave the q below them.
INSTANTIATE_TEST_SUITE_P(NotANumber, ReadNumberTest,
                         ::testing::Values(NumberCase{"abc def\nq", false, 0, 'q'},
                                           NumberCase{"- 5\nq", false, 0, 'q'},
                                           NumberCase{"+\nq", false, 0, 'q'}, NumberCase{"x12", false, 0, 0},
                                           NumberCase{"-", false, 0, 0},
                                           NumberCase{".5\n\nq", false, 0, 'q'}));

// A thousand digits fit no built-in integer type, so the result is right only if the value is
// reduced while the digits are read. Stopping at a largest value would give another answer.
TEST_F(ConsoleTest, ManyDigitsKeepTheExactValueModulo65536) {
    Type(std::string(1000, '9'));  // 10^1000 - 1, and 2^16 divides 10^1000
    std::int16_t Value = 0;
    ASSERT_TRUE(Read_Number(Value));
    EXPECT_EQ(Value, -1);
    Type("1" + std::string(20, '0'));  // 10^20 = 2^20 * 5^20, a multiple of 65536
    ASSERT_TRUE(Read_Number(Value));
    EXPECT_EQ(Value, 0);
    Type("123456789012345678901234567890");
    ASSERT_TRUE(Read_Number(Value));
    EXPECT_EQ(Value, 2770);  // the remainder modulo 65536, worked out with Python's integers
}

// A read that delivers nothing leaves the value alone; only not-a-number speaks, and
// only the end of input is remembered as the end.
struct FailedReadCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits
    // alone.
    const char *Name;
    const char *Input;
    const char *Output;
    std::int16_t Ended;
    const char *Next;  // the number read after it, or null when none is left
};

void PrintTo(const FailedReadCase &Case, std::ostream *Os) { *Os << Case.Name; }

class FailedReadTest : public ConsoleTest, public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedReadTest, KeepsTheValueAndSaysWhatHappened) {
    const FailedReadCase &Case = GetParam();
    Type(Case.Input);
    std::int16_t Value = 5;
    EXPECT_FALSE(Read_Number(Value));
    EXPECT_EQ(Value, 5);
    EXPECT_EQ(Output(), Case.Output);
    EXPECT_EQ(Q_Input_Ended(), Case.Ended);
    if (Case.Next != nullptr) {
        ASSERT_TRUE(Read_Number(Value));
        EXPECT_EQ(Value, std::stoi(Case.Next));
    }
}

// The 12 behind "junk" is lost with its line, so the next number read is 34. The end of input
// writes no message and sets only the ended flag.
INSTANTIATE_TEST_SUITE_P(FailedReads, FailedReadTest,
                         ::testing::Values(FailedReadCase{"NotANumberDiscardsTheLine", "  junk 12\n34",
                                                          "\nNot a number: request abandoned", 0, "34"},
                                           FailedReadCase{"EndOfInput", " \n\t ", "", 1, nullptr}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The end of input completes a number just as a space does. The flag stays 0 after that read,
// since it delivered something, and turns 1 only when Read_Char finds nothing.
TEST_F(ConsoleTest, NumberAtTheVeryEndIsRead) {
    Type("17");
    std::int16_t Value = 0;
    EXPECT_TRUE(Read_Number(Value));
    EXPECT_EQ(Value, 17);
    EXPECT_EQ(Q_Input_Ended(), 0);
    char C = 0;
    EXPECT_FALSE(Read_Char(C));
    EXPECT_EQ(Q_Input_Ended(), 1);
}

// The byte 0xff equals -1 where char is signed, so it must not be mistaken for an end marker. The
// byte 0x01 is a control character but not white space, so it is delivered too.
TEST_F(ConsoleTest, ReadCharSkipsWhiteSpaceAndTakesAnyOtherByte) {
    Type("\n \t\r\v\fa\xff\x01 X");
    const std::string Expected = "a\xff\x01X";
    for (char Wanted : Expected) {
        char C = 0;
        ASSERT_TRUE(Read_Char(C));
        EXPECT_EQ(C, Wanted);
    }
    char C = 0;
    EXPECT_FALSE(Read_Char(C));
}

TEST_F(ConsoleTest, ReadCharTakesANulByte) {
    // The length is given because a string made from the literal alone would stop at the NUL byte
    // and be empty.
    Type(std::string("\0q", 2));
    char C = 'z';
    ASSERT_TRUE(Read_Char(C));
    EXPECT_EQ(C, '\0');
}

TEST_F(ConsoleTest, ReadWordStopsBeforeWhiteSpace) {
    Type("\n\n   Anne  Smith");
    char Buffer[10];
    ASSERT_EQ(Read_Word(Buffer, sizeof Buffer), Word_Read);
    EXPECT_STREQ(Buffer, "Anne");
    ASSERT_EQ(Read_Word(Buffer, sizeof Buffer), Word_Read);
    EXPECT_STREQ(Buffer, "Smith");
    EXPECT_EQ(Read_Word(Buffer, sizeof Buffer), Word_Missing);
    EXPECT_EQ(Q_Input_Ended(), 1);
}

// Five bytes hold four characters and the closing NUL, so "abcd" just fits and "efghi" is one too
// long. The test discards the line before it reads again, and then no word is left.
TEST_F(ConsoleTest, ReadWordFillsTheBufferExactlyOrRefuses) {
    char Buffer[5];
    Type("abcd efghi");
    ASSERT_EQ(Read_Word(Buffer, sizeof Buffer), Word_Read);
    EXPECT_STREQ(Buffer, "abcd");
    ASSERT_EQ(Read_Word(Buffer, sizeof Buffer), Word_Too_Long);
    Discard_Line();
    EXPECT_EQ(Read_Word(Buffer, sizeof Buffer), Word_Missing);
}

// The value -32768 has no positive counterpart in 16 bits, so its digits cannot come from negating
// it in that width. The numbers run together because nothing is written between them.
TEST_F(ConsoleTest, WritesNumbersInSignedDecimal) {
    const std::int16_t Numbers[] = {0, 7, -7, 32767, -32768};
    for (const std::int16_t N : Numbers) Write_Number(N);
    Write_Text(" end");
    EXPECT_EQ(Output(), "07-732767-32768 end");
}

// The short texts on both sides show that the order holds: the pending "<" must go out before the
// long text, and ">" after it.
TEST_F(ConsoleTest, ATextLongerThanTheOutputBlockArrivesWhole) {
    const std::string Long = std::string(5000, 'a') + "end";  // more than one 4 KiB block
    Write_Text("<");
    Write_Text(Long.c_str());
    Write_Text(">");
    EXPECT_EQ(Output(), "<" + Long + ">");
}

// A fresh process has no console: its first read or write fails at once.
TEST(ConsoleDeathTest, UseBeforeAttachIsAsserted) {
#if defined(NDEBUG) || !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "assertions are off in this build, or it has no death tests";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-run in a new process, nothing attached
    EXPECT_DEBUG_DEATH(Write_Text("lost"), "used before it is attached");
    EXPECT_DEBUG_DEATH(
        {
            char Letter = 0;
            (void)Read_Char(Letter);
        },
        "used before it is attached");
#endif
}

}  // namespace
