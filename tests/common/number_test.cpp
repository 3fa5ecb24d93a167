// The number syntax alone, on text: where a number ends and what it is worth.
#include "number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace common;

namespace {

// Serves both as the expected outcome in the table and as the result that Scan reports, so the
// test can compare them field by field.
struct Scan_Case {
    const char *Name;
    std::string Text;
    Number_Step_T Last;  // the step that ended the scan
    std::size_t Taken;   // characters that belong to the number
    std::int16_t Value;  // when it is one
};

void PrintTo(const Scan_Case &Case, std::ostream *Os) { *Os << Case.Name; }

// Offers Text a character at a time, then the end, until the number has ended.
Scan_Case Scan(const std::string &Text) {
    Number_Syntax_T Syntax;
    // Taken counts the characters accepted before the one that ended the scan. For "42 " the 4 and
    // the 2 are accepted and the space ends it at 2. The loop has no bound of its own: it relies
    // on Take to end the number when it is offered the end.
    for (std::size_t Taken = 0;; ++Taken) {
        // The cast keeps bytes above 127 from turning negative where char is signed; 0xff would
        // otherwise look like the -1 that marks the end.
        const int C = Taken < Text.size() ? static_cast<unsigned char>(Text[Taken]) : -1;
        const Number_Step_T Step = Take(Syntax, C);
        // Value is asked only when the scan ended in a number; a refused text reports 0, which the
        // table's cases expect as well.
        if (Step != Number_Goes_On)
            return {"", Text, Step, Taken, Step == Not_A_Number ? std::int16_t{0} : Value(Syntax)};
    }
}

class NumberSyntaxTest : public ::testing::TestWithParam<Scan_Case> {};

TEST_P(NumberSyntaxTest, EndsWhereTheNumberEnds) {
    const Scan_Case Found = Scan(GetParam().Text);
    EXPECT_EQ(Found.Last, GetParam().Last);
    EXPECT_EQ(Found.Taken, GetParam().Taken);
    EXPECT_EQ(Found.Value, GetParam().Value);
}

// In "0xg" the x is accepted as a possible prefix, and only the g shows that no digit follows.
// Taken is therefore 2, while the step tells that the number, 0, ended before the x. Octal 0777 is
// 7 * 64 + 7 * 8 + 7 = 511, and "09" ends after its 0 since 9 is no octal digit.
INSTANTIATE_TEST_SUITE_P(Syntax, NumberSyntaxTest,
                         ::testing::Values(Scan_Case{"Decimal", "42 ", Number_Ends, 2, 42},
                                           Scan_Case{"AtTheEnd", "7", Number_Ends, 1, 7},
                                           Scan_Case{"Negative", "-32768", Number_Ends, 6, -32768},
                                           Scan_Case{"PlusSign", "+5x", Number_Ends, 2, 5},
                                           Scan_Case{"WrapsModulo65536", "70000", Number_Ends, 5, 4464},
                                           Scan_Case{"Octal", "0777", Number_Ends, 4, 511},
                                           Scan_Case{"OctalStopsAtNine", "09", Number_Ends, 1, 0},
                                           Scan_Case{"Hexadecimal", "0x1Fg", Number_Ends, 4, 31},
                                           Scan_Case{"UpperX", "-0XfF", Number_Ends, 5, -255},
                                           Scan_Case{"ZeroXWithoutDigit", "0xg", Number_Ends_Before_X, 2, 0},
                                           Scan_Case{"ZeroXAtTheEnd", "0x", Number_Ends_Before_X, 2, 0},
                                           Scan_Case{"LoneSign", "- 5", Not_A_Number, 1, 0},
                                           Scan_Case{"TwoSigns", "--5", Not_A_Number, 1, 0},
                                           Scan_Case{"Letter", "a1", Not_A_Number, 0, 0}),
                         [](const ::testing::TestParamInfo<Scan_Case> &Info) {
                             // The case's name becomes part of the test's name, so it may hold no
                             // spaces or punctuation.
                             return std::string(Info.param.Name);
                         });

}  // namespace
