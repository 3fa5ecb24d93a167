#include "generator.h"

#include <gtest/gtest.h>

using namespace skelvar;

namespace {

TEST(Generator, SeedOneDrawsTheKnownValues) {
    Seed_Generator(1);
    EXPECT_EQ(Draw_Generator(), 346);
    EXPECT_EQ(Draw_Generator(), 130);
}

TEST(Generator, SeedOneMakesTheKnownElements) {
    Seed_Generator(1);
    for (int Element : {50, 32, 93, 2, 74}) EXPECT_EQ(Draw_Generator() % 99 + 1, Element);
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
    EXPECT_EQ(Draw_Generator() % 99 + 1, 57);
}

}  // namespace
