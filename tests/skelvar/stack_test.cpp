#include "stack.h"

#include <string>

#include "stack_fixture.h"

using namespace common;
using namespace skelvar;

namespace {

TEST_F(StackTest, NewStackIsEmptyAndNeverFull) {
    const Stack_T Stack = Create_Stack();
    EXPECT_EQ(Q_EmptyStack(Stack), 1);
    EXPECT_EQ(Q_FullStack(Stack), 0);
    const Counts Start = Stats();
    Free_Stack(Stack);
    const Counts After = Since(Start);
    EXPECT_EQ(After.Pushes, 0);
    EXPECT_EQ(After.Pops, 0);
}

TEST_F(StackTest, LastInFirstOutAndCounted) {
    const Counts Start = Stats();
    const Stack_T Stack = Create_Stack();
    Push(1, Stack);
    Push(2, Stack);
    Push(3, Stack);
    EXPECT_EQ(Top(Stack), 3);
    EXPECT_EQ(Top(Stack), 3);
    Pop(Stack);
    EXPECT_EQ(Top(Stack), 2);
    Pop(Stack);
    Pop(Stack);
    EXPECT_EQ(Q_EmptyStack(Stack), 1);
    const Counts After = Since(Start);
    EXPECT_EQ(After.Pushes, 3);
    EXPECT_EQ(After.Pops, 3);
    Free_Stack(Stack);
}

TEST_F(StackTest, ExtremeValuesComeBackUnchanged) {
    const Stack_T Stack = Make({-32768, 32767, 0});
    EXPECT_EQ(Drain(Stack), (Elements{-32768, 32767, 0}));
}

TEST_F(StackTest, StatsTextAndTheirWrap) {
    // The counters are program-wide: the test works from wherever they stand.
    const Counts Start = Stats();
    StackStats();
    EXPECT_EQ(Output(), "\nPushes ==> " + std::to_string(Start.Pushes) + "\nPops ==> " +
                            std::to_string(Start.Pops) + "\nPushes minus pops ==> " +
                            std::to_string(Start.Difference));

    const Stack_T Stack = Create_Stack();
    for (int I = 0; I < 32768; ++I) Push(1, Stack);
    const Counts Pushed = Since(Start);
    EXPECT_EQ(Pushed.Pushes, -32768);  // 32768 pushes wrap to -32768
    EXPECT_EQ(Stats().Difference, static_cast<std::int16_t>(Start.Difference - 32768));

    for (int I = 0; I < 32758; ++I) Pop(Stack);  // ten more pushes than pops
    EXPECT_EQ(Stats().Difference, static_cast<std::int16_t>(Start.Difference + 10));
    while (Q_EmptyStack(Stack) == 0) Pop(Stack);
    Free_Stack(Stack);
}

// A misuse fails at the stack operation the caller used, not deep in the sequence.
TEST(StackDeathTest, EmptyAndNotEmptyAreAssertedAtTheStack) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#endif
    const Stack_T Stack = Create_Stack();
    EXPECT_DEBUG_DEATH(Pop(Stack), "Pop on an empty stack");
    EXPECT_DEBUG_DEATH(Top(Stack), "Top of an empty stack");
    Push(1, Stack);
    EXPECT_DEBUG_DEATH(Free_Stack(Stack), "Free_Stack of a stack that is not empty");
    Pop(Stack);
    Free_Stack(Stack);
}

}  // namespace
