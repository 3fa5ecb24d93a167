/*
 * Pins the generator to exact values: each test seeds it first, since draws continue from the
 * state the last one left.
 */
#include "generator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace skelvar;

namespace {

TEST(Generator, SeedOneDrawsTheKnownValues) {
    Seed_Generator(1);
    EXPECT_EQ(Draw_Generator(), 346);
    EXPECT_EQ(Draw_Generator(), 130);
}

// The first two fit the draws 346 and 130 taken modulo 99, plus 1: 49 + 1 = 50 and 31 + 1 = 32.
TEST(Generator, SeedOneMakesTheKnownElements) {
    Seed_Generator(1);
    for (int Element : {50, 32, 93, 2, 74}) EXPECT_EQ(Draw_Element(), Element);
}

TEST(Generator, SeedZeroDrawsZeroThenFollowsSeedOne) {
    Seed_Generator(0);
    EXPECT_EQ(Draw_Generator(), 0);
    EXPECT_EQ(Draw_Generator(), 346);
    EXPECT_EQ(Draw_Generator(), 130);
}

TEST(Generator, NegativeSeedIsTakenAsItsSixteenBits) {
    Seed_Generator(-1);  // seeds as 65535
    EXPECT_EQ(Draw_Generator(), 19674);
    EXPECT_EQ(Draw_Element(), 57);
}

// 98 and 99 map to 99 and 1: the elements stay within 1 to 99 over a long run.
TEST(Generator, ElementsStayFromOneToNinetyNine) {
    Seed_Generator(7);
    // Both start outside the range, so the first element replaces them.
    int Lowest = 100;
    int Highest = 0;
    for (int I = 0; I < 100000; ++I) {
        const int Element = Draw_Element();
        Lowest = std::min(Lowest, Element);
        Highest = std::max(Highest, Element);
    }
    // Equality also demands that both ends are really drawn.
    EXPECT_EQ(Lowest, 1);
    EXPECT_EQ(Highest, 99);
}

}  // namespace
