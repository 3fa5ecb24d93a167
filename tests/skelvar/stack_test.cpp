/*
 * Runs the shared stack contract against skelvar's stack through an adapter of static functions,
 * then tests the push and pop counters that the contract run does not single out here. The
 * counters outlive a single test, so each test below takes a starting reading and checks only the
 * change since then. The last test drives the 16-bit push counter past its range.
 */
#include "stack.h"

#include <string>

#include "stack_contract.h"
#include "stack_fixture.h"

using namespace common;
using namespace skelvar;

// skelvar's stack for the contract both stacks keep: an element is its number. Named
// outside any anonymous namespace, so that the tests are named after it.
struct Skelvar_Stack {
    using Stack_T = skelvar::Stack_T;
    using Element_T = skelvar::Element_T;
    static Stack_T Create() { return Create_Stack(); }
    // The skelvar:: prefix is needed: inside the struct a bare Push would find this member and
    // call itself.
    static void Push(Element_T Element, Stack_T Stack) { skelvar::Push(Element, Stack); }
    static void Pop(Stack_T Stack) { skelvar::Pop(Stack); }
    static Element_T Top(Stack_T Stack) { return skelvar::Top(Stack); }
    static std::int16_t Q_Empty(Stack_T Stack) { return Q_EmptyStack(Stack); }
    static std::int16_t Q_Full(Stack_T Stack) { return Q_FullStack(Stack); }
    static void Free(Stack_T Stack) { Free_Stack(Stack); }
    static Element_T Entry(std::int16_t Number) { return Number; }
    static std::int16_t Number(Element_T Element) { return Element; }
    // An element is a plain number here, so there is nothing to release.
    static void Done(Element_T /*Element*/) {}
};

INSTANTIATE_TYPED_TEST_SUITE_P(Skelvar, StackContract, Skelvar_Stack);

namespace {

TEST_F(StackTest, MakingAndFreeingAStackCountsNothing) {
    const Stack_Counts_T Start = Stack_Counts();
    const Stack_T Stack = Create_Stack();
    Free_Stack(Stack);
    const Counts After = Since(Start);
    EXPECT_EQ(After.Pushes, 0);
    EXPECT_EQ(After.Pops, 0);
}

TEST_F(StackTest, EveryPushAndPopIsCounted) {
    const Stack_Counts_T Start = Stack_Counts();
    const Stack_T Stack = Make({3, 2, 1});
    (void)Top(Stack);
    // Drain calls Top before each Pop, so with the call above Top runs four times and must leave
    // both counts alone.
    EXPECT_EQ(Drain(Stack), (Elements{3, 2, 1}));
    const Counts After = Since(Start);
    EXPECT_EQ(After.Pushes, 3);
    EXPECT_EQ(After.Pops, 3);
}

TEST_F(StackTest, StatsTextAndTheirWrap) {
    // The counters are program-wide: the test works from wherever they stand.
    const Stack_Counts_T Start = Stack_Counts();
    const auto Difference = [] {
        const Stack_Counts_T Now = Stack_Counts();
        // The subtraction is done in int and cut back to 16 bits: -32768 - 32758 gives -65526,
        // which becomes 10.
        return static_cast<std::int16_t>(Now.Pushes - Now.Pops);
    };
    const std::int16_t Start_Difference = Difference();
    StackStats();
    // Holds only while nothing is pushed or popped between reading Start and calling StackStats.
    EXPECT_EQ(Output(), "\nPushes ==> " + std::to_string(Start.Pushes) + "\nPops ==> " +
                            std::to_string(Start.Pops) + "\nPushes minus pops ==> " +
                            std::to_string(Start_Difference));

    const Stack_T Stack = Create_Stack();
    for (int I = 0; I < 32768; ++I) Push(1, Stack);
    EXPECT_EQ(Since(Start).Pushes, -32768);  // 32768 pushes wrap to -32768
    EXPECT_EQ(Difference(), static_cast<std::int16_t>(Start_Difference - 32768));

    for (int I = 0; I < 32758; ++I) Pop(Stack);  // ten more pushes than pops
    EXPECT_EQ(Difference(), static_cast<std::int16_t>(Start_Difference + 10));
    Type("");
    StackStats();
    EXPECT_TRUE(Output().ends_with("\nPushes minus pops ==> " + std::to_string(Difference())));
    while (Q_EmptyStack(Stack) == 0) Pop(Stack);
    // The loop above has popped the ten elements left over.
    Free_Stack(Stack);
}

}  // namespace
